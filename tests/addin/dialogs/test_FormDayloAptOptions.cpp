// The saved-notes format dialog: first use, the stored forms of bold and italic, the colour
// pop-ups (which one, where, what they hand back), the keys per host, Cancel, bad stored values,
// the help link, the style the builder makes from the result, and pictures.
#include "DialogsFixture.h"

#include "../../support/Pictures.h"
#include "addin/appointments/Get_Google_Or_Outlook.h"
#include "addin/builder/XLCalendarCreator.h"
#include "addin/dialogs/FormDayloAptOptions.h"
#include "addin/dialogs/FormVB_Color.h"
#include "addin/dialogs/FormVB_ColorNew.h"
#include "addin/dialogs/SetupDialogFactory.h"
#include "addin/shared/GoodAnyProj_Excel_Names.h"
#include "platform/excel/CellFormat.h"
#include "platform/excel/Workbook.h"
#include "platform/forms/Constants.h"
#include "platform/forms/Runtime.h"
#include "platform/vb/Convert.h"
#include "addin/shared/Translation.h"
#include "platform/win/Files.h"
#include "platform/win/Paths.h"
#include "platform/win/ProcessRecorder.h"
#include "tools/install/Install.h"

namespace dayloom::testing {
namespace {

// The tests open the notes dialog through Get_Google_Or_Outlook, act on it from inside and then
// look at what is stored under this section. The dialog holds up its caller until it is closed, so
// the step that works it is queued before it is shown, and a step for a colour pop-up is queued in
// turn before the click that opens it. A step ends by clicking OK or Cancel, which decides the
// bool that open returns. Keys end in E when Excel is the host and in W when an empty Variant is
// passed.
constexpr const char* kSection = "FormDayloAptOptions";

class NotesFormatTest : public DialogsTest {
 protected:
  // The pictures go into the program folder first because the tests compare the icons and take
  // screenshots of them; the registration is what lets the dialog be created by showDayloSetup.
  void SetUp() override {
    install::installToolbarPictures(DAYLOOM_PICTURES_FOLDER, win::windowsToHost(win::programFolder()));
    registerSetupDialogs();
  }
  // Returns true after OK and false after Cancel. The step is queued first, since the call below
  // comes back only when the dialog is closed. It holds act by reference, so it has to run before
  // open returns, and act must close the dialog itself.
  bool open(const vb::Variant& host, const std::function<void(FormDayloAptOptions&)>& act) {
    ui().then([&] {
      auto* form = dynamic_cast<FormDayloAptOptions*>(forms::Screen::activeForm());
      // A failed ASSERT leaves only this lambda, not the test: act is skipped and is not handed a
      // null form.
      ASSERT_NE(form, nullptr);
      act(*form);
    });
    vb::Variant app = host;
    return Get_Google_Or_Outlook().showDayloSetup(app);
  }
  // Clicks the icon and runs the step inside the pop-up it opens.
  void inPopup(forms::Control& icon, const std::function<void(ColorPopup&)>& act) {
    // The step has to be queued before the click, which returns only after the pop-up closes, so
    // act must pick a colour or press Escape. The cast is to the base class ColorPopup, so the
    // helper serves both pop-up classes.
    ui().then([&] {
      auto* popup = dynamic_cast<ColorPopup*>(forms::Screen::activeForm());
      ASSERT_NE(popup, nullptr);
      act(*popup);
    });
    ui().click(icon);
  }
  // The caller gives the key with its host letter, so a test can plant an Excel value while Word
  // is the host.
  static void store(const std::string& key, const std::string& value) { WriteSetting(kSettingsApp, kSection, key, value); }
};

TEST_F(NotesFormatTest, FirstUseShowsTheDefaultsAndOkStoresThem) {
  EXPECT_TRUE(open(excelHost(), [&](FormDayloAptOptions& d) {
    EXPECT_EQ(d.caption(), " Dayloom - Setup Dayloom Notes Display:");
    EXPECT_TRUE(d.ColorFillGL1.visible());
    // 0x99FFFF is the 10092543 that OK stores below: colours are kept as decimal text, and -1
    // means no colour was chosen.
    EXPECT_EQ(d.ColorFillGL1.backColor(), 0x99FFFFu);
    EXPECT_FALSE(d.ColorTextGL1.visible());
    EXPECT_EQ(d.LabelBoldBack.tag(), "0");
    EXPECT_EQ(d.Italic.tag(), "False");
    // Checked first because two missing pictures would compare equal in the next two lines.
    ASSERT_TRUE(d.BoldOff.picture());
    EXPECT_EQ(d.LabelBoldBack.picture(), d.BoldOff.picture());
    EXPECT_EQ(d.Italic.picture(), d.ItalicOff.picture());
    ui().click(d.CommandOK);
  }));
  // The whole map is compared, so a key too many fails as well as one missing. OK writes all four
  // values even though none was changed.
  EXPECT_EQ(section(kSection), (std::map<std::string, std::string>{
                                   {"ColorFillE", "10092543"}, {"ColorTextE", "-1"}, {"ItalicE", "False"}, {"LabelBoldBackE", "0"}}));
}

// The two settings treat unknown text differently. Bold keeps "maybe" as its tag, shows the off
// picture and becomes "1" at a click; italic reads "maybe" as "False" and becomes "True". Known
// spellings are normalised when loaded, so "TRUE" gives the bold tag "1" and the italic tag
// "True".
TEST_F(NotesFormatTest, StoredBoldAndItalicOpenAndFlipAsTheyShould) {
  const struct {
    const char* bold;
    const char* boldTag;       // as opened
    const char* boldClicked;   // after one click
    const char* italic;
    const char* italicTag;
    const char* italicClicked;
  } cases[] = {{"1", "1", "0", "True", "True", "False"},      {"TRUE", "1", "0", "TRUE", "True", "False"},
               {"true", "1", "0", "1", "True", "False"},      {"0", "0", "1", "0", "False", "True"},
               {"maybe", "maybe", "1", "maybe", "False", "True"}, {"False", "0", "1", "FALSE", "False", "True"}};
  for (const auto& c : cases) {
    // Both keys are overwritten in every round, so the values OK stored in the round before do not
    // carry over.
    store("LabelBoldBackE", c.bold);
    store("ItalicE", c.italic);
    open(excelHost(), [&](FormDayloAptOptions& d) {
      EXPECT_EQ(d.LabelBoldBack.tag(), c.boldTag) << c.bold;
      EXPECT_EQ(d.LabelBoldBack.picture(), std::string(c.boldTag) == "1" ? d.BoldON.picture() : d.BoldOff.picture()) << c.bold;
      EXPECT_EQ(d.Italic.tag(), c.italicTag) << c.italic;
      ui().click(d.LabelBoldBack);
      ui().click(d.Italic);
      EXPECT_EQ(d.LabelBoldBack.tag(), c.boldClicked) << c.bold;
      EXPECT_EQ(d.Italic.tag(), c.italicClicked) << c.italic;
      EXPECT_EQ(d.Italic.picture(), std::string(c.italicClicked) == "True" ? d.ItalicOn.picture() : d.ItalicOff.picture());
      ui().click(d.CommandOK);
    });
    EXPECT_EQ(section(kSection).at("LabelBoldBackE"), c.boldClicked);
    EXPECT_EQ(section(kSection).at("ItalicE"), c.italicClicked);
  }
}

TEST_F(NotesFormatTest, ColoursComeFromThePopupPlacedUnderTheIcon) {
  // Entry 3 of the palette is changed before the dialog opens. The checks further down read
  // Colors(3) back from the workbook instead of repeating the number.
  excel_.Workbooks().Add().setColors(3, 0x123456);
  EXPECT_TRUE(open(excelHost(), [&](FormDayloAptOptions& d) {
    // Moved away from the screen's edges, so that the centred pop-up has room and the exact
    // positions below hold.
    d.move(3000, 2000, d.width(), d.height());
    // The bar over the icon's foot opens the fill's pop-up too, at the icon; a cancel changes nothing.
    inPopup(d.ColorFillGL1, [&](ColorPopup& p) {
      // The expected place is worked out from ColorFill, although the control clicked was the bar
      // ColorFillGL1.
      EXPECT_EQ(p.left(), d.left() + d.ColorFill.left() - p.width() / 2);
      ui().press(forms::vbKeyEscape);
    });
    EXPECT_EQ(d.ColorFill.tag(), "10092543");
    // Excel 16: the fixed-palette pop-up, centred under the icon, marked on the current colour.
    inPopup(d.ColorFill, [&](ColorPopup& p) {
      ASSERT_NE(dynamic_cast<FormVB_ColorNew*>(&p), nullptr);
      // The pop-up starts 53 * 15 = 795 below the icon's top edge.
      EXPECT_EQ(p.top(), d.top() + d.ColorFill.top() + 53 * 15);
      EXPECT_EQ(p.left(), d.left() + d.ColorFill.left() - p.width() / 2);
      EXPECT_EQ(p.owner(), &d);
      ui().click(p.Label1(0));  // "Default": no fill
    });
    // With no fill the bar is hidden, and both the icon and its bar carry the tag -1, so the two
    // stay in step.
    EXPECT_FALSE(d.ColorFillGL1.visible());
    EXPECT_EQ(d.ColorFill.tag(), "-1");
    EXPECT_EQ(d.ColorFillGL1.tag(), "-1");
    inPopup(d.ColorText, [&](ColorPopup& p) { ui().click(p.Label1(3)); });
    EXPECT_TRUE(d.ColorTextGL1.visible());
    EXPECT_EQ(d.ColorTextGL1.backColor(), static_cast<forms::OleColor>(excel_.ActiveWorkbook().Colors(3)));
    ui().click(d.CommandOK);
  }));
  const auto stored = section(kSection);
  EXPECT_EQ(stored.at("ColorFillE"), "-1");
  EXPECT_EQ(stored.at("ColorTextE"), std::to_string(excel_.ActiveWorkbook().Colors(3)));
}

// In the table true means FormVB_Color and false the other pop-up class. Excel 11.0 uses
// FormVB_Color for both icons, while Word 11.0 uses it for the fill only; from the newer versions
// tried here neither icon does.
TEST_F(NotesFormatTest, PopupClassFollowsTheHostVersion) {
  const struct {
    bool excel;
    const char* version;  // Excel's version or the stored Word version
    bool fillPalette;
    bool textPalette;
  } cases[] = {{true, "11.0", true, true}, {true, "16.0", false, false}, {false, "11.0", true, false}, {false, "14.0", false, false}};
  for (const auto& c : cases) {
    // Emptied before the new versions are set, so that a value cached in the round before cannot
    // decide this round's pop-up.
    ResetSettingsCaches();
    excel_.setVersion(c.version);
    WriteSetting(kSettingsApp, kSettingsApp, "WordVersion", c.version);
    open(c.excel ? excelHost() : vb::Variant(), [&](FormDayloAptOptions& d) {
      inPopup(d.ColorFill, [&](ColorPopup& p) {
        EXPECT_EQ(dynamic_cast<FormVB_Color*>(&p) != nullptr, c.fillPalette) << c.version;
        ui().press(forms::vbKeyEscape);
      });
      inPopup(d.ColorText, [&](ColorPopup& p) {
        EXPECT_EQ(dynamic_cast<FormVB_Color*>(&p) != nullptr, c.textPalette) << c.version;
        ui().press(forms::vbKeyEscape);
      });
      ui().click(d.CommandCancel);
    });
  }
}

TEST_F(NotesFormatTest, APopupNearTheScreenEdgeStaysOnScreen) {
  open(excelHost(), [&](FormDayloAptOptions& d) {
    // Puts the dialog in the bottom right corner, where a pop-up centred under the icon could run
    // past both edges. It may touch an edge but not cross it.
    d.move(forms::Screen::width() - d.width(), forms::Screen::height() - d.height(), d.width(), d.height());
    inPopup(d.ColorText, [&](ColorPopup& p) {
      EXPECT_LE(p.left() + p.width(), forms::Screen::width());
      EXPECT_LE(p.top() + p.height(), forms::Screen::height());
      ui().press(forms::vbKeyEscape);
    });
    ui().click(d.CommandCancel);
  });
}

TEST_F(NotesFormatTest, WordUsesItsOwnKeysAndCancelWritesNothing) {
  store("ColorFillE", "255");
  EXPECT_TRUE(open(vb::Variant(), [&](FormDayloAptOptions& d) {
    EXPECT_FALSE(d.isExcel);
    EXPECT_EQ(d.ColorFill.tag(), "10092543");  // the Excel key is not the Word one
    ui().click(d.LabelBoldBack);
    ui().click(d.CommandOK);
  }));
  auto stored = section(kSection);
  EXPECT_EQ(stored.at("LabelBoldBackW"), "1");
  EXPECT_EQ(stored.at("ColorFillE"), "255");
  // Word's OK must not create Excel keys either.
  EXPECT_FALSE(stored.count("LabelBoldBackE"));
  EXPECT_FALSE(open(vb::Variant(), [&](FormDayloAptOptions& d) {
    ui().click(d.LabelBoldBack);
    ui().click(d.Italic);
    ui().click(d.CommandCancel);
  }));
  // Bold and italic were both flipped before Cancel. Comparing the whole section with the state
  // after the earlier OK shows that no key was changed, added or removed.
  EXPECT_EQ(section(kSection), stored);
}

// The fill is read before the italic setting, so "abc" ends the loading early and the stored
// "True" for italic has no effect. Cancel then leaves the bad text in the store.
TEST_F(NotesFormatTest, UnreadableColourStopsTheLoadingWithDefaultsKept) {
  store("ColorFillE", "abc");
  store("ItalicE", "True");
  open(excelHost(), [&](FormDayloAptOptions& d) {
    EXPECT_EQ(d.ColorFill.tag(), "10092543");
    EXPECT_EQ(d.ColorText.tag(), "-1");
    EXPECT_EQ(d.Italic.tag(), "False");  // not reached
    ui().click(d.CommandCancel);
  });
  EXPECT_EQ(section(kSection).at("ColorFillE"), "abc");
  // A stored window-text colour is the automatic colour.
  store("ColorFillE", "255");
  // Colours are stored as signed 32-bit decimals, so 0x80000008 is written as -2147483640. It
  // loads as -1, the same tag as no colour chosen.
  store("ColorTextE", std::to_string(static_cast<std::int32_t>(0x80000008u)));
  open(excelHost(), [&](FormDayloAptOptions& d) {
    EXPECT_EQ(d.ColorText.tag(), "-1");
    EXPECT_FALSE(d.ColorTextGL1.visible());
    EXPECT_EQ(d.ColorFillGL1.backColor(), 255u);
    ui().click(d.CommandCancel);
  });
}

// Language 1 opens the English page; 2 and 3 both open the Spanish one.
TEST_F(NotesFormatTest, HelpOpensTheLanguagesPage) {
  for (int language : {1, 2, 3}) {
    // The loop variable hides the fixture's method of the same name, hence the this->.
    this->language(language);
    // A new recorder in each round keeps the count at one; it takes the address in place of a real
    // browser start.
    auto recorder = std::make_shared<win::ProcessRecorder>();
    win::ScopedProcessRunner runner(recorder);
    open(excelHost(), [&](FormDayloAptOptions& d) {
      ui().click(d.LabelInstr(0));
      ui().click(d.CommandCancel);
    });
    ASSERT_EQ(recorder->opened().size(), 1u);
    EXPECT_EQ(recorder->opened()[0], std::string(DefaultSiteAddress) +
                                         (language == 1 ? "/help/displaying_saved_notes.htm" : "/ayuda/mostrar_notas_guardadas.htm"));
  }
}

TEST_F(NotesFormatTest, TheBuildersNotesStyleTakesTheChoice) {
  open(excelHost(), [&](FormDayloAptOptions& d) {
    inPopup(d.ColorFill, [&](ColorPopup& p) { ui().click(p.Label1(4)); });
    ui().click(d.LabelBoldBack);
    ui().click(d.Italic);
    ui().click(d.CommandOK);
  });
  // The builder makes the notes style only for a calendar that shows user notes, so this setting
  // has to be on before createStyle.
  WriteSetting(kSettingsApp, "FormInsertCalendar", "CheckShowUserNotes", "1");
  excel::Workbook& book = excel_.Workbooks().Add();
  XLCalendarCreator creator;
  creator.createStyle(book, false, false, true, 1, false, 1);
  // Stops here if the style is missing, before it is looked up by name.
  ASSERT_TRUE(StyleExists(book, "Dayloom_Notes_1"));
  excel::Style style = book.Styles()("Dayloom_Notes_1");
  EXPECT_EQ(vb::CLng(style.Interior().Color()), book.Colors(4));
  EXPECT_TRUE(vb::CBool(style.Font().Bold()));
  EXPECT_TRUE(vb::CBool(style.Font().Italic()));
}

TEST_F(NotesFormatTest, CaptionsAndPictures) {
  const struct {
    int language;
    const char* caption;
  } cases[] = {{1, " Dayloom - Setup Dayloom Notes Display:"},
               {2, "Dayloom - Configure lo que mostrarán las notas de Dayloom"},
               {3, "Dayloom - Configurar quais exibido as notas Dayloom"},
               {4, " Dayloom - Setup Dayloom Notes Display:"}};
  for (const auto& c : cases) {
    language(c.language);
    open(excelHost(), [&](FormDayloAptOptions& d) {
      EXPECT_EQ(d.caption(), c.caption);
      // Language 4 falls back to the English caption and has no picture of its own to compare
      // with.
      if (c.language != 4)
        forms::testing::expectMatchesGolden(ui().screenshot(d), std::string("notes_") + languageName(c.language));
      ui().click(d.CommandCancel);
    });
  }
}

}  // namespace
}  // namespace dayloom::testing
