// xlhost picker and wordhost picker as a person runs them on a desktop: the picker's window comes up
// over the workbook or document, the person's keys and clicks (XTest) pick today, Escape closes it,
// and the file then holds the date. Runs under xvfb-run (label gui).
#include <gtest/gtest.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <string>
#include <thread>

#include "platform/excel/Application.h"
#include "platform/excel/Range.h"
#include "platform/excel/Worksheet.h"
#include "platform/forms/Render.h"
#include "platform/vb/Convert.h"
#include "platform/win/Files.h"
#include "platform/forms/fltk/Screen.h"
#include "platform/win/Input.h"
#include "platform/vb/Clock.h"
#include "platform/vb/DateTime.h"
#include "platform/vb/Format.h"
#include "platform/vb/Locale.h"
#include "platform/win/Environment.h"
#include "platform/win/Paths.h"
#include "platform/win/Prefix.h"
#include "platform/win/Registry.h"
#include "platform/win/VbSettings.h"
#include "platform/win/Windows.h"
#include "tests/support/BackgroundProgram.h"
#include "tests/support/RunProgram.h"
#include "tests/support/Waits.h"
#include "tools/install/Install.h"

// X11 last: its macros clash with the model's names.
#include "tests/support/XPerson.h"

namespace fs = std::filesystem;

namespace {

using forms::testing::Person;
using testsupport::BackgroundProgram;
// The picker runs in a program of its own: waiting here runs no loop of this one.
using forms::testing::waitFor;

class PickerScreen : public ::testing::Test {
 protected:
  void SetUp() override {
    if (!person.display()) GTEST_SKIP() << "no X display: run under xvfb-run";
    dayloom::install::installHolidayData(DAYLOOM_DATA_FOLDER, dayloom::install::installedHolidayDataFolder());
    ASSERT_GT(dayloom::install::installAddinWorkbook(DAYLOOM_ADDIN_FOLDER), 0);
    ASSERT_GT(dayloom::install::installWordTemplate(DAYLOOM_TEMPLATE_FOLDER), 0);
    // The first-run welcome would sit in front of the picker.
    win::SaveSetting("Dayloom", "FormDatePicker2", "isFirstRun", "0");
    dir = prefix.root() / "work";
    fs::create_directories(dir);
  }

  // The picker's window once it is shown: its rectangle on the screen.
  win::RECT pickerWindow(const std::string& title) {
    win::HWND w = 0;
    EXPECT_TRUE(waitFor([&] { return (w = win::FindWindow(std::nullopt, title)) != 0 && win::IsWindowVisible(w); })) << title;
    win::RECT r{};
    win::GetWindowRect(w, r);
    return r;
  }

  // Today's day, picked the way a person does with the keyboard and the mouse: T brings today into
  // view and puts the pointer on it, a click inserts it, Escape closes the picker.
  void pickToday(const win::RECT& r) {
    const int cx = (r.left + r.right) / 2, cy = (r.top + r.bottom) / 2;
    person.moveTo(cx, cy);
    std::this_thread::sleep_for(std::chrono::milliseconds(200));
    person.tap(XK_t);
    ASSERT_TRUE(waitFor([&] { return person.pointer() != std::make_pair(cx, cy); })) << "T did not move the pointer onto today";
    std::this_thread::sleep_for(std::chrono::milliseconds(100));
    person.click();
    std::this_thread::sleep_for(std::chrono::milliseconds(300));
  }
  void pickTodayAndClose(const win::RECT& r) {
    pickToday(r);
    person.tap(XK_Escape);
  }

