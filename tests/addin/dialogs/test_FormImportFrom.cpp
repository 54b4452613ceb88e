// The import set-up dialog: first use, loading, the checks of the range boxes, OK in file and range
// mode, the hand-over file and what the import reads back from it, the range picker, the boxes'
// placeholders in three languages, the format buttons and the preview, and pictures.
#include "DialogsFixture.h"

#include "../../support/Pictures.h"
#include "addin/appointments/ClassRead_file_to_Array.h"
#include "addin/appointments/Get_Google_Or_Outlook.h"
#include "addin/appointments/ImportFileRange.h"
#include "addin/dialogs/ColorPopup.h"
#include "addin/dialogs/FormImportFrom.h"
#include "addin/dialogs/SetupDialogFactory.h"
#include "addin/shared/GoodAnyProject_Paths.h"
#include "addin/shared/Translation.h"
#include "platform/excel/CellFormat.h"
#include "platform/excel/Formatting.h"
#include "platform/excel/Workbook.h"
#include "platform/excel/Worksheet.h"
#include "platform/forms/Backend.h"
#include "platform/forms/Constants.h"
#include "platform/forms/Runtime.h"
#include "platform/vb/Convert.h"
#include "platform/win/Environment.h"
#include "platform/win/Files.h"
#include "platform/win/Paths.h"
#include "platform/win/ProcessRecorder.h"
#include "tools/install/Install.h"

#include <fstream>
#include <sstream>

