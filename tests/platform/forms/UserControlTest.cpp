// A user control built as the product builds its own (constituent controls, properties kept in the
// host's property bag, events to the host), sited on a form and driven through it.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/forms/Form.h"
#include "platform/forms/Headless.h"
#include "platform/forms/Label.h"
#include "platform/forms/PictureBox.h"
#include "platform/forms/PropertyBag.h"
#include "platform/forms/TextBox.h"
#include "platform/forms/UserControl.h"
#include "platform/vb/Error.h"
#include "platform/win/Prefix.h"

namespace forms {
namespace {

using Log = std::vector<std::string>;

// Reads and writes with different defaults, as a control whose design values changed over time.
class WeekStrip : public UserControl {
 public:
  WeekStrip() {
    viewport.move(0, 0, 2000, 1000);
    InitProperties = [this] {
      noteColor = 0xFF0000;
      rows = 13;
      log.push_back("InitProperties");
    };
    ReadProperties = [this](PropertyBag& bag) {
      noteColor = static_cast<OleColor>(bag.ReadProperty("NoteForeColor", 0xFF00FF).numberValue());
      rows = static_cast<int>(bag.ReadProperty("DisplayWeeksCount", 13).numberValue());
      if (auto f = bag.ReadFont("DayFont", &day(0).font())) day(0).setFont(*f);
      log.push_back("ReadProperties");
    };
    WriteProperties = [this](PropertyBag& bag) {
      bag.WriteProperty("NoteForeColor", static_cast<double>(noteColor), 0xFF00FF);
      bag.WriteProperty("DisplayWeeksCount", rows, 13);
      bag.WriteFont("DayFont", day(0).font(), &designFont);
    };
    Show = [this] { log.push_back("Show"); };
    Hide = [this] { log.push_back("Hide"); };
    Resize = [this] { log.push_back("Resize " + std::to_string(int(width()))); };
    EnterFocus = [this] { log.push_back("EnterFocus"); };
    ExitFocus = [this] { log.push_back("ExitFocus"); };
    viewport.GotFocus = [this] { log.push_back("got viewport"); };
    viewport.LostFocus = [this] { log.push_back("lost viewport"); };
  }

  void setRows(int n) {
    rows = n;
    propertyChanged("DisplayWeeksCount");
  }

