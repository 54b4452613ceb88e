// The day-cell writer's sample markup: "ZZZi" and "#" page links in HTML samples mode, "<i>" runs in
// print-friendly mode, on one day of a small sheet and through a whole month.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "addin/builder/XLCalendar_OncePerCal.h"
#include "addin/shared/Globals_ModuleState.h"
#include "addin/shared/Settings.h"
#include "addin/shared/Translation.h"
#include "platform/excel/Application.h"
#include "platform/excel/CellExtras.h"
#include "platform/excel/Workbook.h"
#include "platform/excel/Worksheet.h"
#include "platform/vb/Convert.h"
#include "platform/vb/DateTime.h"
#include "platform/vb/Locale.h"
#include "platform/vb/Strings.h"
#include "tests/addin/builder/BuilderFixture.h"
#include "tests/addin/holidays/HolidayTestSupport.h"

namespace dayloom::test {
namespace {

// The first group of tests calls the day-cell writer directly on a single day, passing an entry
// and checking the cell text, links, italic runs and measuring cell it leaves behind. The sheet is
// the state the calls share: a written line stays taken, so a second write in one test lands a row
// lower unless the cells are cleared. HTML samples mode comes from a stored setting, while
// print-friendly mode is set on the writer. The last test goes through a whole month build
// instead, where both the mode and the entry come in by the usual route.
const vb::Date kDay = vb::DateSerial(2026, 2, 4);

// One day whose three lines are C5:D7, and the measuring cell in column Z.
class SampleMarkup : public HolidayPrefixTest {
 protected:
  // The line count must agree with the three rows of the day's range. The name on Z1 tells the
  // writer which column to measure in; it uses the cell of that column in the entry's own row,
  // such as Z5 for C5. The map finds a day's cells by the whole-number text of its date.
  SampleMarkup() {
    Shared().AptRowsPerDay = 3;
    sheet_.Range("Z1").setName("TrickAutoFit");
    days_.emplace(IntText(vb::Variant(kDay)), sheet_.Range("C5:D7"));
  }
  // A test may install a function that refers to its own local variables, so it is taken out
  // before it can be called after they are gone.
  ~SampleMarkup() override { SetMessageBoxFunction({}); }

  // A new writer for each call means that only the sheet and the shared settings carry over. The
  // result is the address of the line that was filled, or an empty text when the day has none
  // free.
  std::string write(const AptEntry& e, bool printFriendly) {
    XLCalendar_OncePerCal writer;
    writer.printFriendly = printFriendly;
    return writer.AddApointmentOrUserHoliday(sheet_.Range("B4:I20"), e, days_, kDay - 3, kDay + 3, false);
  }

