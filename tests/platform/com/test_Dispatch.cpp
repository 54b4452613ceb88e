#include <gtest/gtest.h>

#include "platform/com/AutomationObject.h"
#include "platform/vb/Error.h"

namespace {

// A class as the product writes them: a default member, a method with a by-reference and an
// optional argument, an indexed property and a read-only one.
class Calendar : public com::AutomationObject {
 public:
  Calendar() : AutomationObject("ScrollingCalendar") {
    method("ShowHolidayInfo", [this](com::Args& a) {
      vb::Variant& date = a.ref(0);
      shown = date.numberValue();
      date = vb::Variant(shown + a.value(1, 1).numberValue());  // the callee moves the caller's date
      return vb::Variant();
    });
    property(
        "value", [this](com::Args&) { return vb::Variant(value); },
        [this](com::Args&, const vb::Variant& v) { value = v.numberValue(); }, {}, com::DISPID_VALUE);
    property(
        "Note", [this](com::Args& a) { return vb::Variant(notes.at(static_cast<std::size_t>(a.required(0).numberValue()))); },
        [this](com::Args& a, const vb::Variant& v) {
          notes.at(static_cast<std::size_t>(a.required(0).numberValue())) = v.stringValue();
        });
    property("hWnd", [](com::Args&) { return vb::Variant(4242); });
    property(
        "Host", [this](com::Args&) { return vb::Variant(host); }, {},
        [this](com::Args&, const vb::Variant& v) { host = v.object(); });
  }

  double shown = 0;
  double value = 0;
  std::vector<std::string> notes{"", "", ""};
  std::shared_ptr<com::Dispatch> host;
};

TEST(Dispatch, MembersByNameWithoutRegardToCaseAndByReference) {
  auto cal = std::make_shared<Calendar>();
  std::vector<vb::Variant> args{vb::Variant(40678.0)};
  com::CallByName(vb::Variant(std::shared_ptr<com::Dispatch>(cal)), "showholidayinfo", com::CallType::Method,
                  std::span<vb::Variant>(args));
  EXPECT_EQ(cal->shown, 40678.0);
  EXPECT_EQ(args[0].numberValue(), 40679.0);  // written back into the caller's variable

  std::vector<vb::Variant> withStep{vb::Variant(10.0), vb::Variant(5)};
  cal->invoke("SHOWHOLIDAYINFO", com::CallType::Method, withStep);
  EXPECT_EQ(withStep[0].numberValue(), 15.0);
  std::vector<vb::Variant> missingStep{vb::Variant(10.0), vb::Variant::missing()};
  cal->invoke("ShowHolidayInfo", com::CallType::Method, missingStep);
  EXPECT_EQ(missingStep[0].numberValue(), 11.0);

  EXPECT_EQ(cal->get("HWND").numberValue(), 4242);
  EXPECT_EQ(cal->typeName(), "ScrollingCalendar");
}

TEST(Dispatch, PropertiesDefaultMemberAndDispatchIds) {
  auto cal = std::make_shared<Calendar>();
  cal->let("Value", vb::Variant(45000.0));
  std::vector<vb::Variant> none;
  EXPECT_EQ(cal->invoke(com::DISPID_VALUE, com::CallType::Get, none).numberValue(), 45000.0);
  EXPECT_EQ(cal->dispIdOf("VALUE"), com::DISPID_VALUE);
  // The others in declaration order, as VB numbers a class's members.
  EXPECT_EQ(cal->dispIdOf("ShowHolidayInfo"), com::kFirstMemberDispId);
  EXPECT_EQ(cal->dispIdOf("Note"), com::kFirstMemberDispId + 2);
  EXPECT_EQ(cal->dispIdOf("NoSuchMember"), com::DISPID_UNKNOWN);
  EXPECT_EQ(cal->memberNames(), (std::vector<std::string>{"ShowHolidayInfo", "value", "Note", "hWnd", "Host"}));

  std::vector<vb::Variant> indexed{vb::Variant(2), vb::Variant("Dentist")};
  cal->invoke("Note", com::CallType::Let, indexed);
  EXPECT_EQ(cal->get("note", {vb::Variant(2)}).stringValue(), "Dentist");

  auto host = std::make_shared<Calendar>();
  cal->set("Host", host);
  EXPECT_EQ(cal->get("Host").object(), host);
}

TEST(Dispatch, FailuresHaveVbNumbers) {
  auto cal = std::make_shared<Calendar>();
  const vb::Variant obj{std::shared_ptr<com::Dispatch>(cal)};
  EXPECT_EQ(vb::errorNumberOf([&] { com::CallByName(obj, "Missing", com::CallType::Method); }), vb::err::ObjectDoesntSupport);
  EXPECT_EQ(vb::errorNumberOf([&] { cal->let("hWnd", vb::Variant(1)); }), vb::err::ObjectDoesntSupport);  // read-only
  EXPECT_EQ(vb::errorNumberOf([&] { cal->let("Host", vb::Variant(1)); }), vb::err::ObjectDoesntSupport);  // Set only
  EXPECT_EQ(vb::errorNumberOf([&] { cal->call("ShowHolidayInfo"); }), vb::err::ArgumentNotOptional);
  EXPECT_EQ(vb::errorNumberOf([&] { cal->get("Note"); }), vb::err::ArgumentNotOptional);
  EXPECT_EQ(vb::errorNumberOf([&] { com::CallByName(vb::Variant::nothing(), "hWnd", com::CallType::Get); }),
            vb::err::ObjectVariableNotSet);
  EXPECT_EQ(vb::errorNumberOf([&] { com::CallByName(vb::Variant(3), "hWnd", com::CallType::Get); }),
            vb::err::ObjectVariableNotSet);
  std::vector<vb::Variant> none;
  EXPECT_EQ(vb::errorNumberOf([&] { cal->invoke(12345, com::CallType::Method, none); }), vb::err::ObjectDoesntSupport);
}

}  // namespace
