// A new control's defaults and the round trip of the properties through the host's bag.
#include <gtest/gtest.h>

#include "control/MiscFunctions.h"
#include "platform/forms/PropertyBag.h"
#include "platform/vb/DateTime.h"
#include "tests/control/CalendarFixture.h"
#include "tests/support/Pictures.h"

namespace dayloom::testing {
namespace {

using vb::DateSerial;

TEST_F(CalendarTest, ANewControlStartsWithItsDefaults) {
  auto host = newHost();
  auto& c = host->cal;
  // The default range consists of whole Sunday-first weeks: 5 January 1000 is a Sunday and 28
  // December 2999 a Saturday.
  EXPECT_EQ(c.MinScrollDate(), DateSerial(1000, 1, 5));
  EXPECT_EQ(c.MaxScrollDate(), DateSerial(2999, 12, 28));
  EXPECT_EQ(c.value(), vb::Today());
  EXPECT_EQ(c.DayLineColor(), forms::vbInactiveTitleBar);
  EXPECT_EQ(c.NoteForeColor(), 0xFF0000u);
  EXPECT_EQ(c.displayWeeksCount(), 13);
  EXPECT_EQ(c.markToday(), pzCal_Circle);
  EXPECT_EQ(c.DaysOfTheWeek(), "S,M,T,W,T,F,S");
  EXPECT_EQ(c.firstVisibleDay(), DateSerial(2015, 3, 1));

  // save leaves out a property that equals its write default. The write defaults are neither the
  // values a new control starts with nor always the read defaults, so a new control and one loaded
  // from an empty bag can differ: notes are 0xFF0000 in the first and 0xFF00FF in the second.
  const forms::PropertyBag bag = c.save();
  // Saved because they differ from the write defaults.
  EXPECT_EQ(bag.ReadProperty("NoteForeColor").numberValue(), 0xFF0000);
  EXPECT_EQ(bag.ReadProperty("DayLineColor").numberValue(), forms::vbInactiveTitleBar);
  EXPECT_FALSE(bag.contains("Value"));  // today
  EXPECT_FALSE(bag.contains("DayBackColor"));
}

TEST_F(CalendarTest, AnEmptyBagGivesTheReadDefaults) {
  win::SaveSetting("Dayloom", "FormCalOptions", "LanguageIsAuto", "False");
  auto host = loadedHost(forms::PropertyBag{});
  auto& c = host->cal;
  EXPECT_EQ(c.NoteForeColor(), 0xFF00FFu);
  EXPECT_EQ(c.DayLineColor(), forms::vbActiveTitleBar);
  EXPECT_EQ(c.DayBackColor(), forms::vbWindowBackground);
  // Both ends again lie on week borders, a Saturday here and a Sunday below, but the range is much
  // narrower than that of a new control.
  EXPECT_EQ(c.MaxScrollDate(), DateSerial(2099, 1, 3));
  EXPECT_EQ(c.MinScrollDate(), DateSerial(1899, 12, 31));
  EXPECT_EQ(c.markToday(), pzCal_Circle);
  EXPECT_TRUE(c.ShapeToday.visible());  // the first Show draws the mark
  EXPECT_EQ(c.monthBackColor(), 0xC0FFFFu);
  EXPECT_EQ(c.HoverBoxColor(), 0x00FF00u);
}

// Each property is set to something other than what a new control has, so a property lost on the
// way through the bag would show up as a default in the second control.
TEST_F(CalendarTest, SavedPropertiesComeBackInANewControl) {
  auto first = newHost();
  auto& a = first->cal;
  pickerColours(a);
  a.setDisplayWeeksCount(14);
  a.setStartWithMonday(true);
  a.setDaysOfTheWeek("Mo,Tu,We,Th,Fr,Sa,Su");
  a.setMarkToday(pzCal_Inverse);
  a.setScrollDelay(40);
  a.setSmallScroll(3);
  a.setAutoScroll(false);
  a.setValueInRow(-1);
  forms::StdFont f("Arial", 10);
  a.setDayFont(f);
  // The date must differ from today, because a value equal to today is not written and the next
  // check would find no entry.
  a.setValue(DateSerial(2015, 6, 1));
  const forms::PropertyBag bag = a.save();
  // A tolerance of 0 makes this an exact comparison of the day numbers.
  EXPECT_NEAR(bag.ReadProperty("Value").numberValue(), DateSerial(2015, 6, 1), 0);

  auto second = loadedHost(bag);
  auto& b = second->cal;
  EXPECT_EQ(b.DayBackColor(), 0xFFFFFFu);  // white stays white
  EXPECT_EQ(b.LineColor(), 0x808080u);
  EXPECT_EQ(b.DayLineColor(), 0xE0E0E0u);
  EXPECT_EQ(b.monthBackColor(), 0xF5EBDCu);
  EXPECT_EQ(b.WeekendBackColor(), 0xF0F0F0u);
  EXPECT_EQ(b.DayOfTheWeekBackColor(), 0x8B4513u);
  EXPECT_EQ(b.displayWeeksCount(), 14);
  EXPECT_TRUE(b.StartWithMonday());
  EXPECT_EQ(b.DaysOfTheWeek(), "Mo,Tu,We,Th,Fr,Sa,Su");
  EXPECT_EQ(b.markToday(), pzCal_Inverse);
  EXPECT_EQ(b.ScrollDelay(), 40);
  EXPECT_EQ(b.SmallScroll(), 3);
  EXPECT_FALSE(b.AutoScroll());
  EXPECT_EQ(b.ValueInRow(), -1);
  EXPECT_EQ(b.Label1(0).font().size(), 10);
  EXPECT_EQ(b.value(), vb::Today());  // a saved value is never read
  // Scroll dates were snapped while the week start still read Sunday.
  EXPECT_EQ(vb::Weekday(b.MaxScrollDate()), vb::vbSaturday);
  // This control does start its weeks on Monday, and snapping under that setting would have given
  // a Sunday and a Monday instead. Loading must therefore apply the scroll dates before the week
  // start; changing that order moves both limits.
  EXPECT_EQ(vb::Weekday(b.MinScrollDate()), vb::vbSunday);
  // The loaded control draws what the first one drew.
  const int cell = b.cellIndexOfDate(vb::Today());
  // Fatal on failure, because a negative index must not reach Label1 below.
  ASSERT_GE(cell, 0);
  EXPECT_EQ(b.Label1(cell).backColor(), 0u);  // inverse today
  // Fourteen weeks are 98 days, and the first and last of them lie 97 apart.
  EXPECT_EQ(b.lastVisibleDay() - b.firstVisibleDay(), 7 * 14 - 1);
}

// Two kinds of bad entry are mixed: values of the wrong type, such as "many" for a count or 7 for
// the headings, and a number outside the known marks, 9 for markToday. Each falls back on its own,
// without a message box, to the value an absent entry would give.
TEST_F(CalendarTest, EntriesOfTheWrongTypeReadAsTheirDefaults) {
  forms::PropertyBag bag;
  bag.WriteProperty("DisplayWeeksCount", "many");
  bag.WriteProperty("NoteForeColor", "blue");
  bag.WriteProperty("MaxScrollDate", "someday");
  bag.WriteProperty("AutoScroll", "perhaps");
  bag.WriteProperty("markToday", 9);
  bag.WriteProperty("DaysOfTheWeek", 7);
  auto host = loadedHost(bag);
  auto& c = host->cal;
  EXPECT_EQ(c.displayWeeksCount(), 13);
  EXPECT_EQ(c.NoteForeColor(), 0xFF00FFu);
  EXPECT_EQ(c.MaxScrollDate(), DateSerial(2099, 1, 3));
  EXPECT_TRUE(c.AutoScroll());
  EXPECT_EQ(c.markToday(), pzCal_Circle);
  EXPECT_EQ(c.DaysOfTheWeek(), "S,M,T,W,T,F,S");
}

TEST_F(CalendarTest, ABadHeadingListWarnsWhileLoadingAndKeepsTheDesignHeadings) {
  forms::PropertyBag bag;
  // With Monday weeks the headings that remain are the Monday-first ones, which shows that the
  // fallback follows the loaded week start.
  bag.WriteProperty("StartWithMonday", true);
  bag.WriteProperty("DaysOfTheWeek", "a,b,c");
  // The warning appears inside loadedHost, so its answer has to be queued before that call.
  ui().answerMsgBox(forms::vbOK, "Invalid property assignment.");
  auto host = loadedHost(bag);
  EXPECT_EQ(host->cal.DaysOfTheWeek(), "M,T,W,T,F,S,S");
  EXPECT_EQ(ui().messageBoxes().size(), 1u);
}

}  // namespace
}  // namespace dayloom::testing

