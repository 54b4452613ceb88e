// The control as a host reaches it: created by ProgID from the registered control library, sited on
// a host form, called by name, its events raised to an advised sink.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "control/MiscFunctions.h"
#include "control/ScrollingCalendar.h"
#include "platform/com/AutomationObject.h"
#include "platform/com/Creation.h"
#include "platform/com/Events.h"
#include "platform/forms/ActiveX.h"
#include "platform/forms/Constants.h"
#include "platform/forms/Form.h"
#include "platform/forms/Headless.h"
#include "platform/vb/Convert.h"
#include "platform/vb/Error.h"
#include "platform/win/Files.h"
#include "platform/win/Prefix.h"
#include "platform/win/RegSvr32.h"
#include "tests/control/CalendarFixture.h"

namespace dayloom::testing {
namespace {

using vb::Variant;

// The host form's late-bound face: the members the control asks for, and a sink that records the
// five events a date picker handles.
class HostFace : public com::AutomationObject {
 public:
  // With complete false no member is registered, which gives a host that has none of the names the
  // control asks for. The hWnd getter keeps a reference to the form, so it must not be called
  // after the form is destroyed.
  HostFace(forms::Form& form, bool complete) : AutomationObject("FormDatePicker2") {
    if (!complete) return;
    method("ShowAbout", [this](com::Args&) {
      ++aboutShown;
      return Variant();
    });
    property("hWnd", [&form](com::Args&) { return Variant(static_cast<long long>(form.hWnd())); });
    property("ActiveControl", [this](com::Args&) { return Variant(active); });
  }
  int aboutShown = 0;
  std::shared_ptr<com::Dispatch> active;
};

// Turns each handled event into one line of text, so a test can compare order, count and arguments
// in a single vector. Events without a method here, such as DayMouseMove and Scroll, leave no
// trace in the log.
class Sink : public com::AutomationObject {
 public:
  Sink() : AutomationObject("Sink") {
    for (const char* name : {"DayDoubleClick", "DayClick"})
      method(name, [this, name](com::Args& a) {
        log.push_back(std::string(name) + " " + dateKey(vb::CDate(a[0])));
        return Variant();
      });
    method("userRequestCustomize", [this](com::Args&) {
      log.push_back("userRequestCustomize");
      return Variant();
    });
    // These two carry the day and its text, so the line holds both arguments.
    for (const char* name : {"holidayAdded", "noteRemoved"})
      method(name, [this, name](com::Args& a) {
        log.push_back(std::string(name) + " " + dateKey(vb::CDate(a[0])) + " " + vb::CStr(a[1]));
        return Variant();
      });
  }
  std::vector<std::string> log;
};

class FaceTest : public CalendarTest {
 protected:
  // Registration has to come before hostedControl, which finds the class by its ProgID. The fatal
  // assertion keeps the test body from running when it fails.
  void SetUp() override {
    path = win::programFolder() + "\\ScrollingDayloV3.ocx";
    ASSERT_EQ(win::regsvr32({"/s", path}), win::kRegsvrOk);
  }
  // A form with the control made by ProgID and sited on it, as the date picker does.
  std::shared_ptr<com::Dispatch> hostedControl(forms::Form& form, bool completeHost) {
    // The host's face is attached before the control is created and sited, so its members are
    // already in place if the control asks for them.
    face = std::make_shared<HostFace>(form, completeHost);
    form.setDispatch(face);
    auto object = com::CreateObject("ScrollingDayloV3.ScrollingCalendar");
    forms::ActiveXControl* x = forms::activeXOf(object);
    // A fatal ASSERT needs a function returning void, and this one returns the object, hence
    // EXPECT.
    EXPECT_NE(x, nullptr);
    auto& control = x->site(form, "ScrollingCalendar1");
    control.move(0, 0, 3000, 4000);
    control.initNew();
    // Advised before the form is shown, so events raised from then on can reach the sink. The
    // connection is a fixture member and so outlives this call.
    connection = x->events().advise(std::static_pointer_cast<com::Dispatch>(sink));
    form.show();
    return object;
  }
  // Goes past the late-bound interface to the C++ object. The cast is unchecked: the object must
  // be a ScrollingCalendar whose control still exists.
  static ScrollingCalendar& calendarOf(const std::shared_ptr<com::Dispatch>& object) {
    return static_cast<ScrollingCalendar&>(*forms::activeXOf(object)->control());
  }

