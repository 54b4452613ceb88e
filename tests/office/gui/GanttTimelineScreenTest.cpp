// xlhost gantt timeline without options: the timeline dialog on a real screen, driven to OK from the
// keyboard alone (XTest); OK's choices are in the saved file. Runs under xvfb-run (label gui).
#include <gtest/gtest.h>

#include <chrono>
#include <filesystem>
#include <string>
#include <thread>

#include "platform/excel/Application.h"
#include "platform/excel/Range.h"
#include "platform/excel/Workbook.h"
#include "platform/forms/Render.h"
#include "platform/vb/Convert.h"
#include "platform/vb/Clock.h"
#include "platform/vb/DateTime.h"
#include "platform/vb/Format.h"
#include "platform/win/Files.h"
#include "platform/win/Paths.h"
#include "platform/win/Prefix.h"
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
using forms::testing::waitFor;
using testsupport::BackgroundProgram;

class GanttTimelineScreen : public ::testing::Test {
 protected:
  void SetUp() override {
    if (!person.display()) GTEST_SKIP() << "no X display: run under xvfb-run";
    ASSERT_GT(dayloom::install::installAddinWorkbook(DAYLOOM_ADDIN_FOLDER), 0);
    ASSERT_EQ(dayloom::install::installGanttTemplate(DAYLOOM_DATA_FOLDER, win::windowsToHost(win::programFolder())), 1);
    dir = prefix.root() / "work";
    fs::create_directories(dir);
  }
  // Empties the focused box and types the text, one key at a time.
  void retype(const std::string& text) {
    person.tap(XK_End);
    for (int i = 0; i < 12; ++i) person.tap(XK_BackSpace);
    for (const char c : text) person.tap(c == '/' ? XK_slash : static_cast<KeySym>(c));
  }

  // The keyboard's focus to the shown window of that class, as a window manager gives it.
  void focus(const char* windowClass) {
    Window w = 0;
    ASSERT_TRUE(waitFor([&] { return (w = person.findWindow(windowClass, true)) != 0; })) << windowClass;
    Display* d = XOpenDisplay(nullptr);
    XSetInputFocus(d, w, RevertToParent, CurrentTime);
    XSync(d, False);
    XCloseDisplay(d);
    std::this_thread::sleep_for(std::chrono::milliseconds(200));
  }

  win::ScopedPrefix prefix;
  Person person;
  fs::path dir;
};

TEST_F(GanttTimelineScreen, TheKeyboardAloneSetsTheVisibleDaysAndOkSaves) {
  const fs::path plan = dir / "plan.xlsx";
  const auto inserted = testsupport::runProgram(
      DAYLOOM_XLHOST, {"gantt", "insert", "--from", "2027-03-01", "--to", "2027-04-30", "--no-holidays", "--out", plan.string()}, true);
  ASSERT_EQ(inserted.exitCode, 0) << inserted.out;
  BackgroundProgram xlhost(DAYLOOM_XLHOST, {"gantt", "timeline", plan.string()}, dir / "out.txt");
  win::HWND w = 0;
  ASSERT_TRUE(waitFor([&] { return (w = win::FindWindow(std::nullopt, "Dayloom: Set Gantt Timeline")) != 0 && win::IsWindowVisible(w); }))
      << xlhost.output();
  std::this_thread::sleep_for(std::chrono::milliseconds(300));
  // The window holds the dialog's 4380 x 5010 twips at 96 dpi; its picture is kept for a person.
  const win::Picture shown = person.grab(person.findWindow("FormGanttTimeline", true));
  forms::savePng(shown, fs::path(DAYLOOM_SCREENSHOTS) / "timeline_screen_en.png");
  EXPECT_EQ(shown.width, 292);
  EXPECT_EQ(shown.height, 334);
  // The focus opens in the start box; Tab leads to the end box, then to OK.
  retype("3/8/2027");
  person.tap(XK_Tab);
  retype("4/20/2027");
  person.tap(XK_Tab);
  std::this_thread::sleep_for(std::chrono::milliseconds(200));
  person.tap(XK_space);
  ASSERT_TRUE(xlhost.ended(std::chrono::seconds(15))) << xlhost.output();
  ASSERT_EQ(xlhost.exitCode(), 0) << xlhost.output();
  excel::Application app;
  const excel::Worksheet sheet = app.Workbooks().Open(win::hostToWindows(plan), true).ActiveSheet();
  const excel::Range line = sheet.Range("Dayloom.DateLine");
  EXPECT_TRUE(line.Columns(7).EntireColumn().Hidden());    // 7 March
  EXPECT_FALSE(line.Columns(8).EntireColumn().Hidden());   // 8 March
  EXPECT_FALSE(line.Columns(51).EntireColumn().Hidden());  // 20 April
  EXPECT_TRUE(line.Columns(52).EntireColumn().Hidden());
  EXPECT_EQ(vb::CStr(app.Evaluate("'" + sheet.Name() + "'!Dayloom_Gantt_Today")), "0");  // "Auto" as it opened
}