namespace dayloom::testing {
namespace {

// What a person sees of the calendar, control by control: place, colours, text and tip.
std::vector<std::string> picture(const ScrollingCalendar& c) {
  std::vector<std::string> out;
  // One line per visible control, in the order of controls(). Two calendars can then be compared
  // index by index, and a mismatch names the control through its path.
  for (const forms::Control* control : c.controls()) {
    if (!control->visible()) continue;
    std::string line = control->path() + " " + std::to_string(control->left()) + "," + std::to_string(control->top()) + " " +
                       std::to_string(control->width()) + "x" + std::to_string(control->height()) + " " +
                       std::to_string(control->backColor()) + "/" + std::to_string(control->foreColor()) + " [" +
                       control->toolTipText() + "]";
    if (const auto* label = dynamic_cast<const forms::Label*>(control))
      line += " " + label->caption() + (label->font().bold() ? " bold" : "") + " " + std::to_string(label->font().size());
    // A line is seen through its end points and border colour, which the common part above does
    // not hold.
    if (const auto* l = dynamic_cast<const forms::Line*>(control))
      line += " " + std::to_string(l->x1()) + "," + std::to_string(l->y1()) + "-" + std::to_string(l->x2()) + "," +
              std::to_string(l->y2()) + " " + std::to_string(l->borderColor());
    out.push_back(line);
  }
  return out;
}

// Holidays and notes are given to both calendars through this one function, so that they cannot
// differ in content. Fourteen weeks from 1 March 2015 run to 6 June, so all five dates fall within
// such a view.
void handOver(ScrollingCalendar& c) {
  c.clearHolidays();
  c.addHoliday(vb::DateSerial(2015, 3, 17), "St. Patrick's Day");
  c.addHoliday(vb::DateSerial(2015, 4, 5), "Easter");
  c.addHoliday(vb::DateSerial(2015, 5, 25), "Memorial Day");
  c.addNote(vb::DateSerial(2015, 3, 24), "Dentist");
  c.addNote(vb::DateSerial(2015, 4, 2), "Pay rent");
}

TEST_F(CalendarTest, APickerCalendarSavedAndLoadedAgainLooksTheSame) {
  auto first = newHost();
  auto& a = first->cal;
  pickerColours(a);
  a.setDisplayWeeksCount(14);
  forms::StdFont ten("Arial", 10);
  a.setDayFont(ten);
  a.setMarkToday(pzCal_Inverse);
  a.setNoteForeColor(0xFF00FF);  // as a loaded control shows notes
  handOver(a);
  a.Redraw();
  const forms::PropertyBag bag = a.save();

  // Built step by step so that the holidays and notes arrive after load but before the first show.
  auto second = std::make_unique<HostForm>();
  second->cal.load(bag);
  handOver(second->cal);  // the picker hands its holidays over again
  second->show();
  const auto before = picture(a);
  const auto after = picture(second->cal);
  // Fatal on failure, because the loop below indexes both lists by the size of the first.
  ASSERT_EQ(before.size(), after.size());
  for (std::size_t i = 0; i < before.size(); ++i) EXPECT_EQ(before[i], after[i]);
  // Two empty lists would also be equal. The 98 day cells alone must be there, plus at least one
  // other control.
  EXPECT_GT(before.size(), 14u * 7u);

  // And pixel for pixel, as a person sees the picker's calendar: a frameless host the calendar fills.
  for (HostForm* host : {first.get(), second.get()}) {
    host->setBorderStyle(0);
    host->move(0, 0, host->cal.width(), host->cal.height());
  }
  // The first picture serves twice. Once the second host matches it with no differing pixel,
  // comparing it with the golden picture covers both.
  const win::Picture shown = forms::renderForm(*first);
  EXPECT_EQ(forms::testing::comparePictures(shown, forms::renderForm(*second)).mismatched, 0);
  forms::testing::expectMatchesGolden(shown, "picker_calendar");
}

}  // namespace
}  // namespace dayloom::testing
