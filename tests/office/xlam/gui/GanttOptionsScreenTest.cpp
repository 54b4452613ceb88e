// "xlhost gantt options" without choices on a real screen: the plot options dialog shows in a window
// of its own, is answered from the keyboard alone, and its OK saves the workbook.
#include <gtest/gtest.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <string>

#include "platform/forms/Render.h"
#include "platform/win/Files.h"
#include "platform/win/Paths.h"
#include "platform/win/Prefix.h"
#include "tests/support/BackgroundProgram.h"
#include "tests/support/RunProgram.h"
#include "tests/support/Waits.h"
#include "tools/install/Install.h"

// X11 last: its macros clash with the model's names.
#include "tests/support/XPerson.h"

namespace {

namespace fs = std::filesystem;

using forms::testing::Person;
using forms::testing::waitFor;
using testsupport::BackgroundProgram;
using testsupport::runProgram;

TEST(GanttOptionsOnScreen, TheKeyboardAloneChoosesAndOkSaves) {
  win::ScopedPrefix prefix;
  ASSERT_GT(dayloom::install::installAddinWorkbook(DAYLOOM_ADDIN_FOLDER), 0);
  ASSERT_EQ(dayloom::install::installGanttTemplate(DAYLOOM_DATA_FOLDER, win::windowsToHost(win::programFolder())), 1);
  const fs::path ics = prefix.root() / "team.ics", plan = prefix.root() / "plan.xlsx";
  std::ofstream(ics, std::ios::binary)
      << "BEGIN:VCALENDAR\r\nBEGIN:VEVENT\r\nUID:a\r\nDTSTART;VALUE=DATE:20270302\r\nDTEND;VALUE=DATE:20270305\r\n"
      << "SUMMARY:Design\r\nEND:VEVENT\r\nEND:VCALENDAR\r\n";
  const auto built = runProgram(DAYLOOM_XLHOST, {"gantt", "insert", "--from", "2027-03-01", "--to", "2027-03-31", "--ical", ics.string(),
                                                 "--no-holidays", "--out", plan.string()},
                                true);
  ASSERT_EQ(built.exitCode, 0) << built.out;

  Person person;
  ASSERT_NE(person.display(), nullptr) << "run under xvfb-run";
  BackgroundProgram xlhost(DAYLOOM_XLHOST, {"gantt", "options", plan.string()}, prefix.root() / "out.txt", false);
  Window w = 0;
  ASSERT_TRUE(waitFor([&] { return (w = person.findWindow("FormGO", true)) != 0; })) << "no dialog window";
  forms::testing::settle();
  forms::savePng(person.grab(w), fs::path(DAYLOOM_SCREENSHOTS) / "gantt-options-screen.png");

  // Keys go to the window under the pointer. The list has the focus: Tab passes the two move buttons
  // (the hide box is disabled until an entry is chosen), the plot list and the two boxes under it, to
  // the percent bar; Space checks it; Enter is OK.
  XWindowAttributes a;
  XGetWindowAttributes(person.display(), w, &a);
  int rx = 0, ry = 0;
  Window child;
  XTranslateCoordinates(person.display(), w, DefaultRootWindow(person.display()), a.width / 2, a.height / 2, &rx, &ry, &child);
  person.moveTo(rx, ry);
  for (int i = 0; i < 6; ++i) person.tap(XK_Tab);
  person.tap(XK_space);
  person.tap(XK_Return);
  ASSERT_TRUE(xlhost.ended(std::chrono::seconds(10))) << xlhost.output();
  ASSERT_EQ(xlhost.exitCode(), 0) << xlhost.output();
  EXPECT_EQ(xlhost.output(), plan.string() + "\n");

  const auto dump = runProgram(DAYLOOM_XLHOST, {"dump", plan.string()});
  EXPECT_NE(dump.out.find("\"Dayloom_PlotPctBar\" \"=\\\"1\\\"\""), std::string::npos) << dump.out.substr(0, 2000);
  EXPECT_NE(dump.out.find("\"Dayloom_Gantt_PlotStyle\" \"=\\\"2\\\"\""), std::string::npos);
}

}  // namespace
