// The Outlook calendars dialog over the Outlook stand-in's store: the list and what it checks and
// highlights, each calendar's options through highlights, the sample, the notes, OK as one change,
// Cancel, Outlook out of reach, what the readers see afterwards, and pictures.
#include "DialogsFixture.h"

#include <fstream>
#include <iterator>

#include "../../support/Pictures.h"
#include "addin/appointments/Get_Google_Or_Outlook.h"
#include "addin/appointments/OutlookSettings.h"
#include "addin/dialogs/FormOutlookOptions.h"
#include "addin/dialogs/FormVB_ColorNew.h"
#include "addin/dialogs/SetupDialogFactory.h"
#include "addin/shared/DayloSpecific_ExcelFns_Outlook.h"
#include "addin/shared/ErrorsAndLogger.h"
#include "platform/com/Dispatch.h"
#include "platform/com/RunningObjectTable.h"
#include "platform/forms/Constants.h"
#include "platform/forms/Runtime.h"
#include "platform/outlook/Dispatch.h"
#include "platform/win/Environment.h"
#include "platform/win/Files.h"
#include "platform/win/Input.h"
#include "platform/win/Paths.h"
#include "platform/win/RegSvr32.h"
#include "tests/platform/outlook/OutlookFixture.h"
#include "tools/install/Install.h"

namespace dayloom::testing {
namespace {

// Settings section of the dialog itself, holding which calendars are checked and which is
// highlighted. Each calendar's options sit in a section of their own, named by adding an
// underscore and the calendar name, as in "FormOutlookOptions_Calendar".
constexpr const char* kSection = "FormOutlookOptions";

// Gives each test a store folder of its own and points DAYLOOM_OUTLOOK_STORE at it. A test seeds
// settings or folders first, then calls open() with a callback that checks and drives the dialog,
// and reads the settings back once open() has returned. Keys end in E when the host is Excel and
// in W when the host variant is empty.
class OutlookOptionsTest : public DialogsTest {
 protected:
  // The process id and the test name keep simultaneous runs from sharing a folder. The members are
  // built in declaration order, dir_, store_, storeEnv_, and each initialiser uses the one before
  // it, so that order must stay.
  OutlookOptionsTest()
      : dir_(std::filesystem::temp_directory_path() /
             ("dayloom_olopt_" + std::to_string(::getpid()) + "_" + ::testing::UnitTest::GetInstance()->current_test_info()->name())),
        store_(outlooktest::buildStore(dir_ / "store")),
        storeEnv_("DAYLOOM_OUTLOOK_STORE", store_.string().c_str()) {}
  void SetUp() override {
    install::installToolbarPictures(DAYLOOM_PICTURES_FOLDER, win::windowsToHost(win::programFolder()));
    win::registerBuiltModules();
    outlook::registerOutlookApplicationClass();
    registerSetupDialogs();
  }
  // An Outlook instance still in the running object table is told to quit before its store folder
  // is deleted. Otherwise it would outlive the files it reads, and a later test could pick it up
  // with this test's calendars.
  ~OutlookOptionsTest() override {
    if (auto running = com::GetActiveObject("Outlook.Application")) running->call("Quit");
    std::filesystem::remove_all(dir_);
  }
  // Queues the callback before showing the dialog, because showOutlookSetup does not return until
  // the dialog has closed. The callback must therefore end by closing it, with OK or Cancel. The
  // result is true after a stored OK and false after Cancel.
  bool open(const vb::Variant& host, const std::function<void(FormOutlookOptions&)>& act) {
    ui().then([&] {
      auto* form = dynamic_cast<FormOutlookOptions*>(forms::Screen::activeForm());
      ASSERT_NE(form, nullptr);
      act(*form);
    });
    vb::Variant app = host;
    return Get_Google_Or_Outlook().showOutlookSetup(app);
  }
  // Flattens the list into one string per row, with "+" after a checked one, so order, names and
  // checks are compared together: a checked Calendar above an unchecked Work gives {"Calendar+",
  // "Work"}.
  static std::vector<std::string> entries(const FormOutlookOptions& d) {
    std::vector<std::string> out;
    for (int i = 0; i < d.List1.listCount(); ++i) out.push_back(d.List1.list(i) + (d.List1.selected(i) ? "+" : ""));
    return out;
  }
  // Compares names exactly, letter case included, and gives -1 when no row matches.
  static int indexOf(const FormOutlookOptions& d, const std::string& name) {
    for (int i = 0; i < d.List1.listCount(); ++i)
      if (d.List1.list(i) == name) return i;
    return -1;
  }
  // Adds a sub-folder of the default calendar whose displayname file carries the same name. Call
  // it before open(), so the folder is there when the list is filled.
  void addFolder(const std::string& name) { outlooktest::writeFile(store_ / "Calendar" / name / "displayname", name + "\n"); }
  // Every value under the calendar sections and the dialog's own, for before/after comparisons.
  static std::map<std::string, std::string> everything(const std::vector<std::string>& sections) {
    std::map<std::string, std::string> out;
    // The section name goes in front of the key because calendar sections use the same keys;
    // without it ShowEndTimeW of Work would overwrite that of Calendar in the map.
    for (const std::string& s : sections)
      for (const auto& [k, v] : section(s)) out[s + "\\" + k] = v;
    return out;
  }