  win::ScopedPrefix prefix;
  Person person;
  fs::path dir;
};

TEST_F(PickerScreen, AScreenshotShowsThisMonth) {
  const fs::path png = dir / "x.png";
  BackgroundProgram xlhost(DAYLOOM_XLHOST, {"picker", "--screenshot", png.string()}, dir / "out.txt");
  ASSERT_TRUE(xlhost.ended(std::chrono::seconds(10)));
  ASSERT_EQ(xlhost.exitCode(), 0) << xlhost.output();
  const auto picture = forms::loadPng(png);
  ASSERT_TRUE(picture.has_value());
  EXPECT_GT(picture->width, 150);
  EXPECT_GT(picture->height, 200);
}

TEST_F(PickerScreen, AClickInExcelLeavesTheCellHoldingTheDate) {
  BackgroundProgram xlhost(DAYLOOM_XLHOST, {"picker", (dir / "book.xlsx").string(), "B2"}, dir / "out.txt");
  pickTodayAndClose(pickerWindow("Dayloom in Excel"));
  ASSERT_TRUE(xlhost.ended(std::chrono::seconds(10))) << xlhost.output();
  ASSERT_EQ(xlhost.exitCode(), 0) << xlhost.output();
  EXPECT_EQ(xlhost.output(), (dir / "book.xlsx").string() + "\n");
  const auto dump = testsupport::runProgram(DAYLOOM_XLHOST, {"dump", (dir / "book.xlsx").string()}, true);
  ASSERT_EQ(dump.exitCode, 0) << dump.out;
  const std::string shown = vb::Format(vb::Variant::date(vb::Today()), "m/d/yyyy");
  EXPECT_NE(dump.out.find(" B2 \"" + shown + "\""), std::string::npos) << dump.out;
}

// A double click on a Gantt's Start cell: the picker on the screen, the day picked moves the task.
TEST_F(PickerScreen, AGanttStartPickedOnTheScreenMovesTheTask) {
  ASSERT_EQ(dayloom::install::installGanttTemplate(DAYLOOM_DATA_FOLDER, win::windowsToHost(win::programFolder())), 1);
  const vb::Date today = vb::Today();
  const auto iso = [](vb::Date d, const char* form) { return vb::Format(vb::Variant::date(d), form); };
  std::ofstream(dir / "task.ics", std::ios::binary)
      << "BEGIN:VCALENDAR\r\nBEGIN:VEVENT\r\nUID:t\r\nDTSTART;VALUE=DATE:" << iso(today + 5, "yyyymmdd")
      << "\r\nDTEND;VALUE=DATE:" << iso(today + 7, "yyyymmdd") << "\r\nSUMMARY:Task\r\nEND:VEVENT\r\nEND:VCALENDAR\r\n";
  const fs::path plan = dir / "plan.xlsx";
  const auto inserted = testsupport::runProgram(DAYLOOM_XLHOST, {"gantt", "insert", "--from", iso(today - 10, "yyyy-mm-dd"), "--to",
                                                                 iso(today + 30, "yyyy-mm-dd"), "--ical", (dir / "task.ics").string(),
                                                                 "--no-holidays", "--out", plan.string()},
                                                true);
  ASSERT_EQ(inserted.exitCode, 0) << inserted.out;
  std::string start;
  {
    excel::Application app;
    start = app.Workbooks().Open(win::hostToWindows(plan), true).ActiveSheet().Range("Start").Cells(1, 1).Address(false, false);
  }
  BackgroundProgram xlhost(DAYLOOM_XLHOST, {"gantt", "pick", plan.string(), start}, dir / "out.txt");
  pickToday(pickerWindow("Dayloom"));  // a date asked for: the picker's plain title
  ASSERT_TRUE(xlhost.ended(std::chrono::seconds(10))) << xlhost.output();  // the pick closes the picker
  ASSERT_EQ(xlhost.exitCode(), 0) << xlhost.output();
  EXPECT_NE(xlhost.output().find(plan.string() + "\n"), std::string::npos) << xlhost.output();
  excel::Application app;
  const excel::Worksheet sheet = app.Workbooks().Open(win::hostToWindows(plan), true).ActiveSheet();
  EXPECT_EQ(vb::CDbl(sheet.Range("Start").Cells(1, 1).Value2()), today);
  EXPECT_EQ(vb::CDbl(sheet.Range("Finish").Cells(1, 1).Value2()), today + 1);  // two days, as before
}

TEST_F(PickerScreen, AClickInWordGoesToTheSelection) {
  BackgroundProgram wordhost(DAYLOOM_WORDHOST, {"picker", (dir / "doc.docx").string()}, dir / "out.txt");
  pickTodayAndClose(pickerWindow("Dayloom in Word"));
  ASSERT_TRUE(wordhost.ended(std::chrono::seconds(10))) << wordhost.output();
  ASSERT_EQ(wordhost.exitCode(), 0) << wordhost.output();
  const auto dump = testsupport::runProgram(DAYLOOM_WORDHOST, {"dump", (dir / "doc.docx").string()}, true);
  ASSERT_EQ(dump.exitCode, 0) << dump.out;
  // In the first format of the options' list, the regional long date.
  EXPECT_EQ(dump.out, "paragraph 1\n  run \"" + vb::Format(vb::Variant::date(vb::Today()), "Long Date") + "\"\n");
}

// Word writes the date as the user's regional settings write a long date, read when wordhost starts.
TEST_F(PickerScreen, AClickInWordWritesTheUsersRegionalLongDate) {
  win::Registry::current()->write(win::Hive::CurrentUser, "Control Panel\\International", "LocaleName", win::RegValue::sz("de-DE"));
  win::Registry::current()->write(win::Hive::CurrentUser, "Control Panel\\International", "sLongDate",
                                  win::RegValue::sz("dddd, d. MMMM yyyy"));
  BackgroundProgram wordhost(DAYLOOM_WORDHOST, {"picker", (dir / "doc.docx").string()}, dir / "out.txt");
  pickTodayAndClose(pickerWindow("Dayloom in Word"));
  ASSERT_TRUE(wordhost.ended(std::chrono::seconds(10))) << wordhost.output();
  ASSERT_EQ(wordhost.exitCode(), 0) << wordhost.output();
  const auto dump = testsupport::runProgram(DAYLOOM_WORDHOST, {"dump", (dir / "doc.docx").string()}, true);
  const vb::ScopedLocale german("de-DE");
  EXPECT_EQ(dump.out, "paragraph 1\n  run \"" + vb::Format(vb::Variant::date(vb::Today()), "Long Date") + "\"\n");
}

TEST_F(PickerScreen, TheStandAlonePickerPutsAPickOnTheClipboard) {
  // The copy notice in front of the picker has its in-process test.
  win::SaveSetting("Dayloom", "FormCalOptions", "DontShowCopyConfirm", "1");
  BackgroundProgram xlhost(DAYLOOM_XLHOST, {"picker", "--standalone"}, dir / "out.txt");
  const win::RECT picker = pickerWindow("Dayloom");
  pickToday(picker);
  // Another program reads it while the picker is up.
  forms::openScreen();
  std::optional<std::string> copied;
  EXPECT_TRUE(waitFor([&] { return (copied = win::input().clipboardText()).has_value() && !copied->empty(); }));
  EXPECT_EQ(copied.value_or(""), vb::Format(vb::Variant::date(vb::Today()), "Long Date"));
  person.tap(XK_Escape);
  ASSERT_TRUE(xlhost.ended(std::chrono::seconds(10))) << xlhost.output();
  EXPECT_EQ(xlhost.exitCode(), 0) << xlhost.output();
}

}  // namespace