  // Declared first, so the US locale is in force before the application is created and until after
  // it is gone.
  vb::ScopedLocale locale_{"en-US"};
  excel::Application app_;
  excel::Workbook& book_ = app_.Workbooks().Add();
  excel::Worksheet sheet_ = book_.ActiveSheet();
  DayCellMap days_;
};

TEST_F(SampleMarkup, SubjectsLinksAndItalicRunsByMode) {
  struct Case {
    bool html, printFriendly;
    const char* subject;
    const char* location;
    double hour;  // < 0: all day
    const char* shows;
    const char* link;  // "" for none
    const char* tipSubject;
    long italicStart, italicLength;  // 0: no italic
  };
  // In HTML mode "ZZZiBorn: Ada Lovelace#Ada_Lovelace/" loses its "ZZZi", shows the text before
  // "#", and links to "/Ada_Lovelace"; the tip also drops "Born: ". A "#" with nothing after it
  // gives no link, and print-friendly mode drops the link but still cuts the text. With neither
  // mode on, the subject is shown as it stands.
  const Case cases[] = {
      {false, false, "ZZZiTea#Tea_/", "", -1, "ZZZiTea#Tea_/", "", "", 0, 0},
      {true, false, "ZZZiReading", "", -1, "Reading", "", "", 0, 0},
      {true, false, "ZZZiBorn: Ada Lovelace#Ada_Lovelace/", "", -1, "Born: Ada Lovelace", "/Ada_Lovelace", "Ada Lovelace", 0, 0},
      {true, false, "Ada#Ada_Lovelace/", "<i>a poet's daughter</i>", 9, "9a Ada (<i>a poet's daughter</i>)", "/Ada_Lovelace",
       "9a Ada", 0, 0},
      {true, false, "Tea#", "", -1, "Tea", "", "", 0, 0},
      {true, true, "Born: Ada#Ada_Lovelace/", "", -1, "Born: Ada", "", "", 0, 0},
      {false, true, "Walk <i class=\"x\">park</i>", "", -1, "Walk park", "", "", 6, 4},
      {false, true, "Walk in the <i>city park</i> today", "", 9, "9a Walk in the city park today", "", "", 16, 9},
      {true, true, "ZZZiSee <i>Ada</i>#Ada_Lovelace/", "", -1, "See Ada", "", "", 5, 3},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.subject);
    WriteSetting(kSettingsApp, kSettingsApp, "HTML_Samples_Mode", c.html ? "1" : "0");
    // Each case needs the day empty again, or its entry would land on a lower line, and the link
    // count must start from nothing.
    sheet_.Cells().Clear();
    sheet_.Hyperlinks().Delete();
    AptEntry e;
    // Times are fractions of a day: hour 9 adds 9/24 and lasts 1/24. An all-day entry starts at
    // midnight and lasts 1.
    e.start = c.hour < 0 ? kDay : kDay + c.hour / 24;
    e.duration = c.hour < 0 ? 1 : 1.0 / 24;
    e.subject = c.subject;
    e.location = c.location;
    ASSERT_EQ(write(e, c.printFriendly), "$C$5:$D$5");
    const excel::Range cell = sheet_.Range("C5");
    EXPECT_EQ(vb::CStr(cell.Value2()), c.shows);

    excel::Hyperlinks links = sheet_.Hyperlinks();
    if (*c.link) {
      ASSERT_EQ(links.Count(), 1);
      EXPECT_EQ(links.AnchorRange(1).Address(), "$C$5");
      EXPECT_EQ(links.Address(1), c.link);
      EXPECT_EQ(links.ScreenTip(1), std::string(c.tipSubject) + " History, Quotes and Facts");
      EXPECT_EQ(vb::CStr(cell.Value2()), c.shows);
    } else {
      EXPECT_EQ(links.Count(), 0);
    }

    if (c.italicStart > 0) {
      // Positions count from 1 in the shown text, after the tags are gone. In "9a Walk in the city
      // park today" 15 characters come before the run, so it starts at 16.
      EXPECT_TRUE(vb::CBool(cell.Characters(c.italicStart, c.italicLength).Font().Italic()));
      EXPECT_FALSE(vb::CBool(cell.Characters(c.italicStart - 1, 1).Font().Italic()));
      // A run that ends the text has no next character to test: for "Walk park", 6 + 4 is 10 but
      // the text has only 9.
      if (c.italicStart + c.italicLength <= vb::Len(c.shows)) {
        EXPECT_FALSE(vb::CBool(cell.Characters(c.italicStart + c.italicLength, 1).Font().Italic()));
      }
    } else {
      EXPECT_FALSE(vb::CBool(cell.Font().Italic()));
    }
  }
}

// Italic letters run wider: the row is measured with a bold text one letter longer.
TEST_F(SampleMarkup, AnItalicEntryIsMeasuredGenerously) {
  AptEntry e;
  e.start = kDay;
  e.duration = 1;
  e.subject = "Walk in the <i>city park</i> today";
  write(e, true);
  const excel::Range measure = sheet_.Range("Z5");
  // The extra "n" is the added letter. It stands only in the measuring cell, not in the day's own
  // cell.
  EXPECT_EQ(vb::CStr(measure.Value2()), "Walk in the city park todayn");
  EXPECT_TRUE(vb::CBool(measure.Font().Bold()));

  // The first entry still holds row 5, so this one is written and measured in row 6, and without
  // italics it gets neither the bold font nor the extra letter.
  e.subject = "Walk in the city park tomorrow";
  write(e, true);
  EXPECT_EQ(vb::CStr(sheet_.Range("Z6").Value2()), "Walk in the city park tomorrow");
  EXPECT_FALSE(vb::CBool(sheet_.Range("Z6").Font().Bold()));
}

// Limits count characters: a short text of two-byte letters is neither measured nor reformatted.
TEST_F(SampleMarkup, LengthsCountCharactersNotBytes) {
  // The text format is set beforehand so that any reformatting by the writer would show.
  sheet_.Range("C5:D7").setNumberFormat("@");
  AptEntry e;
  e.start = kDay;
  e.duration = 1;
  std::string umlauts;
  for (int i = 0; i < 150; ++i) umlauts += "\xC3\xBC";  // u with diaeresis
  // The 150 letters take 300 bytes, so a limit checked in bytes would treat this as a far longer
  // text.
  e.subject = umlauts;
  write(e, false);
  EXPECT_EQ(vb::CStr(sheet_.Range("C5").NumberFormat()), "@");
  // Cutting at 24 bytes leaves 12 whole letters, because each takes two bytes.
  e.subject = umlauts.substr(0, 24);
  write(e, false);
  EXPECT_EQ(vb::CStr(sheet_.Range("C6").Value2()), umlauts.substr(0, 24));
  EXPECT_TRUE(sheet_.Range("Z6").Value2().isEmpty());
}

TEST_F(SampleMarkup, ADeveloperHearsOfAFullDay) {
  std::vector<std::string> shown;
  SetMessageBoxFunction([&](const std::string& prompt, int, const std::string&, const std::string&, int) {
    shown.push_back(prompt);
    return 1;
  });
  // All three lines are taken, so the writer has nowhere to put the entry.
  sheet_.Range("C5:C7").setValue(vb::Variant(std::string("taken")));
  AptEntry e;
  e.start = kDay;
  e.duration = 1;
  e.subject = "No room";
  EXPECT_EQ(write(e, false), "");
  EXPECT_TRUE(shown.empty());
  // The variable is set only from here to the end of the test. The same refused write was silent
  // before it and now shows one message.
  win::ScopedEnv developer{"isTovRunning", "1"};
  EXPECT_EQ(write(e, false), "");
  EXPECT_EQ(shown, std::vector<std::string>{"Tov: Cannot find Apt Slot "});
}

// The cell style and colours that follow the text leave its italic run in place.
using PrintFriendlyMonth = BuilderTest;

TEST_F(PrintFriendlyMonth, ItalicsSurviveTheEntryStyle) {
  // Here the mode comes from the stored setting and reaches the writer through the build.
  WriteSetting(kSettingsApp, kSettingsApp, "PrintFriendly_Samples_Mode", "1");
  Apt walk = apt(vb::DateSerial(2026, 2, 3), "Walk <i>park</i>", 1);
  // 65535 is yellow; giving the entry its own fill makes the build colour the cell as well as
  // write it.
  walk.fill = "65535";
  useApts({walk}, 1);
  MonthlyCalendarOptions o;
  o.Size = 3;
  ASSERT_TRUE(build(vb::DateSerial(2026, 2, 1), o));
  // 3 February 2026 is a Tuesday, the third pair of columns from B, and the first line below the
  // date in row 4 is row 5.
  const excel::Range cell = target_->ActiveSheet().Range("F5");
  EXPECT_EQ(vb::CStr(cell.Value2()), "Walk park");
  EXPECT_TRUE(vb::CBool(cell.Characters(6, 4).Font().Italic()));
  EXPECT_FALSE(vb::CBool(cell.Characters(1, 5).Font().Italic()));
}

}  // namespace
}  // namespace dayloom::test
