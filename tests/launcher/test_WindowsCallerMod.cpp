/*
 * Calls the launcher's Main in this process with whole command lines and checks its status, what
 * it asks of the main library and what it does to windows. A fake library is registered under the
 * real ProgIDs; its objects are created by the launcher itself, so they report through one shared
 * list, calls(), which the tests read afterwards. That list and Recording::fail outlive a test, so
 * the fixture resets both before each one. A test that needs the library must call registerLibrary
 * before Main.
 */
#include "launcher/WindowsCallerMod.h"

#include <gtest/gtest.h>
#include <stdlib.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "platform/com/AutomationObject.h"
#include "platform/com/Registration.h"
#include "platform/forms/Constants.h"
#include "platform/forms/Headless.h"
#include "platform/vb/Convert.h"
#include "platform/vb/DateTime.h"
#include "platform/vb/Error.h"
#include "platform/win/Environment.h"
#include "platform/win/Input.h"
#include "platform/win/InstanceLock.h"
#include "platform/win/Paths.h"
#include "platform/win/Prefix.h"
#include "platform/win/Windows.h"

namespace dayloom {
namespace {

namespace launcher = WindowsCallerMod;

struct Call {
  std::string member;
  std::vector<vb::Variant> args;
};

// A function-local static, because the tests never hold the Recording objects that fill it.
std::vector<Call>& calls() {
  static std::vector<Call> c;
  return c;
}

// Records each call of the members the launcher uses, under the main library's ProgIDs.
class Recording : public com::AutomationObject {
 public:
  // Registers one handler for each name. The name is captured by value, as m is a reference that
  // ends with its loop step.
  Recording(std::string type, std::vector<std::string> members) : AutomationObject(type) {
    for (const auto& m : members)
      method(m, [m, this](com::Args& a) {
        std::vector<vb::Variant> args;
        for (int i = 0; a.has(i); ++i) args.push_back(a[i]);
        // Recorded before the raise below, so a call that fails is still in the list.
        calls().push_back({m, args});
        if (fail) vb::raise(5, "the picker cannot open");
        return vb::Variant();
      });
  }
  static inline bool fail = false;
};

// Builds the fake library but leaves it unregistered, so that a test can also run without it.
class Launcher : public ::testing::Test {
 protected:
  win::ScopedPrefix prefix;
  forms::ScopedHeadless ui;
  std::shared_ptr<com::ServerLibrary> library = std::make_shared<com::ServerLibrary>(
      "DayloomV4.dll",
      std::vector<com::CoClass>{
          {"Holiday", "DayloomV4.Holiday", "{6D1A2B3C-4E5F-4061-8273-94A5B6C7D801}",
           [] { return std::make_shared<Recording>("Holiday", std::vector<std::string>{"ShowDateInHolidayCalendar", "ShowHolidayInfo"}); }},
          {"Windows_Calendar", "DayloomV4.Windows_Calendar", "{6D1A2B3C-4E5F-4061-8273-94A5B6C7D802}",
           [] { return std::make_shared<Recording>("Windows_Calendar", std::vector<std::string>{"ShowCalendar"}); }}});