namespace dayloom::testing {
namespace {

// The settings section that the tests seed through store and read back through section.
constexpr const char* kSection = "FormImportFrom";
namespace fs = std::filesystem;

// Reads in binary so that the byte order mark and the CR LF line ends arrive unchanged, which the
// checks on the hand-over file depend on. A file that cannot be opened gives an empty string, so a
// missing file shows up as a failed comparison.
std::string readHost(const fs::path& p) {
  std::ifstream in(p, std::ios::binary);
  std::stringstream s;
  s << in.rdbuf();
  return s.str();
}

// Runs the real dialog against the recorded user interface. A test seeds the settings and perhaps
// a workbook, open queues the steps and shows the dialog, and the test then looks at the saved
// section, the hand-over file and the collected prompts.
class ImportDialogTest : public DialogsTest {
 protected:
  void SetUp() override {
    install::installToolbarPictures(DAYLOOM_PICTURES_FOLDER, win::windowsToHost(win::programFolder()));
    registerSetupDialogs();
    // The replacement records the prompt and returns 1, the value of the OK button, so no message
    // waits for an answer. It captures this fixture, so TearDown has to put the previous function
    // back before the fixture is gone.
    previousBox_ = SetMessageBoxFunction([this](const std::string& prompt, int, const std::string&, const std::string&, int) {
      prompts_.push_back(prompt);
      return 1;
    });
  }
  void TearDown() override {
    // Put back first, so that nothing the base class does while closing down can still add to
    // prompts_.
    SetMessageBoxFunction(previousBox_);
    DialogsTest::TearDown();
  }
  // A workbook whose sheet "My Plan" holds three appointments in rows 2 to 4.
  excel::Worksheet addPlan() {
    // A new workbook becomes the active one, and the dialog resolves its ranges there. Tests that
    // need the state without a workbook simply don't call this. The sheet is returned so that a
    // test can delete it later.
    excel::Worksheet sheet = excel_.Workbooks().Add().ActiveSheet();
    sheet.setName("My Plan");
    const auto put = [&](const char* cell, const vb::Variant& v) { sheet.Range(cell).setValue(v); };
    // The three subjects are the hard cases for a comma-separated file: a comma with an accented
    // letter, double quotes, and a line break in Cyrillic text.
    put("A2", vb::Variant("Reuni\xc3\xb3n, team"));
    put("A3", vb::Variant("Say \"hi\""));
    put("A4", vb::Variant("\xd0\x92\xd1\x81\xd1\x82\xd1\x80\xd0\xb5\xd1\x87\xd0\xb0\nsecond line"));
    put("B2", vb::Variant::date(vb::DateSerial(2027, 3, 1)));
    // This date carries a time of its own, 14:30, while C3 says 13:00. The pair shows which one
    // the import uses: the start column wins, and the second appointment begins at 13:00.
    put("B3", vb::Variant::date(vb::DateSerial(2027, 3, 2) + vb::TimeSerial(14, 30, 0)));
    put("B4", vb::Variant::date(vb::DateSerial(2027, 3, 3)));
    put("C2", vb::Variant::date(vb::TimeSerial(9, 15, 0)));
    put("C3", vb::Variant::date(vb::TimeSerial(13, 0, 0)));
    put("G2", vb::Variant("Room 1"));
    // An error value, which the hand-over must write as an empty field and not as text.
    put("G3", vb::Variant::error(2007));
    put("G4", vb::Variant(42.5));
    // Back colours two columns wide: row r's own word and colour are in column H.
    put("H2", vb::Variant("match"));
    // The word "match" asks for the cell's own fill, here 0x00FF00, which is 65280 in the file. H3
    // has the word in other case and with spaces but no fill, giving -4142, and H4 holds the
    // colour number itself.
    sheet.Range("H2").Interior().setColor(0x00FF00);
    put("H3", vb::Variant(" MATCH "));
    put("H4", vb::Variant(255));
    // A decoy in the second column of the back colour range: if the import looked here, the first
    // row would get 255 and not 65280.
    sheet.Range("I2").Interior().setColor(0x0000FF);
    put("J2", vb::Variant("Match"));
    // For the text colour, "Match" takes the font colour of the cell: 0xFF0000 is 16711680 in the
    // file.
    sheet.Range("J2").Font().setColor(0xFF0000);
    return sheet;
  }
  // Opens the dialog as the gatherer does and runs act inside it; more adds the script's later steps.
  bool open(const std::function<void(FormImportFrom&)>& act, const std::function<void()>& more = {}) {
    // The steps are queued before the dialog is shown, because the call at the end returns only
    // when the dialog has closed. A failed ASSERT in here leaves this step, not the test.
    ui().then([&] {
      auto* form = dynamic_cast<FormImportFrom*>(forms::Screen::activeForm());
      ASSERT_NE(form, nullptr);
      act(*form);
    });
    // Runs before the dialog is shown as well, so what it queues comes after act, in order. It is
    // the place for answers to boxes that a click inside act opens.
    if (more) more();
    vb::Variant app = excelHost();
    // True after an accepted OK, false after Cancel or the close box, which is what the tests
    // expect of open.
    return Get_Google_Or_Outlook().showImportFromRangeSetup(app);
  }
  // Seeds one stored value; it has to be called before open, as the dialog loads its settings
  // while it starts.
  static void store(const std::string& key, const std::string& value) { WriteSetting(kSettingsApp, kSection, key, value); }
  // Messages shown so far, by prompt (each answered OK).
  const std::vector<std::string>& prompts() const { return prompts_; }
  std::vector<std::string> prompts_;
  MessageBoxFunction previousBox_;
  static fs::path handOver() { return win::windowsToHost(TempImportCsvPath()); }
  // Fills the boxes from the first one on, in the column order of the hand-over file: 0 is the
  // subject, 1 the start date, 6 the location, 7 and 8 the colours. Boxes past the end of the list
  // keep their text; a list longer than the nine boxes would run past the end.
  static void setRanges(FormImportFrom& d, const std::vector<std::string>& texts) {
    for (std::size_t k = 0; k < texts.size(); ++k) d.rangeBoxes[k]->setText(texts[k]);
  }
};

TEST_F(ImportDialogTest, FirstUseShowsTheDefaultsAndOkInFileModeNeedsAFullPathToAFile) {
  addPlan();
  const std::string file = "C:\\Users\\Public\\appts.csv";
  // A folder whose name ends like a data file, so that a check of the name or of mere existence
  // would let it through. The call also creates the parent folder that the real file needs.
  std::filesystem::create_directories(win::windowsToHost("C:\\Users\\Public\\folder.csv"));
  { std::ofstream(win::windowsToHost(file)) << "Subject,Start Date\r\n"; }
  EXPECT_TRUE(open([&](FormImportFrom& d) {
    EXPECT_EQ(d.caption(), "Import from File or Range");
    EXPECT_TRUE(d.OptionFromFile.value());
    EXPECT_FALSE(d.OptionFromRange.value());
    EXPECT_TRUE(d.FrameFromFile.visible());
    EXPECT_FALSE(d.Frame_fromRange.visible());
    EXPECT_EQ(d.CheckShowEndTime.value(), forms::vbChecked);
    EXPECT_EQ(d.Text_ImportFileName.text(), "");
    EXPECT_EQ(d.ColorFillGL1.tag(), "15853019");
    EXPECT_EQ(d.ColorFillGL1.backColor(), 15853019u);
    // The tag -1 stands for no colour, so there is no swatch to show.
    EXPECT_EQ(d.ColorTextGL1.tag(), "-1");
    EXPECT_FALSE(d.ColorTextGL1.visible());
    EXPECT_EQ(d.LabelBoldBack.tag(), "0");
    EXPECT_EQ(d.Italic.tag(), "False");
    EXPECT_EQ(d.TextRange_Subject.text(), "Required");
    EXPECT_EQ(d.TextRange_Location.text(), "Optional");
    EXPECT_FALSE(d.LabelNoWorkbook.visible());
    // A bare name, a relative path, a folder and a missing file are all refused, nothing stored.
    for (const char* bad : {"appts.csv", "Public\\appts.csv", "C:\\Users\\Public\\folder.csv", "C:\\Users\\Public\\none.csv"}) {
      d.Text_ImportFileName.setText(bad);
      ui().click(d.CommandOK);
      EXPECT_TRUE(d.visible()) << bad;
    }
    // A refused OK must not save part of the dialog, so the section is still empty after four
    // attempts.
    EXPECT_TRUE(section(kSection).empty());
    d.Text_ImportFileName.setText(file);
    ui().click(d.CommandOK);
  }));
  // One message for each of the four refused names, and none for the good path.
  EXPECT_EQ(prompts().size(), 4u);
  EXPECT_EQ(prompts().front().rfind("The file entered does not exist.", 0), 0u);
  auto saved = section(kSection);
  EXPECT_EQ(saved["Text_ImportFileName"], file);
  EXPECT_EQ(saved["OptionFromFile"], "True");
  EXPECT_EQ(saved["OptionFromRange"], "False");
  // The range boxes are saved in file mode too, with their placeholders.
  EXPECT_EQ(saved["TextRange_Subject"], "Required");
  EXPECT_EQ(saved["TextRange_TextColor"], "Optional");
  EXPECT_EQ(saved["CheckShowEndTime"], "True");
  EXPECT_EQ(saved["ColorFillGL1"], "15853019");
  // The time of saving belongs to range mode. It is asked for with count because reading a missing
  // key with [] would add it.
  EXPECT_EQ(saved.count("DataSavedTime"), 0u);
  EXPECT_FALSE(fs::exists(handOver()));
}

TEST_F(ImportDialogTest, WithoutAWorkbookRangesAreGreyedRefusedAndTheirStoredKeysKept) {
  // The stored choice is the range source, yet without a workbook the dialog must open on the file
  // source.
  store("OptionFromFile", "False");
  store("TextRange_Subject", "'My Plan'!$A$2:$A$4");
  const std::string file = "C:\\Users\\Public\\appts.csv";
  fs::create_directories(win::windowsToHost("C:\\Users\\Public"));
  { std::ofstream(win::windowsToHost(file)) << "x"; }
  EXPECT_TRUE(open([&](FormImportFrom& d) {
    EXPECT_TRUE(d.LabelNoWorkbook.visible());
    EXPECT_EQ(d.LabelNoWorkbook.caption(), "[No Workbook Active]");
    EXPECT_EQ(d.LabelNoWorkbook.foreColor(), 0x8000000Du);
    EXPECT_FALSE(d.Frame_fromRange.enabled());
    EXPECT_EQ(d.TextRange_Date.foreColor(), 0x80000011u);
    EXPECT_EQ(d.TextRange_Subject.text(), "Required");  // not loaded
    EXPECT_TRUE(d.OptionFromFile.value());
    // The range option can still be chosen here, so the refusal has to come from OK. The dialog
    // stays open, and the same session then finishes in file mode.
    ui().click(d.OptionFromRange);
    ui().click(d.CommandOK);
    EXPECT_EQ(prompts().back(), "There is no active workbook.");
    ui().click(d.OptionFromFile);
    d.Text_ImportFileName.setText(file);
    ui().click(d.CommandOK);
  }));
  // The subject box showed "Required" when OK saved the dialog. Writing that back would have lost
  // the user's range, so the stored text has to survive.
  EXPECT_EQ(section(kSection)["TextRange_Subject"], "'My Plan'!$A$2:$A$4");
}

TEST_F(ImportDialogTest, LoadingResetsEveryBoxWhenSubjectOrDateNoLongerResolves) {
  excel::Worksheet plan = addPlan();
  store("OptionFromFile", "True");
  store("TextRange_Subject", "'My Plan'!$A$2:$A$4");
  store("TextRange_Date", "'My Plan'!$B$2:$B$4");
  store("TextRange_Location", "");
  // Column F is empty on the sheet. The reference still resolves, and that is what loading asks,
  // not whether the cells hold anything.
  store("TextRange_Description", "'My Plan'!$F$2:$F$4");
  // Loads as stored while the sheet is there; an empty optional box shows "Optional"; filling the
  // boxes while loading is no choice of the range source.
  EXPECT_FALSE(open([&](FormImportFrom& d) {
    EXPECT_TRUE(d.OptionFromFile.value());
    EXPECT_EQ(d.TextRange_Subject.text(), "'My Plan'!$A$2:$A$4");
    EXPECT_EQ(d.TextRange_Location.text(), "Optional");
    EXPECT_EQ(d.TextRange_Description.text(), "'My Plan'!$F$2:$F$4");
    EXPECT_EQ(d.TextRange_Subject.foreColor(), 0x80000008u);
    ui().click(d.CommandCancel);
  }));
  // A workbook must keep at least one sheet, so another is added before the plan is deleted. From
  // then on the stored references point at a sheet that is gone.
  excel_.ActiveWorkbook().Worksheets().Add();
  plan.Delete();
  store("OptionFromFile", "not a truth value");  // counts as False: the range source
  EXPECT_FALSE(open([&](FormImportFrom& d) {
    EXPECT_EQ(d.TextRange_Subject.text(), "Required");
    EXPECT_EQ(d.TextRange_Date.text(), "Required");
    EXPECT_EQ(d.TextRange_Description.text(), "Optional");
    EXPECT_TRUE(d.OptionFromRange.value());
    ui().closeBox(d);
  }));
  // Cancel and the close box write nothing.
  EXPECT_EQ(section(kSection)["TextRange_Date"], "'My Plan'!$B$2:$B$4");
  EXPECT_EQ(section(kSection)["OptionFromFile"], "not a truth value");
}

// The row count is an output with three outcomes: a real range sets it, a refused text sets it to
// 0, and an accepted empty box leaves it alone. The last lets optional boxes drop out of the
// comparison of row counts.
TEST_F(ImportDialogTest, CheckRangeTextTellsRangesFromEverythingElse) {
  addPlan();
  FormImportFrom d;
  d.Initialize(excelHost());
  // Placeholders count in more than one language whatever the current one is, but with their exact
  // case, so "optional" is refused. A2:A11 gives 11 - 2 + 1 = 10 rows, and a whole column gives
  // the sheet's 1048576. A reference of two areas is refused even though each area is valid.
  const struct {
    const char* text;
    bool allowEmpty;
    bool valid;
    long rows;  // 99: left as it was
  } cases[] = {
      {"Optional", true, true, 99},   {"Opcional", true, true, 99},  {"  ", true, true, 99},
      {"optional", true, false, 0},   {"Required", false, false, 0}, {"Requerido", false, false, 0},
      {"A2:A11", false, true, 10},    {"'My Plan'!$B$2:$B$4", false, true, 3},
      {"Gone!A1:A3", false, false, 0}, {"A2:A4,C2:C4", false, false, 0}, {"A:A", false, true, 1048576},
      {"not a range", false, false, 0}, {"", false, false, 0},
  };
  for (const auto& c : cases) {
    // Set afresh for each case, so that 99 afterwards proves the call did not touch it.
    long rows = 99;
    EXPECT_EQ(d.checkRangeText(c.text, c.allowEmpty, rows), c.valid) << c.text;
    EXPECT_EQ(rows, c.rows) << c.text;
  }
  d.unload();
}

TEST_F(ImportDialogTest, ValidateRangesHighlightsTheFirstBadBoxAndComparesRowCounts) {
  addPlan();
  // C2:C9 has 8 rows against the 10 of A2:A11. That is a fault between boxes, so none is
  // highlighted. In the last case G2:G11 has 10 rows again, which must not hide the mismatch
  // before it.
  const struct {
    std::vector<std::string> boxes;
    int highlighted;  // -1: none
    const char* message;
  } cases[] = {
      {{"Required", "B2:B11"}, 0, "Invalid Range found."},
      {{"", "B2:B11"}, 0, "Invalid Range found."},
      {{"A2:A11", "B2:B11", "Optional", "Optional", "Optional", "Optional", "Room 12"}, 6, "Invalid Range found."},
      {{"A2:A11", "B2:B11", "Optional", "Optional", "Optional", "Optional", "C2:C9"}, -1,
       "All ranges must have the same number of rows!"},
      {{"A2:A11", "B2:B11", "Optional", "Optional", "Optional", "Optional", "C2:C9", "G2:G11"}, -1,
       "All ranges must have the same number of rows!"},
  };
  for (const auto& c : cases) {
    // A new dialog for each case, so no highlight or text is left over from the one before.
    FormImportFrom d;
    d.Initialize(excelHost());
    setRanges(d, c.boxes);
    const std::size_t before = prompts().size();
    EXPECT_FALSE(d.validateRanges());
    ASSERT_EQ(prompts().size(), before + 1);
    EXPECT_EQ(prompts().back(), c.message);
    // Looks at all nine boxes, so a highlight on a second box fails as well; with -1 no box may
    // have it.
    for (int k = 0; k < 9; ++k)
      EXPECT_EQ(d.rangeBoxes[k]->backColor() == kInvalidRangeColor, k == c.highlighted) << c.boxes[0] << " box " << k;
    // Typing into the box takes the highlight away.
    if (c.highlighted >= 0) {
      d.rangeBoxes[c.highlighted]->setText("A2:A11");
      EXPECT_EQ(d.rangeBoxes[c.highlighted]->backColor(), 0x80000005u);
    }
    d.unload();
  }
}

// Follows the same three rows through each stage: cells to file, file to table, table to
// appointments. A fault thus shows at the stage where it arises.
TEST_F(ImportDialogTest, OkInRangeModeWritesTheHandOverAndTheImportReadsItBackFieldForField) {
  addPlan();
  // The Spanish locale writes 42.5 as "42,5" and has its own date form, so the file must be
  // readable where the decimal sign is also the separator.
  for (const char* locale : {"en-US", "es-ES"}) {
    SCOPED_TRACE(locale);
    vb::ScopedLocale regional{locale};
    // Dropped on each pass so that the second locale does not work with values cached under the
    // first.
    ResetSettingsCaches();
    EXPECT_TRUE(open([&](FormImportFrom& d) {
      setRanges(d, {"'My Plan'!$A$2:$A$4", "'My Plan'!$B$2:$B$4", "'My Plan'!$C$2:$C$4", "Optional", "Optional",
                    "Optional", "'My Plan'!$G$2:$G$4", "'My Plan'!$H$2:$I$4", "'My Plan'!$J$2:$J$4"});
      // Filling the boxes has already chosen the range source; the option is not clicked.
      EXPECT_TRUE(d.OptionFromRange.value());
      ui().click(d.CommandOK);
    }));
    const std::string text = readHost(handOver());
    // The user's own file: nobody else may read the appointments in it.
    EXPECT_EQ(fs::status(handOver()).permissions() & (fs::perms::group_all | fs::perms::others_all), fs::perms::none);
    ASSERT_TRUE(text.starts_with("\xEF\xBB\xBF" "Subject,Start Date,Start Time,End Date,End Time,Description,Location,"
                                 "Back Color,Text Color\r\n"));
    // Four lines of nine fields; the line break inside the Russian subject stays in its quoted field.
    EXPECT_EQ(std::count(text.begin(), text.end(), '\n'), 5);
    const std::string dates = vb::CStr(vb::Variant::date(vb::DateSerial(2027, 3, 1)));
    // The subject is quoted because it holds a comma. The four commas after the start time enclose
    // three empty fields, end date, end time and description, which were left at "Optional".
    EXPECT_NE(text.find("\"Reuni\xc3\xb3n, team\"," + dates + "," + vb::CStr(vb::Variant::date(vb::TimeSerial(9, 15, 0))) +
                        ",,,,Room 1,65280,16711680\r\n"),
              std::string::npos)
        << text;
    // A double quote inside a text is written as the character 1E, so the field needs no quoting
    // here. The reader turns it back, as the check of t(3, 1) below shows.
    EXPECT_NE(text.find("Say \x1Ehi\x1E,"), std::string::npos);
    EXPECT_NE(text.find(",,-4142,\r\n"), std::string::npos) << "an error cell is empty, an unfilled match -4142";
    const std::string number = vb::CStr(vb::Variant(42.5));  // "42,5" is quoted
    // The last row: the location number in the form of the locale, then 255 passed on from H4 as
    // it stands, then an empty text colour because J4 is empty.
    EXPECT_NE(text.find((number.find(',') == std::string::npos ? number : '"' + number + '"') + ",255,\r\n"), std::string::npos);

    std::string error;
    const vb::Variant table = ClassRead_file_to_Array().Read_File_as_2D_Array(TempImportCsvPath(), 9, kDelimComma, 1, 1, "\"",
                                                                              true, error, nullptr, false);
    ASSERT_TRUE(table.isArray()) << error;
    // The table counts from 1 and its first row is the header, so the first appointment is in row
    // 2.
    const vb::Array& t = table.array();
    EXPECT_EQ(vb::CStr(t(2, 1)), "Reuni\xc3\xb3n, team");
    EXPECT_EQ(vb::CStr(t(3, 1)), "Say \"hi\"");
    EXPECT_EQ(vb::CStr(t(4, 1)), "\xd0\x92\xd1\x81\xd1\x82\xd1\x80\xd0\xb5\xd1\x87\xd0\xb0\nsecond line");
    // The reader keeps the time inside the date field; it is the import that replaces it by the
    // start column.
    EXPECT_EQ(vb::CDate(t(3, 2)), vb::DateSerial(2027, 3, 2) + vb::TimeSerial(14, 30, 0));
    EXPECT_EQ(vb::CStr(t(4, 8)), "255");

    // The import itself: subjects, starts with their times, colours as the cells showed them.
    excel::Application* reader = nullptr;
    // Here the header is gone and row 1 is the first appointment. Column 1 is the start, with date
    // and time joined: 1 March and 9:15 become one value.
    const vb::Variant apts = AptImport().getImportFile_RangeData(vb::DateSerial(2027, 1, 1), vb::DateSerial(2027, 12, 31),
                                                                 true, false, 0, 0, reader);
    ASSERT_TRUE(apts.isArray());
    const vb::Array& a = apts.array();
    ASSERT_GE(a.UBound(1), 3);
    EXPECT_EQ(vb::CStr(a(1, 2)), "Reuni\xc3\xb3n, team");
    EXPECT_EQ(vb::CDate(a(1, 1)), vb::DateSerial(2027, 3, 1) + vb::TimeSerial(9, 15, 0));
    EXPECT_EQ(vb::CStr(a(1, 3)), "Room 1");
    EXPECT_EQ(vb::CStr(a(1, 12)), "65280");
    EXPECT_EQ(vb::CStr(a(1, 13)), "16711680");
    EXPECT_EQ(vb::CDate(a(2, 1)), vb::DateSerial(2027, 3, 2) + vb::TimeSerial(13, 0, 0));

    auto saved = section(kSection);
    EXPECT_EQ(saved["OptionFromFile"], "False");
    EXPECT_EQ(saved["TextRange_BackColor"], "'My Plan'!$H$2:$I$4");
    // An unused optional range is saved as its placeholder, not as an empty text.
    EXPECT_EQ(saved["TextRange_DateEnd"], "Optional");
    EXPECT_EQ(saved["DataSavedTime"], vb::CStr(vb::Variant::date(vb::Now())));
  }
}

TEST_F(ImportDialogTest, AHandOverThatCannotBeWrittenKeepsTheDialogOpenAndSavesNothing) {
  addPlan();
  // TEMP names a file, so nothing can be written under it, not even by root.
  const std::string notAFolder = "C:\\Users\\Public\\temp.txt";
  fs::create_directories(win::windowsToHost("C:\\Users\\Public"));
  { std::ofstream(win::windowsToHost(notAFolder)) << "x"; }
  // Has to stand before open, since the path of the hand-over is taken from TEMP. The old value
  // returns when the test ends.
  win::ScopedEnv temp("TEMP", notAFolder);
  EXPECT_FALSE(open([&](FormImportFrom& d) {
    // Valid ranges of three rows each, so the checks pass and the failure can only come from
    // writing the file.
    setRanges(d, {"A2:A4", "B2:B4"});
    ui().click(d.CommandOK);
    EXPECT_TRUE(d.visible());
    EXPECT_FALSE(d.OKClicked);
    ui().click(d.CommandCancel);
  }));
  ASSERT_EQ(prompts().size(), 1u);
  EXPECT_NE(prompts().back().find("Error in Save_As_Text_File"), std::string::npos) << prompts().back();
  // The settings are saved after the file has been written; a failed write therefore leaves the
  // section untouched.
  EXPECT_TRUE(section(kSection).empty());
}

TEST_F(ImportDialogTest, ThePickerTakesATypedReferenceAndWritesItWithItsSheet) {
  addPlan();
  // An apostrophe inside a quoted sheet name is doubled in a reference, so this sheet is written
  // 'Bob''s Sheet'.
  excel_.ActiveWorkbook().Worksheets().Add().setName("Bob's Sheet");
  // A text that is no reference is asked again; the sheet name keeps its quotes.
  EXPECT_TRUE(open([&](FormImportFrom& d) {
    ui().click(d.OptionFromRange);
    // Opens the picker, whose answers are in the second list of steps. That list starts with a
    // wrong answer, the message about it, and the repeated question.
    ui().click(*d.selectButtons[0]);
  }, [&] {
    ui().answerInputBox("nonsense!");
    ui().answerMsgBox(1, "isn't valid");
    ui().answerInputBox("='My Plan'!A2:A4");
    ui().then([&] {
      // These steps have no dialog passed to them, so each fetches the active form again.
      auto& d = *dynamic_cast<FormImportFrom*>(forms::Screen::activeForm());
      EXPECT_EQ(d.TextRange_Subject.text(), "'My Plan'!$A$2:$A$4");
      EXPECT_EQ(d.TextRange_Subject.foreColor(), 0x80000008u);
      EXPECT_TRUE(d.Frame_fromRange.visible());
      ui().click(*d.selectButtons[1]);
    });
    ui().answerInputBox("'Bob''s Sheet'!B2:B4");
    // The picked subject is offered as the default when asked again; Cancel keeps it.
    ui().then([&] {
      auto& d = *dynamic_cast<FormImportFrom*>(forms::Screen::activeForm());
      ui().click(*d.selectButtons[0]);
    });
    ui().cancelInputBox();
    ui().then([&] {
      auto& d = *dynamic_cast<FormImportFrom*>(forms::Screen::activeForm());
      EXPECT_EQ(d.TextRange_Subject.text(), "'My Plan'!$A$2:$A$4");
      ui().click(d.CommandOK);
    });
  }));
  const auto& boxes = ui().inputBoxes();
  // Four questions: the refused text, the subject, the date, and the subject again, which is
  // cancelled.
  ASSERT_EQ(boxes.size(), 4u);
  EXPECT_EQ(boxes[0].title, "Select Range");
  EXPECT_EQ(boxes[0].prompt.rfind("Select the range containing the Subject", 0), 0u);
  // The prompt names the used cells of each sheet as a hint. The plan's begin at A2 because row 1
  // is blank.
  EXPECT_NE(boxes[0].prompt.find("'My Plan'!A2:J4"), std::string::npos) << boxes[0].prompt;
  EXPECT_NE(boxes[0].prompt.find("'Bob''s Sheet'!(empty)"), std::string::npos) << boxes[0].prompt;
  // The placeholder "Required" is not offered as if it were a reference.
  EXPECT_EQ(boxes[0].defaultText, "");
  EXPECT_EQ(boxes[3].defaultText, "='My Plan'!$A$2:$A$4");
  EXPECT_EQ(section(kSection)["TextRange_Date"], "'Bob''s Sheet'!$B$2:$B$4");
  // Skips the three bytes of the byte order mark.
  EXPECT_EQ(readHost(handOver()).substr(3, 7), "Subject");
}

TEST_F(ImportDialogTest, BoxesDropAndRestoreTheirPlaceholdersInEveryLanguageAndTheStoreKeepsEnglish) {
  addPlan();
  // Language 4 has no placeholders of its own here and shows the English ones.
  const struct {
    int language;
    const char* required;
    const char* optional;
  } cases[] = {{1, "Required", "Optional"}, {2, "Requerido", "Opcional"}, {3, "Necess\xc3\xa1rio", "Opcional"},
               {4, "Required", "Optional"}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.language);
    language(c.language);
    // The pass before ended with OK in range mode and saved real ranges, so the source and all the
    // boxes are set back to their English defaults here.
    store("OptionFromFile", "True");
    for (const ImportColumn& column : kImportColumns) store(column.box, column.required ? "Required" : "Optional");
    EXPECT_TRUE(open([&](FormImportFrom& d) {
      EXPECT_EQ(d.TextRange_Subject.text(), c.required);
      EXPECT_EQ(d.TextRange_End.text(), c.optional);
      EXPECT_EQ(d.TextRange_End.foreColor(), 0x80000011u);
      EXPECT_TRUE(d.OptionFromFile.value()) << "showing a translated placeholder is no choice of source";
      // Any change of a box's text chooses the range import.
      d.TextRange_Start.setText("C2:C4");
      EXPECT_TRUE(d.OptionFromRange.value());
      EXPECT_TRUE(d.Frame_fromRange.visible());
      d.TextRange_Start.setText(c.optional);
      // Entering clears the placeholder, leaving an optional box empty restores it.
      d.TextRange_End.setFocus();
      EXPECT_EQ(d.TextRange_End.text(), "");
      d.TextRange_Location.setFocus();
      EXPECT_EQ(d.TextRange_End.text(), c.optional);
      EXPECT_EQ(d.TextRange_Location.text(), "");
      d.TextRange_Location.setText("optional");  // not a placeholder: kept, in window text
      d.TextRange_Subject.setFocus();
      EXPECT_EQ(d.TextRange_Location.text(), "optional");
      EXPECT_EQ(d.TextRange_Location.foreColor(), 0x80000008u);
      EXPECT_EQ(d.TextRange_Subject.text(), "");
      d.TextRange_Date.setFocus();
      EXPECT_EQ(d.TextRange_Subject.text(), "") << "a required box stays empty";
      ui().click(d.CommandOK);  // "optional" is no range
      // Both this box and the location are bad. The subject comes first in order, so it gets the
      // highlight.
      EXPECT_EQ(d.TextRange_Subject.backColor(), kInvalidRangeColor);
      d.TextRange_Location.setText(c.optional);
      d.TextRange_Subject.setText("A2:A4");
      d.TextRange_Date.setText("B2:B4");
      ui().click(d.CommandOK);
    }));
    auto saved = section(kSection);
    // Holds after a translated placeholder was shown and typed, so a later change of language
    // still finds a text it knows.
    EXPECT_EQ(saved["TextRange_Location"], "Optional");
    EXPECT_EQ(saved["TextRange_End"], "Optional");
    EXPECT_EQ(saved["TextRange_Subject"], "A2:A4");
  }
}

TEST_F(ImportDialogTest, BoldStepsThroughItsThreeStatesFromAnyStoredText) {
  // Each step goes 2, 1, 0 and round to 2. An empty tag counts as 0, so it moves on to 2; "TRUE"
  // and the unknown text "x" count as 1, so they move on to 0.
  const struct {
    const char* tag;
    std::vector<std::string> clicks;
  } cases[] = {{"2", {"1", "0", "2"}}, {"TRUE", {"0", "2", "1"}}, {"", {"2", "1", "0"}}, {"x", {"0", "2", "1"}}};
  FormImportFrom d;
  d.Initialize(excelHost());
  for (const auto& c : cases) {
    d.LabelBoldBack.setTag(c.tag);
    for (const std::string& want : c.clicks) {
      // -1 asks for the next state; 0, 1 or 2 would set that state directly.
      d.SetLabelBold(-1);
      EXPECT_EQ(d.LabelBoldBack.tag(), want) << "from " << c.tag;
    }
  }
  // State 2 makes the time bold and leaves the subject plain, while state 1 makes the subject
  // bold.
  d.SetLabelBold(2);
  EXPECT_EQ(d.LabelBoldBack.picture(), d.ImageBoldTime.picture());
  EXPECT_TRUE(d.LabelSampleTime.font().bold());
  EXPECT_FALSE(d.LabelSampleApt.font().bold());
  d.SetLabelBold(1);
  EXPECT_EQ(d.LabelBoldBack.picture(), d.BoldON.picture());
  EXPECT_TRUE(d.LabelSampleApt.font().bold());
  d.unload();
}

TEST_F(ImportDialogTest, ThePreviewShowsEndAndLocationOnlyWhereTheImportHasThem) {
  addPlan();
  // A file source shows the end and the location even with the boxes at "Optional". A range source
  // shows each only when its own box holds a range: C2:C4 with an empty location gives "1p-2p" and
  // "Meeting".
  const struct {
    const char* timeFormat;
    bool fromFile;
    bool showEnd;
    const char* endBox;
    const char* locationBox;
    int language;
    const char* time;
    const char* subject;
  } cases[] = {
      {"1:00pm", true, true, "Optional", "Optional", 1, "1:00pm-2:00pm", "Meeting (Room 101)"},
      {"13:00", true, true, "Optional", "Optional", 1, "13:00-14:00", "Meeting (Room 101)"},
      {"1p", true, true, "Optional", "Optional", 1, "1p-2p", "Meeting (Room 101)"},
      {"1p", true, false, "Optional", "Optional", 1, "1p", "Meeting (Room 101)"},
      {"1p", false, true, "Optional", "Optional", 1, "1p", "Meeting"},
      {"1p", false, true, "C2:C4", "", 1, "1p-2p", "Meeting"},
      {"1p", false, true, "C2:C4", "G2:G4", 2, "1p-2p", "Reuni\xc3\xb3n (Oficina 101)"},
      {"1p", false, false, "Opcional", "G2:G4", 3, "1p", "Reuni\xc3\xa3o (Escrit\xc3\xb3rio 101)"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(std::string(c.timeFormat) + " " + c.subject);
    language(c.language);
    WriteSetting(kSettingsApp, "FormCommon", "ComboTimeFormatE", c.timeFormat);
    FormImportFrom d;
    d.Initialize(excelHost());
    d.CheckShowEndTime.setValue(c.showEnd ? forms::vbChecked : forms::vbUnchecked);
    // The boxes are filled before the source is chosen, because any change of their text switches
    // to the range source and would undo a file choice made earlier.
    d.TextRange_End.setText(c.endBox);
    d.TextRange_Location.setText(c.locationBox);
    (c.fromFile ? d.OptionFromFile : d.OptionFromRange).setValue(true);
    d.updatePreview();
    EXPECT_EQ(d.LabelSampleTime.caption(), c.time);
    EXPECT_EQ(d.LabelSampleApt.caption(), c.subject);
    d.unload();
  }
}

TEST_F(ImportDialogTest, ColourPopUpOpensUnderItsIconAndDefaultMeansNoColour) {
  store("ColorTextGL1", "255");
  fs::create_directories(win::windowsToHost("C:\\Users\\Public"));
  { std::ofstream(win::windowsToHost("C:\\Users\\Public\\a.csv")) << "x"; }
  // No workbook is open in this test, so the final OK needs an existing file to be accepted.
  store("Text_ImportFileName", "C:\\Users\\Public\\a.csv");
  EXPECT_TRUE(open([&](FormImportFrom& d) {
    EXPECT_EQ(d.LabelSampleApt.foreColor(), 255u);
    // Queued before the click on the icon, because the pop-up has to be handled while that click
    // is still running.
    ui().then([&] {
      auto* popup = dynamic_cast<ColorPopup*>(forms::Screen::activeForm());
      ASSERT_NE(popup, nullptr);
      // The dialog's position is that of its outer edge, while the controls count from inside the
      // border and title. The insets bridge the two; the frame and the icon add their own offsets,
      // and the icon's height puts the pop-up below it.
      const forms::FrameInsets insets = forms::Runtime::instance().backend().frameInsets(d);
      EXPECT_DOUBLE_EQ(popup->left(), d.left() + insets.left + d.Frame1.left() + d.ColorText.left());
      EXPECT_DOUBLE_EQ(popup->top(), d.top() + insets.top + d.Frame1.top() + d.ColorText.top() + d.ColorText.height());
      ui().click(popup->Label1(0));  // "Default"
    });
    ui().click(d.ColorText);
    EXPECT_EQ(d.ColorTextGL1.tag(), "-1");
    EXPECT_FALSE(d.ColorTextGL1.visible());
    EXPECT_EQ(d.LabelSampleApt.foreColor(), 0x80000008u);
    ui().click(d.CommandOK);
  }));
  EXPECT_EQ(section(kSection)["ColorTextGL1"], "-1");
}

TEST_F(ImportDialogTest, PicturesOfFileRangeAndNoWorkbookInThreeLanguages) {
  // These pictures come first because addPlan opens a workbook for the rest of the test.
  for (int lang : {1, 2, 3}) {
    language(lang);
    EXPECT_FALSE(open([&](FormImportFrom& d) {
      ui().click(d.OptionFromRange);
      forms::testing::expectMatchesGolden(ui().screenshot(d), std::string("import_noworkbook_") + languageName(lang));
      ui().click(d.CommandCancel);
    }));
  }
  addPlan();
  for (int lang : {1, 2, 3}) {
    language(lang);
    const std::string suffix = std::string("_") + languageName(lang);
    // Ends with Cancel, so nothing is saved and the next language starts from the same defaults,
    // on the file source.
    EXPECT_FALSE(open([&](FormImportFrom& d) {
      forms::testing::expectMatchesGolden(ui().screenshot(d), "import_file" + suffix);
      // Filling a box switches to the range source, so the second picture shows the range frame
      // without a click on the option.
      d.TextRange_Subject.setText("'My Plan'!$A$2:$A$4");
      d.TextRange_Location.setText("'My Plan'!$G$2:$G$4");
      d.updatePreview();
      forms::testing::expectMatchesGolden(ui().screenshot(d), "import_range" + suffix);
      ui().click(d.CommandCancel);
    }));
  }
}

TEST_F(ImportDialogTest, TheFileButtonAndATypedPathBothGiveAWindowsPath) {
  addPlan();
  fs::create_directories(win::windowsToHost("C:\\Users\\Public\\Data"));
  store("Text_ImportFileName", "C:\\Users\\Public\\Data\\old.csv");
  store("OptionFromFile", "False");
  const fs::path chosen = win::windowsToHost("C:\\Users\\Public\\Data\\new.xlsx");
  EXPECT_FALSE(open([&](FormImportFrom& d) {
    ui().click(d.OptionFromFile);
    // The file choice is put as an input box here, answered by the second list of steps: first
    // cancelled, then given a host path that must come back in its Windows form.
    ui().click(d.CommandImportFile);  // cancelled: nothing changes
    EXPECT_EQ(d.Text_ImportFileName.text(), "C:\\Users\\Public\\Data\\old.csv");
    d.OptionFromRange.setValue(true);
    ui().click(d.OptionFromFile);
    ui().click(d.CommandImportFile);
    EXPECT_EQ(d.Text_ImportFileName.text(), "C:\\Users\\Public\\Data\\new.xlsx");
    // A path of this machine typed into the box takes its Windows form on leaving it.
    d.Text_ImportFileName.setFocus();
    d.Text_ImportFileName.setText("/srv/plans/2027.csv");
    // The conversion happens on leaving the box, so the focus has to move before the text is read.
    // The root of this machine appears as drive Z.
    d.CommandOK.setFocus();
    EXPECT_EQ(d.Text_ImportFileName.text(), "Z:\\srv\\plans\\2027.csv");
    ui().click(d.CommandCancel);
  }, [&] {
    ui().cancelInputBox();
    ui().answerInputBox(chosen.string());
  }));
  // Two questions for two presses of the button: choosing the file source while a path is already
  // filled in asks nothing.
  ASSERT_EQ(ui().inputBoxes().size(), 2u);
  EXPECT_EQ(ui().inputBoxes()[0].title, "Select Calendar data input file");
  EXPECT_EQ(ui().inputBoxes()[0].prompt, "Excel or CSV File (*.xl*; *.csv),*.xl*;*.csv");
  // Choosing a file also makes its folder the current one.
  EXPECT_EQ(win::currentFolder(), "C:\\Users\\Public\\Data");
}

TEST_F(ImportDialogTest, HelpLinksOpenThePageOfTheLanguage) {
  addPlan();
  // Language 3, whose dialog texts are Portuguese, leads to the Spanish pages, and language 4 to
  // the English ones.
  const struct {
    int language;
    const char* file;
    const char* ranges;
  } cases[] = {{1, "/help/import_from_file.htm", "/help/import_from_excel_ranges.htm"},
               {3, "/ayuda/importar_desde_archivo.htm", "/ayuda/importar_desde_rangos_excel.htm"},
               {4, "/help/import_from_file.htm", "/help/import_from_excel_ranges.htm"}};
  for (const auto& c : cases) {
    language(c.language);
    // Takes the place of starting a program, so the addresses are recorded and no browser opens. A
    // new one for each case keeps the count at two.
    auto recorder = std::make_shared<win::ProcessRecorder>();
    win::ScopedProcessRunner runner(recorder);
    FormImportFrom d;
    d.Initialize(excelHost());
    d.Label_FileHelp.Click.raise(-1);
    d.Label9.Click.raise(-1);
    ASSERT_EQ(recorder->opened().size(), 2u);
    EXPECT_EQ(recorder->opened()[0], std::string(DefaultSiteAddress) + c.file);
    EXPECT_EQ(recorder->opened()[1], std::string(DefaultSiteAddress) + c.ranges);
    // The dialog was made directly and never shown, so no closing step unloads it.
    d.unload();
  }
}

}  // namespace
}  // namespace dayloom::testing
