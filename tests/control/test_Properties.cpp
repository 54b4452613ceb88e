// The public properties: clamps, snapped scroll dates, headings, fonts, colours and notifications.
#include <gtest/gtest.h>

#include <algorithm>
#include <functional>

#include "control/MiscFunctions.h"
#include "platform/vb/DateTime.h"
#include "tests/control/CalendarFixture.h"

namespace dayloom::testing {
namespace {

using vb::DateSerial;

// Finds the name anywhere in the list, whatever its position or count. Callers clear the list
// first when an earlier change could have left the same name there.
bool notified(const ScrollingCalendar& c, const std::string& name) {
  const auto& n = c.changedProperties();
  return std::find(n.begin(), n.end(), name) != n.end();
}

TEST_F(CalendarTest, NumbersAreClampedAndTheClampedValueComesBack) {
  auto host = newHost();
  auto& c = host->cal;
  struct Case {
    const char* name;
    // Each setter returns the value it stored, so one call both sets the property and reports the
    // clamp.
    std::function<std::int32_t(ScrollingCalendar&, std::int32_t)> set;
    std::int32_t given, stored;
  };
  // The limits differ by property: weeks stay within 4 to 80, and ScrollDelay within 0 to 100000.
  // AutoScrollDelay is held at 0 from below but keeps 250000 as given, so the two delays must not
  // share one clamp.
  const Case cases[] = {
      {"DisplayWeeksCount", [](ScrollingCalendar& s, std::int32_t v) { return s.setDisplayWeeksCount(v); }, 2, 4},
      {"DisplayWeeksCount", [](ScrollingCalendar& s, std::int32_t v) { return s.setDisplayWeeksCount(v); }, 100, 80},
      {"LargeScroll", [](ScrollingCalendar& s, std::int32_t v) { return s.setLargeScroll(v); }, 60, 52},
      {"ScrollDelay", [](ScrollingCalendar& s, std::int32_t v) { return s.setScrollDelay(v); }, -5, 0},
      {"ScrollDelay", [](ScrollingCalendar& s, std::int32_t v) { return s.setScrollDelay(v); }, 250000, 100000},
      {"AutoScrollDelay", [](ScrollingCalendar& s, std::int32_t v) { return s.setAutoScrollDelay(v); }, 250000, 250000},
      {"AutoScrollDelay", [](ScrollingCalendar& s, std::int32_t v) { return s.setAutoScrollDelay(v); }, -1, 0},
      {"DelayBeforeAutoScroll", [](ScrollingCalendar& s, std::int32_t v) { return s.setDelayBeforeAutoScroll(v); }, 100001, 100000},
  };
  for (const auto& k : cases) {
    // Cleared for each case, since several cases use the same property name. A clamped assignment
    // still has to notify.
    c.clearChangedProperties();
    EXPECT_EQ(k.set(c, k.given), k.stored) << k.name << " " << k.given;
    EXPECT_TRUE(notified(c, k.name)) << k.name;
  }
  // The limit of SmallScroll is the number of weeks displayed. The cases above left that at 80, so
  // it is put back to 13 before 20 is tried.
  c.setDisplayWeeksCount(13);
  EXPECT_EQ(c.setSmallScroll(20), 13);
  EXPECT_EQ(c.Version(), 3.0f);
}

TEST_F(CalendarTest, ScrollDatesSnapToWeeksAndOutOfRangeDatesAreDropped) {
  auto host = newHost();
  auto& c = host->cal;
  struct Case {
    bool monday;
    vb::Date max, storedMax, min, storedMin;
  };
  // The maximum moves forward to the end of its week and the minimum back to the start. Wednesday
  // 1 January 2020 becomes Saturday the 4th, or Sunday the 5th with Monday weeks; Saturday 1
  // January 2000 goes back to Sunday 26 December, or Monday the 27th.
  const Case cases[] = {
      {false, DateSerial(2020, 1, 1), DateSerial(2020, 1, 4), DateSerial(2000, 1, 1), DateSerial(1999, 12, 26)},
      {true, DateSerial(2020, 1, 1), DateSerial(2020, 1, 5), DateSerial(2000, 1, 1), DateSerial(1999, 12, 27)},
  };
  for (const auto& k : cases) {
    // Must come before the two dates, which are snapped with the week start in force when they are
    // set.
    c.setStartWithMonday(k.monday);
    c.setMaxScrollDate(k.max);
    c.setMinScrollDate(k.min);
    EXPECT_EQ(c.MaxScrollDate(), k.storedMax);
    EXPECT_EQ(c.MinScrollDate(), k.storedMin);
  }
  // Years before 1000 and after 2999 are ignored rather than clamped, so the limits of the last
  // case remain and nothing is notified.
  c.clearChangedProperties();
  c.setMaxScrollDate(DateSerial(3000, 1, 1));
  c.setMinScrollDate(DateSerial(999, 12, 31));
  EXPECT_EQ(c.MaxScrollDate(), DateSerial(2020, 1, 5));
  EXPECT_EQ(c.MinScrollDate(), DateSerial(1999, 12, 27));
  EXPECT_TRUE(c.changedProperties().empty());
}

TEST_F(CalendarTest, ValueIsTruncatedKeptInRangeAndMarksTheHostsChoice) {
  auto host = newHost();
  auto& c = host->cal;
  // Starting on today does not count as a choice of the host; only setValue raises the flag.
  EXPECT_FALSE(c.valueSetByHost());
  // The fraction is a time of day, and it is cut off, not rounded: 0.7 would otherwise give the
  // 21st.
  EXPECT_EQ(c.setValue(DateSerial(2015, 3, 20) + 0.7), DateSerial(2015, 3, 20));
  EXPECT_EQ(c.value(), DateSerial(2015, 3, 20));
  EXPECT_EQ(c.currentValue(), DateSerial(2015, 3, 20));
  EXPECT_TRUE(c.valueSetByHost());
  // The limits are snapped too. 1 June 2015 is a Monday, so the maximum becomes Saturday 6 June,
  // while 1 June 2014 is already a Sunday and stays. Unlike a scroll date, a value outside the
  // range is moved to the nearer limit.
  c.setMaxScrollDate(DateSerial(2015, 6, 1));
  c.setMinScrollDate(DateSerial(2014, 6, 1));
  EXPECT_EQ(c.setValue(DateSerial(2016, 1, 1)), c.MaxScrollDate());
  EXPECT_EQ(c.setValue(DateSerial(2013, 1, 1)), c.MinScrollDate());
  // Out of view: the grid is rebuilt around the value.
  EXPECT_EQ(c.firstVisibleDay(), DateSerial(2014, 6, 1));
  EXPECT_TRUE(notified(c, "value"));
}

TEST_F(CalendarTest, WeekdayHeadings) {
  auto host = newHost();
  auto& c = host->cal;
  EXPECT_EQ(c.DAY_HEADERS_DEFAULT(), "S,M,T,W,T,F,S");
  EXPECT_EQ(c.DAY_HEADERS_DEFAULT_STARTMONDAY(), "M,T,W,T,F,S,S");
  // The headings follow the week start only while they are the default ones; a custom list is left
  // alone further down.
  c.setStartWithMonday(true);
  EXPECT_EQ(c.DaysOfTheWeek(), "M,T,W,T,F,S,S");
  c.setStartWithMonday(false);
  EXPECT_EQ(c.DaysOfTheWeek(), "S,M,T,W,T,F,S");

  c.setDaysOfTheWeek("Su,Mo,Tu,We,Th,Fr,Sa");
  EXPECT_EQ(c.LabelDayOfWeek(6).caption(), "Sa");
  c.setStartWithMonday(true);  // custom headings stay
  EXPECT_EQ(c.DaysOfTheWeek(), "Su,Mo,Tu,We,Th,Fr,Sa");
  // A Sunday-first list is taken although the weeks now start on Monday: the setter checks the
  // form of the list, not its order.
  c.setDaysOfTheWeek(" S,M,T,W,T,F,S ");  // trimmed, then accepted as it stands
  EXPECT_EQ(c.DaysOfTheWeek(), "S,M,T,W,T,F,S");
  c.setDaysOfTheWeek("");  // the default of the current week start
  EXPECT_EQ(c.DaysOfTheWeek(), "M,T,W,T,F,S,S");
  // Only the number of items counts. This splits into seven, with a leading space kept in the
  // second and the third empty.
  c.setDaysOfTheWeek("a, b,,d,e,f,g");  // items as they stand
  EXPECT_EQ(c.LabelDayOfWeek(1).caption(), " b");
  EXPECT_EQ(c.LabelDayOfWeek(2).caption(), "");

  // Six items: refused with the warning, nothing changes, nothing is notified.
  c.clearChangedProperties();
  ui().answerMsgBox(forms::vbOK, "Invalid property assignment.");
  c.setDaysOfTheWeek("S,M,T,W,T,F");
  EXPECT_EQ(c.DaysOfTheWeek(), "a, b,,d,e,f,g");
  // Fatal on failure, because the checks below read the first message box.
  ASSERT_EQ(ui().messageBoxes().size(), 1u);
  EXPECT_EQ(ui().messageBoxes()[0].prompt,
            "Invalid property assignment.\nThe format of this value should look something like:\nS,M,T,W,T,F,S");
  EXPECT_EQ(ui().messageBoxes()[0].title, "Korvel Works Dayloom:");
  EXPECT_EQ(ui().messageBoxes()[0].buttons, forms::vbExclamation);
  EXPECT_TRUE(c.changedProperties().empty());
}

TEST_F(CalendarTest, MondayWeeksAfterRedraw) {
  auto host = newHost();
  auto& c = host->cal;
  c.setStartWithMonday(true);
  c.Redraw();
  EXPECT_EQ(vb::Weekday(c.firstVisibleDay()), vb::vbMonday);
  // 1 March 2015 is a Sunday, the last day of a Monday-first week, so the grid starts six days
  // earlier.
  EXPECT_EQ(c.firstVisibleDay(), DateSerial(2015, 2, 23));  // the week holding 1 March
}

TEST_F(CalendarTest, FontsAreClampedAndTheirObjectsWriteBackOnChange) {
  auto host = newHost();
  auto& c = host->cal;
  forms::StdFont big("Tahoma", 20, true);
  big.setItalic(true);
  c.setDayFont(big);
  // The size is held between 8 and 16, so 20 becomes 16 here and 6 becomes 8 below. Cell 300 lies
  // far beyond the 91 cells of 13 weeks, so the font has to reach hidden cells as well.
  EXPECT_EQ(c.Label1(300).font().size(), 16);
  EXPECT_EQ(c.Label1(0).font().name(), "Tahoma");
  EXPECT_FALSE(c.Label1(0).font().italic());
  forms::StdFont small("Arial", 6);
  c.setDayFont(small);
  EXPECT_EQ(c.Label1(0).font().size(), 8);

  // DayFont returns one lasting object and refreshes it from the label on each call. A change made
  // through that object goes to the cells and is notified, but the refresh itself must not be, or
  // merely reading the property would report a change.
  auto day = c.DayFont();
  EXPECT_EQ(day, c.DayFont());  // one object per property
  EXPECT_EQ(day->size(), 8);
  c.clearChangedProperties();
  day->setSize(12);
  EXPECT_EQ(c.Label1(100).font().size(), 12);
  EXPECT_TRUE(notified(c, "DayFont"));
  // Copying the label's font into the object does not write back.
  c.clearChangedProperties();
  c.DayFont();
  EXPECT_TRUE(c.changedProperties().empty());

  forms::StdFont heading("Arial", 10);
  heading.setUnderline(true);
  c.setDayHeadingFont(heading);
  EXPECT_TRUE(c.LabelDayOfWeek(3).font().underline());
  // One font object serves two places, the month labels and the year label.
  c.monthAndYearFont()->setSize(11);
  EXPECT_EQ(c.LabelMonth(12).font().size(), 11);
  EXPECT_EQ(c.LabelYear.font().size(), 11);
}

TEST_F(CalendarTest, ColoursReachTheirWindowsAndAreNotifiedUnderTheirPersistedNames) {
  auto host = newHost();
  auto& c = host->cal;
  // The holiday and the note sit on different days, the 19th and 20th, so each text colour can be
  // read from a cell of its own. The list is cleared after both are added, leaving only colour
  // changes in it.
  c.addHoliday(vb::Today() + 1, "Feast");
  c.addNote(vb::Today() + 2, "Dentist");
  c.clearChangedProperties();
  pickerColours(c);
  c.setHolidayForeColor(0x0000C0);
  c.setHoverBoxColor(0x00C000);
  c.setYearForeColor(0xFFFF00);
  // Compares the whole list, so order and repeats matter. The first ten names come from
  // pickerColours and the last three from the setters above; a setter added to pickerColours
  // changes the expected list.
  EXPECT_EQ(c.changedProperties(),
            (std::vector<std::string>{"LineColor", "DayLineColor", "MonthBackColor", "MonthForeColor", "DayBackColor",
                                      "WeekendBackColor", "DayOfTheWeekBackColor", "DayOfTheWeekForeColor", "YearBackColor",
                                      "NoteForeColor", "HolidayForeColor", "HoverBoxColor", "YearForeColor"}));
  EXPECT_EQ(c.Line1(40).borderColor(), 0x808080u);
  // The line colour is passed on to the scroll button as well as to the lines.
  EXPECT_EQ(c.CommandScrollUp.lineColor(), 0x808080u);
  // DayLineColor is shown as the background of PictureInner.
  EXPECT_EQ(c.PictureInner.backColor(), 0xE0E0E0u);
  EXPECT_EQ(c.LabelDayOfWeekBk(6).backColor(), 0x8B4513u);
  EXPECT_EQ(c.LabelYearBk.backColor(), 0x8B4513u);
  EXPECT_EQ(c.Label1(c.cellIndexOfDate(vb::Today() + 1)).foreColor(), 0x0000C0u);
  EXPECT_EQ(c.Label1(c.cellIndexOfDate(vb::Today() + 2)).foreColor(), 0xFF00FFu);
  // A weekend day with neither holiday nor note.
  const vb::Date saturday = DateSerial(2015, 3, 21);
  EXPECT_EQ(c.Label1(c.cellIndexOfDate(saturday)).backColor(), 0xF0F0F0u);
  EXPECT_EQ(c.SelDateBox.borderColor(), 0x00C000u);
}

TEST_F(CalendarTest, ShowTranslatesTheDayMenu) {
  win::SaveSetting("Dayloom", "FormCalOptions", "LanguageIsAuto", "False");
  win::SaveSetting("Dayloom", "FormCalOptions", "LanguageValue", "2");
  auto host = newHost();
  // Items are looked up by name, which stays the same in every language; the caption changes,
  // including the key shown after the tab, H here and T in English.
  auto* menu = host->cal.RightClickDay();
  ASSERT_NE(menu, nullptr);
  EXPECT_EQ(menu->findItem("GotoTodayX")->caption(), "Ir Al Día de &Hoy\tH");
  EXPECT_EQ(menu->findItem("About")->caption(), "Acerca De Dayloom");
  EXPECT_EQ(menu->findItem("DeleteNoteX")->caption(), "Eliminar Nota");
  win::SaveSetting("Dayloom", "FormCalOptions", "LanguageValue", "4");  // French keeps the English captions
  // A new host is shown after the setting changes, because the captions are set on show.
  auto french = newHost();
  EXPECT_EQ(french->cal.RightClickDay()->findItem("GotoTodayX")->caption(), "Goto &Today\tT");
}

}  // namespace
}  // namespace dayloom::testing
