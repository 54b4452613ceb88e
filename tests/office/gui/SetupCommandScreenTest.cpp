// xlhost setup notes as a person uses it on a desktop: the fill icon opens the colour pop-up under
// it, a swatch and OK reach the store, and a press outside the pop-up cancels it. Runs under
// xvfb-run (label gui). xlhost setup outlook: a calendar checked from the keyboard, Enter stores.
#include <gtest/gtest.h>

#include <chrono>
#include <filesystem>
#include <string>
#include <thread>

#include "platform/win/Environment.h"
#include "platform/win/Prefix.h"
#include "platform/win/VbSettings.h"
#include "platform/win/Windows.h"
#include "tests/support/BackgroundProgram.h"
#include "tests/support/Waits.h"
#include "tests/platform/outlook/OutlookFixture.h"
#include "tools/install/Install.h"

// X11 last: its macros clash with the model's names.
#include "tests/support/XPerson.h"

namespace fs = std::filesystem;

namespace {

using forms::testing::Person;
using forms::testing::waitFor;
using testsupport::BackgroundProgram;

constexpr int kClientWidth = 439, kClientHeight = 187;  // the dialog's 6585 x 2805 twips at 96 dpi

class SetupScreen : public ::testing::Test {
 protected:
  void SetUp() override {
    if (!person.display()) GTEST_SKIP() << "no X display: run under xvfb-run";
    ASSERT_GT(dayloom::install::installAddinWorkbook(DAYLOOM_ADDIN_FOLDER), 0);
    dir = prefix.root() / "work";
    fs::create_directories(dir);
  }
  static win::RECT rectOf(win::HWND w) {
    win::RECT r{};
    win::GetWindowRect(w, r);
    return r;
  }
  // The dialog's client area on the screen: its frame is as wide on the left, right and bottom.
  std::pair<int, int> dialogClientOrigin() {
    win::HWND w = 0;
    EXPECT_TRUE(waitFor([&] {
      return (w = win::FindWindow(std::nullopt, " Dayloom - Setup Dayloom Notes Display:")) != 0 && win::IsWindowVisible(w);
    }));
    dialog = rectOf(w);
    const int side = (dialog.right - dialog.left - kClientWidth) / 2;
    return {dialog.left + side, dialog.bottom - side - kClientHeight};
  }
  // Clicks the fill icon (4650, 1140, 555 x 390 twips) and waits for the pop-up.
  win::RECT openFillPopup() {
    const auto [x0, y0] = dialogClientOrigin();
    person.moveTo(x0 + 310 + 18, y0 + 76 + 13);
    std::this_thread::sleep_for(std::chrono::milliseconds(200));
    person.click();
    win::HWND popup = 0;
    EXPECT_TRUE(waitFor([&] { return (popup = win::FindWindow(std::string("FormVB_Color"), std::nullopt)) != 0 && win::IsWindowVisible(popup); }));
    std::this_thread::sleep_for(std::chrono::milliseconds(200));
    return rectOf(popup);
  }

  win::ScopedPrefix prefix;
  Person person;
  fs::path dir;
  win::RECT dialog{};
};

TEST_F(SetupScreen, TheFillIconsPopupPicksAColourThatOkStores) {
  BackgroundProgram xlhost(DAYLOOM_XLHOST, {"setup", "notes"}, dir / "out.txt");
  const win::RECT popup = openFillPopup();
  // Under the icon: 53 pixels below its top, centred on its left edge.
  EXPECT_EQ(popup.top, dialog.top + 76 + 53);
  EXPECT_EQ(popup.left, dialog.left + 310 - (popup.right - popup.left) / 2);
  // Swatch 3 (red) stands in the third row, first column: (120, 1200) twips.
  person.moveTo(popup.left + 8 + 8, popup.top + 80 + 8);
  std::this_thread::sleep_for(std::chrono::milliseconds(200));
  person.click();
  std::this_thread::sleep_for(std::chrono::milliseconds(300));
  // OK: (960, 1980, 1750 x 435) twips.
  const auto [x0, y0] = dialogClientOrigin();
  person.moveTo(x0 + 64 + 58, y0 + 132 + 14);
  std::this_thread::sleep_for(std::chrono::milliseconds(200));
  person.click();
  ASSERT_TRUE(xlhost.ended(std::chrono::seconds(10))) << xlhost.output();
  EXPECT_EQ(xlhost.exitCode(), 0) << xlhost.output();
  EXPECT_EQ(win::GetSetting("Dayloom", "FormDayloAptOptions", "ColorFillE", ""), "255");
}

TEST_F(SetupScreen, APressOutsideThePopupCancelsIt) {
  BackgroundProgram xlhost(DAYLOOM_XLHOST, {"setup", "notes"}, dir / "out.txt");
  const win::RECT popup = openFillPopup();
  person.moveTo(popup.left - 20, popup.top + 20);  // left of it, over the dialog
  std::this_thread::sleep_for(std::chrono::milliseconds(200));
  person.click();
  EXPECT_TRUE(waitFor([&] {
    const win::HWND w = win::FindWindow(std::string("FormVB_Color"), std::nullopt);
    return w == 0 || !win::IsWindowVisible(w);
  }));
  person.tap(XK_Escape);  // and the dialog's Cancel
  ASSERT_TRUE(xlhost.ended(std::chrono::seconds(10))) << xlhost.output();
  EXPECT_EQ(xlhost.exitCode(), 1) << xlhost.output();
  EXPECT_EQ(win::GetSetting("Dayloom", "FormDayloAptOptions", "ColorFillE", "none"), "none");
}

TEST_F(SetupScreen, TheOutlookDialogChecksACalendarAndEnterStoresIt) {
  const fs::path store = outlooktest::buildStore(dir / "store");
  win::ScopedEnv storeEnv("DAYLOOM_OUTLOOK_STORE", store.string().c_str());
  BackgroundProgram xlhost(DAYLOOM_XLHOST, {"setup", "outlook"}, dir / "out.txt");
  win::HWND w = 0;
  ASSERT_TRUE(waitFor([&] {
    return (w = win::FindWindow(std::nullopt, " Dayloom - Import Outlook Calendar Setup:")) != 0 && win::IsWindowVisible(w);
  })) << xlhost.output();
  std::this_thread::sleep_for(std::chrono::milliseconds(300));
  const win::RECT r = rectOf(w);
  constexpr int kWidth = 787, kHeight = 409;  // 11805 x 6135 twips
  const int side = (r.right - r.left - kWidth) / 2;
  const int x0 = r.left + side, y0 = r.bottom - side - kHeight;
  // A click puts the focus in the list (at (240, 960) twips); Down highlights "Work", Space checks it.
  person.moveTo(x0 + 50, y0 + 150);
  std::this_thread::sleep_for(std::chrono::milliseconds(200));
  person.click();
  std::this_thread::sleep_for(std::chrono::milliseconds(200));
  person.tap(XK_Down);
  person.tap(XK_space);
  std::this_thread::sleep_for(std::chrono::milliseconds(300));
  person.tap(XK_Return);
  ASSERT_TRUE(xlhost.ended(std::chrono::seconds(10))) << xlhost.output();
  EXPECT_EQ(xlhost.exitCode(), 0) << xlhost.output();
  EXPECT_EQ(win::GetSetting("Dayloom", "FormOutlookOptions", "List1E", ""), "Calendar|Work");
  EXPECT_EQ(win::GetSetting("Dayloom", "FormOutlookOptions", "DEF_List1E", ""), "Work");
}

}  // namespace
