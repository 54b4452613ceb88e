// "xlhost gantt categories" on a real screen: the colour-category window shows over a Gantt that
// xlhost built, a picture of it is left in build/screenshots, and the keyboard alone adds a category
// and presses OK, which makes its style and saves the workbook.
#include <gtest/gtest.h>

#include <chrono>
#include <cstdint>
#include <filesystem>
#include <string>

#include "platform/excel/Application.h"
#include "platform/excel/Names.h"
#include "platform/excel/Styles.h"
#include "platform/excel/Workbook.h"
#include "platform/forms/Render.h"
#include "platform/vb/Convert.h"
#include "platform/win/Files.h"
#include "platform/win/Paths.h"
#include "platform/win/Prefix.h"
#include "tests/support/BackgroundProgram.h"
#include "tests/support/Waits.h"
#include "tools/install/Install.h"

// X11 last: its macros clash with the model's names.
#include "tests/support/XPerson.h"

namespace {

namespace fs = std::filesystem;

using forms::testing::Person;
using forms::testing::waitFor;
using testsupport::BackgroundProgram;

long pixelsOf(const win::Picture& p, std::uint32_t rgb) {
  long n = 0;
  for (std::uint32_t px : p.pixels) n += (px & 0xFFFFFF) == rgb;
  return n;
}

TEST(GanttCategoriesOnScreen, TheKeyboardAddsACategoryAndOkSavesIt) {
  win::ScopedPrefix prefix;
  ASSERT_GT(dayloom::install::installAddinWorkbook(DAYLOOM_ADDIN_FOLDER), 0);
  dayloom::install::installGanttTemplate(DAYLOOM_DATA_FOLDER, win::windowsToHost(win::programFolder()));
  dayloom::install::installToolbarPictures(DAYLOOM_PICTURES_FOLDER, win::windowsToHost(win::programFolder()));
  const fs::path plan = prefix.root() / "plan.xlsx";
  {
    BackgroundProgram insert(DAYLOOM_XLHOST, {"gantt", "insert", "--from", "2027-03-01", "--to", "2027-03-31", "--no-holidays", "--out",
                                              plan.string()},
                             prefix.root() / "insert.txt");
    ASSERT_TRUE(insert.ended(std::chrono::seconds(60))) << insert.output();
    ASSERT_EQ(insert.exitCode(), 0) << insert.output();
  }

  Person person;
  ASSERT_NE(person.display(), nullptr) << "run under xvfb-run";
  BackgroundProgram xlhost(DAYLOOM_XLHOST, {"gantt", "categories", plan.string()}, prefix.root() / "out.txt", false);
  Window w = 0;
  ASSERT_TRUE(waitFor([&] { return (w = person.findWindow("FormGanttStyleMgr", true)) != 0; })) << xlhost.output();
  // Drawn once the built-in Blue and Red samples show.
  win::Picture shot;
  ASSERT_TRUE(waitFor([&] {
    shot = person.grab(w);
    return pixelsOf(shot, 0x007AD6) > 100 && pixelsOf(shot, 0xDE0000) > 100;
  })) << "the samples never showed";
  forms::savePng(shot, fs::path(DAYLOOM_SCREENSHOTS) / "gantt-categories-screen.png");

  // The first name box has the focus: back past Cancel and OK to the add button, press it, name the
  // new row, and Enter presses OK.
  person.key(XK_Shift_L, true);
  for (int i = 0; i < 3; ++i) person.tap(XK_Tab);
  person.key(XK_Shift_L, false);
  person.tap(XK_space);
  for (KeySym k : {XK_u, XK_r, XK_g, XK_e, XK_n, XK_t}) person.tap(k);
  person.tap(XK_Return);
  ASSERT_TRUE(xlhost.ended(std::chrono::seconds(10))) << xlhost.output();
  ASSERT_EQ(xlhost.exitCode(), 0) << xlhost.output();
  EXPECT_EQ(xlhost.output(), plan.string() + "\n");

  excel::Application app;
  excel::Workbook& book = app.Workbooks().Open(win::hostToWindows(plan));
  excel::Worksheet sheet = book.ActiveSheet();
  const std::string number = vb::CStr(app.Evaluate("'" + sheet.Name() + "'!Dayloom_StyleID"));
  excel::Style urgent = book.Styles()("Daylo_urgent_" + number);
  EXPECT_EQ(vb::CLng(urgent.Interior().Color()), 0xF0F0F0);  // the new row's button face
  EXPECT_EQ(vb::CLng(urgent.Font().Color()), 8388608);       // and navy text
}

}  // namespace