  PictureBox& viewport = add<PictureBox>("PictureOuter");
  ControlArray<Label>& day = addArray<Label>("Label1", 1, &viewport);
  StdFont designFont{"MS Sans Serif", 8.25};
  OleColor noteColor = 0;
  int rows = 0;
  Log log;
};

class Host : public Form {
 public:
  Host() { strip.move(0, 500, 2000, 1000); }
  TextBox& text = add<TextBox>("Text1");
  WeekStrip& strip = add<WeekStrip>("ScrollingCalendar1");
};

class UserControlTest : public ::testing::Test {
 protected:
  void TearDown() override { EXPECT_TRUE(ui->failures().empty()) << ui->failures().front(); }
  win::ScopedPrefix prefix;  // loaded forms are windows in the prefix's registry
  ScopedHeadless ui;
};

TEST_F(UserControlTest, PropertiesRoundTripThroughTheBagLeavingOutDefaults) {
  Host first;
  first.strip.initNew();
  first.strip.day(0).font().setSize(12);
  first.strip.setRows(20);
  EXPECT_EQ(first.strip.changedProperties(), (std::vector<std::string>{"DisplayWeeksCount"}));
  const PropertyBag bag = first.strip.save();
  EXPECT_TRUE(first.strip.changedProperties().empty());  // saved
  EXPECT_EQ(bag.names(), (std::vector<std::string>{"DayFont", "DisplayWeeksCount", "NoteForeColor"}));

  Host second;
  second.strip.load(bag);
  EXPECT_EQ(second.strip.rows, 20);
  EXPECT_EQ(second.strip.noteColor, 0xFF0000u);
  EXPECT_EQ(second.strip.day(0).font().size(), 12.0);
  EXPECT_EQ(second.strip.log, (Log{"Resize 2000", "ReadProperties"}));  // the host sized it first

  // Values equal to the write defaults are left out; reading them back gives the read defaults.
  second.strip.noteColor = 0xFF00FF;
  second.strip.setRows(13);
  second.strip.day(0).font().assign(second.strip.designFont);
  EXPECT_EQ(second.strip.save().size(), 0u);
  Host third;
  third.strip.load(PropertyBag{});
  EXPECT_EQ(third.strip.noteColor, 0xFF00FFu);
}

TEST_F(UserControlTest, PropertyBagReadsWithoutRegardToCaseAndRefusesMissingNamesWithoutDefault) {
  PropertyBag bag;
  bag.WriteProperty("MaxScrollDate", vb::Variant::date(73050.0));
  bag.WriteProperty("LineColor", 5, 5);  // equal to its default: not stored
  EXPECT_EQ(bag.ReadProperty("maxscrolldate").dateValue(), 73050.0);
  EXPECT_FALSE(bag.contains("LineColor"));
  try {
    bag.ReadProperty("LineColor");
    ADD_FAILURE() << "read a missing value without a default";
  } catch (const vb::Error& e) {
    EXPECT_EQ(e.number(), 327);
  }
  bag.WriteProperty("MaxScrollDate", 0, 0);  // writing the default drops the stored value
  EXPECT_FALSE(bag.contains("MaxScrollDate"));
  EXPECT_EQ(bag.ReadFont("DayFont"), nullptr);
}

TEST_F(UserControlTest, ShowAndHideFollowWhatThePersonCanSee) {
  Host host;
  host.strip.initNew();
  host.show();
  host.strip.setVisible(false);
  host.strip.setVisible(true);
  host.hide();
  EXPECT_EQ(host.strip.log, (Log{"Resize 2000", "InitProperties", "Show", "Hide", "Show", "Hide"}));
}

TEST_F(UserControlTest, FocusEntersAndLeavesThroughTheControlsParts) {
  Host host;
  host.show();
  WeekStrip& strip = host.strip;
  strip.viewport.setFocus();
  EXPECT_EQ(host.activeControl(), &strip);  // the host sees the control, not its part
  EXPECT_EQ(host.focusedControl(), &strip.viewport);
  ui->click(host.text);
  EXPECT_EQ(strip.log, (Log{"Resize 2000", "Show", "EnterFocus", "got viewport", "lost viewport", "ExitFocus"}));
}

TEST_F(UserControlTest, AmbientAndExtenderComeFromTheHost) {
  Host host;
  WeekStrip loose;
  EXPECT_FALSE(loose.ambientUserMode());  // not sited
  EXPECT_TRUE(host.strip.ambientUserMode());
  host.setUserMode(false);
  EXPECT_FALSE(host.strip.ambientUserMode());
  EXPECT_EQ(&host.strip.parentForm(), &host);
  EXPECT_EQ(host.strip.extenderParent(), nullptr);  // the host gave no late-bound face
  EXPECT_NE(host.strip.hWnd(), 0);

  host.strip.setWidth(3000);
  host.strip.setLeft(10);  // moving alone is no resize
  EXPECT_EQ(host.strip.log, (Log{"Resize 2000", "Resize 3000"}));
  EXPECT_EQ(host.strip.day(0).formY(), 500.0 + 2 * 15);  // inside the viewport's border
}

TEST_F(UserControlTest, PartsLoadedAtRunTimeBelongToTheControl) {
  Host host;
  host.show();
  Label& second = host.strip.day.load(1);
  EXPECT_EQ(&second.container(), &host.strip.viewport);
  EXPECT_EQ(&second.form(), &host);
  EXPECT_EQ(host.findControl("Label1", 1), nullptr);  // not one of the host's own controls
  EXPECT_EQ(host.strip.findControl("Label1", 1), &second);
}

}  // namespace
}  // namespace forms

namespace forms {
namespace {

TEST(UserControlMenuTest, AControlsOwnPopupMenuOpensAtItsPointsAndStaysOffTheHostsBar) {
  win::ScopedPrefix prefix;
  ScopedHeadless ui;
  Host host;
  Menu& day = host.strip.addMenu("mnuDay", "Day");  // built before the control is shown, as in Initialize
  Log clicked;
  day.add("GotoTodayX", "Goto &Today\tT").Click = [&] { clicked.push_back("today"); };
  day.add("About", "About Dayloom");
  host.show();
  EXPECT_FALSE(host.hasMenuBar());
  EXPECT_EQ(host.findMenu("GotoTodayX"), nullptr);
  EXPECT_EQ(host.strip.findMenu("gototodayx"), day.items()[0].get());

  ui->choosePopupItem(*day.items()[0]);
  host.strip.popupMenu(day, 0, 150, 300);
  ASSERT_EQ(ui->popups().size(), 1u);
  EXPECT_EQ(ui->popups()[0].x, host.strip.clientFormX() + 150) << "the control's own twips";
  EXPECT_EQ(ui->popups()[0].y, host.strip.clientFormY() + 300);
  EXPECT_EQ(clicked, (Log{"today"}));

  Menu& other = host.addMenu("mnuHost", "Host");
  other.add("Item", "Item");
  EXPECT_THROW(host.strip.popupMenu(other), vb::Error) << "a menu of another owner";
  EXPECT_TRUE(ui->failures().empty());
}

}  // namespace
}  // namespace forms