  Launcher() {
    calls().clear();
    Recording::fail = false;
  }
  void registerLibrary() {
    com::loadLibrary(library);
    // A failed ASSERT here leaves only this helper, not the test that called it.
    ASSERT_EQ(library->DllRegisterServer("C:\\Program Files\\Dayloom\\DayloomV4.dll"), com::S_OK);
  }
  static std::vector<std::string> members() {
    std::vector<std::string> out;
    for (const auto& c : calls()) out.push_back(c.member);
    return out;
  }
};

TEST_F(Launcher, HolidaySwitchesTakeSerialsAndDateTexts) {
  registerLibrary();
  struct Case {
    std::string line;
    std::string member;
    double serial;
  };
  const Case cases[] = {
      {"/U 40678", "ShowDateInHolidayCalendar", 40678},
      {"/u 40678", "ShowDateInHolidayCalendar", 40678},
      {"/H 40678", "ShowHolidayInfo", 40678},
      {"/h    40678   ", "ShowHolidayInfo", 40678},
      {"/U -363", "ShowDateInHolidayCalendar", -363},  // 1 January 1899
      {"/U 12 May 2011", "ShowDateInHolidayCalendar", 40675},
      {"/C /M /U 40678", "ShowDateInHolidayCalendar", 40678},  // nothing of ours in front
  };
  // Each line must lead to exactly one call. The list is cleared for each case, and the ASSERT on
  // its members guards the index into it below.
  for (const auto& c : cases) {
    SCOPED_TRACE(c.line);
    calls().clear();
    EXPECT_EQ(launcher::Main(c.line), launcher::kDone);
    ASSERT_EQ(members(), std::vector<std::string>{c.member});
    const vb::Variant& date = calls()[0].args.at(0);
    EXPECT_TRUE(date.isDate());
    EXPECT_EQ(date.dateValue(), c.serial);
  }
  EXPECT_EQ(vb::DateSerial(1899, 1, 1), -363);
}

TEST_F(Launcher, NoDateOpensNothing) {
  registerLibrary();
  // The number must be the whole text: 12x and a lone minus are refused. 99999999 is a number but
  // lies beyond the last date VB can hold, 31 December 9999, which is serial 2958465.
  for (const char* line : {"/H abc", "/U", "/U ", "/U 99999999", "/H 12x", "/U -"}) {
    SCOPED_TRACE(line);
    testing::internal::CaptureStderr();
    EXPECT_EQ(launcher::Main(line), launcher::kBadDate);
    const std::string err = testing::internal::GetCapturedStderr();
    EXPECT_EQ(std::count(err.begin(), err.end(), '\n'), 1) << err;
    EXPECT_TRUE(calls().empty());
  }
}

TEST_F(Launcher, UnregisteredLibraryEndsWithStatusOne) {
  // Both roads need the library: the first line asks for the holiday calendar, the empty one for
  // the picker.
  for (const char* line : {"/U 40678", ""}) {
    testing::internal::CaptureStderr();
    EXPECT_EQ(launcher::Main(line), launcher::kLibraryMissing) << line;
    EXPECT_NE(testing::internal::GetCapturedStderr().find("not registered"), std::string::npos);
  }
}

TEST_F(Launcher, PickerOpensModalAtThePlaceTheSwitchesSay) {
  registerLibrary();
  // The window class XLMAIN marks this window as Excel's. With it in front, /C ends the run
  // quietly even when a date switch follows; /C with another window in front goes on as usual.
  const win::HWND excel = win::createWindow({"Book1 - Microsoft Excel", "XLMAIN", 0, {0, 0, 800, 600}, true, false, 0});
  win::SetForegroundWindow(excel);
  EXPECT_EQ(launcher::Main("/C"), launcher::kDone);
  EXPECT_EQ(launcher::Main("/c /u 40678"), launcher::kDone);
  EXPECT_TRUE(calls().empty());  // Excel in front: nothing at all

  const win::HWND desktop = win::createWindow({"Files", "Nautilus", 0, {0, 0, 800, 600}, true, false, 0});
  win::SetForegroundWindow(desktop);
  for (const char* line : {"/C /M", "", "/m"}) EXPECT_EQ(launcher::Main(line), launcher::kDone);
  ASSERT_EQ(members(), (std::vector<std::string>{"ShowCalendar", "ShowCalendar", "ShowCalendar"}));
  // The expected first argument for each line above: 1 where /M is given in either case, 0 for the
  // empty line. The second argument is false throughout.
  const int positions[] = {1, 0, 1};
  for (std::size_t i = 0; i < 3; ++i) {
    EXPECT_EQ(vb::CLng(calls()[i].args.at(0)), positions[i]);
    EXPECT_FALSE(vb::CBool(calls()[i].args.at(1)));
  }
}

TEST_F(Launcher, SecondLauncherBringsTheOpenPickerToThePointerInsideTheWorkArea) {
  registerLibrary();
  // Each monitor has its bounds, then its work area. The first loses 40 pixels at the bottom, the
  // second 30 at the top, so a clamp to the bounds instead of the work area would show.
  ui->devices().setMonitors({{{0, 0, 1920, 1080}, {0, 0, 1920, 1040}, true},
                             {{1920, 0, 3200, 1024}, {1920, 30, 3200, 1024}, false}});
  const win::InstanceLock first("Dayloom");  // a launcher whose picker is open
  ASSERT_TRUE(first.acquired());
  const win::HWND picker = win::createWindow({"Dayloom", "ThunderFormDC", 0, {100, 100, 401, 351}, true, false, 0});
  struct Case {
    win::POINT pointer;
    win::RECT expected;
  };
  // The picker is 301 by 251 and is centred on the pointer, then pushed inside the work area. For
  // the pointer at 1919,1079 centring would put the bottom near 1204, past 1040, so the top
  // becomes 1040 - 251 = 789 and the left 1920 - 301 = 1619.
  const Case cases[] = {
      {{960, 540}, {810, 414, 1111, 665}},      // centred: 809.5 and 414.5 round to even
      {{1919, 1079}, {1619, 789, 1920, 1040}},  // bottom-right: above the task bar
      {{5, 5}, {0, 0, 301, 251}},               // top-left: never off the screen
      {{1925, 10}, {1920, 30, 2221, 281}},      // the second monitor's own work area
  };
  // The same window is moved each time, so a case starts where the last one left it; only its size
  // carries over into the expected result.
  for (const auto& c : cases) {
    ui->devices().setCursorPos(c.pointer);
    EXPECT_EQ(launcher::Main(""), launcher::kDone);
    win::RECT r;
    ASSERT_TRUE(win::GetWindowRect(picker, r));
    EXPECT_EQ(r, c.expected) << c.pointer.x << "," << c.pointer.y;
    EXPECT_EQ(win::GetForegroundWindow(), picker);
  }
  EXPECT_TRUE(calls().empty());
}

TEST_F(Launcher, DeveloperModeTracesAndShowsTheFirstError) {
  registerLibrary();
  ::setenv("isTovRunning", "1", 1);
  Recording::fail = true;
  // The answer must be waiting before Main runs, as the message box comes up inside that call.
  ui->answerMsgBox(forms::vbOK);
  // The error is shown, yet the status is still kDone.
  EXPECT_EQ(launcher::Main("/M"), launcher::kDone);
  ::unsetenv("isTovRunning");
  ASSERT_EQ(ui->messageBoxes().size(), 1u);
  const std::string& prompt = ui->messageBoxes()[0].prompt;
  EXPECT_NE(prompt.find("step 5"), std::string::npos) << prompt;
  EXPECT_NE(prompt.find("the picker cannot open"), std::string::npos) << prompt;
  std::ifstream in(win::windowsToHost(win::Environ("TEMP") + "\\DayloomLauncherTrace.txt"));
  std::vector<std::string> lines;
  for (std::string l; std::getline(in, l);) lines.push_back(l);
  // Guards the fixed indexes below and keeps the last line distinct from the first two.
  ASSERT_GE(lines.size(), 3u);
  EXPECT_EQ(lines[0], "START LOG");
  EXPECT_NE(lines[1].find("found /M"), std::string::npos);
  EXPECT_TRUE(lines.back().starts_with(">>>>>> ")) << lines.back();
}

// The same failure as in developer mode, but without isTovRunning in the environment: the error is
// swallowed and no box appears.
TEST_F(Launcher, OrdinaryRunIgnoresAFailingPicker) {
  registerLibrary();
  Recording::fail = true;
  EXPECT_EQ(launcher::Main(""), launcher::kDone);
  EXPECT_TRUE(ui->messageBoxes().empty());
}

}  // namespace
}  // namespace dayloom
