// The common format dialog: what a first open shows, the keys OK writes per host and set, the
// readers' view of them, the font list, the preview, bad stored values, a failed save, pictures.
#include "DialogsFixture.h"

#include <algorithm>

#include "../../support/Pictures.h"
#include "addin/appointments/Get_Google_Or_Outlook.h"
#include "addin/dialogs/FormCommon.h"
#include "addin/dialogs/ModGetFonts.h"
#include "addin/dialogs/SetupDialogFactory.h"
#include "addin/shared/Globals_AptTable.h"
#include "addin/shared/Globals_OptionLists.h"
#include "platform/forms/Constants.h"
#include "platform/forms/Runtime.h"

namespace dayloom::testing {
namespace {

// Each test opens the dialog the way the add-in does, through Get_Google_Or_Outlook and the
// registered dialog factory, and then checks the registry section "FormCommon" or the functions
// that read it. The host and the schedule flag decide which set of keys is used: those ending in
// "E" for calendars in Excel, "WA" for schedules without it.
class FormCommonTest : public DialogsTest {
 protected:
  // A fixed font folder: two sans faces and their Windows names, a serif (skipped), a fixed-pitch one.
  void SetUp() override {
    // The folder lies inside the test's own prefix, so other fonts installed on the machine cannot
    // change the list.
    fonts_ = win::prefixRoot() / "fonts";
    std::filesystem::create_directories(fonts_);
    for (const char* f : {"liberation/LiberationSans-Regular.ttf", "liberation/LiberationSansNarrow-Regular.ttf",
                          "liberation/LiberationSerif-Regular.ttf", "liberation/LiberationMono-Regular.ttf",
                          "dejavu/DejaVuSans.ttf"}) {
      // These font files must be installed on the host. If one is missing, copy_file throws and
      // the test fails in SetUp, before any dialog opens.
      const std::filesystem::path source = std::filesystem::path("/usr/share/fonts/truetype") / f;
      std::filesystem::copy_file(source, fonts_ / source.filename());
    }
    // Has to happen before a dialog is opened, as the font list is filled from these folders.
    setDialogFontFolders({fonts_});
    registerSetupDialogs();
  }
  // The folder list outlives the test object, so it is emptied here or later tests would still
  // look in this folder. The base method must run too, because it reports what went wrong in the
  // headless screen.
  void TearDown() override {
    setDialogFontFolders({});
    DialogsTest::TearDown();
  }
  // Opens the dialog through the gatherer's opener and runs the step inside it.
  bool open(const vb::Variant& host, bool forSchedule, const std::function<void(FormCommon&)>& act) {
    // Queued ahead of the call below, which comes back only when the dialog has closed. The result
    // is true after OK and false after a cancel.
    ui().then([&] {
      auto* form = dynamic_cast<FormCommon*>(forms::Screen::activeForm());
      ASSERT_NE(form, nullptr);
      act(*form);
    });
    vb::Variant app = host;
    bool schedule = forSchedule;
    return Get_Google_Or_Outlook().showCommonSetup(app, schedule);
  }
  static std::vector<std::string> items(const forms::ComboBox& c) {
    std::vector<std::string> out;
    for (int i = 0; i < c.listCount(); ++i) out.push_back(c.list(i));
    return out;
  }
  std::filesystem::path fonts_;
};

TEST_F(FormCommonTest, FirstOpenShowsTheDefaultsOfEachSet) {
  EXPECT_TRUE(open(excelHost(), false, [&](FormCommon& d) {
    EXPECT_EQ(d.caption(), "Dayloom - Common Settings for Imported Data:");
    EXPECT_EQ(d.LabelModeString.caption(), "Format to be applied to Calendars:");
    EXPECT_EQ(d.ComboTimeFormat.text(), "1p");
    // The default font depends on the set: "Arial Narrow" for calendars in Excel, "Arial" for the
    // schedules without Excel further down.
    EXPECT_EQ(d.ComboFontName.text(), "Arial Narrow");
    EXPECT_EQ(d.ComboFontSize.text(), "Auto");
    EXPECT_EQ(d.CheckWrapText.value(), forms::vbChecked);
    EXPECT_TRUE(d.CheckWrapText.enabled());
    EXPECT_EQ(d.CheckBorderInbetween.value(), forms::vbChecked);
    EXPECT_TRUE(d.Frame1.visible());
    EXPECT_FALSE(d.FrameSched.visible());
    EXPECT_EQ(d.CheckWrapText.toolTipText(), "Enable this to avoid Truncating text.");
    ui().click(d.CommandOK);
  }));
  // Comparing the whole section also catches keys that should not be there. No size key is
  // written, because "Auto" is stored as the absence of one.
  EXPECT_EQ(section("FormCommon"), (std::map<std::string, std::string>{{"CheckBorderInbetweenE", "1"},
                                                                       {"CheckWrapTextE", "1"},
                                                                       {"ComboFontNameE", "Arial Narrow"},
                                                                       {"ComboTimeFormatE", "1p"}}));
  // Word, schedules: "Arial", wrap ticked and disabled, and only "WA" keys.
  EXPECT_TRUE(open(vb::Variant(), true, [&](FormCommon& d) {
    EXPECT_EQ(d.LabelModeString.caption(), "Format to be applied to Schedules and Agendas: ");
    EXPECT_EQ(d.ComboFontName.text(), "Arial");
    EXPECT_EQ(d.CheckWrapText.value(), forms::vbChecked);
    // Wrapping cannot be turned off for this set, so the box is ticked but does not react.
    EXPECT_FALSE(d.CheckWrapText.enabled());
    EXPECT_FALSE(d.Frame1.visible());
    EXPECT_TRUE(d.FrameSched.visible());
    // A size other than "Auto" adds a key of its own, which makes five for this set instead of
    // four.
    ui().select(d.ComboFontSize, "11");
    ui().click(d.CommandOK);
  }));
  const auto stored = section("FormCommon");
  EXPECT_EQ(stored.at("ComboFontNameWA"), "Arial");
  EXPECT_EQ(stored.at("ComboFontSizeWA"), "11");
  EXPECT_EQ(stored.at("ComboTimeFormatWA"), "1p");
  // Four keys from the first dialog plus five from this one: the second save left the Excel set
  // alone.
  EXPECT_EQ(stored.size(), 4u + 5u);
}

TEST_F(FormCommonTest, ChoicesReachTheReadersAndAutoDeletesTheSize) {
  EXPECT_TRUE(open(excelHost(), false, [&](FormCommon& d) {
    ui().select(d.ComboTimeFormat, "1:00pm");
    ui().select(d.ComboFontName, "Arial");
    ui().select(d.ComboFontSize, "12");
    ui().click(d.CheckBorderInbetween);
    ui().click(d.CommandOK);
  }));
  // The size is checked through the function the builders use, so a key or format they could not
  // read would fail here even if the dialog could read it back.
  EXPECT_EQ(AptFontSize(1.0), 12.0f);
  // Both sides go through the converter, so the test does not depend on the exact Excel format
  // string.
  EXPECT_EQ(GetExcelTimeFormat(ReadSetting(kSettingsApp, "FormCommon", "ComboTimeFormatE", "")),
            GetExcelTimeFormat("1:00pm"));
  EXPECT_EQ(ReadSetting(kSettingsApp, "FormCommon", "CheckBorderInbetweenE", ""), "0");
  // Open again: the choices show; "Auto" removes the size key, so the builders size by density.
  EXPECT_TRUE(open(excelHost(), false, [&](FormCommon& d) {
    EXPECT_EQ(d.ComboTimeFormat.text(), "1:00pm");
    EXPECT_EQ(d.ComboFontName.text(), "Arial");
    EXPECT_EQ(d.ComboFontSize.text(), "12");
    EXPECT_EQ(d.CheckBorderInbetween.value(), forms::vbUnchecked);
    ui().select(d.ComboFontSize, "Auto");
    ui().click(d.CommandOK);
  }));
  // The key must be gone, not empty or "Auto", since its absence is what stands for automatic
  // sizing.
  EXPECT_FALSE(section("FormCommon").count("ComboFontSizeE"));
}

TEST_F(FormCommonTest, SizesFollowTheUsersNumberFormat) {
  // Replaces the fixture's US locale until the end of the test. It has to come before open,
  // because the sizes are turned into text while the dialog is being filled.
  vb::ScopedLocale german("de-DE");
  EXPECT_TRUE(open(excelHost(), false, [&](FormCommon& d) {
    const auto sizes = items(d.ComboFontSize);
    // One "Auto", then 3 to 10 in half steps, (10 - 3) / 0.5 + 1 = 15 entries, then the whole
    // sizes 11 to 40, which are 30. So entry 15 is "10" and entry 16 is "11".
    ASSERT_EQ(sizes.size(), 1u + 15u + 30u);
    EXPECT_EQ(sizes[0], "Auto");
    EXPECT_EQ(sizes[1], "3");
    EXPECT_EQ(sizes[2], "3,5");
    EXPECT_EQ(sizes[15], "10");
    EXPECT_EQ(sizes[16], "11");
    EXPECT_EQ(sizes.back(), "40");
    ui().select(d.ComboFontSize, "9,5");
    ui().click(d.CommandOK);
  }));
  // The size is stored as shown, with the comma. The reader takes it apart under the same locale
  // and gets 9.5.
  EXPECT_EQ(section("FormCommon").at("ComboFontSizeE"), "9,5");
  EXPECT_EQ(AptFontSize(1.0), 9.5f);
}

TEST_F(FormCommonTest, CancelWritesNothing) {
  WriteSetting(kSettingsApp, "FormCommon", "ComboFontNameE", "Arial");
  // Taken after the font name was stored, so the comparison at the end covers a section that is
  // not empty.
  const auto before = section("FormCommon");
  EXPECT_FALSE(open(excelHost(), false, [&](FormCommon& d) {
    ui().select(d.ComboFontSize, "20");
    ui().click(d.CheckWrapText);
    ui().click(d.CommandCancel);
  }));
  // Escape has to behave like the Cancel button, so the same change is thrown away a second time.
  EXPECT_FALSE(open(excelHost(), false, [&](FormCommon& d) {
    ui().select(d.ComboFontSize, "20");
    ui().press(forms::vbKeyEscape);
  }));
  EXPECT_EQ(section("FormCommon"), before);
}

TEST_F(FormCommonTest, FontListHoldsTrueTypeFacesWithoutRomanVariablePitch) {
  EXPECT_FALSE(open(excelHost(), false, [&](FormCommon& d) {
    const auto names = items(d.ComboFontName);
    // One file can give two entries: Liberation Sans is also offered as "Arial" and its narrow
    // face as "Arial Narrow". The serif face is left out under both of its names.
    for (const char* shown : {"Arial", "Arial Narrow", "Liberation Sans", "DejaVu Sans", "Liberation Mono"})
      EXPECT_NE(std::find(names.begin(), names.end(), shown), names.end()) << shown;
    for (const char* skipped : {"Liberation Serif", "Times New Roman"})
      EXPECT_EQ(std::find(names.begin(), names.end(), skipped), names.end()) << skipped;
    ui().click(d.CommandCancel);
  }));
  // The callback's rules, case by case.
  struct Case {
    const char* face;
    int type;
    std::uint8_t pitchAndFamily;
    const char* added;  // nullptr: skipped
  };
  // The last byte holds the family in its high half and the pitch in its low bits. 0x22 is swiss
  // with variable pitch; 18 is 16 + 2, roman with variable pitch, and is skipped; 17 is 16 + 1,
  // roman with fixed pitch, and stays. Raster and device fonts are dropped by type, and names
  // starting with "@" by their first character.
  const Case cases[] = {{"Sans", forms::TRUETYPE_FONTTYPE, 0x22, "Sans"},
                        {"  Padded ", forms::TRUETYPE_FONTTYPE, 0x22, "Padded"},
                        {"Raster", forms::RASTER_FONTTYPE, 0x22, nullptr},
                        {"Device", forms::TRUETYPE_FONTTYPE | forms::DEVICE_FONTTYPE, 0x22, nullptr},
                        {"Roman", forms::TRUETYPE_FONTTYPE, 18, nullptr},
                        {"FixedRoman", forms::TRUETYPE_FONTTYPE, 17, "FixedRoman"},
                        {"@Vertical", forms::TRUETYPE_FONTTYPE, 0x22, nullptr},
                        {"Caf\xc3\xa9 Sans", forms::TRUETYPE_FONTTYPE, 0x22, "Caf\xc3\xa9 Sans"}};
  for (const Case& c : cases) {
    forms::ComboBox box;
    forms::LOGFONTA lf;
    // The face name is a fixed-size field, so the copy is limited to it and always ends with a
    // zero.
    std::snprintf(lf.lfFaceName, sizeof lf.lfFaceName, "%s", c.face);
    lf.lfPitchAndFamily = c.pitchAndFamily;
    // The callback returns 1 even for a font it skips, because 0 would tell Windows to stop and
    // the fonts after it would be lost.
    EXPECT_EQ(EnumFontFamProc(lf, forms::TEXTMETRICA{}, c.type, &box), 1) << c.face;
    EXPECT_EQ(box.listCount(), c.added ? 1 : 0) << c.face;
    if (c.added) {
      // Spaces around the name are removed, while the accented letter must come through unchanged.
      EXPECT_EQ(box.list(0), c.added);
    }
  }
}

TEST_F(FormCommonTest, PreviewFollowsTheChoices) {
  open(excelHost(), false, [&](FormCommon& d) {
    EXPECT_EQ(d.LabelPreview.caption(), "1p Calendar Apt or Note");
    // "Auto" has no number to show, so the preview uses 10.
    EXPECT_EQ(d.LabelPreview.font().size(), 10);
    const struct {
      const char* size;
      double shown;
    } dotSizes[] = {{"8.5", 8}, {"9.5", 10}, {"3.5", 4}, {"12", 12}};
    for (const auto& s : dotSizes) {
      ui().select(d.ComboFontSize, s.size);
      EXPECT_EQ(d.LabelPreview.font().size(), s.shown) << s.size;
      EXPECT_EQ(d.LabelSched.font().size(), s.shown) << s.size;
    }
    ui().select(d.ComboTimeFormat, "13:00");
    EXPECT_EQ(d.LabelPreview.caption(), "13:00 Calendar Apt or Note");
    // With wrapping on, the label fills the picture box from its left edge and stops 30 twips, two
    // pixels, short of the end.
    EXPECT_EQ(d.LabelPreview.width(), d.Picture1.width() - d.LabelPreview.left() - 30);
    EXPECT_TRUE(d.Line1.visible());
    // The lines sit 15 twips above and below the label, so they have to move whenever its height
    // changes.
    EXPECT_EQ(d.Line1.y1(), d.LabelPreview.top() - 15);
    EXPECT_EQ(d.Line2.y1(), d.LabelPreview.top() + d.LabelPreview.height() + 15);
    ui().click(d.CheckWrapText);
    // With wrapping off, the label is made very wide so the text stays on one line and runs out of
    // the box.
    EXPECT_EQ(d.LabelPreview.width(), 10000);
    ui().click(d.CheckBorderInbetween);
    EXPECT_FALSE(d.Line1.visible());
    EXPECT_FALSE(d.Line2.visible());
    ui().select(d.ComboFontName, "DejaVu Sans");
    EXPECT_EQ(d.LabelPreview.font().name(), "DejaVu Sans");
    ui().click(d.CommandCancel);
  });
}

TEST_F(FormCommonTest, UnreadableStoredValuesFallBack) {
  WriteSetting(kSettingsApp, "FormCommon", "ComboFontNameE", "No Such Font");
  WriteSetting(kSettingsApp, "FormCommon", "ComboFontSizeE", "x");
  WriteSetting(kSettingsApp, "FormCommon", "CheckWrapTextE", "maybe");
  // The one usable value among the bad ones. It must still be read, which shows that each setting
  // falls back by itself.
  WriteSetting(kSettingsApp, "FormCommon", "CheckBorderInbetweenE", "0");
  WriteSetting(kSettingsApp, "FormCommon", "ComboTimeFormatE", "25h");
  const auto before = section("FormCommon");
  EXPECT_FALSE(open(excelHost(), false, [&](FormCommon& d) {
    // A stored font that is not in the list gives "Arial", not the "Arial Narrow" used when
    // nothing is stored.
    EXPECT_EQ(d.ComboFontName.text(), "Arial");
    EXPECT_EQ(d.ComboFontSize.text(), "Auto");
    EXPECT_EQ(d.CheckWrapText.value(), forms::vbChecked);
    EXPECT_EQ(d.CheckBorderInbetween.value(), forms::vbUnchecked);
    EXPECT_EQ(d.ComboTimeFormat.text(), "1p");
    ui().click(d.CommandCancel);
  }));
  // Opening the dialog must not correct the bad values in the store; only OK writes.
  EXPECT_EQ(section("FormCommon"), before);
}

TEST_F(FormCommonTest, AFailedSaveKeepsTheDialogOpenAndTheStoreAsItWas) {
  // A stored size gives the save something to delete, so a half-finished save would show as a
  // missing key.
  WriteSetting(kSettingsApp, "FormCommon", "ComboFontSizeE", "12");
  const auto before = section("FormCommon");
  // Only this one value is refused, so other changes of the same save could go through before it
  // fails. Those have to be undone as well.
  refuseValue("CheckBorderInbetweenE");
  int boxes = 0;
  EXPECT_FALSE(open(excelHost(), false, [&](FormCommon& d) {
    ui().select(d.ComboFontSize, "Auto");
    // The answer for the message box is queued before the click, as the box comes up while OK is
    // being handled.
    ui().answerMsgBox(forms::vbOK, "could not be saved");
    ui().click(d.CommandOK);
    ++boxes;
    EXPECT_TRUE(d.visible());
    EXPECT_FALSE(d.okFlag);
    // The failed save left the dialog open, so the step has to close it. This cancel is also why
    // open returns false.
    ui().click(d.CommandCancel);
  }));
  // Shows that the step ran on past the click on OK, so its checks were really made.
  EXPECT_EQ(boxes, 1);
  EXPECT_EQ(section("FormCommon"), before);
}

TEST_F(FormCommonTest, CaptionsAndPictures) {
  for (int language : {1, 2, 3, 4}) {
    // Set before open, since the captions are chosen when the dialog is built; this-> is needed
    // because the loop variable has the same name.
    this->language(language);
    for (bool schedule : {false, true}) {
      open(excelHost(), schedule, [&](FormCommon& d) {
        if (language == 2) {
          EXPECT_EQ(d.caption(), "Dayloom - Ajustes Comunes para Data Importada");
        }
        if (language == 4) {
          EXPECT_EQ(d.caption(), "Dayloom - Common Settings for Imported Data:");
        }
        // French uses the English captions, as the check above shows for the title, so there are
        // no pictures for it.
        if (language != 4) {
          forms::testing::expectMatchesGolden(ui().screenshot(d), std::string("common_") + (schedule ? "schedule_" : "calendar_") +
                                                                      languageName(language));
        }
        ui().click(d.CommandCancel);
      });
    }
  }
}

}  // namespace
}  // namespace dayloom::testing