  std::filesystem::path dir_, store_;
  win::ScopedEnv storeEnv_;
};

TEST_F(OutlookOptionsTest, FirstUseListsTheCalendarsChecksCalendarAndOkStoresDefaults) {
  EXPECT_TRUE(open(excelHost(), [&](FormOutlookOptions& d) {
    EXPECT_EQ(d.caption(), " Dayloom - Import Outlook Calendar Setup:");
    // Default folder, its sub-folder, then the shared pieces not yet listed (case-blind).
    EXPECT_EQ(entries(d), (std::vector<std::string>{"Calendar+", "Work", "Sprints", "Anna Smith"}));
    EXPECT_EQ(d.List1.text(), "Calendar");
    EXPECT_EQ(d.FrameOptions.caption(), "Selected Calendar (Calendar) Data Options:");
    EXPECT_EQ(d.FrameFormat.caption(), "Selected Calendar (Calendar) Format Options:");
    EXPECT_EQ(d.ShowEndTime.value(), 0);
    EXPECT_EQ(d.IncludeLocation.value(), 1);
    EXPECT_EQ(d.CheckIncludeOutLookHols.value(), 1);
    EXPECT_EQ(d.CheckUseCatColors.value(), 1);
    EXPECT_EQ(d.ColorFill.tag(), "16777164");
    // System colours are kept as signed decimals: 0x80000008 read as a signed 32-bit number is
    // -2147483648 + 8 = -2147483640.
    EXPECT_EQ(d.ColorText.tag(), "-2147483640");
    EXPECT_TRUE(d.ShowEndTime.enabled());
    EXPECT_FALSE(d.CheckImportMethod.visible());
    EXPECT_EQ(d.LabelSampleTime.caption(), "1p");
    EXPECT_EQ(d.LabelSampleTxt.caption(), " Meeting (Room 101)");
    ui().click(d.CommandOK);
  }));
  // List1E holds the checked calendars and DEF_List1E the highlighted one. The whole map is
  // compared, so a stray extra key in this section fails the test too.
  EXPECT_EQ(section(kSection), (std::map<std::string, std::string>{
                                   {"DEF_List1E", "Calendar"}, {"List1E", "Calendar"}, {"usingOutlook_ExchangeServer", "False"}}));
  // OK writes the full set of twelve options for the calendar that was shown, although none of
  // them was changed from its default.
  EXPECT_EQ(section("FormOutlookOptions_Calendar").size(), 12u);
  EXPECT_EQ(section("FormOutlookOptions_Calendar").at("CheckUseCatColorsE"), "1");
  EXPECT_EQ(section("FormOutlookOptions_Calendar").at("ColorTextE"), "-2147483640");
}

TEST_F(OutlookOptionsTest, HighlightsKeepEachCalendarsOptionsAndOkWritesEveryShownOne) {
  EXPECT_TRUE(open(excelHost(), [&](FormOutlookOptions& d) {
    ui().click(d.ShowEndTime);
    // One click takes bold from "0" to "2", the state with just the time in bold.
    ui().click(d.LabelBoldBack);
    d.Prefix.setText("Me");
    EXPECT_EQ(d.LabelSampleTime.caption(), "1p-2p");
    EXPECT_EQ(d.LabelSampleTxt.caption(), " Me Meeting (Room 101)");
    // An unchecked calendar shows its own (default) options, greyed.
    d.List1.setListIndex(indexOf(d, "Anna Smith"));
    // The end time and bold set for Calendar a moment ago must not leak into the newly highlighted
    // calendar.
    EXPECT_EQ(d.ShowEndTime.value(), 0);
    EXPECT_EQ(d.LabelBoldBack.tag(), "0");
    EXPECT_FALSE(d.ShowEndTime.enabled());
    EXPECT_FALSE(d.ColorFill.enabled());
    // The import method box stays enabled for an unchecked calendar, unlike the options around it.
    EXPECT_TRUE(d.CheckImportMethod.enabled());
    // Checking it by a click enables them; its own changes stay its own.
    ui().select(d.List1, indexOf(d, "Anna Smith"));
    EXPECT_TRUE(d.ShowEndTime.enabled());
    // The answer is queued before the click, since the click itself brings up the message and
    // waits for it.
    ui().answerMsgBox(forms::vbOK, "only available for layouts");
    ui().click(d.CheckShowAddData);
    // Moving the highlight back must restore Calendar's cached edits and leave behind the box just
    // ticked for Anna Smith. Nothing has been stored yet, so these values can come just from the
    // dialog's memory.
    d.List1.setListIndex(indexOf(d, "Calendar"));
    EXPECT_EQ(d.ShowEndTime.value(), 1);
    EXPECT_EQ(d.LabelBoldBack.tag(), "2");
    EXPECT_EQ(d.Prefix.text(), "Me");
    EXPECT_EQ(d.CheckShowAddData.value(), 0);
    ui().click(d.CommandOK);
  }));
  // Checked names are joined with "|" in list order. DEF_List1E is Calendar because that row was
  // highlighted when OK was clicked, not because it comes first.
  EXPECT_EQ(section(kSection).at("List1E"), "Calendar|Anna Smith");
  EXPECT_EQ(section(kSection).at("DEF_List1E"), "Calendar");
  EXPECT_EQ(section("FormOutlookOptions_Calendar").at("LabelBoldBackE"), "2");
  EXPECT_EQ(section("FormOutlookOptions_Calendar").at("PrefixE"), "Me");
  EXPECT_EQ(section("FormOutlookOptions_Anna Smith").at("CheckShowAddDataE"), "1");
  EXPECT_TRUE(section("FormOutlookOptions_Work").empty());  // never shown, never written
  // The readers see the choice.
  EXPECT_TRUE(anyOutlookCalendarShowsAddData());
  OutlookSettings reader;
  // The reader asks by number: 1 is the end time and 5 the prefix. The last argument picks the key
  // set, true for Excel's; with false the key is absent and the passed default "0" comes back.
  EXPECT_EQ(reader.GetOutlookSetting("Calendar", 1, "0", true), "1");
  EXPECT_EQ(reader.GetOutlookSetting("Calendar", 5, "", true), "Me");
  EXPECT_EQ(reader.GetOutlookSetting("Calendar", 1, "0", false), "0");  // Word's keys untouched

  // The next opening checks and highlights what was saved.
  open(excelHost(), [&](FormOutlookOptions& d) {
    EXPECT_EQ(entries(d), (std::vector<std::string>{"Calendar+", "Work", "Sprints", "Anna Smith+"}));
    EXPECT_EQ(d.List1.text(), "Calendar");
    EXPECT_EQ(d.LabelSampleTime.caption(), "1p-2p");
    ui().click(d.CommandCancel);
  });
}

TEST_F(OutlookOptionsTest, CancelStoresNothingButTheExchangeFlag) {
  // "work" differs from the listed "Work" in case and "Gone" matches no folder, so this one value
  // covers both the case-blind match and the dropped name.
  WriteSetting(kSettingsApp, kSection, "List1W", "work|Gone");
  WriteSetting(kSettingsApp, kSection, "DEF_List1W", "WORK");
  const std::vector<std::string> sections = {kSection, "FormOutlookOptions_Calendar", "FormOutlookOptions_Work"};
  const auto before = everything(sections);
  EXPECT_FALSE(open(vb::Variant(), [&](FormOutlookOptions& d) {
    EXPECT_FALSE(d.isExcel);
    // Saved names are matched in upper case; one no longer listed is dropped.
    EXPECT_EQ(entries(d), (std::vector<std::string>{"Calendar", "Work+", "Sprints", "Anna Smith"}));
    EXPECT_EQ(d.List1.text(), "Work");
    // The edits are followed by a change of highlight, so they have been put in the dialog's cache
    // by the time Cancel is clicked. Cancel has to discard that cache as well as what is on
    // screen.
    ui().click(d.ShowEndTime);
    ui().click(d.Italic);
    d.List1.setListIndex(0);
    ui().click(d.CommandCancel);
  }));
  auto after = everything(sections);
  // erase returns 1 just when the key was there, which proves the flag was written despite Cancel.
  // Removing it lets the rest be compared with the earlier snapshot as a whole.
  EXPECT_EQ(after.erase(std::string(kSection) + "\\usingOutlook_ExchangeServer"), 1u);
  EXPECT_EQ(after, before);
}

TEST_F(OutlookOptionsTest, ColoursComeFromThePopupUnderTheButtonAndWordKeepsItsOwnKeys) {
  WriteSetting(kSettingsApp, "FormOutlookOptions_Calendar", "ColorFillE", "255");
  EXPECT_TRUE(open(vb::Variant(), [&](FormOutlookOptions& d) {
    EXPECT_EQ(d.ColorFill.tag(), "16777164");  // the Excel key is not Word's
    // Moves the dialog off its starting place, so a popup position that left out the dialog's own
    // left or top would miss the expected values.
    d.move(3000, 2000, d.width(), d.height());
    // The popup holds up the click that opens it, so its action is queued first. The references
    // captured here stay valid because the click returns after the popup has closed.
    const auto inPopup = [&](forms::Control& button, const std::function<void(ColorPopup&)>& act) {
      ui().then([&] {
        auto* popup = dynamic_cast<ColorPopup*>(forms::Screen::activeForm());
        ASSERT_NE(popup, nullptr);
        act(*popup);
      });
      ui().click(button);
    };
    inPopup(d.ColorFill, [&](ColorPopup& p) {
      EXPECT_NE(dynamic_cast<FormVB_ColorNew*>(&p), nullptr);
      // Button, frame and dialog offsets are added up, as each position is relative to its
      // container. The popup opens 53 * 15 = 795 units below the button's top and is centred on
      // the button's left edge.
      EXPECT_EQ(p.top(), d.FrameFormat.top() + d.top() + d.ColorFill.top() + 53 * 15);
      EXPECT_EQ(p.left(), d.FrameFormat.left() + d.left() + d.ColorFill.left() - p.width() / 2);
      ui().press(forms::vbKeyEscape);  // a cancel changes nothing
    });
    EXPECT_EQ(d.ColorFill.tag(), "16777164");
    inPopup(d.ColorFill, [&](ColorPopup& p) { ui().click(p.Label1(0)); });  // "Default"
    inPopup(d.ColorText, [&](ColorPopup& p) { ui().click(p.Label1(0)); });
    // "Default" gives each button its own system colour: -2147483643 is 0x80000005 for the fill,
    // and -2147483640 is 0x80000008 for the text.
    EXPECT_EQ(d.ColorFill.tag(), "-2147483643");
    EXPECT_EQ(d.ColorText.tag(), "-2147483640");
    EXPECT_EQ(d.LabelSampleTxt.backColor(), 0x80000005u);
    inPopup(d.ColorText, [&](ColorPopup& p) { ui().click(p.Label1(3)); });
    // A text colour applies to both parts of the sample, the time and the description.
    EXPECT_EQ(d.LabelSampleTxt.foreColor(), d.LabelSampleTime.foreColor());
    EXPECT_NE(d.ColorText.tag(), "-2147483640");
    ui().click(d.CommandOK);
  }));
  const auto stored = section("FormOutlookOptions_Calendar");
  EXPECT_EQ(stored.at("ColorFillW"), "-2147483643");
  EXPECT_EQ(stored.at("ColorFillE"), "255");
  // The seeded Excel key may remain, but each key the dialog wrote must end in W.
  for (const auto& [key, value] : stored) EXPECT_TRUE(key == "ColorFillE" || key.back() == 'W') << key;
  EXPECT_EQ(section(kSection).at("List1W"), "Calendar");
  EXPECT_FALSE(section(kSection).count("List1E"));
}

TEST_F(OutlookOptionsTest, BoldCyclesAndTheSampleFollowsTimeFormatAndLocation) {
  // Stored as a word instead of a number. It must act as state "1", bold for time and text, which
  // is why the first click further down leads to "0".
  WriteSetting(kSettingsApp, "FormOutlookOptions_Calendar", "LabelBoldBackE", "TRUE");
  const struct {
    const char* timeFormat;
    bool endTime;
    const char* shown;
  } samples[] = {{"1p", false, "1p"}, {"1p", true, "1p-2p"}, {"1:00pm", true, "1:00pm-2:00pm"}, {"13:00", true, "13:00-14:00"}};
  for (const auto& s : samples) {
    WriteSetting(kSettingsApp, "FormCommon", "ComboTimeFormatE", s.timeFormat);
    WriteSetting(kSettingsApp, "FormOutlookOptions_Calendar", "ShowEndTimeE", s.endTime ? "1" : "0");
    open(excelHost(), [&](FormOutlookOptions& d) {
      EXPECT_EQ(d.LabelSampleTime.caption(), s.shown) << s.timeFormat;
      ui().click(d.CommandCancel);
    });
  }
  open(excelHost(), [&](FormOutlookOptions& d) {
    EXPECT_EQ(d.LabelBoldBack.picture(), d.BoldON.picture());  // a stored "TRUE" is on
    EXPECT_TRUE(d.LabelSampleTxt.font().bold());
    // Positions are read before the click, since leaving out the location shortens the text. Both
    // labels must then move right by the same 370, keeping the gap between them.
    const double txtLeft = d.LabelSampleTxt.left(), timeLeft = d.LabelSampleTime.left();
    ui().click(d.IncludeLocation);
    EXPECT_EQ(d.LabelSampleTxt.caption(), " Meeting");
    EXPECT_DOUBLE_EQ(d.LabelSampleTxt.left(), txtLeft + 370);
    EXPECT_DOUBLE_EQ(d.LabelSampleTime.left(), timeLeft + 370);
    std::vector<std::string> cycle;
    for (int i = 0; i < 4; ++i) {
      ui().click(d.LabelBoldBack);
      // Packs the state into one string: the tag, then T if the time is bold and B if the text is.
      // Starting from the stored "TRUE", four clicks give "0", "2T", "1TB" and "0" again.
      cycle.push_back(d.LabelBoldBack.tag() + (d.LabelSampleTime.font().bold() ? "T" : "") + (d.LabelSampleTxt.font().bold() ? "B" : ""));
    }
    EXPECT_EQ(cycle, (std::vector<std::string>{"0", "2T", "1TB", "0"}));
    EXPECT_EQ(d.LabelBoldBack.picture(), d.BoldOff.picture());
    ui().click(d.LabelBoldBack);
    EXPECT_EQ(d.LabelBoldBack.picture(), d.BoldONTimes.picture());
    ui().click(d.CommandCancel);
  });
}

TEST_F(OutlookOptionsTest, NotesShowOnceOrDespiteLoadingAsEachShould) {
  // Work has category colours on and Calendar has them off, so moving the highlight to Work turns
  // the box from 0 to 1 through loading, without a click on it.
  WriteSetting(kSettingsApp, "FormOutlookOptions_Work", "CheckUseCatColorsE", "1");
  WriteSetting(kSettingsApp, "FormOutlookOptions_Calendar", "CheckUseCatColorsE", "0");
  open(excelHost(), [&](FormOutlookOptions& d) {
    EXPECT_EQ(d.CheckUseCatColors.value(), 0);
    // Later counts are taken relative to this one, so messages shown earlier do not matter.
    const auto shown = ui().messageBoxes().size();
    // Loading a calendar whose category colours are on brings up that note, even while loading.
    ui().answerMsgBox(forms::vbOK, "primary calendars");
    ui().select(d.List1, indexOf(d, "Work"));
    ASSERT_EQ(ui().messageBoxes().size(), shown + 1);
    EXPECT_EQ(ui().messageBoxes().back().title, "Dayloom");
    EXPECT_NE(ui().messageBoxes().back().prompt.find("\r\n\r\n"), std::string::npos);
    // The long description's note comes once per dialog.
    ui().answerMsgBox(forms::vbOK, "may prompt you");
    // Three clicks switch the box on at least once whatever its starting state, and from off they
    // do so twice. The total may still grow by just one beyond the category note.
    ui().click(d.CheckImportLongDesc);
    ui().click(d.CheckImportLongDesc);
    ui().click(d.CheckImportLongDesc);
    EXPECT_EQ(ui().messageBoxes().size(), shown + 2);
    ui().click(d.CommandCancel);
  });
}

TEST_F(OutlookOptionsTest, CtrlAndShiftRevealTheExplicitImportBox) {
  // Both keys are held before the dialog opens, so they are already down while it decides whether
  // to show the box.
  ui().devices().press(win::VK_CONTROL);
  ui().devices().press(win::VK_SHIFT);
  open(excelHost(), [&](FormOutlookOptions& d) {
    EXPECT_TRUE(d.CheckImportMethod.visible());
    // Where it is seen: inside its frame.
    EXPECT_LE(d.CheckImportMethod.left() + d.CheckImportMethod.width(), d.FrameFormat.width());
    ui().click(d.CommandCancel);
  });
  ui().devices().release(win::VK_CONTROL);
  ui().devices().release(win::VK_SHIFT);
}

TEST_F(OutlookOptionsTest, OutlookOutOfReachShowsTheStepAndNeverOpens) {
  // Overrides the fixture's store path with a folder that does not exist, for the length of this
  // test.
  win::ScopedEnv noStore("DAYLOOM_OUTLOOK_STORE", (dir_ / "missing").string().c_str());
  ui().answerMsgBox(forms::vbCancel, "Unable to access Outlook Calendar");
  vb::Variant app = excelHost();
  // Called directly instead of through open(), because no dialog appears and a queued callback
  // would find no form to act on.
  EXPECT_FALSE(Get_Google_Or_Outlook().showOutlookSetup(app));
  ASSERT_FALSE(ui().messageBoxes().empty());
  const auto& box = ui().messageBoxes().back();
  EXPECT_NE(box.prompt.find("Outlook not setup.\nSystem response: #1  "), std::string::npos) << box.prompt;
  EXPECT_EQ(box.buttons, forms::vbInformation + forms::vbOKCancel);
  EXPECT_FALSE(section(kSection).count("List1E"));
}

TEST_F(OutlookOptionsTest, UnconvertibleStoredValuesFallBackLoggedAndOkStoresWhatWasShown) {
  // None of these three converts to the number its option needs: one is a colour, the other two
  // are check boxes.
  for (const auto& [k, v] : std::map<std::string, std::string>{{"ColorFillE", "abc"}, {"ShowEndTimeE", "maybe"}, {"ItalicE", "x"}})
    WriteSetting(kSettingsApp, "FormOutlookOptions_Calendar", k, v);
  EXPECT_TRUE(open(excelHost(), [&](FormOutlookOptions& d) {
    // Loading keeps the sample's colour; the highlight that follows caches and shows it.
    EXPECT_EQ(d.ColorFill.tag(), "16777164");
    EXPECT_EQ(d.LabelSample.backColor(), 16777164u);
    EXPECT_EQ(d.ShowEndTime.value(), 0);
    EXPECT_EQ(d.LabelSampleTxt.foreColor(), 0x80000008u);
    ui().click(d.CommandOK);
  }));
  const auto stored = section("FormOutlookOptions_Calendar");
  // OK replaces each unreadable value with the one the dialog displayed, so the next opening finds
  // values that convert.
  EXPECT_EQ(stored.at("ColorFillE"), "16777164");
  EXPECT_EQ(stored.at("ShowEndTimeE"), "0");
  EXPECT_EQ(stored.at("ItalicE"), "0");
  // LogFilePath gives a Windows path, which has to be turned into a host path before a standard
  // stream can open it.
  std::ifstream log(win::windowsToHost(LogFilePath()));
  const std::string text((std::istreambuf_iterator<char>(log)), std::istreambuf_iterator<char>());
  EXPECT_NE(text.find("LoadDefaults "), std::string::npos);
}

TEST_F(OutlookOptionsTest, AFailedSaveKeepsTheDialogOpenAndTheStoreAsItWas) {
  const auto before = section("FormOutlookOptions_Calendar");
  // The refused value belongs to the dialog's own section, yet the calendar's section is checked
  // as well: one failed write must leave the whole OK without effect.
  refuseValue("List1E");
  EXPECT_TRUE(open(excelHost(), [&](FormOutlookOptions& d) {
    ui().click(d.ShowEndTime);
    ui().answerMsgBox(forms::vbOK, "could not be saved");
    ui().click(d.CommandOK);
    EXPECT_TRUE(d.visible());
    EXPECT_EQ(section("FormOutlookOptions_Calendar"), before);
    // Still the highlighted calendar's options, so the next try stores them under the right name.
    d.List1.setListIndex(indexOf(d, "Work"));
    d.List1.setListIndex(indexOf(d, "Calendar"));
    EXPECT_EQ(d.ShowEndTime.value(), 1);
    // The dialog is still open after the failed save, so it is closed here; this Cancel is what
    // makes open() return false.
    ui().click(d.CommandCancel);
  }) == false);
}

TEST_F(OutlookOptionsTest, LongAndAccentedNamesAreSavedWhereTheReadersLook) {
  // The name comes to 5 + 150 = 155 characters, to exercise the shortened section name that
  // outlookCalendarPart provides.
  const std::string longName = "Team " + std::string(150, 'x');
  addFolder(longName);
  addFolder("Calendário");
  EXPECT_TRUE(open(excelHost(), [&](FormOutlookOptions& d) {
    for (const std::string& name : {longName, std::string("Calendário")}) {
      ui().select(d.List1, indexOf(d, name));
      ui().answerMsgBox(forms::vbOK, "only available for layouts");
      ui().click(d.CheckShowAddData);
    }
    ui().click(d.CommandOK);
  }));
  // The accented letter is dropped from the section name, so "Calendário" is stored under
  // "Calendrio".
  EXPECT_EQ(section("FormOutlookOptions_Calendrio").at("CheckShowAddDataE"), "1");
  OutlookSettings reader;
  // The reader gets the full name and must arrive at the same section as the dialog did; option 9
  // is CheckShowAddData.
  EXPECT_EQ(reader.GetOutlookSetting(longName, 9, "0", true), "1");
  EXPECT_EQ(section("FormOutlookOptions_" + outlookCalendarPart(longName)).at("CheckShowAddDataE"), "1");
}

TEST_F(OutlookOptionsTest, FiveThousandSubFoldersAreAllListedOnce) {
  // Bare folders: a folder without a display name is listed by its own name.
  for (int i = 0; i < 5000; ++i) std::filesystem::create_directory(store_ / "Calendar" / ("Sub " + std::to_string(i)));
  addFolder("CALENDAR");  // the default calendar's name in other letters
  open(excelHost(), [&](FormOutlookOptions& d) {
    // The sum is 1 + 1 + 5000 + 2 = 5004. The folder "CALENDAR" adds nothing, because names are
    // compared without regard to case when the list is built.
    EXPECT_EQ(d.List1.listCount(), 5004);  // default, Work, 5000, then the shared Sprints and Anna Smith
    EXPECT_EQ(d.List1.list(d.List1.listCount() - 1), "Anna Smith");
    // indexOf is case-sensitive, so -1 means this spelling is absent while the default "Calendar"
    // may still be listed.
    EXPECT_EQ(indexOf(d, "CALENDAR"), -1);
    ui().click(d.CommandCancel);
  });
}

TEST_F(OutlookOptionsTest, Pictures) {
  for (int language : {1, 2, 3}) {
    // The class name is needed because the loop variable hides the function of the same name.
    DialogsTest::language(language);
    open(excelHost(), [&](FormOutlookOptions& d) {
      forms::testing::expectMatchesGolden(ui().screenshot(d), std::string("outlook_checked_") + languageName(language));
      // Moves the highlight without checking Work, so the second picture shows its options greyed.
      d.List1.setListIndex(indexOf(d, "Work"));
      forms::testing::expectMatchesGolden(ui().screenshot(d), std::string("outlook_greyed_") + languageName(language));
      ui().click(d.CommandCancel);
    });
  }
  DialogsTest::language(4);  // French keeps the English texts
  open(excelHost(), [&](FormOutlookOptions& d) {
    // Compared with the English picture on purpose: a French picture of its own would hide a text
    // that had changed.
    forms::testing::expectMatchesGolden(ui().screenshot(d), "outlook_checked_en");
    ui().click(d.CommandCancel);
  });
  DialogsTest::language(1);
  ui().devices().press(win::VK_CONTROL);
  ui().devices().press(win::VK_SHIFT);
  open(excelHost(), [&](FormOutlookOptions& d) {
    ui().click(d.LabelBoldBack);  // bold for the time only, with its picture
    forms::testing::expectMatchesGolden(ui().screenshot(d), "outlook_revealed_en");
    ui().click(d.CommandCancel);
  });
  // The keys are released after the dialog has closed, so they do not stay held on the simulated
  // keyboard.
  ui().devices().release(win::VK_CONTROL);
  ui().devices().release(win::VK_SHIFT);
}

}  // namespace
}  // namespace dayloom::testing