  std::string path;
  std::shared_ptr<HostFace> face;
  std::shared_ptr<Sink> sink = std::make_shared<Sink>();
  com::Connection connection;
};

TEST_F(FaceTest, CreatedByProgIdSitedAndCalledByName) {
  forms::Form form;
  auto cal = hostedControl(form, true);
  EXPECT_EQ(cal->typeName(), "ScrollingCalendar");
  // Names are matched without regard to case: "VALUE" finds the member that is called "value"
  // below.
  EXPECT_EQ(cal->dispIdOf("VALUE"), com::DISPID_VALUE);
  EXPECT_FLOAT_EQ(static_cast<float>(vb::CDbl(cal->get("Version"))), 3.0f);

  // Writers write the stored value back into the caller's variable.
  std::vector<Variant> args{Variant(20)};
  cal->invoke("SmallScroll", com::CallType::Let, args);
  // 20 is above the limit, so 13 is stored, and the caller's variable shows 13 after the call.
  EXPECT_EQ(vb::CLng(args[0]), 13);
  // The added 0.75 is 18:00; the value keeps only the whole day, and the variable passed in loses
  // its time as well.
  std::vector<Variant> when{Variant::date(vb::DateSerial(2016, 5, 4) + 0.75)};
  cal->invoke("value", com::CallType::Let, when);
  EXPECT_EQ(vb::CDate(when[0]), vb::DateSerial(2016, 5, 4));
  EXPECT_EQ(vb::CDate(cal->invoke(com::DISPID_VALUE, com::CallType::Get, {})), vb::DateSerial(2016, 5, 4));

  // Look-ups answer into the caller's variables.
  cal->call("addHoliday", {Variant::date(vb::DateSerial(2016, 5, 5)), Variant("Feast")});
  std::vector<Variant> ask{Variant::date(vb::DateSerial(2016, 5, 5)), Variant("")};
  EXPECT_TRUE(vb::CBool(cal->invoke("isHoliday", com::CallType::Method, ask)));
  EXPECT_EQ(vb::CStr(ask[1]), "Feast");
  // February 2015 starts on a Sunday and has 28 days, so it fills exactly four Sunday-based rows.
  EXPECT_EQ(vb::CLng(cal->call("displayWeeksInMonth", {Variant::date(vb::DateSerial(2015, 2, 1))})), 4);

  // A font object read by name: changing it reaches the cells.
  auto font = com::objectOf(cal->get("DayFont"));
  font->let("Size", Variant(12.0));
  EXPECT_EQ(calendarOf(cal).Label1(0).font().size(), 12);

  EXPECT_NE(vb::CLng(cal->get("hWnd")), 0);
  try {
    cal->call("NoSuchMember");
    ADD_FAILURE() << "an unknown member was called";
  } catch (const vb::Error& e) {
    // 438 is Visual Basic's "Object doesn't support this property or method", the number
    // late-bound callers test for.
    EXPECT_EQ(e.number(), 438);
  }
}

TEST_F(FaceTest, EventsReachTheSinkAndTheHostIsAskedByName) {
  forms::Form form;
  auto cal = hostedControl(form, true);
  auto& c = calendarOf(cal);
  // Nine days after the first visible date is the third cell of the second row.
  const vb::Date d = c.firstVisibleDate() + 9;
  const int cell = c.cellIndexOfDate(d);
  ui().click(c.Label1(cell));
  ui().doubleClick(c.Label1(cell));
  c.addNote(d, "Dentist");
  cal->call("removeNote", {Variant::date(d)});
  // The menu choice is set up before the right-button release that opens the menu; the same order
  // holds for About below.
  ui().choosePopupItem(*c.RightClickDay()->findItem("CustomizeCalendar"));
  ui().mouseUp(c.Label1(cell), 30, 30, forms::vbRightButton);
  ui().choosePopupItem(*c.RightClickDay()->findItem("About"));
  ui().mouseUp(c.Label1(cell), 30, 30, forms::vbRightButton);
  c.holidayAdded(d, "Dentist again");  // what the note dialog raises once it stored a note

  // The whole log is compared, so an extra, missing or reordered event fails the test. noteRemoved
  // carries the text of the note that was just removed.
  std::vector<std::string> expected{"DayClick " + dateKey(d), "DayClick " + dateKey(d), "DayDoubleClick " + dateKey(d),
                                    "DayClick " + dateKey(d), "noteRemoved " + dateKey(d) + " Dentist",
                                    "userRequestCustomize", "holidayAdded " + dateKey(d) + " Dentist again"};
  EXPECT_EQ(sink->log, expected);
  // About is no event: the control calls the host's ShowAbout by name, so it shows up in the
  // counter and not in the log.
  EXPECT_EQ(face->aboutShown, 1);
  const auto& names = forms::activeXOf(cal)->events().eventNames();
  // The names are compared in order, so moving an event within the list fails here too.
  EXPECT_EQ(names, (std::vector<std::string>{"DayDoubleClick", "DayClick", "DayMouseMove", "userRequestCustomize",
                                             "holidayAdded", "noteRemoved", "YearChange", "Scroll"}));
}

TEST_F(FaceTest, AHostWithoutItsMembersKeepsAWorkingCalendar) {
  forms::Form form;
  auto cal = hostedControl(form, false);
  auto& c = calendarOf(cal);
  const vb::Date d = c.firstVisibleDate() + 9;
  // About is chosen although this host has no ShowAbout. The steps after it show that the calendar
  // still follows the pointer and scrolls, and the last check that no message box appeared.
  ui().choosePopupItem(*c.RightClickDay()->findItem("About"));
  ui().mouseUp(c.Label1(c.cellIndexOfDate(d)), 30, 30, forms::vbRightButton);
  ui().mouseMove(c.Label1(c.cellIndexOfDate(d + 1)), 30, 30);
  // Hovering alone moves the value to the day under the pointer.
  EXPECT_EQ(c.value(), d + 1);
  ui().click(c.CommandScrollDown);
  // d - 9 is the first date that was visible before the click.
  EXPECT_GT(c.firstVisibleDate(), d - 9);
  EXPECT_TRUE(ui().messageBoxes().empty());
}

TEST_F(FaceTest, CallsAfterTheFormLetTheControlGoRaiseObjectNotSet) {
  auto form = std::make_unique<forms::Form>();
  auto cal = hostedControl(*form, true);
  // The form and its control go away while cal still holds the automation object, so the later
  // call has an object to land on but no control behind it.
  form->unload();
  form.reset();
  try {
    cal->get("value");
    ADD_FAILURE() << "a call reached a control that is gone";
  } catch (const vb::Error& e) {
    // 91 is Visual Basic's "Object variable or With block variable not set".
    EXPECT_EQ(e.number(), 91);
  }
}

}  // namespace
}  // namespace dayloom::testing
