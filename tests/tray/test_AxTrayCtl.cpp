/*
 * Drives the tray control on a headless form and checks the notification messages it sends. A
 * recorder stands in for the notification area, keeping each call with its data, its outcome and
 * the icons that result, so a test sets properties on the control and then reads what arrived.
 * Mouse callbacks travel the other way, from the recorded window and message number back into the
 * control's events. The host form has to be loaded before the control is shown.
 */
#include "tray/AxTrayCtl.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/forms/Form.h"
#include "platform/forms/Headless.h"
#include "platform/win/Prefix.h"
#include "platform/win/Windows.h"

namespace dayloom {
namespace {

class TrayHost : public forms::Form {
 public:
  AxTrayCtl& tray = add<AxTrayCtl>("AxTrayCtl1");
};

// Members are built from the top down: the recorder exists before previous installs it and keeps
// the area that was there. The destructor body puts that area back while the members are still
// alive, so the next test does not inherit this recorder.
struct TrayFixture : ::testing::Test {
  win::ScopedPrefix prefix;
  forms::ScopedHeadless ui;
  std::shared_ptr<win::NotifyIconRecorder> shell = std::make_shared<win::NotifyIconRecorder>();
  std::shared_ptr<win::NotificationArea> previous = win::setNotificationArea(shell);
  ~TrayFixture() override { win::setNotificationArea(previous); }

