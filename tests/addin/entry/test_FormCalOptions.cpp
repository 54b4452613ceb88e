// The options dialog: what a first open shows and OK stores, Cancel, the rules between controls,
// the rows box, the pages without Office, and the tray program.
#include "PickerFixture.h"

#include <cstdlib>
#include <map>

#include "addin/entry/FormCalOptions.h"
#include "addin/entry/Windows_Calendar.h"
#include "platform/forms/Constants.h"
#include "platform/forms/Runtime.h"
#include "platform/forms/TextMetrics.h"
#include "platform/win/Process.h"
#include "platform/win/Registry.h"
#include "platform/win/Windows.h"

namespace dayloom::testing {
namespace {

// Runs the options dialog from a queued step and compares what it shows with what ends up in the
// settings. Options written before the dialog opens play the part of a user's earlier choices, and
// the stored section is read back once it has closed. Some tests build the form directly instead,
// to measure its layout or to call its tray method without a modal loop.
class OptionsTest : public PickerTest {
 protected:
  // Opens the dialog as Windows_Calendar.ShowOptions does and hands it to the script step.
  bool showOptions(const std::function<void(FormCalOptions&)>& act) {
    // The step is queued before the dialog opens, because ShowOptions returns only after it
    // closes. The step must therefore end by closing the dialog.
    ui().then([&] {
      auto* dialog = dynamic_cast<FormCalOptions*>(forms::Screen::activeForm());
      ASSERT_NE(dialog, nullptr);
      act(*dialog);
    });
    // True when the dialog ended with OK, false for Cancel or the close box.
    return Windows_Calendar().ShowOptions();
  }
  // Lists the names actually present in the registry, so a test can also notice values it did not
  // expect.
  static std::map<std::string, std::string> storedOptions() {
    std::map<std::string, std::string> out;
    auto reg = win::Registry::current();
    const auto key = reg->openKey(win::Hive::CurrentUser, "Software\\VB and VBA Program Settings\\Dayloom\\FormCalOptions");
    // No key means nothing was ever stored, and the empty map says so.
    if (!key) return out;
    for (const auto& [name, value] : reg->values(*key)) out[name] = ReadSetting(kSettingsApp, "FormCalOptions", name, vb::Variant(""));
    return out;
  }
};

TEST_F(OptionsTest, FirstOpenShowsTheDefaultsAndOkStoresTheTaggedControls) {
  // Written beforehand to show that OK removes it; the check further down finds it gone.
  option("LanguageIsAuto", "0");
  const bool ok = showOptions([&](FormCalOptions& d) {
    EXPECT_EQ(d.caption(), "Dayloom Options");
    EXPECT_TRUE(d.FrameM(0).visible());
    EXPECT_FALSE(d.FrameM(2).visible());
    EXPECT_EQ(d.ComboHoliday.text(), "United States");
    EXPECT_EQ(d.ComboHolidayR.text(), "Christian");
    EXPECT_EQ(d.CheckHolidayInToolTip.value(), forms::vbChecked);
    EXPECT_TRUE(d.CheckHolidayInToolTip.enabled());
    EXPECT_EQ(d.ComboDateFormat.listIndex(), 0);
    EXPECT_EQ(d.ComboDateFormat.listCount(), 18);
    // The sample stays empty at first, although the first format is already selected.
    EXPECT_EQ(d.LabelSample.caption(), "");
    EXPECT_FALSE(d.FrameUIL.visible());
    ui().click(d.CommandOK);
  });
  EXPECT_TRUE(ok);
  auto stored = storedOptions();
  const std::map<std::string, std::string> expected = {
      {"CheckShowHolidays", "1"},           {"ComboHoliday", "United States"},  {"CheckShowHolidaysR", "0"},
      {"ComboHolidayR", "Christian"},       {"CheckHolidayInToolTip", "1"},     {"OptionDefaultToMousePosition", "0"},
      {"OptionRememberLast", "0"},          {"OptionAutoPos", "1"},             {"CheckStartWithMonday", "0"},
      {"OptionSmall", "0"},                 {"OptionMedium", "1"},              {"OptionLarge", "0"},
      {"TextShowRows", "12"},               {"UpDown1", "12"},                  {"OptionClickMonthForDay", "0"},
      {"OptionClickMonthForLastDay", "0"},  {"OptionShowHolidaysInWebPage", "0"}, {"CheckAlwaysOnTop", "1"},
      {"CheckShowInSystemTray", "1"},       {"OptionCtrlShiftC", "1"},          {"OptionWindowsC", "0"},
      {"CheckEnableExcel", "1"},            {"OptionExcelCtrlShiftC", "1"},     {"OptionExcelCtrlShiftD", "0"},
      {"CheckDoubleClick", "0"},            {"OptionAutoFit", "1"},             {"OptionShrinkToFit", "0"},
      {"OptionNoAdjustment", "0"},          {"CheckUpdateCalendar", "1"},       {"OptionDefaultToToday", "0"},
      {"OptionDefaultToSelected", "1"},     {"CheckEnableWord", "1"},           {"OptionWordCtrlShiftC", "1"},
      {"OptionWordCtrlShiftD", "0"},        {"OptionShowInWordlToolsMenu", "0"}, {"OptionShowInWordDayloMenu", "1"},
      {"OptionDefaultToSelectedWord", "1"}, {"OptionDefaultToTodayWord", "0"},  {"CheckDoubleClickWord", "0"},
      {"ComboLanguage", "Auto"},            {"ComboHolidayDat", "DAYLODAT.DAT"}};
  // Indexing adds a missing name with empty text, which then fails the comparison, as no expected
  // value is empty.
  for (const auto& [key, value] : expected) EXPECT_EQ(stored[key], value) << key;
  EXPECT_FALSE(stored.count("LanguageIsAuto"));
  // Together with the loop above this rules out extra values: a newly stored control must be added
  // to the table or the count is off.
  EXPECT_EQ(stored.size(), expected.size() + 1);  // and ComboDateFormat, the first name of the list
  EXPECT_TRUE(stored.count("ComboDateFormat"));
  // OK also copies the country into the sections of these two other forms.
  for (const char* section : {"FormInsertCalendar", "FormInsertCalendarW"})
    EXPECT_EQ(ReadSetting(kSettingsApp, section, "ComboHoliday", vb::Variant("")), "United States");
}

TEST_F(OptionsTest, CancelAndTheCloseBoxStoreNothing) {
  for (bool closeBox : {false, true}) {
    const bool ok = showOptions([&](FormCalOptions& d) {
      // Changes something first, so that a dialog which stored its state anyway would be caught.
      d.OptionLarge.setValue(true);
      if (closeBox)
        ui().closeBox(d);
      else
        ui().click(d.CommandCancel);
    });
    EXPECT_FALSE(ok);
    // This holds only because the test writes no option itself; one written beforehand would
    // already have created the section.
    EXPECT_TRUE(storedOptions().empty());
  }
}

TEST_F(OptionsTest, StoredValuesComeBackAndRefusedOnesLeaveTheLayout) {
  option("OptionLarge", "1");
  // The layout has the medium size chosen, so a stored large size comes with the medium one
  // switched off, as OK would write them.
  option("OptionMedium", "0");
  option("ComboHoliday", "Nowhere Land");
  // Not a value an option button can take, so the button keeps its layout state, which is chosen.
  // The unknown country above likewise falls back to "United States".
  option("OptionAutoFit", "maybe");
  option("OptionShowHolidaysInWebPage", "1");
  option("ComboDateFormat", "TRUE");
  showOptions([&](FormCalOptions& d) {
    EXPECT_TRUE(d.OptionLarge.value());
    EXPECT_EQ(d.ComboHoliday.text(), "United States");
    EXPECT_TRUE(d.OptionAutoFit.value());
    EXPECT_TRUE(d.OptionShowHolidaysInWebPage.value());
    ui().click(d.CommandOK);
  });
  EXPECT_EQ(PickerOption("ComboHoliday", ""), "United States");
  // The stored text does not survive as it was: "TRUE" goes in, and after OK the option reads "1".
  EXPECT_EQ(PickerOption("ComboDateFormat", ""), "1");
}

TEST_F(OptionsTest, TheRowsBoxKeepsFourToFiftyTwoWhenTheFocusLeaves) {
  struct Case {
    const char* typed;
    const char* kept;
  };
  showOptions([&](FormCalOptions& d) {
    // Text that is no number gives 12, 3 is raised to 4 and 53 is lowered to 52. Both limits are
    // allowed themselves, and 4.5 stays as typed because it lies in the range and is not rounded.
    for (const Case& c : {Case{"abc", "12"}, Case{"3", "4"}, Case{"53", "52"}, Case{"4", "4"}, Case{"52", "52"}, Case{"4.5", "4.5"}}) {
      d.TextShowRows.setFocus();
      d.TextShowRows.setText(c.typed);
      // Moving the focus away is what sets off the check; setting the text alone does not correct
      // it.
      d.CheckStartWithMonday.setFocus();
      EXPECT_EQ(d.TextShowRows.text(), c.kept) << c.typed;
    }
    // A size choice never lowers rows within the limit.
    d.TextShowRows.setText("52");
    d.OptionSmall.setValue(true);
    EXPECT_EQ(d.TextShowRows.text(), "52");
    ui().click(d.CommandCancel);
  });
}

TEST_F(OptionsTest, TheHolidayTipBoxFollowsWhicheverRuleRanLast) {
  showOptions([&](FormCalOptions& d) {
    // By default the country's holidays are on and the religious ones off. This click turns the
    // second on and the next turns the first off, so one kind is still shown and the tip box stays
    // enabled.
    ui().click(d.CheckShowHolidaysR);
    ui().click(d.CheckShowHolidays);
    EXPECT_TRUE(d.CheckHolidayInToolTip.enabled());
    // Now neither kind is shown, and the tip box is disabled.
    ui().click(d.CheckShowHolidaysR);
    EXPECT_FALSE(d.CheckHolidayInToolTip.enabled());
    d.CheckHolidayInToolTip.setValue(forms::vbUnchecked);
    ui().click(d.OptionClickMonthForLastDay);
    // This month-click choice ticks the box again, over the value just set, and keeps it disabled.
    EXPECT_EQ(d.CheckHolidayInToolTip.value(), forms::vbChecked);
    EXPECT_FALSE(d.CheckHolidayInToolTip.enabled());
    ui().click(d.OptionShowHolidaysInWebPage);
    // Enabled again although both kinds of holiday are still off: the month-click rule ran last
    // and does not look at them.
    EXPECT_TRUE(d.CheckHolidayInToolTip.enabled());
    ui().click(d.CommandCancel);
  });
}

TEST_F(OptionsTest, SwitchingExcelOffAsksFirstAndDisablesItsControls) {
  showOptions([&](FormCalOptions& d) {
    ui().click(d.CommandMode(2));
    // The answer has to be waiting before the click, because the message box opens inside it.
    ui().answerMsgBox(forms::vbCancel, "withing Excel");
    ui().click(d.CheckEnableExcel);
    // Cancel puts the tick back and leaves the page's controls as they were.
    EXPECT_EQ(d.CheckEnableExcel.value(), forms::vbChecked);
    EXPECT_TRUE(d.OptionAutoFit.enabled());
    ui().answerMsgBox(forms::vbOK, "withing Excel");
    ui().click(d.CheckEnableExcel);
    EXPECT_EQ(d.CheckEnableExcel.value(), forms::vbUnchecked);
    for (forms::Control* c : std::initializer_list<forms::Control*>{&d.OptionAutoFit, &d.CheckUpdateCalendar, &d.CheckDoubleClick,
                                                                    &d.OptionDefaultToToday})
      EXPECT_FALSE(c->enabled()) << c->name();
    // The shortcut choice is not among the controls that are switched off.
    EXPECT_TRUE(d.OptionExcelCtrlShiftC.enabled());
    ui().click(d.CommandCancel);
  });
}

TEST_F(OptionsTest, WithoutExcelItsPageIsDisabledAndSaysWhy) {
  ::setenv("DAYLOOM_OFFICE_VERSION", "none", 1);
  {
    // A second fresh machine, made after the variable is set so that it is one without Office. It
    // has its own registry, so the calendar control must be registered again.
    win::ScopedPrefix noOffice;
    ASSERT_EQ(win::regsvr32({"/s", win::programFolder() + "\\ScrollingDayloV3.ocx"}), win::kRegsvrOk);
    showOptions([&](FormCalOptions& d) {
      EXPECT_EQ(d.LabelHeader[2]->caption(), "Excel Options - Disabled (Excel not found)");
      // The header stays enabled while its page is disabled, so the reason can still be read.
      EXPECT_TRUE(d.LabelHeader[2]->enabled());
      EXPECT_FALSE(d.OptionAutoFit.enabled());
      EXPECT_FALSE(d.CheckEnableExcel.enabled());
      ui().click(d.CommandCancel);
    });
  }
  ::unsetenv("DAYLOOM_OFFICE_VERSION");
}

// Where a control's ink lies in its container (twips): a caption's own width, after the mark of a
// check box or option button, not the room the control reserves.
struct Ink {
  double left, top, right, bottom;
  // Unlike right, this is not cut off at the control's width, so a caption that is too long can be
  // detected.
  double textRight;  // where the caption ends, on one line
};

// Works out the rectangle in the container's own coordinates, so results can be compared only
// between controls that share a container.
Ink inkOf(const forms::Control& c) {
  std::string caption;
  double markTwips = 0;
  if (auto* l = dynamic_cast<const forms::Label*>(&c)) caption = l->caption();
  // The mark and its gap take 17 pixels at 15 twips each, which is 255 twips before the text
  // begins.
  if (auto* b = dynamic_cast<const forms::CheckBox*>(&c)) caption = b->caption(), markTwips = 17 * 15;
  if (auto* o = dynamic_cast<const forms::OptionButton*>(&c)) caption = o->caption(), markTwips = 17 * 15;
  std::string shown;  // "&&" shows "&", a lone "&" marks the access key
  for (std::size_t i = 0; i < caption.size(); ++i)
    if (caption[i] != '&' || (i + 1 < caption.size() && caption[++i] == '&')) shown += caption[i];
  // A control without a caption counts with its full rectangle.
  if (caption.empty()) return {c.left(), c.top(), c.left() + c.width(), c.top() + c.height(), c.left() + c.width()};
  auto& metrics = forms::TextMetrics::shared();
  // Text metrics come in points, and a point is 20 twips.
  const double text = markTwips + metrics.width(c.font().spec(), shown) * 20;
  // A label's line stands at its top; a check box's or option button's is centred.
  const double line = std::min(c.height(), metrics.line(c.font().spec()).height * 20);
  // In a check box 300 twips high with a 200-twip line, the ink starts 50 twips below the
  // control's top.
  const double top = markTwips > 0 ? c.top() + (c.height() - line) / 2 : c.top();
  return {c.left(), top, c.left() + std::min(text, c.width()), top + line, c.left() + text};
}

TEST_F(OptionsTest, OnEveryPageEachCaptionFitsOnOneLineAndNothingCoversAnother) {
  FormCalOptions d;
  // Loading without showing is enough here, since only positions and visibility are read.
  d.load();
  for (int page = 0; page < 4; ++page) {
    SCOPED_TRACE(page);
    d.showPage(page);
    std::vector<const forms::Control*> shown;
    for (const forms::Control* c : d.controls()) {
      // The pages' own controls and those of the frames on them.
      const forms::Control* box = dynamic_cast<const forms::Control*>(&c->container());
      // Gives the page frame a control stands on, directly or through one frame in between, and
      // null for controls placed on the form itself. Anything nested deeper is not found. The name
      // hides the loop's page number inside this block.
      const forms::Control* page = box && box->name() == "FrameM" ? box : box ? dynamic_cast<const forms::Control*>(&box->container()) : nullptr;
      if (page && page->name() == "FrameM" && page->visible() && c->visible()) shown.push_back(c);
    }
    // Guards the filter: if it let hardly anything through, the checks below would pass without
    // testing much.
    ASSERT_GT(shown.size(), 5u);
    for (const forms::Control* c : shown) {
      const Ink ink = inkOf(*c);
      // The small allowance absorbs rounding in the floating-point sums.
      EXPECT_LE(ink.textRight, ink.left + c->width() + 1e-6) << c->path() << " is cut";
      for (const forms::Control* other : shown) {
        // Comparing addresses skips the control itself and takes each pair once. Controls in
        // different containers are left out because their coordinates have different origins.
        if (other <= c || &other->container() != &c->container()) continue;
        const Ink o = inkOf(*other);
        // Edges that just touch count as apart.
        const bool apart = ink.right <= o.left || o.right <= ink.left || ink.bottom <= o.top || o.bottom <= ink.top;
        EXPECT_TRUE(apart) << c->path() << " and " << other->path() << " overlap";
      }
    }
  }
  d.unload();
}

// Records program starts instead of making them.
class RecordingRunner : public win::ProcessRunner {
 public:
  // Keeps the launch for the test to inspect and hands back a made-up process number.
  std::uint32_t start(const win::Launch& launch) override {
    launches.push_back(launch);
    return 4242;
  }
  void open(const std::string&) override {}
  std::optional<win::ProcessStatus> status(std::uint32_t) override { return std::nullopt; }
  // Reports the process as finished at once, so no caller is held up by a program that never ran.
  bool wait(std::uint32_t, std::optional<std::chrono::milliseconds>) override { return true; }
  std::vector<win::Launch> launches;
};

TEST_F(OptionsTest, TheTrayStartsWithItsArgumentsOnlyWhenWantedAndMissing) {
  auto runner = std::make_shared<RecordingRunner>();
  win::ScopedProcessRunner scoped(runner);
  FormCalOptions d;
  // No setting is stored yet, so this also shows that the tray program is wanted by default.
  d.SetInSysTrayPerSettings();
  ASSERT_EQ(runner->launches.size(), 1u);
  EXPECT_EQ(runner->launches[0].program, win::programFolder() + "\\DayloomV4_SysTray.exe");
  EXPECT_EQ(runner->launches[0].arguments, (std::vector<std::string>{"/q", "/c"}));

  // A form with this caption stands in for the running tray program, which is recognised by its
  // window. The next call therefore starts nothing and the count stays at 1.
  forms::Form trayWindow;
  trayWindow.setCaption("FormDayloCaller");
  trayWindow.load();
  d.SetInSysTrayPerSettings();
  EXPECT_EQ(runner->launches.size(), 1u);
  option("CheckShowInSystemTray", "0");
  d.SetInSysTrayPerSettings();
  // Events are processed before the check, so that a close request sent to the window has taken
  // effect.
  ui().doEvents();
  EXPECT_FALSE(trayWindow.isLoaded());
}

}  // namespace
}  // namespace dayloom::testing
