// The iCal feeds dialog: the saved rows it shows (gaps closed), adding and deleting rows with the
// window's geometry, the row formats and the sample, the colour buttons, the address box (widening
// on the clock, select-all, paste, the public-address hint, host paths), OK's checks and what it
// stores, Cancel, what the gatherer reads afterwards, and pictures.
#include "DialogsFixture.h"

#include <fstream>
#include <iterator>

#include "../../support/Pictures.h"
#include "addin/appointments/Get_Google_Or_Outlook.h"
#include "addin/dialogs/ColorPopup.h"
#include "addin/dialogs/FormGoogleICAL.h"
#include "addin/dialogs/SetupDialogFactory.h"
#include "addin/shared/ErrorsAndLogger.h"
#include "addin/shared/Translation.h"
#include "platform/forms/Constants.h"
#include "platform/forms/Runtime.h"
#include "platform/vb/Convert.h"
#include "platform/vb/Error.h"
#include "platform/vb/Strings.h"
#include "platform/vb/Clock.h"
#include "platform/win/Environment.h"
#include "platform/win/Files.h"
#include "platform/win/Paths.h"
#include "platform/win/Windows.h"
#include "tools/install/Install.h"

namespace dayloom::testing {
namespace {

// The tests plant feed rows in the settings, open the iCal dialog with a queued step that plays
// the user, and compare the controls, the stored section and the message boxes with what is
// expected. A key is a control's name, then E for Excel or W for Word, then the row number, which
// row 0 leaves out. OK checks the rows before it writes them, and Cancel writes nothing. A message
// box holds up the click that raises it, so its answer is queued before that click. One test goes
// on to the gatherer, to show that the stored rows mean there what they meant in the dialog.
constexpr const char* kSection = "FormGoogleICAL";
// The height of one row: adding or deleting a row moves everything below by this much. It holds
// for the default screen; the test at 120 dpi expects 543.
constexpr double kPitch = 540;
// System colours, marked by the top bit, and not plain RGB values. As signed decimals in the store
// they are -2147483643 and -2147483640.
constexpr forms::OleColor kWindowBackground = 0x80000005u, kWindowText = 0x80000008u;

void save(const std::string& key, const std::string& value) { WriteSetting(kSettingsApp, kSection, key, value); }

class GoogleICALTest : public DialogsTest {
 protected:
  // Without the pictures the bold and italic icons could not be compared, and without the
  // registration showGoogleSetup would have no form to create.
  void SetUp() override {
    install::installToolbarPictures(DAYLOOM_PICTURES_FOLDER, win::windowsToHost(win::programFolder()));
    registerSetupDialogs();
  }
  // The result is true only if OK was accepted; a refused OK leaves the dialog open, and the later
  // Cancel gives false. The queued step must close the dialog, or showGoogleSetup does not come
  // back.
  bool open(const vb::Variant& host, const std::function<void(FormGoogleICAL&)>& act) {
    ui().then([&] {
      auto* form = dynamic_cast<FormGoogleICAL*>(forms::Screen::activeForm());
      ASSERT_NE(form, nullptr);
      act(*form);
    });
    vb::Variant app = host;
    return Get_Google_Or_Outlook().showGoogleSetup(app);
  }
  bool open(const std::function<void(FormGoogleICAL&)>& act) { return open(excelHost(), act); }
  // Which rows are shown, by their address boxes.
  static std::vector<std::string> shownAddresses(const FormGoogleICAL& d) {
    std::vector<std::string> out;
    for (int r = 0; r < FormGoogleICAL::kDesignRows; ++r)
      if (d.Text_URL_or_Filename(r).visible()) out.push_back(d.Text_URL_or_Filename(r).text());
    return out;
  }
  // Types an address into a row's box as a person does: focus, text, leave for OK.
  void typeAddress(FormGoogleICAL& d, int row, const std::string& text) {
    ui().click(d.Text_URL_or_Filename(row));
    d.Text_URL_or_Filename(row).setText(text);
    // Moving the focus runs the leaving code of the address box, with its hint and path
    // conversion, without running OK's checks.
    d.CommandOK.setFocus();
  }
};

// A dialog with nothing saved still shows one row, filled with defaults. Its blank address makes
// OK refuse, and neither that refusal nor the Cancel after it leaves a key behind.
TEST_F(GoogleICALTest, NothingSavedShowsOneDefaultRowAndOkAsksForItsAddress) {
  EXPECT_FALSE(open([&](FormGoogleICAL& d) {
    EXPECT_EQ(d.caption(), "Dayloom - Setup Calendar Import");
    EXPECT_EQ(d.rowCount(), 1);
    EXPECT_EQ(shownAddresses(d), std::vector<std::string>{""});
    // The window's inner height with one row; later tests add 540 for each further row.
    EXPECT_DOUBLE_EQ(d.scaleHeight(), 2805);
    EXPECT_DOUBLE_EQ(d.scaleWidth(), 12525);
    EXPECT_EQ(d.CheckDoImportGoog(0).value(), forms::vbChecked);
    for (forms::CheckBox* b : {&d.ShowEndTime(0), &d.IncludeLocation(0), &d.CheckImportLongDesc(0)}) EXPECT_EQ(b->value(), 1);
    EXPECT_EQ(d.LabelSample(0).backColor(), 0x99CCFFu);
    EXPECT_EQ(d.LabelSampleApt(0).foreColor(), 0u);
    EXPECT_EQ(d.LabelBoldBack(0).tag(), "0");
    EXPECT_EQ(d.Italic(0).tag(), "False");
    // The sample shows what the check boxes do: the end time is on, so "1p-2p", and the location
    // is on, so the room follows the subject.
    EXPECT_EQ(d.LabelSampleTime(0).caption(), "1p-2p");
    EXPECT_EQ(d.LabelSampleApt(0).caption(), "Meeting Room 101");
    EXPECT_EQ(d.LabelSampleApt(0).font().name(), "Arial Narrow");
    EXPECT_FALSE(d.ImageP.visible());
    EXPECT_FALSE(d.ShapeRow(1).visible());
    // The text is only a part of the expected message, which is enough to match it.
    ui().answerMsgBox(forms::vbOK, "is required & cannot be left blank");
    ui().click(d.CommandOK);
    EXPECT_TRUE(d.visible());
    EXPECT_EQ(d.Text_URL_or_Filename(0).backColor(), kWindowBackground);  // the yellow went with the message
    ui().click(d.CommandCancel);
  }));
  EXPECT_TRUE(section(kSection).empty());
}

// Rows are closed up by address. Rows 0, 1, 2 and 4 have one, row 3 has only a name, so row 4
// moves into place 3 and "Orphan" is dropped. OK stores the new order and blanks what was left
// under number 4.
TEST_F(GoogleICALTest, SavedRowsWithGapsAreShownTogetherAndStoredSoAtOk) {
  save("Text_URL_or_FilenameE", "C:\\a.ics");
  save("Text_URL_or_FilenameE1", "C:\\b.ics");
  save("Text_URL_or_FilenameE2", "C:\\c.ics");
  save("TextGoogCalNameE3", "Orphan");  // a name without an address: a gap
  save("Text_URL_or_FilenameE4", "C:\\e.ics");
  save("TextGoogCalNameE4", "Fifth");
  save("PrefixE4", "E");
  save("ColorFillE4", "255");
  save("LabelBoldBackE4", "1");
  save("CheckDoImportGoogE4", "0");
  EXPECT_TRUE(open([&](FormGoogleICAL& d) {
    EXPECT_EQ(shownAddresses(d), (std::vector<std::string>{"C:\\a.ics", "C:\\b.ics", "C:\\c.ics", "C:\\e.ics"}));
    // Four rows: 2805 + 3 * 540 = 4425.
    EXPECT_DOUBLE_EQ(d.scaleHeight(), 2805 + 3 * kPitch);
    EXPECT_EQ(d.TextGoogCalName(3).text(), "Fifth");
    EXPECT_EQ(d.LabelSample(3).backColor(), 255u);
    EXPECT_EQ(d.LabelBoldBack(3).tag(), "1");
    EXPECT_EQ(d.CheckDoImportGoog(3).value(), 0);
    EXPECT_FALSE(d.Text_URL_or_Filename(3).enabled());  // switched off: greyed
    EXPECT_EQ(d.Text_URL_or_Filename(3).backColor(), 0xF4F4F4u);
    EXPECT_DOUBLE_EQ(d.ShapeRow(3).top(), d.ShapeRow(0).top() + 3 * kPitch);
    ui().click(d.CommandOK);
  }));
  const auto stored = section(kSection);
  EXPECT_EQ(stored.at("Text_URL_or_FilenameE3"), "C:\\e.ics");
  // The moved row's name has replaced "Orphan" under the same key.
  EXPECT_EQ(stored.at("TextGoogCalNameE3"), "Fifth");
  EXPECT_EQ(stored.at("CheckDoImportGoogE3"), "0");
  EXPECT_EQ(stored.at("Text_URL_or_FilenameE4"), "");
  EXPECT_EQ(stored.at("TextGoogCalNameE4"), "");
  EXPECT_EQ(stored.at("CheckDoImportGoogE4"), "0");
  // Unused rows are stored as switched off, so a reader that looks only at this key skips them.
  for (int r = 5; r < 10; ++r) EXPECT_EQ(stored.at("CheckDoImportGoogE" + std::to_string(r)), "0") << r;
  EXPECT_EQ(stored.count("ColorFillE0"), 0u);  // row 0's keys carry no number
  EXPECT_EQ(stored.at("ColorFillE"), std::to_string(0x99CCFF));
}

// Twelve rows are saved but ten is the normal limit. OK must not treat the two hidden rows as
// unused ones, which it stores as switched off.
TEST_F(GoogleICALTest, EverySavedRowUpToTheMaximumIsShownAndRowsBeyondItKeepTheirValues) {
  // Row 0's key has no number, hence the empty string for r = 0.
  for (int r = 0; r < 12; ++r) save("Text_URL_or_FilenameE" + (r ? std::to_string(r) : std::string()), "C:\\f" + std::to_string(r) + ".ics");
  save("CheckDoImportGoogE11", "1");
  open([&](FormGoogleICAL& d) {
    EXPECT_EQ(d.rowCount(), 10);
    EXPECT_FALSE(d.Text_URL_or_Filename(10).visible());
    ui().click(d.CommandOK);
  });
  // Rows 10 and 11 were never shown: written back as they were, still on.
  EXPECT_EQ(section(kSection).at("Text_URL_or_FilenameE11"), "C:\\f11.ics");
  EXPECT_EQ(section(kSection).at("CheckDoImportGoogE11"), "1");
  // With this variable set the limit is higher and all twelve rows fit. The setting lasts until
  // the end of the test.
  win::ScopedEnv developer("isTovRunning", "1");
  open([&](FormGoogleICAL& d) {
    EXPECT_EQ(d.rowCount(), 12);
    EXPECT_TRUE(d.Text_URL_or_Filename(11).visible());
    ui().click(d.CommandCancel);
  });
}

// Row 0 holds values to cut or convert, row 1 holds garbage and row 2 holds other spellings. A bad
// value costs only its own setting: the rest of the row is still loaded, and so are the rows after
// it.
TEST_F(GoogleICALTest, SavedValuesLoadCutAndConvertedAndGarbageLeavesTheDefaults) {
  const std::map<std::string, std::string> rows = {
      {"Text_URL_or_FilenameE", "https://example.org/a.ics"}, {"TextGoogCalNameE", "A very long name"},
      {"PrefixE", "Prefixed"}, {"ColorFillE", "-1"}, {"LabelBoldBackE", "2"}, {"ItalicE", "1"}, {"ColorTextE", "255"},
      {"ShowEndTimeE", "False"}, {"IncludeLocationE", "0"},
      {"Text_URL_or_FilenameE1", "C:\\b.ics"}, {"ColorFillE1", "abc"}, {"LabelBoldBackE1", "whatever"}, {"ItalicE1", "maybe"},
      {"CheckDoImportGoogE1", "sometimes"}, {"ColorTextE1", "99999999999"},
      {"Text_URL_or_FilenameE2", "C:\\c.ics"}, {"LabelBoldBackE2", "TRUE"}, {"ColorFillE2", "-2147483643"}};
  for (const auto& [k, v] : rows) save(k, v);
  EXPECT_TRUE(open([&](FormGoogleICAL& d) {
    // Names are cut to 10 characters and prefixes to 5, so "A very long name" becomes "A very lon"
    // and "Prefixed" becomes "Prefi".
    EXPECT_EQ(d.TextGoogCalName(0).text(), "A very lon");
    EXPECT_EQ(d.Prefix(0).text(), "Prefi");
    EXPECT_EQ(d.LabelSample(0).backColor(), kWindowBackground);
    EXPECT_EQ(d.LabelBoldBack(0).tag(), "2");
    // Bold has three states: 0 is none, 1 is time and subject, 2 is the time alone.
    EXPECT_TRUE(d.LabelSampleTime(0).font().bold());
    EXPECT_FALSE(d.LabelSampleApt(0).font().bold());
    EXPECT_TRUE(d.LabelSampleApt(0).font().italic());
    EXPECT_EQ(d.LabelSampleApt(0).foreColor(), 255u);
    EXPECT_EQ(d.LabelSampleTime(0).caption(), "1p");
    // With the location switched off the caption ends in the space that would have stood before
    // it.
    EXPECT_EQ(d.LabelSampleApt(0).caption(), "Prefi Meeting ");
    // Garbage: the row's own defaults stay.
    EXPECT_EQ(d.LabelSample(1).backColor(), 0xCCFFCCu);
    EXPECT_EQ(d.LabelBoldBack(1).tag(), "2");
    EXPECT_EQ(d.Italic(1).tag(), "False");
    EXPECT_EQ(d.CheckDoImportGoog(1).value(), 1);
    // 99999999999 does not fit into 32 bits, so the text colour stays black.
    EXPECT_EQ(d.LabelSampleApt(1).foreColor(), 0u);
    // The spelled-out "TRUE" counts as 1, bold for both parts.
    EXPECT_EQ(d.LabelBoldBack(2).tag(), "1");
    // -2147483643 is 0x80000005 read as a signed number, the window background.
    EXPECT_EQ(d.LabelSample(2).backColor(), kWindowBackground);
    ui().click(d.CommandOK);
  }));
  const auto stored = section(kSection);
  // A fill of -1 is shown as the window background but goes back as -1, not as the colour on the
  // screen.
  EXPECT_EQ(stored.at("ColorFillE"), "-1");
  // OK replaces the unreadable "abc" by the default that was shown, 0xCCFFCC or 13434828.
  EXPECT_EQ(stored.at("ColorFillE1"), std::to_string(0xCCFFCC));
  EXPECT_EQ(stored.at("CheckDoImportGoogE1"), "1");
  EXPECT_EQ(stored.at("ItalicE"), "1");
  // Check boxes are written as 0 or 1, so the "False" that was loaded comes back as "0".
  EXPECT_EQ(stored.at("ShowEndTimeE"), "0");
  EXPECT_EQ(stored.at("LabelBoldBackE1"), "2");
}

// Grows the dialog from one row to ten and shrinks it again. The positions taken at the start must
// come back exactly, so an offset that adds up over the nine steps would show here.
TEST_F(GoogleICALTest, AddingAndDeletingRowsMovesTheButtonsAndTheWindowByOnePitch) {
  open([&](FormGoogleICAL& d) {
    const double height = d.height(), okTop = d.CommandOK.top(), helpTop = d.LabelClickForHelp.top();
    for (int i = 1; i < 10; ++i) ui().click(d.CommandAddGoogleCalendar);
    EXPECT_EQ(d.rowCount(), 10);
    // 2805 + 9 * 540 = 7665.
    EXPECT_DOUBLE_EQ(d.scaleHeight(), 7665);
    EXPECT_DOUBLE_EQ(d.CommandOK.top(), okTop + 9 * kPitch);
    EXPECT_DOUBLE_EQ(d.Text_URL_or_Filename(9).top(), d.Text_URL_or_Filename(0).top() + 9 * kPitch);
    EXPECT_EQ(d.CheckDoImportGoog(9).value(), 1);
    EXPECT_EQ(d.LabelBoldBack(9).tag(), "0");
    EXPECT_EQ(d.LabelSample(5).backColor(), kWindowBackground);  // no pastel of its own
    // The focus goes to the new row's name, ready for typing.
    EXPECT_EQ(d.activeControl(), &d.TextGoogCalName(9));
    // At the maximum: the message, nothing moves.
    ui().answerMsgBox(forms::vbOK, "Maximum number of supported calendars (10) reached.");
    // Picture1 works as a second add button and so meets the same limit.
    ui().click(d.Picture1);
    EXPECT_EQ(d.rowCount(), 10);
    EXPECT_DOUBLE_EQ(d.scaleHeight(), 7665);
    for (int i = 1; i < 10; ++i) {
      ui().answerMsgBox(forms::vbOK, "Are you sure");
      // The last row is picked anew each time from the current count: first 9, then down to 1.
      ui().click(d.CommandDelete(d.rowCount() - 1));
    }
    EXPECT_EQ(d.rowCount(), 1);
    EXPECT_DOUBLE_EQ(d.height(), height);
    EXPECT_DOUBLE_EQ(d.CommandOK.top(), okTop);
    EXPECT_DOUBLE_EQ(d.LabelClickForHelp.top(), helpTop);
    // The only row: the message and no highlight.
    ui().answerMsgBox(forms::vbOK, "You cannot delete the only calendar.");
    ui().click(d.CommandDelete(0));
    EXPECT_EQ(d.ShapeRow(0).fillColor(), 0xF3F0E9u);
    ui().click(d.CommandCancel);
  });
}

// Deleting a row moves text, check boxes, colours and bold state together. The dialog is cancelled
// at the end, so the store must be as it was even though a row was really deleted on the form.
TEST_F(GoogleICALTest, DeletingRowZeroMovesTheOthersUpWithTheirFormatsAndACancelledDeleteChangesNothing) {
  save("Text_URL_or_FilenameE", "C:\\a.ics");
  save("Text_URL_or_FilenameE1", "C:\\b.ics");
  save("TextGoogCalNameE1", "Bee");
  save("ItalicE1", "1");
  save("ColorTextE1", "255");
  save("IncludeLocationE1", "0");
  save("Text_URL_or_FilenameE2", "C:\\c.ics");
  save("LabelBoldBackE2", "2");
  const auto before = section(kSection);
  EXPECT_FALSE(open([&](FormGoogleICAL& d) {
    ui().answerMsgBox(forms::vbCancel, "Are you sure");
    ui().click(d.CommandDelete(1));
    // The row is highlighted while the question is open; after Cancel both the row's shape and its
    // check boxes must have their normal colour back.
    EXPECT_EQ(d.ShapeRow(1).fillColor(), 0xF3F0E9u);
    EXPECT_EQ(d.CheckImportLongDesc(1).backColor(), 0xF3F0E9u);
    EXPECT_EQ(d.rowCount(), 3);
    ui().answerMsgBox(forms::vbOK, "Are you sure");
    ui().click(d.CommandDelete(0));
    EXPECT_EQ(shownAddresses(d), (std::vector<std::string>{"C:\\b.ics", "C:\\c.ics"}));
    EXPECT_EQ(d.TextGoogCalName(0).text(), "Bee");
    EXPECT_EQ(d.Italic(0).tag(), "True");
    EXPECT_EQ(d.LabelSampleApt(0).foreColor(), 255u);
    EXPECT_EQ(d.LabelSampleApt(0).caption(), "Meeting ");
    // The background moves along with its row: 0xCCFFCC belonged to row 1 and is now on row 0, and
    // 0xCC99FF goes from row 2 to row 1.
    EXPECT_EQ(d.LabelSample(0).backColor(), 0xCCFFCCu);
    EXPECT_EQ(d.LabelBoldBack(1).tag(), "2");
    EXPECT_EQ(d.LabelSample(1).backColor(), 0xCC99FFu);
    // Row 2 is cleared: added again it shows the cleared values.
    ui().click(d.CommandAddGoogleCalendar);
    EXPECT_EQ(d.Text_URL_or_Filename(2).text(), "");
    EXPECT_EQ(d.LabelSample(2).backColor(), kWindowBackground);
    EXPECT_EQ(d.LabelSampleApt(2).foreColor(), kWindowText);
    ui().click(d.CommandCancel);
  }));
  EXPECT_EQ(section(kSection), before);
}

// Switching a row off greys its fields but leaves the end time box and the delete button usable.
// The second half then clicks through the bold and italic states and watches the sample follow.
TEST_F(GoogleICALTest, TheActiveBoxGreysTheRowAndTheFormatButtonsDriveTheSample) {
  open([&](FormGoogleICAL& d) {
    ui().click(d.CheckDoImportGoog(0));
    for (forms::TextBox* t : {&d.TextGoogCalName(0), &d.Text_URL_or_Filename(0), &d.Prefix(0)}) {
      EXPECT_FALSE(t->enabled());
      EXPECT_EQ(t->backColor(), 0xF4F4F4u);
    }
    EXPECT_FALSE(d.ColorFill(0).enabled());
    EXPECT_FALSE(d.LabelSampleApt(0).enabled());
    EXPECT_TRUE(d.ShowEndTime(0).enabled());
    EXPECT_TRUE(d.CommandDelete(0).enabled());
    ui().click(d.CheckDoImportGoog(0));
    EXPECT_EQ(d.Prefix(0).backColor(), kWindowBackground);
    EXPECT_TRUE(d.LabelBoldBack(0).enabled());

    std::vector<std::string> cycle;
    for (int i = 0; i < 3; ++i) {
      ui().click(d.LabelBoldBack(0));
      // Writes each state as its tag plus T if the time is bold and S if the subject is, so one
      // string checks the tag and the fonts together.
      cycle.push_back(d.LabelBoldBack(0).tag() + (d.LabelSampleTime(0).font().bold() ? "T" : "") +
                      (d.LabelSampleApt(0).font().bold() ? "S" : ""));
    }
    // A click goes from 0 to 2, from 2 to 1 and from 1 back to 0.
    EXPECT_EQ(cycle, (std::vector<std::string>{"2T", "1TS", "0"}));
    EXPECT_EQ(d.LabelBoldBack(0).picture(), d.ImageNotBold.picture());
    d.LabelBoldBack(0).setTag("Bold");  // an unknown state: a click turns it off
    ui().click(d.LabelBoldBack(0));
    EXPECT_EQ(d.LabelBoldBack(0).tag(), "0");
    // Only "False" and an empty tag count as off and turn to "True"; any other text turns to
    // "False".
    for (const auto& [from, to] : std::vector<std::pair<std::string, std::string>>{{"True", "False"}, {"False", "True"}, {"", "True"}, {"x", "False"}}) {
      d.Italic(0).setTag(from);
      ui().click(d.Italic(0));
      EXPECT_EQ(d.Italic(0).tag(), to) << from;
      EXPECT_EQ(d.LabelSampleApt(0).font().italic(), to == "True");
    }
    d.Prefix(0).setText("Gym");
    // Setting the prefix in code is followed by this click, after which the sample shows the new
    // prefix and no room.
    ui().click(d.IncludeLocation(0));
    EXPECT_EQ(d.LabelSampleApt(0).caption(), "Gym Meeting ");
    ui().click(d.CommandCancel);
  });
}

// Time format and font come from the common settings, the rest from the row. In languages 2 and 3
// the sample subject is translated, but when a prefix is set it reads "Meeting" while the location
// stays translated. The prefix is trimmed, so " Yo " gives "Yo Meeting Oficina 101".
TEST_F(GoogleICALTest, TheSampleFollowsTheCommonFormatAndTheLanguage) {
  const struct {
    int language;
    const char* timeFormat;
    bool endTime;
    const char* prefix;
    const char* time;
    const char* subject;
  } cases[] = {{1, "13:00", true, "", "13:00-14:00", "Meeting Room 101"},
               {1, "1:00pm", true, "", "1:00pm-2:00pm", "Meeting Room 101"},
               {1, "1:00pm", false, "", "1:00pm", "Meeting Room 101"},
               {2, "1p", true, "", "1p-2p", "Reunión Oficina 101"},
               {3, "1p", true, "", "1p-2p", "Reunião Escritório 101"},
               {2, "1p", true, " Yo ", "1p-2p", "Yo Meeting Oficina 101"},
               {4, "1p", true, "", "1p-2p", "Meeting Room 101"}};
  for (const auto& c : cases) {
    language(c.language);
    WriteSetting(kSettingsApp, "FormCommon", "ComboTimeFormatE", c.timeFormat);
    WriteSetting(kSettingsApp, "FormCommon", "ComboFontNameE", "Carlito");
    save("ShowEndTimeE", c.endTime ? "1" : "0");
    save("PrefixE", c.prefix);
    open([&](FormGoogleICAL& d) {
      EXPECT_EQ(d.LabelSampleTime(0).caption(), c.time) << c.timeFormat;
      EXPECT_EQ(d.LabelSampleApt(0).caption(), c.subject) << c.language;
      // The common font replaces Arial Narrow, which is shown when nothing is saved.
      EXPECT_EQ(d.LabelSampleApt(0).font().name(), "Carlito");
      ui().click(d.CommandCancel);
    });
  }
}

// "None" is stored in two ways: the fill as -1, the text colour by removing its key. A text colour
// of 255 is saved first, so that OK has a key to remove.
TEST_F(GoogleICALTest, ColourButtonsPickFromThePopupUnderThemAndOkStoresNoneAsTheReadersExpect) {
  save("Text_URL_or_FilenameE", "C:\\a.ics");
  save("ColorTextE", "255");
  EXPECT_TRUE(open([&](FormGoogleICAL& d) {
    d.move(3000, 2000, d.width(), d.height());
    // act is held by reference in the queued step; that works because the click below runs the
    // step before it returns.
    const auto inPopup = [&](forms::Control& button, const std::function<void(ColorPopup&)>& act) {
      ui().then([&] {
        auto* popup = dynamic_cast<ColorPopup*>(forms::Screen::activeForm());
        ASSERT_NE(popup, nullptr);
        act(*popup);
      });
      ui().click(button);
    };
    inPopup(d.ColorFill(0), [&](ColorPopup& p) {
      EXPECT_EQ(p.top(), d.top() + d.ColorFill(0).top() + 53 * 15);
      EXPECT_EQ(p.left(), d.left() + d.ColorFill(0).left() - p.width() / 2);
      ui().press(forms::vbKeyEscape);
    });
    // Escape leaves the tag empty, which differs from the -1 set by choosing "Default".
    EXPECT_EQ(d.ColorFill(0).tag(), "");
    EXPECT_EQ(d.LabelSample(0).backColor(), 0x99CCFFu);
    inPopup(d.ColorFill(0), [&](ColorPopup& p) { ui().click(p.Label1(0)); });  // "Default": none
    inPopup(d.ColorText(0), [&](ColorPopup& p) { ui().click(p.Label1(0)); });
    EXPECT_EQ(d.ColorFill(0).tag(), "-1");
    // No fill makes the sample transparent until the dialog is closed; when it is opened again the
    // stored -1 gives the window background.
    EXPECT_EQ(d.LabelSample(0).backStyle(), forms::vbTransparent);
    EXPECT_EQ(d.LabelSampleTime(0).foreColor(), kWindowText);
    EXPECT_EQ(d.LabelSampleApt(0).foreColor(), kWindowText);
    ui().click(d.CommandOK);
  }));
  EXPECT_EQ(section(kSection).at("ColorFillE"), "-1");
  EXPECT_EQ(section(kSection).count("ColorTextE"), 0u);
  open([&](FormGoogleICAL& d) {
    EXPECT_EQ(d.LabelSampleApt(0).foreColor(), 0u);  // black again
    EXPECT_EQ(d.LabelSample(0).backColor(), kWindowBackground);
    ui().click(d.CommandCancel);
  });
}

// Follows one address box through entering, pasting and leaving. Times are read before and after
// each click, so the number of steps and their length are checked along with the final widths.
TEST_F(GoogleICALTest, TheAddressBoxWidensOnTheClockSelectsAllAndNarrowsWhenLeft) {
  save("Text_URL_or_FilenameE", "https://example.org/team.ics");
  open([&](FormGoogleICAL& d) {
    forms::TextBox& box = d.Text_URL_or_Filename(0);
    EXPECT_DOUBLE_EQ(d.addressWideWidth(), 10695);
    const auto tick = vb::timeGetTime();
    ui().click(box);
    // The box grows from 2595 to 10695, that is 8100 in 20 steps of 405.
    EXPECT_EQ(vb::timeGetTime() - tick, 100u);  // 20 steps of 5 ms
    EXPECT_DOUBLE_EQ(box.width(), 10695);
    // The first click selects the whole address, so typing or pasting replaces it.
    EXPECT_EQ(box.selLength(), vb::Len(box.text()));
    EXPECT_TRUE(d.ImageP.visible());
    // The paste button sits inside the widened box, 15 from its right and top edges.
    EXPECT_DOUBLE_EQ(d.ImageP.left() + d.ImageP.width(), box.left() + box.width() - 15);
    EXPECT_DOUBLE_EQ(d.ImageP.top(), box.top() + 15);
    EXPECT_TRUE(d.LabelInstr.font().bold());
    // A later click places the caret.
    ui().advanceMs(300);
    box.setSelStart(3);
    ui().click(box);
    EXPECT_EQ(box.selLength(), 0);
    // Leaving for the paste button keeps it wide; the paste replaces the whole address.
    win::input().setClipboardText("webcal://example.org/other.ics\r\nsecond line");
    ui().click(d.ImageP);
    EXPECT_EQ(box.text(), "webcal://example.org/other.ics");
    EXPECT_DOUBLE_EQ(box.width(), 10695);
    EXPECT_TRUE(d.ImageP.visible());
    const auto before = vb::timeGetTime();
    ui().click(d.TextGoogCalName(0));
    EXPECT_EQ(vb::timeGetTime() - before, 60u);  // 20 steps of 3 ms
    EXPECT_DOUBLE_EQ(box.width(), 2595);
    EXPECT_FALSE(d.ImageP.visible());
    EXPECT_FALSE(d.LabelInstr.font().bold());
    // Megabytes on the clipboard are no address: refused, the box keeps its text.
    win::input().setClipboardText(std::string(5000, 'a'));
    ui().answerMsgBox(forms::vbOK, "more text than an ICAL address can be");
    ui().click(box);
    ui().click(d.ImageP);
    EXPECT_EQ(box.text(), "webcal://example.org/other.ics");
    ui().click(d.TextGoogCalName(0));
    // A picture on the clipboard pastes nothing.
    ui().click(box);
    // Cleared first, or the 5000 letters would still be on the clipboard beside the picture.
    win::input().clearClipboard();
    win::input().setClipboardPicture(win::Picture{1, 1, {0xFF000000u}});
    ui().click(d.ImageP);
    EXPECT_EQ(box.text(), "");
    ui().click(d.CommandCancel);
  });
}

// The hint needs both a matching domain and "public" as a whole part of the path: "private-public"
// does not count, nor does the public path on another domain. The domain can be set, as the second
// half shows.
TEST_F(GoogleICALTest, LeavingTheAddressBoxHintsAtPublicAddressesAndTakesHostPathsAsWindowsPaths) {
  const struct {
    const char* address;
    bool hint;
  } cases[] = {{"https://calendar.google.com/calendar/ical/me/public/basic.ics", true},
               {"https://calendar.google.com/calendar/ical/me/private-public/basic.ics", false},
               {"https://example.org/public/basic.ics", false}};
  for (const auto& c : cases) {
    open([&](FormGoogleICAL& d) {
      // Message boxes add up over the rounds, so the count is taken here and compared afterwards.
      const auto shown = ui().messageBoxes().size();
      if (c.hint) ui().answerMsgBox(forms::vbOK, "Seems you entered a PUBLIC ical address.");
      typeAddress(d, 0, c.address);
      EXPECT_EQ(ui().messageBoxes().size(), shown + (c.hint ? 1 : 0)) << c.address;
      ui().click(d.CommandCancel);
    });
  }
  WriteSetting(kSettingsApp, "Dayloom", "ICalPublicHintDomain", "example.org");
  open([&](FormGoogleICAL& d) {
    ui().answerMsgBox(forms::vbOK, "PUBLIC");
    typeAddress(d, 0, "https://example.org/public/basic.ics");
    // A path as the host system writes it, inside the folder that stands for drive C, so it comes
    // back as a C: path.
    const std::filesystem::path file = win::windowsToHost("C:\\Users") / "team.ics";
    typeAddress(d, 0, file.string());
    EXPECT_EQ(d.Text_URL_or_Filename(0).text(), "C:\\Users\\team.ics");
    typeAddress(d, 0, "/srv/feeds/../feeds/x.ics");
    // Paths outside drive C are given under Z:, and the ".." is resolved: /srv/feeds/../feeds
    // becomes \srv\feeds.
    EXPECT_EQ(d.Text_URL_or_Filename(0).text(), "Z:\\srv\\feeds\\x.ics");
    ui().click(d.CommandCancel);
  });
}

// A switched-off row may hold an address of the wrong kind, but not a blank one: ftp is accepted
// when off and refused when on, while three spaces are refused even when off. The scheme is
// compared without regard to case.
TEST_F(GoogleICALTest, OkRefusesBadRowsWithoutWritingAndAcceptsEveryKindOfAddress) {
  const struct {
    std::string address;
    bool active;
    const char* refusal;  // nullptr: accepted
  } cases[] = {{"https://example.org/a.ics", true, nullptr},
               {"HTTP://Example.org/A.ics", true, nullptr},
               {"webcal://example.org/a.ics", true, nullptr},
               {"webcals://example.org/a.ics", true, nullptr},
               {"C:\\feeds\\a.ics", true, nullptr},
               {"\\\\server\\share\\a.ics", true, nullptr},
               {"ftp://example.org/a.ics", false, nullptr},
               {"ftp://example.org/a.ics", true, "is not a valid."},
               {"a.ics", true, "is not a valid."},
               {"   ", false, "is required"},
               {"https://example.org/a\tb.ics", true, "too long or holds characters"},
               {"https://example.org/" + std::string(1 << 20, 'a'), true, "too long or holds characters"}};
  for (const auto& c : cases) {
    EXPECT_EQ(open([&](FormGoogleICAL& d) {
                // Set without leaving the box, so OK meets the address exactly as it stands in the
                // table.
                d.Text_URL_or_Filename(0).setText(c.address);
                if (!c.active) ui().click(d.CheckDoImportGoog(0));
                if (c.refusal) ui().answerMsgBox(forms::vbOK, c.refusal);
                ui().click(d.CommandOK);
                if (c.refusal) {
                  EXPECT_TRUE(d.visible());
                  ui().click(d.CommandCancel);
                }
              }),
              c.refusal == nullptr)
        << c.address.substr(0, 40);
    const auto stored = section(kSection);
    if (c.refusal) EXPECT_TRUE(stored.empty()) << c.address.substr(0, 40);
    else EXPECT_EQ(stored.at("Text_URL_or_FilenameE"), c.address);  // as typed, case and all
    // After a refusal there is no section to delete, and DeleteSetting then raises an error, which
    // resumeNext passes over.
    vb::resumeNext([] { DeleteSetting(kSettingsApp, kSection); });
  }
  // Names: unique without regard to case; empty names never clash.
  open([&](FormGoogleICAL& d) {
    ui().click(d.CommandAddGoogleCalendar);
    ui().click(d.CommandAddGoogleCalendar);
    // All three rows get a good address, so the clash of names is the only reason left to refuse.
    for (int r = 0; r < 3; ++r) d.Text_URL_or_Filename(r).setText("C:\\" + std::to_string(r) + ".ics");
    d.TextGoogCalName(0).setText("Work");
    d.TextGoogCalName(2).setText("WORK");
    ui().answerMsgBox(forms::vbOK, "Duplicate Calendar Names entered ('WORK').");
    ui().click(d.CommandOK);
    EXPECT_TRUE(section(kSection).empty());
    ui().click(d.CommandCancel);
  });
}

// Runs with Word as the host. An Excel row is planted first to show that Word neither displays it
// nor changes it.
TEST_F(GoogleICALTest, NamesAreCleanedWhenLeftAndWordKeepsItsOwnRows) {
  save("Text_URL_or_FilenameE", "C:\\excel.ics");
  EXPECT_TRUE(open(vb::Variant(), [&](FormGoogleICAL& d) {
    EXPECT_FALSE(d.isExcel);
    EXPECT_EQ(d.Text_URL_or_Filename(0).text(), "");
    ui().click(d.TextGoogCalName(0));
    d.TextGoogCalName(0).setText(" Año-#1  x ");
    ui().click(d.Prefix(0));
    // The letter outside plain ASCII, the hyphen and the # are dropped, the double space becomes
    // one and the ends are trimmed.
    EXPECT_EQ(d.TextGoogCalName(0).text(), "Ao1 x");
    d.Text_URL_or_Filename(0).setText("C:\\word.ics");
    ui().click(d.CommandOK);
  }));
  const auto stored = section(kSection);
  EXPECT_EQ(stored.at("Text_URL_or_FilenameE"), "C:\\excel.ics");
  EXPECT_EQ(stored.at("Text_URL_or_FilenameW"), "C:\\word.ics");
  EXPECT_EQ(stored.at("TextGoogCalNameW"), "Ao1 x");
  // The planted Excel key is the only one allowed without a W.
  for (const auto& [k, v] : stored) EXPECT_TRUE(k == "Text_URL_or_FilenameE" || k.find('W') != std::string::npos) << k;
}

// One value is refused halfway through the saving, and the section must still equal the state
// before. The failure is logged, but the address may carry a private key in its path, so neither
// the log nor a message box may quote it.
TEST_F(GoogleICALTest, AFailedSaveKeepsTheDialogOpenAndTheStoreAsItWasAndNamesNoAddress) {
  save("Text_URL_or_FilenameE", "https://example.org/private-77/basic.ics");
  const auto before = section(kSection);
  // Makes the write of this one key fail; the others would succeed, which is what could leave a
  // half-written section.
  refuseValue("PrefixE");
  EXPECT_FALSE(open([&](FormGoogleICAL& d) {
    d.Prefix(0).setText("New");
    ui().answerMsgBox(forms::vbOK, "could not be saved");
    ui().click(d.CommandOK);
    EXPECT_TRUE(d.visible());
    EXPECT_FALSE(d.OKClicked);
    ui().click(d.CommandCancel);
  }));
  EXPECT_EQ(section(kSection), before);
  std::ifstream log(win::windowsToHost(LogFilePath()));
  const std::string text((std::istreambuf_iterator<char>(log)), std::istreambuf_iterator<char>());
  EXPECT_NE(text.find("settings not saved"), std::string::npos);
  // "private-77" occurs only in the saved address, so finding it in the log would mean the address
  // was written there.
  EXPECT_EQ(text.find("private-77"), std::string::npos);
  for (const auto& box : ui().messageBoxes()) EXPECT_EQ(box.prompt.find("private-77"), std::string::npos);
}

// A failure while checking (here the box that should refuse cannot be shown) is never taken for an
// accepted OK: the dialog stays open and nothing is written.
TEST_F(GoogleICALTest, AnUnexpectedFailureWhileCheckingKeepsTheDialogOpen) {
  EXPECT_FALSE(open([&](FormGoogleICAL& d) {
    const auto previous = SetMessageBoxFunction([](const std::string&, int, const std::string&, const std::string&, int) -> int {
      throw vb::Error(vb::err::OutOfMemory);
    });
    ui().click(d.CommandOK);
    SetMessageBoxFunction(previous);
    EXPECT_TRUE(d.visible());
    EXPECT_FALSE(d.OKClicked);
    ui().click(d.CommandCancel);
  }));
  EXPECT_TRUE(section(kSection).empty());
  std::ifstream log(win::windowsToHost(LogFilePath()));
  const std::string text((std::istreambuf_iterator<char>(log)), std::istreambuf_iterator<char>());
  EXPECT_NE(text.find("googical CommandOK"), std::string::npos);
}

// At 299 ms the timer is still waiting; at 300 it fires, brings the window to the front and
// switches itself off.
TEST_F(GoogleICALTest, TheTimerRaisesTheWindowOnceAfter300Ms) {
  open([&](FormGoogleICAL& d) {
    EXPECT_TRUE(d.Timer1.enabled());
    ui().advanceMs(299);
    EXPECT_TRUE(d.Timer1.enabled());
    ui().advanceMs(1);
    EXPECT_FALSE(d.Timer1.enabled());
    EXPECT_EQ(win::GetForegroundWindow(), d.hWnd());
    ui().click(d.CommandCancel);
  });
}

// What OK stores is what the gatherer reads: prefix, end time (column 8), name (9), bold (11),
// location and description as chosen; an unchanged OK changes nothing it reads.
TEST_F(GoogleICALTest, TheGathererReadsTheRowsAsChosenAndAnUnchangedOkKeepsItsTable) {
  // Both rows read this same file, so any difference between their entries in the table comes from
  // the rows' options.
  const std::filesystem::path ics = prefix_.root() / "team.ics";
  std::ofstream(ics) << "BEGIN:VCALENDAR\r\nVERSION:2.0\r\nBEGIN:VEVENT\r\nUID:one@example.org\r\n"
                        "DTSTART:20150320T100000\r\nDTEND:20150320T110000\r\nSUMMARY:Review\r\nLOCATION:Room 5\r\n"
                        "DESCRIPTION:Bring slides\r\nEND:VEVENT\r\nEND:VCALENDAR\r\n";
  EXPECT_TRUE(open([&](FormGoogleICAL& d) {
    typeAddress(d, 0, ics.string());
    d.TextGoogCalName(0).setText("Team");
    d.Prefix(0).setText("TM");
    ui().click(d.ShowEndTime(0));
    ui().click(d.LabelBoldBack(0));  // the time bold
    ui().click(d.CommandAddGoogleCalendar);
    typeAddress(d, 1, ics.string());
    d.TextGoogCalName(1).setText("Other");
    ui().click(d.IncludeLocation(1));
    ui().click(d.CheckImportLongDesc(1));
    ui().click(d.CommandOK);
  }));
  // Typed as a host path, stored as a Windows path.
  EXPECT_EQ(section(kSection).at("Text_URL_or_FilenameE"), win::hostToWindows(ics));
  const auto gather = [] {
    bool google = true, import = false, outlook = false, notes = false, forExcel = true, batch = false, split = false;
    // All of March 2015, which takes in the one event on the 20th.
    vb::Date from = vb::DateSerial(2015, 3, 1), to = vb::DateSerial(2015, 3, 31);
    vb::Variant app;
    return Get_Google_Or_Outlook().Get_Apts(AptsCallerKey(), from, to, google, import, outlook, notes, forExcel, batch, from, to,
                                            split, app);
  };
  const vb::Variant table = gather();
  ASSERT_TRUE(table.isArray());
  ASSERT_EQ(table.array().UBound(1), 2);
  // Grouped by column 4, the source's number counted from 1, so the check does not depend on the
  // order of the table's rows.
  std::map<long, std::vector<std::string>> bySource;
  for (long r = 1; r <= 2; ++r)
    for (long c : {2, 3, 6, 8, 9, 11}) bySource[vb::CLng(table.array()(r, 4))].push_back(vb::CStr(table.array()(r, c)));
  // Row 0 has a prefix, no end time and a bold time; row 1 has neither location nor description,
  // so those two columns are empty.
  EXPECT_EQ(bySource[1], (std::vector<std::string>{"TM Review", "Room 5", "Bring slides", "False", "Team", "True"}));
  EXPECT_EQ(bySource[2], (std::vector<std::string>{"Review", "", "", "True", "Other", "False"}));

  const auto stored = section(kSection);
  EXPECT_TRUE(open([&](FormGoogleICAL& d) {
    EXPECT_EQ(d.rowCount(), 2);
    ui().click(d.CommandOK);
  }));
  EXPECT_EQ(section(kSection), stored);
  const vb::Variant again = gather();
  ASSERT_TRUE(again.isArray());
  // All 13 columns are compared, including those the first check left out.
  for (long r = 1; r <= 2; ++r)
    for (long c = 1; c <= 13; ++c) EXPECT_EQ(vb::CStr(again.array()(r, c)), vb::CStr(table.array()(r, c))) << r << "," << c;
}

TEST_F(GoogleICALTest, ThePitchFollowsTheScreen) {
  // This screen replaces the fixture's for the test, so the step is queued and the clicks are made
  // on it; open would queue on the other one.
  forms::ScopedHeadless screen(120);
  screen->then([&] {
    auto* d = dynamic_cast<FormGoogleICAL*>(forms::Screen::activeForm());
    ASSERT_NE(d, nullptr);
    EXPECT_DOUBLE_EQ(d->rowPitch(), 543);
    const double height = d->height();
    screen->click(d->CommandAddGoogleCalendar);
    // The window must grow by the pitch of this screen, not by 540.
    EXPECT_DOUBLE_EQ(d->height(), height + 543);
    EXPECT_DOUBLE_EQ(d->ShapeRow(1).top(), d->ShapeRow(0).top() + 543);
    forms::testing::expectMatchesGolden(screen->screenshot(*d), "ical_120dpi_en");
    screen->click(d->CommandCancel);
  });
  vb::Variant app = excelHost();
  EXPECT_FALSE(Get_Google_Or_Outlook().showGoogleSetup(app));
}

TEST_F(GoogleICALTest, Pictures) {
  // Three rows that differ in look: bold time, switched off, and italic red text without an end
  // time.
  const auto threeRows = [] {
    save("Text_URL_or_FilenameE", "https://calendar.example.org/ical/team/private-1234/basic.ics");
    save("TextGoogCalNameE", "Team");
    save("PrefixE", "TM");
    save("LabelBoldBackE", "2");
    save("Text_URL_or_FilenameE1", "C:\\Users\\me\\school.ics");
    save("TextGoogCalNameE1", "School");
    save("CheckDoImportGoogE1", "0");
    save("Text_URL_or_FilenameE2", "webcal://example.org/holidays.ics");
    save("ItalicE2", "1");
    save("ColorTextE2", "255");
    save("ShowEndTimeE2", "0");
  };
  for (int language : {1, 2, 3}) {
    DialogsTest::language(language);
    // Removes the three rows of the language before, so that the first picture shows the dialog
    // with nothing saved.
    vb::resumeNext([] { DeleteSetting(kSettingsApp, kSection); });
    open([&](FormGoogleICAL& d) {
      forms::testing::expectMatchesGolden(ui().screenshot(d), std::string("ical_empty_") + languageName(language));
      ui().click(d.CommandCancel);
    });
    threeRows();
    open([&](FormGoogleICAL& d) {
      forms::testing::expectMatchesGolden(ui().screenshot(d), std::string("ical_three_") + languageName(language));
      ui().click(d.CommandCancel);
    });
  }
  DialogsTest::language(4);  // French keeps the English texts
  open([&](FormGoogleICAL& d) {
    // Compared with the English picture made in the loop; the three rows are still stored from its
    // last round.
    forms::testing::expectMatchesGolden(ui().screenshot(d), "ical_three_en");
    ui().click(d.CommandCancel);
  });
  DialogsTest::language(1);
  open([&](FormGoogleICAL& d) {
    // Three rows are there already, so seven more make ten.
    for (int i = 3; i < 10; ++i) ui().click(d.CommandAddGoogleCalendar);
    forms::testing::expectMatchesGolden(ui().screenshot(d), "ical_ten_en");
    ui().click(d.Text_URL_or_Filename(0));
    forms::testing::expectMatchesGolden(ui().screenshot(d), "ical_wide_en");
    // The row waiting for the answer to the delete question is yellow.
    const auto previous = SetMessageBoxFunction([&](const std::string&, int, const std::string&, const std::string&, int) {
      forms::testing::expectMatchesGolden(ui().screenshot(d), "ical_delete_en");
      return forms::vbCancel;
    });
    ui().click(d.CommandDelete(1));
    SetMessageBoxFunction(previous);
    ui().click(d.CommandCancel);
  });
}

}  // namespace
}  // namespace dayloom::testing