// Enter presses the end box's "...": the date picker on the screen; the day clicked there is the new
// visible end, and OK from the keyboard saves it.
TEST_F(GanttTimelineScreen, EnterPicksTheEndOnThePickerOnTheScreen) {
  const vb::Date today = vb::Today();
  const auto iso = [](vb::Date d) { return vb::Format(vb::Variant::date(d), "yyyy-mm-dd"); };
  const fs::path plan = dir / "plan.xlsx";
  const auto inserted = testsupport::runProgram(
      DAYLOOM_XLHOST, {"gantt", "insert", "--from", iso(today - 10), "--to", iso(today + 30), "--no-holidays", "--out", plan.string()}, true);
  ASSERT_EQ(inserted.exitCode, 0) << inserted.out;
  BackgroundProgram xlhost(DAYLOOM_XLHOST, {"gantt", "timeline", plan.string()}, dir / "out.txt");
  ASSERT_TRUE(waitFor([&] {
    const win::HWND w = win::FindWindow(std::nullopt, "Dayloom: Set Gantt Timeline");
    return w != 0 && win::IsWindowVisible(w);
  })) << xlhost.output();
  std::this_thread::sleep_for(std::chrono::milliseconds(300));
  person.tap(XK_Return);
  win::HWND picker = 0;
  ASSERT_TRUE(waitFor([&] { return (picker = win::FindWindow(std::nullopt, "Dayloom")) != 0 && win::IsWindowVisible(picker); }))
      << xlhost.output();
  win::RECT r{};
  win::GetWindowRect(picker, r);
  // Without a window manager the keys stay where they were: give them to the new window as one would.
  focus("FormDatePicker2");
  // T brings today under the pointer; a click picks it, which closes the picker.
  const int cx = (r.left + r.right) / 2, cy = (r.top + r.bottom) / 2;
  person.moveTo(cx, cy);
  std::this_thread::sleep_for(std::chrono::milliseconds(200));
  person.tap(XK_t);
  ASSERT_TRUE(waitFor([&] { return person.pointer() != std::make_pair(cx, cy); })) << "T did not move the pointer onto today";
  std::this_thread::sleep_for(std::chrono::milliseconds(100));
  person.click();
  ASSERT_TRUE(waitFor([&] { return !win::IsWindowVisible(picker); })) << xlhost.output();
  std::this_thread::sleep_for(std::chrono::milliseconds(300));
  focus("FormGanttTimeline");
  // The focus stayed in the start box: Tab, Tab leads to OK.
  person.tap(XK_Tab);
  person.tap(XK_Tab);
  person.tap(XK_space);
  ASSERT_TRUE(xlhost.ended(std::chrono::seconds(15))) << xlhost.output();
  ASSERT_EQ(xlhost.exitCode(), 0) << xlhost.output();
  excel::Application app;
  const excel::Worksheet sheet = app.Workbooks().Open(win::hostToWindows(plan), true).ActiveSheet();
  const excel::Range line = sheet.Range("Dayloom.DateLine");
  EXPECT_FALSE(line.Columns(11).EntireColumn().Hidden());  // today
  EXPECT_TRUE(line.Columns(12).EntireColumn().Hidden());   // tomorrow
}

}  // namespace
