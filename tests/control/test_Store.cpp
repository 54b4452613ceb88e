// Holidays and notes handed to the control, their marks and events.
#include <gtest/gtest.h>

#include "control/MiscFunctions.h"
#include "platform/vb/DateTime.h"
#include "tests/control/CalendarFixture.h"

namespace dayloom::testing {
namespace {

using vb::DateSerial;

// Gives each test a fresh host with its own calendar and records every noteRemoved event as "date
// text". Tests change the store through the control and then read the result from the cell that
// shows the date.
class StoreTest : public CalendarTest {
 protected:
  void SetUp() override {
    host = newHost();
    host->cal.noteRemoved = [this](vb::Date d, std::string text) { removed.push_back(dateKey(d) + " " + text); };
  }
  // Only for dates in view: cellIndexOfDate gives -1 for others, which is no cell. The reference
  // belongs to the control, and the cell may show another date after a scroll.
  const forms::Label& cell(vb::Date d) { return host->cal.Label1(host->cal.cellIndexOfDate(d)); }
  std::unique_ptr<HostForm> host;
  std::vector<std::string> removed;
  const vb::Date day = DateSerial(2015, 3, 25);
};

TEST_F(StoreTest, LookUpsAnswerFalseUntilSomethingIsAdded) {
  auto& c = host->cal;
  std::string text = "untouched";
  EXPECT_FALSE(c.isHoliday(day, &text));
  EXPECT_FALSE(c.hasNote(day, &text));
  // The text is written only on a hit, so a failed look-up leaves the caller's string as it was.
  EXPECT_EQ(text, "untouched");
  // Removing or clearing what was never added is allowed and raises no event.
  c.removeNote(day);
  c.removeHoliday(day);
  c.clearHolidays();
  EXPECT_TRUE(removed.empty());
}

TEST_F(StoreTest, EmptyTextsBecomeHolidayAndASecondAddReplaces) {
  auto& c = host->cal;
  c.addHoliday(day, "");
  std::string text;
  ASSERT_TRUE(c.isHoliday(day, &text));
  EXPECT_EQ(text, "Holiday");
  c.addHoliday(day, "Feast");
  ASSERT_TRUE(c.isHoliday(day, &text));
  EXPECT_EQ(text, "Feast");
  EXPECT_EQ(cell(day).toolTipText(), "Feast");
  EXPECT_EQ(cell(day).foreColor(), c.HolidayForeColor());
  c.addNote(day + 1, "");
  ASSERT_TRUE(c.hasNote(day + 1, &text));
  // Notes share the holidays' default, so an empty note is stored as "Holiday" too.
  EXPECT_EQ(text, "Holiday");
  EXPECT_EQ(cell(day + 1).foreColor(), c.NoteForeColor());
  // A date with a time of day is another key.
  c.addHoliday(day + 2 + 0.5, "Afternoon");
  // Keys are compared with their fraction: noon is day + 2.5, so asking for day + 2 finds nothing.
  EXPECT_FALSE(c.isHoliday(day + 2));
  EXPECT_TRUE(c.isHoliday(day + 2 + 0.5));
}

TEST_F(StoreTest, RemovingANoteTellsTheHostAndBringsTheHolidayBack) {
  auto& c = host->cal;
  // With this on, the 2015 holiday shows a generic tip instead of "Feast", while the 2009 one
  // checked at the end still shows its own text.
  c.setNoHolidayInToolTip(true);
  const vb::Date old = DateSerial(2009, 12, 25);
  c.addHoliday(day, "Feast");
  c.addHoliday(old, "Christmas");
  c.addNote(day, "Dentist");
  // A day holding both shows the note; the holiday stays stored underneath and returns once the
  // note is removed.
  EXPECT_EQ(cell(day).toolTipText(), "Dentist");
  c.removeNote(day);
  EXPECT_EQ(removed, std::vector<std::string>{"2015-03-25 Dentist"});
  EXPECT_EQ(cell(day).toolTipText(), "Holiday. Right-Click for Options");
  EXPECT_EQ(cell(day).foreColor(), c.HolidayForeColor());
  c.removeNote(day);  // no note any more: no event
  EXPECT_EQ(removed.size(), 1u);
  // Moves the view to 2009 first, because cell() needs the date to be shown.
  c.setValue(old);
  EXPECT_EQ(cell(old).toolTipText(), "Christmas");
}

TEST_F(StoreTest, TheGenericHolidayTipSpeaksTheInterfaceLanguage) {
  auto& c = host->cal;
  // Automatic language choice is turned off so that the LanguageValue written in the loop decides
  // the tip.
  win::SaveSetting("Dayloom", "FormCalOptions", "LanguageIsAuto", "False");
  c.setNoHolidayInToolTip(true);
  c.addHoliday(day, "Feast");
  struct Case {
    const char* language;
    const char* tip;
  };
  const Case cases[] = {{"1", "Holiday. Right-Click for Options"},
                        {"2", "Feriado. Ver haga clic para obtener información"},
                        {"3", "Feriado.  Veja botão direito do mouse para informações"},
                        {"4", "Clic droit pour les options"}};
  for (const auto& k : cases) {
    win::SaveSetting("Dayloom", "FormCalOptions", "LanguageValue", k.language);
    // The tip is set when cells are drawn, so the new language shows after a redraw.
    c.Redraw();
    EXPECT_EQ(cell(day).toolTipText(), k.tip) << k.language;
  }
}

TEST_F(StoreTest, RemovingAndClearingUnmarkTheCells) {
  auto& c = host->cal;
  c.addHoliday(day, "Feast");
  c.addHoliday(day + 1, "Second");
  c.addNote(day + 2, "Dentist");
  c.removeHoliday(day);
  EXPECT_FALSE(c.isHoliday(day));
  EXPECT_EQ(cell(day).toolTipText(), "");
  EXPECT_EQ(cell(day).foreColor(), c.dayForeColor());
  c.clearHolidays();
  EXPECT_FALSE(c.isHoliday(day + 1));
  EXPECT_EQ(cell(day + 1).toolTipText(), "");
  // clearHolidays leaves notes alone, and clearNotes is needed to unmark this cell.
  EXPECT_EQ(cell(day + 2).toolTipText(), "Dentist");  // notes stay
  c.clearNotes();
  EXPECT_FALSE(c.hasNote(day + 2));
  EXPECT_EQ(cell(day + 2).foreColor(), c.dayForeColor());
}

TEST_F(StoreTest, AddingANoteForDayZeroWithoutTextOpensTheNoteRoutine) {
  auto& c = host->cal;
  int opened = 0;
  // Replaces the note routine with a counter, so the test sees the request without a dialog.
  c.editNoteOfValue = [&] { ++opened; };
  // Day zero and an empty text together ask for the routine and store nothing. Day zero with a
  // text is stored like other notes, and an empty text on another day becomes "Holiday".
  c.addNote(0, "");
  EXPECT_EQ(opened, 1);
  EXPECT_FALSE(c.hasNote(0));
  c.addNote(0, "Epoch");
  EXPECT_TRUE(c.hasNote(0));
  EXPECT_EQ(opened, 1);
}

TEST_F(StoreTest, MarksFollowTheDatesWhenRowsScrollIn) {
  auto& c = host->cal;
  // 20 and 21 days past the last visible day are out of view when marked; scrolling five weeks
  // moves the view 35 days and brings both in.
  const vb::Date later = c.lastVisibleDay() + 20;
  c.addHoliday(later, "Later Feast");
  c.addNote(later + 1, "Later Note");
  c.scrollWeeks(5);
  EXPECT_EQ(cell(later).toolTipText(), "Later Feast");
  EXPECT_EQ(cell(later + 1).foreColor(), c.NoteForeColor());
}

// Rows scrolled in from either side and a jump to another year: the cells they show take marks
// added afterwards, the edges of what is shown among them.
TEST_F(StoreTest, MarksAddedAfterScrollingOrAJumpReachTheCellsNowShown) {
  auto& c = host->cal;
  const auto expectMarked = [&](vb::Date d, forms::OleColor colour) {
    SCOPED_TRACE(dateKey(d));
    // The fatal check leaves the lambda when the date is not shown, so cell() is not reached with
    // -1.
    ASSERT_GE(c.cellIndexOfDate(d), 0);
    EXPECT_EQ(cell(d).foreColor(), colour);
  };
  c.scrollWeeks(5);
  c.addHoliday(c.lastVisibleDay(), "Below");
  expectMarked(c.lastVisibleDay(), c.HolidayForeColor());
  // Nine weeks back after five forward ends four weeks above the start, so the top row is one that
  // came in from above.
  c.scrollWeeks(-9);
  c.addNote(c.firstVisibleDay(), "Above");
  expectMarked(c.firstVisibleDay(), c.NoteForeColor());
  vb::Date far = day + 1000;
  c.gotoDate(far);
  c.addHoliday(c.firstVisibleDay(), "First after the jump");
  c.addNote(c.lastVisibleDay(), "Last after the jump");
  expectMarked(c.firstVisibleDay(), c.HolidayForeColor());
  expectMarked(c.lastVisibleDay(), c.NoteForeColor());
  // After the jump of 1000 days this date has no cell; the holiday is stored all the same.
  c.addHoliday(day, "No longer shown");
  EXPECT_EQ(c.cellIndexOfDate(day), -1);
  EXPECT_TRUE(c.isHoliday(day));
}

}  // namespace
}  // namespace dayloom::testing
