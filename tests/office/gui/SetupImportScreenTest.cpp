// xlhost setup import over a workbook as a person uses it on a desktop: the range source chosen, a
// reference typed into the picker's box for the subject and the start date, then OK; the store
// and the hand-over file then hold those ranges, and a monthly calendar built with the import on
// shows them. Runs under xvfb-run (label gui).
#include <gtest/gtest.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <thread>

#include "platform/excel/Application.h"
#include "platform/excel/Workbook.h"
#include "platform/excel/Worksheet.h"
#include "platform/vb/DateTime.h"
#include "platform/win/Environment.h"
#include "platform/win/Paths.h"
#include "platform/win/Prefix.h"
#include "platform/win/VbSettings.h"
#include "platform/win/Windows.h"
#include "tests/support/BackgroundProgram.h"
#include "tests/support/Waits.h"
#include "tools/install/Install.h"

// X11 last: its macros clash with the model's names.
#include "tests/support/XPerson.h"

namespace fs = std::filesystem;

namespace {

using forms::testing::Person;
using forms::testing::waitFor;
using testsupport::BackgroundProgram;

constexpr int kClientWidth = 712;                  // 10680 twips at 96 dpi
constexpr int kFileHeight = 253, kRangeHeight = 368;  // the client area in file and in range mode

class ImportSetupScreen : public ::testing::Test {
 protected:
  void SetUp() override {
    if (!person.display()) GTEST_SKIP() << "no X display: run under xvfb-run";
    ASSERT_GT(dayloom::install::installAddinWorkbook(DAYLOOM_ADDIN_FOLDER), 0);
    dir = prefix.root() / "work";
    fs::create_directories(dir);
    excel::Application app;
    excel::Worksheet sheet = app.Workbooks().Add().ActiveSheet();
    sheet.Range("A1").setValue(vb::Variant("Dentist, Dr. Ruiz"));
    sheet.Range("A2").setValue(vb::Variant("Reuni\xc3\xb3n"));
    sheet.Range("A3").setValue(vb::Variant("Review"));
    for (int d = 1; d <= 3; ++d) sheet.Range("B" + std::to_string(d)).setValue(vb::Variant::date(vb::DateSerial(2027, 3, d)));
    book = dir / "book.xlsx";
    app.ActiveWorkbook().SaveAs(win::hostToWindows(book));
  }
  // The dialog's client origin on the screen, for the client height of the current mode.
  std::pair<int, int> clientOrigin(int clientHeight) {
    win::HWND w = 0;
    EXPECT_TRUE(waitFor([&] {
      return (w = win::FindWindow(std::nullopt, "Import from File or Range")) != 0 && win::IsWindowVisible(w);
    }));
    std::this_thread::sleep_for(std::chrono::milliseconds(300));
    win::RECT r{};
    win::GetWindowRect(w, r);
    const int side = (r.right - r.left - kClientWidth) / 2;
    return {r.left + side, r.bottom - side - clientHeight};
  }
  void clickAt(int x, int y) {
    person.moveTo(x, y);
    std::this_thread::sleep_for(std::chrono::milliseconds(200));
    person.click();
    std::this_thread::sleep_for(std::chrono::milliseconds(300));
  }
  // Clicks into the input box's text (360 x 150 pixels, the text 21 high at 114), types the
  // reference and Enter.
  void typeReference(const std::string& text) {
    win::HWND box = 0;
    ASSERT_TRUE(waitFor([&] { return (box = win::FindWindow(std::string("#32770"), std::nullopt)) != 0 && win::IsWindowVisible(box); }));
    std::this_thread::sleep_for(std::chrono::milliseconds(300));
    win::RECT r{};
    win::GetWindowRect(box, r);
    const int side = (r.right - r.left - 360) / 2;
    clickAt(r.left + side + 180, r.bottom - side - 150 + 124);
    for (char c : text) {
      if (c == ':') {
        person.key(XK_Shift_L, true);
        person.tap(XK_semicolon);
        person.key(XK_Shift_L, false);
      } else {
        person.tap(static_cast<KeySym>(c));
      }
    }
    person.tap(XK_Return);
  }

  win::ScopedPrefix prefix;
  Person person;
  fs::path dir, book;
};

TEST_F(ImportSetupScreen, TypedReferencesAndOkStoreTheRangesAndWriteTheHandOver) {
  BackgroundProgram xlhost(DAYLOOM_XLHOST, {"setup", "import", book.string()}, dir / "out.txt");
  {
    const auto [x0, y0] = clientOrigin(kFileHeight);
    clickAt(x0 + 16 + 20, y0 + 124 + 10);  // "Import from Excel Range" at (240, 1860) twips
  }
  // In range mode the first "Select..." stands at (5520, 1245) twips, 1080 x 345; each row 375 lower.
  for (const auto& [row, reference] : {std::pair{0, std::string("a1:a3")}, std::pair{1, std::string("b1:b3")}}) {
    const auto [x0, y0] = clientOrigin(kRangeHeight);
    clickAt(x0 + 368 + 36, y0 + 83 + 25 * row + 11);
    typeReference(reference);
  }
  {
    const auto [x0, y0] = clientOrigin(kRangeHeight);
    clickAt(x0 + 472 + 52, y0 + 327 + 14);  // OK at (7080, 4905) twips, 1560 x 435
  }
  ASSERT_TRUE(xlhost.ended(std::chrono::seconds(10))) << xlhost.output();
  EXPECT_EQ(xlhost.exitCode(), 0) << xlhost.output();
  EXPECT_EQ(win::GetSetting("Dayloom", "FormImportFrom", "TextRange_Subject", ""), "'Sheet1'!$A$1:$A$3");
  EXPECT_EQ(win::GetSetting("Dayloom", "FormImportFrom", "TextRange_Date", ""), "'Sheet1'!$B$1:$B$3");
  EXPECT_EQ(win::GetSetting("Dayloom", "FormImportFrom", "OptionFromFile", ""), "False");
  std::ifstream in(win::windowsToHost(win::Environ("TEMP") + "\\dyltmpimp.csv"), std::ios::binary);
  std::stringstream text;
  text << in.rdbuf();
  // The dates are in the machine's short date form; the rest of each line is empty.
  EXPECT_NE(text.str().find("\"Dentist, Dr. Ruiz\",3/1/2027,,,,,,,\r\n"), std::string::npos) << text.str();
  EXPECT_NE(text.str().find("Reuni\xc3\xb3n,3/2/2027,,,,,,,\r\n"), std::string::npos) << text.str();

  // A monthly calendar built with the import on shows the ranges' entries on their days.
  win::SaveSetting("Dayloom", "FormInsertCalendar", "CheckImportDataRange", "True");
  const fs::path calendar = dir / "march.xlsx";
  BackgroundProgram build(DAYLOOM_XLHOST, {"calendar", "monthly", "--month", "2027-03", "--no-holidays", "--out", calendar.string()},
                          dir / "build.txt");
  ASSERT_TRUE(build.ended(std::chrono::seconds(60))) << build.output();
  ASSERT_EQ(build.exitCode(), 0) << build.output();
  excel::Application reader;
  excel::Worksheet march = reader.Workbooks().Open(win::hostToWindows(calendar)).Worksheets()(1);
  std::string cells;
  for (long r = 1; r <= 60; ++r)
    for (long c = 1; c <= 20; ++c) cells += march.Cells(r, c).Text() + "\n";
  EXPECT_NE(cells.find("Dentist, Dr. Ruiz"), std::string::npos);
  EXPECT_NE(cells.find("Reuni\xc3\xb3n"), std::string::npos);
}

}  // namespace