  std::vector<win::UINT> messages() const {
    std::vector<win::UINT> out;
    for (const auto& c : shell->calls()) out.push_back(c.message);
    return out;
  }
};

// One opaque black pixel is enough here, since the tests look at the handle and never at the
// drawing.
IconRef somePicture() {
  auto pixels = std::make_shared<const win::Picture>(win::Picture{1, 1, {0xFF000000u}});
  return std::make_shared<const TrayIconPicture>(pixels, "");
}

// Repeating a value sends nothing: four calls give one add and one delete. Both must carry the
// same uID, because the delete finds its icon by it.
TEST_F(TrayFixture, VisibleAddsOnceAndDeletesOnceWithTheSameRecord) {
  TrayHost host;
  host.load();
  host.tray.setVisible(true);
  host.tray.setVisible(true);
  host.tray.setVisible(false);
  host.tray.setVisible(false);
  const auto calls = shell->calls();
  ASSERT_EQ(messages(), (std::vector<win::UINT>{win::NIM_ADD, win::NIM_DELETE}));
  const auto& add = calls[0].data;
  EXPECT_TRUE(calls[0].accepted);
  EXPECT_TRUE(calls[1].accepted);
  // Six four-byte fields and the 64-byte tip: 24 + 64 = 88.
  EXPECT_EQ(add.cbSize, 88u);
  EXPECT_EQ(add.hWnd, host.tray.hWnd());
  // The id has to fit in 16 bits and must not be 0.
  EXPECT_GE(add.uID, 1u);
  EXPECT_LE(add.uID, 65535u);
  EXPECT_EQ(add.uCallbackMessage, 512u);
  EXPECT_EQ(calls[1].data.uID, add.uID);
  EXPECT_TRUE(shell->icons().empty());
}

// The flags are a sum: 1 for the callback message, 2 for an icon, 4 for a tip. No icon with a tip
// gives 1 + 4 = 5, and both give 7.
TEST_F(TrayFixture, AddFlagsFollowIconAndTip) {
  struct Case {
    bool noIcon;
    std::string tip;
    win::UINT flags;
  };
  for (const Case& c : {Case{true, "", 1}, Case{false, "", 3}, Case{true, "tip", 5}, Case{false, "tip", 7}}) {
    SCOPED_TRACE(c.flags);
    shell->clear();
    TrayHost host;
    host.load();
    host.tray.setIcon(c.noIcon ? nullptr : somePicture());  // none while hidden removes nothing
    host.tray.setToolTip(c.tip);
    host.tray.setVisible(true);
    const auto calls = shell->calls();
    ASSERT_FALSE(calls.empty());
    // The last call is the one to look at, since setting a tip while hidden already sends a modify
    // before the add.
    EXPECT_EQ(calls.back().message, win::NIM_ADD);
    EXPECT_EQ(calls.back().data.uFlags, c.flags);
    if (!c.noIcon) {
      EXPECT_EQ(calls.back().data.hIcon, host.tray.Icon()->Handle());
    }
  }
}

// An empty picture is not the same as no picture. Its handle is 0, yet the add still carries the
// icon flag: 1 + 2 = 3.
TEST_F(TrayFixture, NewInstanceStartsWithAnEmptyPictureThatCounts) {
  TrayHost host;
  host.load();
  host.tray.initNew();
  ASSERT_TRUE(host.tray.Icon());
  EXPECT_EQ(host.tray.Icon()->Handle(), 0);
  host.tray.setVisible(true);
  EXPECT_EQ(shell->calls().back().data.uFlags, 3u);
}

// The tip is trimmed and sent at once, even with no icon to modify. The area refuses that call,
// but the control keeps the text and the later add carries it.
TEST_F(TrayFixture, TipBeforeAddIsRefusedThenShownByTheAdd) {
  TrayHost host;
  host.load();
  host.tray.setToolTip("  Quick launch  ");
  EXPECT_EQ(host.tray.ToolTip(), "Quick launch");
  ASSERT_EQ(messages(), (std::vector<win::UINT>{win::NIM_MODIFY}));
  EXPECT_FALSE(shell->calls()[0].accepted);
  host.tray.setVisible(true);
  ASSERT_EQ(shell->icons().size(), 1u);
  EXPECT_EQ(shell->icons()[0].tip, "Quick launch");
}

// The field takes 64 bytes, so at most 63 bytes of text stay in front of the terminator. The bytes
// after the terminator are blanks, not zeros.
TEST_F(TrayFixture, TipIsAlwaysTerminatedInsideItsField) {
  struct Case {
    std::string tip;
    std::string shown;
  };
  const std::string long70(70, 'x');
  // 62 letters and the two bytes of the accented one make 64, one too many. Cutting at 63 would
  // leave half a character, so the whole character goes and 62 bytes remain.
  const std::string accents = std::string(62, 'a') + "\xC3\xA1" "bc";  // a two-byte character across the cut
  for (const Case& c : {Case{std::string(63, 'y'), std::string(63, 'y')}, Case{std::string(64, 'z'), std::string(63, 'z')},
                        Case{long70, std::string(63, 'x')}, Case{accents, std::string(62, 'a')}}) {
    SCOPED_TRACE(c.tip.size());
    TrayHost host;
    host.load();
    host.tray.setToolTip(c.tip);
    host.tray.setVisible(true);
    const auto data = shell->calls().back().data;
    EXPECT_EQ(win::tipOf(data), c.shown);
    EXPECT_EQ(data.szTip[c.shown.size()], '\0');
    for (std::size_t i = c.shown.size() + 1; i < win::kTipField; ++i) EXPECT_EQ(data.szTip[i], ' ');
  }
}

// Setting no icon on a shown control also turns Visible off. A picture set afterwards does not
// bring the icon back; that takes a new setVisible(true).
TEST_F(TrayFixture, IconOfNoneRemovesTheIconForGood) {
  TrayHost host;
  host.load();
  host.tray.setVisible(true);
  auto picture = somePicture();
  host.tray.setIcon(picture);
  EXPECT_EQ(shell->calls().back().message, win::NIM_MODIFY);
  EXPECT_EQ(shell->calls().back().data.uFlags, 2u);
  EXPECT_EQ(shell->icons().at(0).hIcon, picture->Handle());
  host.tray.setIcon(nullptr);
  EXPECT_FALSE(host.tray.Visible());
  EXPECT_TRUE(shell->icons().empty());
  shell->clear();
  host.tray.setIcon(somePicture());
  EXPECT_TRUE(messages().empty());  // only a shown icon is modified
  EXPECT_TRUE(shell->icons().empty());
}

TEST_F(TrayFixture, CallbacksBecomeMouseEvents) {
  TrayHost host;
  host.load();
  host.tray.setVisible(true);
  std::vector<std::string> log;
  host.tray.MouseMove = [&] { log.push_back("move"); };
  host.tray.MouseDown = [&](int b) { log.push_back("down" + std::to_string(b)); };
  host.tray.MouseUp = [&](int b) { log.push_back("up" + std::to_string(b)); };
  host.tray.DblClick = [&] { log.push_back("dbl"); };
  const auto data = shell->calls().back().data;
  // 511 and 519 lie just outside the handled range: they are accepted but raise no event. 515 and
  // 518, the double clicks of the two buttons, both end in DblClick, which does not tell them
  // apart.
  for (win::UINT m : {511u, 512u, 513u, 514u, 515u, 516u, 517u, 518u, 519u, 0x10201u})
    EXPECT_TRUE(win::deliverIconCallback(data.hWnd, data.uCallbackMessage, m));
  // 0x10201: only the low word counts, 513.
  EXPECT_EQ(log, (std::vector<std::string>{"move", "down1", "up1", "dbl", "down2", "up2", "dbl", "down1"}));
}

TEST_F(TrayFixture, MenuPopsUpAtThePointerWithTheHotKeyText) {
  TrayHost host;
  host.load();
  host.tray.SetShowMenu_Shortcut_Caption("Ctrl-Shift-C");
  EXPECT_EQ(host.tray.hotKeyText(), "Ctrl-Shift-C");
  EXPECT_EQ(host.tray.ShowCal.caption(), "Show Calendar\tCtrl-Shift-C");
  bool options = false;
  host.tray.CallOption.Click = [&] { options = true; };
  // The choice is queued first, because ShowMenu runs the chosen item's Click before it returns.
  ui->choosePopupItem(host.tray.CallOption);
  host.tray.ShowMenu();
  ASSERT_EQ(ui->popups().size(), 1u);
  const auto& popup = ui->popups()[0];
  EXPECT_EQ(popup.menu, "DayloCallerMen");
  EXPECT_EQ(popup.items, (std::vector<std::string>{"Show Calendar\tCtrl-Shift-C", "Options...", "About Dayloom", "Close Dayloom"}));
  EXPECT_TRUE(options);
  // The host takes the foreground for the menu.
  EXPECT_EQ(win::GetForegroundWindow(), host.hWnd());
}

TEST_F(TrayFixture, BagSetsFieldsWithoutAddingAndKeepsOnlyChangedValues) {
  forms::PropertyBag bag;
  bag.WriteProperty("ToolTip", "Saved tip");
  bag.WriteProperty("Visible", true);
  TrayHost host;
  host.load();
  // Loading a saved Visible only sets the field. No add is sent, so the control reports itself
  // visible while the area has no icon.
  host.tray.load(bag);
  EXPECT_TRUE(host.tray.Visible());
  EXPECT_EQ(host.tray.ToolTip(), "Saved tip");
  EXPECT_FALSE(host.tray.Icon());
  EXPECT_TRUE(shell->calls().empty());

  // A new control holds nothing but defaults, and defaults are not written to the bag.
  TrayHost fresh;
  fresh.tray.initNew();
  EXPECT_EQ(fresh.tray.save().size(), 0u);
}

// In design mode Visible can be set without a message going out. At run time, destroying the host
// removes the icon and raises onTerminate, so the flag it sets has to outlive the inner block.
TEST_F(TrayFixture, DesignTimeHostSendsNoAddAndTerminationRemovesTheIcon) {
  {
    TrayHost host;
    host.setUserMode(false);
    host.load();
    host.tray.setVisible(true);
    EXPECT_TRUE(messages().empty());
  }
  bool terminated = false;
  {
    TrayHost host;
    host.load();
    host.tray.onTerminate = [&] { terminated = true; };
    host.tray.setVisible(true);
    ASSERT_EQ(shell->icons().size(), 1u);
  }
  EXPECT_TRUE(shell->icons().empty());
  EXPECT_TRUE(terminated);
}

// A tray host that draws the menu itself gets the items and runs their clicks.
class MenuArea : public win::NotifyIconRecorder {
 public:
  void setMenu(win::HWND hWnd, win::IconMenu m) override {
    window = hWnd;
    menu = std::move(m);
  }
  win::HWND window = 0;
  win::IconMenu menu;
};

// The caption's tab splits it into a label and a key hint. Clicks come back by position, so
// clicked(3) has to reach the fourth item, CloseDayloom.
TEST_F(TrayFixture, MenuIsPublishedForHostsThatDrawIt) {
  auto area = std::make_shared<MenuArea>();
  const auto before = win::setNotificationArea(area);
  TrayHost host;
  host.load();
  host.tray.setVisible(true);
  host.tray.SetShowMenu_Shortcut_Caption("Windows Key-C");
  EXPECT_EQ(area->window, host.tray.hWnd());
  ASSERT_EQ(area->menu.items.size(), 4u);
  EXPECT_EQ(area->menu.items[0].label, "Show Calendar");
  EXPECT_EQ(area->menu.items[0].keyHint, "Windows Key-C");
  EXPECT_EQ(area->menu.items[3].label, "Close Dayloom");
  bool closing = false;
  host.tray.CloseDayloom.Click = [&] { closing = true; };
  area->menu.clicked(3);
  EXPECT_TRUE(closing);
  win::setNotificationArea(before);
}

}  // namespace
}  // namespace dayloom
