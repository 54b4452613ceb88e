#include <gtest/gtest.h>

#include "platform/com/AutomationObject.h"
#include "platform/com/Events.h"

namespace {

const std::vector<std::string> kCalendarEvents{"DayDoubleClick", "DayClick",   "DayMouseMove", "userRequestCustomize",
                                               "holidayAdded",   "noteRemoved", "YearChange",  "Scroll"};

TEST(Events, SinksGetEventsWithFixedIdsInConnectionOrder) {
  com::EventSource source(kCalendarEvents);
  std::vector<std::string> heard;
  auto first = source.advise([&](com::DispId id, std::string_view name, std::span<vb::Variant> args) {
    heard.push_back("1:" + std::to_string(id) + ":" + std::string(name) + ":" + std::to_string(args.size()));
  });
  auto second = source.advise([&](com::DispId id, std::string_view name, std::span<vb::Variant>) {
    heard.push_back("2:" + std::to_string(id) + ":" + std::string(name));
  });
  source.raise("dayclick", {vb::Variant::date(45000)});
  source.raise("Scroll");
  EXPECT_EQ(heard, (std::vector<std::string>{"1:2:DayClick:1", "2:2:DayClick", "1:8:Scroll:0", "2:8:Scroll"}));

  heard.clear();
  { const auto gone = std::move(first); }  // dropping the connection unadvises
  source.raise("YearChange");
  EXPECT_EQ(heard, (std::vector<std::string>{"2:7:YearChange"}));
  EXPECT_EQ(source.connectionCount(), 1u);
  EXPECT_THROW(source.raise("NoSuchEvent"), std::logic_error);
}

TEST(Events, ArgumentsComeBackAndASinkCanLeaveMidway) {
  com::EventSource source({"WorkbookBeforeClose"});
  com::Connection later;
  auto canceller = source.advise([&](com::DispId, std::string_view, std::span<vb::Variant> args) {
    args[1] = vb::Variant(true);  // Cancel
    later.disconnect();
  });
  bool laterHeard = false;
  later = source.advise([&](com::DispId, std::string_view, std::span<vb::Variant>) { laterHeard = true; });
  std::vector<vb::Variant> args{vb::Variant("Book1"), vb::Variant(false)};
  source.raise("WorkbookBeforeClose", std::span<vb::Variant>(args));
  EXPECT_TRUE(args[1].boolValue());
  EXPECT_FALSE(laterHeard);
  EXPECT_FALSE(later.connected());
  EXPECT_TRUE(canceller.connected());
}

class PickerSink : public com::AutomationObject {
 public:
  PickerSink() : AutomationObject("FormDatePicker2") {
    method("DayDoubleClick", [this](com::Args& a) {
      picked = a[0].numberValue();
      return vb::Variant();
    });
  }
  double picked = 0;
};

TEST(Events, LateBoundSinksGetTheEventsTheyHaveMembersFor) {
  com::EventSource source(kCalendarEvents);
  auto sink = std::make_shared<PickerSink>();
  auto connection = source.advise(std::shared_ptr<com::Dispatch>(sink));
  source.raise("DayClick", {vb::Variant::date(1)});  // no member for it: passed over
  source.raise("DayDoubleClick", {vb::Variant::date(45001)});
  EXPECT_EQ(sink->picked, 45001);
  std::weak_ptr<PickerSink> weak = sink;
  sink.reset();
  EXPECT_TRUE(weak.expired());  // the source does not keep its sinks alive
  source.raise("DayDoubleClick", {vb::Variant::date(45002)});
}

}  // namespace
