/*
 * Saves workbooks as zipped XML packages and opens them again, checking that what went in comes
 * out and that bad names, damaged files and files the user may not write are refused without harm
 * to what is on disk. buildEverything fills a workbook with the features a file keeps,
 * addSheetExtras adds the drawing layer and cell extras, and dumpWorkbook turns the result into
 * text, so a round trip becomes a comparison of two strings. Where the dump is not enough, tests
 * read the saved parts with PackageReader, or swap parts with repackaged and open the result.
 * Workbooks open in one Application cannot share a file name, so a test reads back through a
 * second Application or closes the first workbook.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <functional>
#include <iterator>
#include <optional>
#include <thread>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include "platform/excel/Application.h"
#include "platform/excel/CellExtras.h"
#include "platform/excel/Comments.h"
#include "platform/excel/ExtrasModel.h"
#include "platform/excel/Picture.h"
#include "platform/excel/Shapes.h"
#include "platform/excel/Window.h"
#include "platform/excel/WorkbookModel.h"
#include "platform/excel/XlsxDump.h"
#include "platform/excel/XlsxFileFormat.h"
#include "platform/excel/XlsxMedia.h"
#include "platform/excel/XlsxPackage.h"
#include "platform/excel/XlsxProtection.h"
#include "platform/excel/XlsxReader.h"
#include "platform/vb/Error.h"
#include "platform/win/Paths.h"
#include "platform/win/Prefix.h"

namespace fs = std::filesystem;
using namespace excel;

namespace {

// Gives each test a folder and an Application. Paths come in two forms: win() makes the Windows
// form the object model takes, while streams and file system calls use dir directly.
class XlsxFiles : public ::testing::Test {
 protected:
  void SetUp() override {
    // The process id and the test's name keep the folders apart when several test processes run at
    // once.
    dir = fs::temp_directory_path() / ("dayloom_xlsx_" + std::to_string(::getpid()) + "_" +
                                       ::testing::UnitTest::GetInstance()->current_test_info()->name());
    fs::create_directories(dir);
  }
  void TearDown() override { fs::remove_all(dir); }

  std::string win(const std::string& file) const { return win::hostToWindows(dir / file); }
  // The stream is a temporary and closes at the end of the statement, so the bytes are in the file
  // before a caller opens it.
  void writeBytes(const std::string& file, const std::string& bytes) const {
    std::ofstream(dir / file, std::ios::binary) << bytes;
  }
  std::string readBytes(const std::string& file) const {
    std::ifstream in(dir / file, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
  }

  fs::path dir;
  Application app;
};

// Gives 0 when f raises nothing, and then leaves description as it was. Only vb::Error is caught;
// another kind of exception passes through and fails the test.
int errorOf(const std::function<void()>& f, std::string* description = nullptr) {
  try {
    f();
  } catch (const vb::Error& e) {
    if (description) *description = e.description();
    return e.number();
  }
  return 0;
}

// A saved package rebuilt with some parts changed: each change replaces the part of its name, or
// removes it when it has no content; names the package lacks are added at the end, in order.
using PartChanges = std::vector<std::pair<std::string, std::optional<std::string>>>;
std::string repackaged(const std::string& packageBytes, const PartChanges& changes) {
  std::vector<std::pair<std::string, std::string>> parts;
  // Marks the changes that met a part of their name, so that the last loop adds only names the
  // package lacks.
  std::vector<bool> used(changes.size());
  xlsx::PackageReader pkg(packageBytes, "package");
  for (const auto& n : pkg.partNames()) {
    // Finds the first change for the name only. Give each name once: a second change for it would
    // stay unmarked and be added as another part at the end.
    auto change = std::find_if(changes.begin(), changes.end(), [&](const auto& c) { return c.first == n; });
    if (change == changes.end()) {
      parts.emplace_back(n, pkg.read(n));
      continue;
    }
    used[static_cast<std::size_t>(change - changes.begin())] = true;
    // A change without content writes nothing here, and as it is marked used the last loop does
    // not add it either.
    if (change->second) parts.emplace_back(n, *change->second);
  }
  for (std::size_t i = 0; i < changes.size(); ++i)
    if (!used[i] && changes[i].second) parts.emplace_back(changes[i].first, *changes[i].second);
  return xlsx::buildPackage(parts);
}

// A picture with distinct, partly transparent pixels, so that a lost channel or a flipped row shows.
win::Picture testPicture(int width, int height, bool opaque) {
  // Pixels are alpha, red, green, blue from the high byte down, rows from the top. Without opaque
  // the even columns get alpha 80, so the pixel at x 2, y 1 is 0x80503233: 2 * 40 is 0x50 and 1 *
  // 50 is 0x32. Up to 7 wide and 6 high each channel stays within its byte.
  win::Picture p{width, height, {}};
  for (int y = 0; y < height; ++y)
    for (int x = 0; x < width; ++x)
      p.pixels.push_back((opaque || x % 2 ? 0xFF000000u : 0x80000000u) | static_cast<std::uint32_t>(x * 40) << 16 |
                         static_cast<std::uint32_t>(y * 50) << 8 | 0x33u);
  return p;
}

// A bottom-up 24-bit BMP of an opaque picture.
std::string bmpBytes(const win::Picture& p) {
  // BMP rows are padded to a multiple of 4 bytes: 4 pixels are 12 bytes and stay 12, 5 pixels are
  // 15 and become 16.
  const int rowBytes = (p.width * 3 + 3) / 4 * 4;
  // 14 bytes of file header and 40 of info header. Fields not set below stay zero, among them the
  // compression, where zero means none.
  std::string out(54, '\0');
  // Writes the low n bytes of v with the lowest first, the byte order of BMP headers.
  auto put = [&](std::size_t at, std::uint32_t v, int n) {
    for (int i = 0; i < n; ++i) out[at + static_cast<std::size_t>(i)] = static_cast<char>((v >> (8 * i)) & 0xFF);
  };
  out[0] = 'B', out[1] = 'M';
  put(2, static_cast<std::uint32_t>(54 + rowBytes * p.height), 4);
  put(10, 54, 4);
  put(14, 40, 4);
  put(18, static_cast<std::uint32_t>(p.width), 4);
  // A positive height says that the rows are stored from the bottom up, which is why the loop
  // below begins with the last row.
  put(22, static_cast<std::uint32_t>(p.height), 4);
  put(26, 1, 2);
  put(28, 24, 2);
  for (int y = p.height - 1; y >= 0; --y) {
    std::string row;
    for (int x = 0; x < p.width; ++x) {
      std::uint32_t px = p.pixels[static_cast<std::size_t>(y * p.width + x)];
      // Blue, green, red is the order of 24-bit BMP pixels. The alpha is dropped, so only an
      // opaque picture comes back equal.
      row += static_cast<char>(px & 0xFF), row += static_cast<char>((px >> 8) & 0xFF), row += static_cast<char>((px >> 16) & 0xFF);
    }
    row.resize(static_cast<std::size_t>(rowBytes), '\0');
    out += row;
  }
  return out;
}

// The drawing layer and cell extras of a sheet: pictures from PNG and BMP files, shapes, comments,
// validations, links, a filter, page setup and a background. Picture files go to folder.
void addSheetExtras(Worksheet plan, const fs::path& folder) {
  // Pictures are added by path, so both files must exist before the calls below.
  std::ofstream(folder / "pic.png", std::ios::binary) << xlsx::encodePng(testPicture(5, 3, false));
  std::ofstream(folder / "pic.bmp", std::ios::binary) << bmpBytes(testPicture(4, 2, true));
  plan.Shapes().AddPicture(win::hostToWindows(folder / "pic.png"), false, true, 100, 50);
  // This one states its size, where the PNG above leaves it out, and its fractional position must
  // come through the file unrounded.
  plan.Shapes().AddPicture(win::hostToWindows(folder / "pic.bmp"), false, true, 10.5, 200.25, 30, 20);
  Shape box = plan.Shapes().AddTextbox(msoTextOrientationHorizontal, 300, 20, 120, 40);
  box.TextFrame().Characters().setText("Two\nlines <&>");
  box.TextFrame().Characters().Font().setBold(true);
  // The WordArt is added on the sheet's data, and a Shape is wrapped around it to set its text.
  Shape(plan.data(), detail::addShape(*plan.data(), msoTextEffect, "WordArt", 60, 300, 150, 40)).TextEffect().setText("Happy Year");
  Shape oval = plan.Shapes().AddShape(msoShapeOval, 40, 400, 80, 30);
  oval.Fill().ForeColor().setRGB(0x3366CC);
  oval.Line().setVisible(msoFalse);
  // A hidden shape has to be kept with its state, not left out of the file.
  oval.setVisible(false);
  plan.Range("B2").AddComment("Holiday\nsecond line");
  plan.Range("C4").AddComment("shown \"always\"").setVisible(true);
  // The last comment in the list is the one just added at C4. The ampersand in the author checks
  // escaping outside the comment's text.
  detail::extrasOf(*plan.data()).comments.back()->author = "Ann & Bo";
  plan.SetBackgroundPicture(win::hostToWindows(folder / "pic.png"));

  // The third choice contains quotes, which have to survive inside the quoted list that the file
  // stores.
  plan.Range("H2:H4").Validation().Add(xlValidateList, xlValidAlertStop, xlBetween, "Yes,No,\"Maybe\"");
  plan.Range("H2:H4").Validation().setInputTitle("Pick");
  plan.Range("H2:H4").Validation().setInputMessage("one of three");
  plan.Range("H2:H4").Validation().setInCellDropdown(false);
  // 2 and 5 stand for the warning alert and the operator "greater than". The limit is a reference
  // to A1, not a number.
  plan.Range("I2").Validation().Add(xlValidateWholeNumber, 2, 5, "=A1");
  plan.Range("I2").Validation().setErrorMessage("more than A1");
  plan.Range("I3").Validation().Add(xlValidateDecimal, 3, xlBetween, "1", "2.5");
  plan.Range("I4").Validation().Add(xlValidateList, xlValidAlertStop, xlBetween, "=$A$1:$A$3");
  plan.Hyperlinks().Add(plan.Range("J1"), "https://example.com/a?b=1&c=2", "", "a tip", "Example");
  // A link with no address but a place in the workbook. No sheet of that name needs to exist: the
  // test that copies a sheet has none.
  plan.Hyperlinks().Add(plan.Range("J2"), "", "'Last'!A1", "", "go");
  // Two conditions on the second column, joined by operator 2, xlOr. The next call filters the
  // third column and leaves this one in force.
  plan.Range("A1:D4").AutoFilter(2, vb::Variant(">1"), 2, vb::Variant("<>0"));
  plan.Range("A1:D4").AutoFilter(3, vb::Variant("=x"));
  PageSetup page = plan.PageSetup();
  page.setOrientation(xlLandscape);
  // With the zoom off the page is fitted to a number of pages instead, and the False below leaves
  // the number of pages down open.
  page.setZoom(vb::Variant(false));
  page.setFitToPagesTall(vb::Variant(false));
  page.setLeftMargin(36);
  page.setBottomMargin(72.5);
  detail::extrasOf(*plan.data()).view.displayGridlines = false;
}

// A workbook with every feature a file keeps, built through the object model where it has members.
Workbook& buildEverything(Application& app, const fs::path& folder) {
  Workbook& wb = app.Workbooks().Add();
  Worksheet plan = wb.Worksheets()(1);
  // The name is awkward on purpose: the ampersand needs escaping in XML, the blanks make
  // references need quotes, and the apostrophe is doubled inside those quotes.
  plan.setName("Plan & O'Brien x");
  plan.Range("A1").setValue(vb::Variant(5.25));
  // 0.1 has no exact binary form, and 1e20 is beyond the whole numbers of 64 bits. The text
  // written for each has to read back as the same double.
  plan.Range("A2").setValue(vb::Variant(0.1));
  plan.Range("A3").setValue(vb::Variant(1e20));
  plan.Range("B1").setValue(vb::Variant(std::string("=A1*2")));
  plan.Range("B2").setValue(vb::Variant(std::string("=\"x\"&A1")));
  plan.Range("B3").setValue(vb::Variant(std::string("=A1>1")));
  plan.Range("B4").setValue(vb::Variant(std::string("=1/0")));
  // Blanks at the ends of a text are easily lost in XML, so they have to be kept expressly.
  plan.Range("C1").setText("  leading and trailing  ");
  // "_x0041_" looks like the escape that workbook files use for a character and would come back as
  // "A" unless it is escaped itself. The control character at the end cannot stand in XML as it
  // is.
  plan.Range("C2").setText("line\nbreak <&> \"quoted\" _x0041_ \x01");
  plan.Range("C3").setText("Größe ✓");
  plan.Range("C4").setValue(vb::Variant(true));
  plan.Range("D1").setValue(vb::Variant(45000.5));
  plan.Range("D1").setNumberFormat("yyyy-mm-dd hh:mm");
  plan.Range("D2").setValue(vb::Variant(1234.5));
  plan.Range("D2").setNumberFormat("#,##0.00");
  plan.Range("D3").setValue(vb::Variant(0.25));
  plan.Range("D3").setNumberFormat("0.0%;[Red]-0.0%");
  plan.Range("E1:F2").Merge();
  plan.Range("G1").setColumnWidth(20.5);
  plan.getNames().Add("Local", "='Plan & O''Brien x'!$A$1:$A$3");

  Worksheet hidden = wb.Worksheets().Add(std::nullopt, plan);
  hidden.setName("Hidden");
  hidden.Range("A1").setValue(vb::Variant(1.0));
  hidden.setVisible(xlSheetHidden);
  Worksheet very = wb.Worksheets().Add(std::nullopt, hidden);
  very.setName("Very");
  very.setVisible(xlSheetVeryHidden);
  Worksheet last = wb.Worksheets().Add(std::nullopt, very);
  last.setName("Last");
  last.Range("A1").setValue(vb::Variant(std::string("=SUM('Plan & O''Brien x'!A1:A3)")));
  // Comes after the formula, since writing to a cell of a protected sheet is refused.
  last.Protect("sheet pw");

  wb.Names().Add("Total", "='Plan & O''Brien x'!$B$1");
  // The third argument hides the name; the dump must show it as hidden after the round trip too.
  wb.Names().Add("Secret", "=42", false);

  // Parts of the model without members yet are set on the data.
  detail::WorkbookData& d = wb.data();
  detail::SheetData& s = *plan.data();
  s.rowHeights[2] = 30;
  s.hiddenRows.insert(5);
  // The arguments are first column, last column and value: 8 to 8 is column H alone.
  s.hiddenColumns.set(8, 8, true);
  StyleRecord heading = StyleRecord::normal();
  heading.name = "Plan Heading";
  heading.builtIn = false;
  heading.font.bold = true;
  heading.font.size = 14;
  heading.fill = {xlSolid, FormatColor::rgb(0x00CCFF), {}};
  heading.includeBorder = false;
  d.styles.push_back(heading);
  CellFormat f;
  f.style = 1;
  f.ownBorder = f.ownAlignment = f.ownProtection = true;
  f.border.bottom = {xlContinuous, xlMedium, FormatColor::indexed(3)};
  f.border.diagonalUp = {xlDash, xlThin, {}};
  f.alignment.horizontal = xlCenter;
  f.alignment.wrapText = true;
  f.alignment.orientation = -45;
  f.protection.locked = false;
  // Cells refer to a format by its number in the workbook's table, which intern gives. The two
  // cells styled here were filled above, so they are there to be found.
  s.cells.at({1, 3}).styleId = d.formats.intern(f);
  CellFormat own;
  own.ownFont = own.ownFill = true;
  own.font.name = "Arial";
  own.font.italic = true;
  own.font.underline = xlUnderlineStyleDouble;
  own.font.color = FormatColor::rgb(0x0000FF);
  own.fill = {-4125, FormatColor::indexed(6), FormatColor::rgb(0x123456)};
  s.cells.at({3, 3}).styleId = d.formats.intern(own);
  s.rowFormats[7] = d.formats.intern(own);
  FontRun plainRun;
  FontRun boldRun;
  boldRun.start = 2;
  boldRun.font.bold = true;
  boldRun.font.color = FormatColor::indexed(10);
  // The text of C3 is in two runs: the first from its beginning in the default font, the second
  // from position 2 in bold and in an indexed color.
  s.richText[{3, 3}] = {plainRun, boldRun};
  d.palette.setColor(10, 0x112233);
  addSheetExtras(plan, folder);
  last.PageSetup().setZoom(vb::Variant(80));
  // The structure is protected after the last sheet has been added, because a protected workbook
  // refuses new ones.
  wb.Protect("book pw", true, true);
  plan.Activate();
  hidden.Activate();
  // Leaves Last as the active sheet, so the selection and the window settings below belong to it.
  // The first sheet keeps its own view, with the gridlines off.
  last.Activate();
  last.Range("B2:C3,E5").Select();
  Window window = wb.ActiveWindow();
  window.setZoom(85);
  window.setScrollRow(3);
  // The split is placed before the panes are frozen, so that they freeze there: two rows and one
  // column, "freeze 2,1" in the dump.
  window.setSplitRow(2);
  window.setSplitColumn(1);
  window.setFreezePanes(true);
  return wb;
}

TEST_F(XlsxFiles, RoundTripKeepsEverythingTheDumpShows) {
  Workbook& wb = buildEverything(app, dir);
  // One dump serves for all four files, so it must not depend on the file's name or format. Those
  // are compared separately in the loop.
  std::string before = dumpWorkbook(wb);
  for (std::string file : {"all.xlsx", "all.xlsm", "all.xltx", "all.xlam"}) {
    SCOPED_TRACE(file);
    wb.SaveAs(win(file));
    Application reader;  // the saved workbook keeps its name open in app
    Workbook& back = reader.Workbooks().Open(win(file));
    EXPECT_EQ(dumpWorkbook(back), before);
    EXPECT_EQ(back.FileFormat(), xlsx::fileFormatForExtension(file));
    EXPECT_EQ(back.IsAddin(), file.ends_with(".xlam"));
    back.Close();
  }
  // The dump holds what the round trip is meant to keep.
  EXPECT_NE(before.find("text \"  leading and trailing  \""), std::string::npos);
  EXPECT_NE(before.find("visible 2"), std::string::npos);
  EXPECT_NE(before.find("runs C3"), std::string::npos);
  EXPECT_NE(before.find("\"Plan Heading\""), std::string::npos);
  // Equal dumps prove nothing about a feature that neither of them shows, so each kind is looked
  // for by a piece of its line.
  for (std::string line : {"selection B2:C3,E5 active B2", "view gridlines on zoom 85 scroll 3,1 freeze 2,1", "view gridlines off",
                           "pixels 5x3", "pixels 4x2", "textbox", "autoshape 9", "comment B2", "comment author C4 \"Ann & Bo\"",
                           "background 5x3", "validation H2:H4 type 3", "validation I3 type 2 alert 3", "hyperlink J1 \"https://",
                           "hyperlink J2 \"\" \"'Last'!A1\"", "autofilter A1:D4", "field 2 \">1\" op 2 \"<>0\"", "page orientation 2 zoom False",
                           "page orientation 1 zoom 80"})
    EXPECT_NE(before.find(line), std::string::npos) << line;
}

TEST_F(XlsxFiles, NumberFormatsOfWholeRowsAndColumnsSurvive) {
  Workbook& wb = app.Workbooks().Add();
  Worksheet ws = wb.Worksheets()(1);
  ws.Range("A4").setValue(vb::Variant(45000.0));
  ws.Range("C:C").setNumberFormat("0.00%");
  // Formatted after column C, so the cell where the two cross, C4, has the date format.
  ws.Range("4:4").setNumberFormat("yyyy-mm-dd");
  ws.Range("E:E").setNumberFormat("#,##0");
  // Bands with a cell format: E's xf carries both, row 6's only the cell format.
  detail::WorkbookData& d = wb.data();
  CellFormat bold;
  bold.ownFont = true;
  bold.font.bold = true;
  // Column 5 is E, which already has a number format; the bold font must be added beside it
  // without displacing it.
  d.sheets[0]->columnFormats.set(5, 5, d.formats.intern(bold));
  d.sheets[0]->rowFormats[6] = d.formats.intern(bold);
  wb.SaveAs(win("bands.xlsx"));

  Application reader;
  Workbook& back = reader.Workbooks().Open(win("bands.xlsx"));
  Worksheet b = back.Worksheets()(1);
  // Cells such as C10 and B4 were never written and take the format of their column or row. Row 6
  // has a font but no number format, so E6 takes column E's and A6 remains General.
  for (auto [cell, code] : std::vector<std::pair<std::string, std::string>>{
           {"C10", "0.00%"}, {"A4", "yyyy-mm-dd"}, {"B4", "yyyy-mm-dd"}, {"C4", "yyyy-mm-dd"}, {"E2", "#,##0"}, {"E6", "#,##0"}, {"A6", "General"}, {"B1", "General"}})
    EXPECT_EQ(b.Range(cell).NumberFormat().stringValue(), code) << cell;
  b.Range("C10").setValue(vb::Variant(0.5));  // written after opening: takes its column's format
  EXPECT_EQ(b.Range("C10").Text(), "50.00%");
  const detail::SheetData& s = *back.data().sheets[0];
  // Stops the test here if a band is lost, since the lines below read through what these lookups
  // find.
  ASSERT_TRUE(s.columnFormats.contains(5) && s.rowFormats.count(6));
  EXPECT_TRUE(back.data().formats[*s.columnFormats.find(5)].font.bold);
  EXPECT_TRUE(back.data().formats[s.rowFormats.at(6)].font.bold);
}

TEST_F(XlsxFiles, PasswordsSurviveAsVerifiers) {
  Workbook& wb = buildEverything(app, dir);
  wb.SaveAs(win("p.xlsx"));
  wb.Close();
  Workbook& back = app.Workbooks().Open(win("p.xlsx"));
  EXPECT_TRUE(back.ProtectStructure());
  // The file holds only a hash to check against, so a reopened workbook must refuse a wrong
  // password and still accept the right one.
  EXPECT_EQ(errorOf([&] { back.Unprotect("wrong"); }), 1004);
  EXPECT_EQ(errorOf([&] { back.Unprotect("book pw"); }), 0);
  Worksheet last = back.Worksheets()("Last");
  // Workbook and sheet have a verifier each: the workbook's password does not open the sheet.
  EXPECT_EQ(errorOf([&] { last.Unprotect("book pw"); }), 1004);
  EXPECT_EQ(errorOf([&] { last.Unprotect("sheet pw"); }), 0);
  EXPECT_FALSE(last.ProtectContents());
}

// A workbook whose verifier was given fewer rounds keeps them through the file and still tells the
// password apart; no rounds at all is refused.
TEST_F(XlsxFiles, AVerifierKeepsTheRoundsItWasGiven) {
  Workbook& wb = app.Workbooks().Add();
  wb.Protect("book pw", true, true);
  // Without rounds the verifier is refused, so the count set next is the one that reaches the
  // file.
  EXPECT_EQ(errorOf([&] { wb.setProtectionSpinCount(0); }), 1004);
  wb.setProtectionSpinCount(1000);
  wb.SaveAs(win("rounds.xlsx"));
  wb.Close();
  Workbook& back = app.Workbooks().Open(win("rounds.xlsx"));
  EXPECT_EQ(back.data().passwordHash.spinCount, 1000u);
  // The trailing blank counts as part of the password. The next line checks that the failed
  // attempt left the protection on.
  EXPECT_EQ(errorOf([&] { back.Unprotect("book pw "); }), 1004);
  EXPECT_TRUE(back.ProtectStructure());
  EXPECT_EQ(errorOf([&] { back.Unprotect("book pw"); }), 0);
  EXPECT_FALSE(back.ProtectStructure());
}

TEST_F(XlsxFiles, ProtectionHashesMatchKnownValues) {
  // The old hash is only 16 bits, written as four hexadecimal digits.
  EXPECT_EQ(xlsx::legacyPasswordHash("password"), "83AF");
  std::vector<std::uint8_t> salt(16);
  // The salt is the bytes 0 to 15, so that the expected hash and the base64 text of the salt are
  // fixed values.
  for (std::size_t i = 0; i < salt.size(); ++i) salt[i] = static_cast<std::uint8_t>(i);
  // Computed independently from the salted, iterated SHA-512 definition.
  xlsx::PasswordHash h = xlsx::hashPassword("Secret", salt, 100000);
  EXPECT_EQ(h.hashValue, "b9w2ONZbhUOkdUOdte2aAwCXoqsljjL2RpK/8/rorgrG9Pj1pDsqmgyFJ0oISVqufTjsfWjS259W5tuJB8qWAg==");
  EXPECT_EQ(h.saltValue, "AAECAwQFBgcICQoLDA0ODw==");
  EXPECT_TRUE(h.matches("Secret"));
  EXPECT_FALSE(h.matches("secret"));
  // A verifier made with the old hash. It tells upper from lower case just as the new one does.
  xlsx::PasswordHash legacy{"", "83AF", "", 0};
  EXPECT_TRUE(legacy.matches("password"));
  EXPECT_FALSE(legacy.matches("Password"));
}

// A verifier checked again in the same process (the add-in unprotected for each calendar) costs its
// rounds once; the spin count and the salt still decide the hash.
TEST_F(XlsxFiles, ARepeatedPasswordCheckCostsItsRoundsOnce) {
  std::vector<std::uint8_t> salt(16, 7);
  const auto began = std::chrono::steady_clock::now();
  // This must be the first hash of this password, salt and count in the process, or the time taken
  // as the measure would already be the short one. No other test here uses this combination.
  const xlsx::PasswordHash h = xlsx::hashPassword("Template", salt, 100000);
  const auto first = std::chrono::steady_clock::now() - began;
  const auto again = std::chrono::steady_clock::now();
  for (int i = 0; i < 50; ++i) EXPECT_TRUE(h.matches("Template"));
  // Measured against the first hash and not against a fixed time, so the speed of the machine does
  // not matter.
  EXPECT_LT(std::chrono::steady_clock::now() - again, first) << "50 checks took longer than one first hash";
  // A remembered result may answer only for exactly the same input. Password, count and salt are
  // each varied alone, the salt by a single byte.
  EXPECT_FALSE(h.matches("template"));
  EXPECT_NE(xlsx::hashPassword("Template", salt, 99999).hashValue, h.hashValue);
  salt[0] = 8;
  EXPECT_NE(xlsx::hashPassword("Template", salt, 100000).hashValue, h.hashValue);
}

TEST_F(XlsxFiles, ReadOnlyRefusesSaveToTheSamePathOnly) {
  Workbook& wb = app.Workbooks().Add();
  wb.Worksheets()(1).Range("A1").setValue(vb::Variant(1.0));
  wb.SaveAs(win("ro.xlsx"));
  wb.Close();
  Workbook& ro = app.Workbooks().Open(win("ro.xlsx"), true);
  EXPECT_TRUE(ro.ReadOnly());
  EXPECT_EQ(errorOf([&] { ro.Save(); }), 1004);
  // Naming the same path in SaveAs must not get round the refusal that Save gives.
  EXPECT_EQ(errorOf([&] { ro.SaveAs(win("ro.xlsx")); }), 1004);
  // Another path is allowed. From then on the workbook belongs to the new file, which is why it is
  // no longer read-only and has the new name.
  EXPECT_EQ(errorOf([&] { ro.SaveAs(win("other.xlsx")); }), 0);
  EXPECT_FALSE(ro.ReadOnly());
  EXPECT_EQ(ro.Name(), "other.xlsx");
}

// A reader folds a tab or line break written as itself in an attribute into a blank: the month label's
// "mmm" line feed "yyyy" would show on one line and not fit. They go as character references.
TEST_F(XlsxFiles, LineBreaksAndTabsInAttributesSurvive) {
  Workbook& wb = app.Workbooks().Add();
  Worksheet ws = wb.Worksheets()(1);
  ws.Range("A1").setNumberFormat("mmm\nyyyy");
  // A carriage return and line feed together: an XML reader folds an unescaped pair into one line
  // feed, so this code would come back shorter.
  ws.Range("A2").setNumberFormat("\"a\"\r\n0\t0");
  ws.Range("B1").Validation().Add(xlValidateInputOnly);
  ws.Range("B1").Validation().setInputMessage("first line\nsecond\tcolumn");
  wb.SaveAs(win("breaks.xlsx"));
  xlsx::PackageReader pkg(readBytes("breaks.xlsx"), "breaks.xlsx");
  // Looks at the written text itself. Reading back alone would also pass if this reader merely
  // kept raw line breaks that others fold.
  EXPECT_NE(pkg.read("xl/styles.xml").find("formatCode=\"mmm&#10;yyyy\""), std::string::npos) << pkg.read("xl/styles.xml");
  EXPECT_NE(pkg.read("xl/worksheets/sheet1.xml").find("first line&#10;second&#9;column"), std::string::npos);
  Application reader;
  Worksheet back = reader.Workbooks().Open(win("breaks.xlsx")).Worksheets()(1);
  EXPECT_EQ(back.Range("A1").NumberFormat().stringValue(), "mmm\nyyyy");
  EXPECT_EQ(back.Range("A2").NumberFormat().stringValue(), "\"a\"\r\n0\t0");
  EXPECT_EQ(back.Range("B1").Validation().InputMessage(), "first line\nsecond\tcolumn");
}

// No two open workbooks share a name: saving under the name of another one open (the add-in above
// all, which the application holds) is refused, whatever the folder, and nothing is written.
TEST_F(XlsxFiles, SavingOverAnOpenWorkbooksNameIsRefused) {
  // Stays open, so its name remains in use until it is closed further down.
  Workbook& addin = app.Workbooks().Add();
  addin.SaveAs(win("DayloomV4.xlam"));
  const std::string before = readBytes("DayloomV4.xlam");
  Workbook& other = app.Workbooks().Add();
  other.Worksheets()(1).Range("A1").setValue(vb::Variant(1.0));
  std::string why;
  EXPECT_EQ(errorOf([&] { other.SaveAs(win("DayloomV4.xlam")); }, &why), 1004);
  EXPECT_EQ(why,
            "You cannot save this workbook with the same name as another open workbook or add-in. Choose a different name, or close "
            "the other workbook or add-in before saving.");
  fs::create_directories(dir / "elsewhere");
  // Another folder and other letter case do not help: the file name alone decides, compared
  // without regard to case.
  EXPECT_EQ(errorOf([&] { other.SaveAs(win("elsewhere/dayloomv4.XLAM")); }), 1004);
  EXPECT_EQ(readBytes("DayloomV4.xlam"), before);
  EXPECT_FALSE(fs::exists(dir / "elsewhere/dayloomv4.XLAM"));
  EXPECT_EQ(errorOf([&] { addin.Save(); }), 0);  // its own name is its own
  addin.Close();
  // With the add-in closed its name is free, and replacing its file is then an ordinary save.
  EXPECT_EQ(errorOf([&] { other.SaveAs(win("DayloomV4.xlam")); }), 0);
}

// A file the real user may not write (another user's, in a folder the user may write) opens
// read-only and is never replaced, as Excel leaves it; the file keeps its owner and content.
TEST_F(XlsxFiles, AFileTheUserMayNotWriteOpensReadOnlyAndStays) {
  Workbook& wb = app.Workbooks().Add();
  wb.SaveAs(win("theirs.xlsx"));
  wb.Close();
  const std::string before = readBytes("theirs.xlsx");
  // Root can write to a file whatever its mode, so for root the permission bits alone would not
  // make the file unwritable.
  const bool root = ::geteuid() == 0;
  // As root the file stays root's and open to its owner, and the test runs as an ordinary user;
  // otherwise it is the user's own file without write permission.
  ASSERT_EQ(::chmod((dir / "theirs.xlsx").c_str(), root ? 0644 : 0444), 0);
  // The folder is writable for everyone, so a save that puts a new file in place of the old would
  // succeed. Only a check of the file itself can refuse it.
  ASSERT_EQ(::chmod(dir.c_str(), 0777), 0);
  // Giving up root cannot be undone within a process, so the attempt runs in a child and the test
  // process keeps its rights for the cleanup.
  const pid_t child = ::fork();
  if (child == 0) {
    // The group has to change first: once the user is no longer root, the process may not change
    // its group.
    if (root && (::setgid(65534) != 0 || ::setuid(65534) != 0)) ::_exit(10);
    // Each step has a code of its own, from 10 to 14, so the exit status tells which one failed.
    const int code = [&] {
      try {
        // The work is done in a lambda because _exit runs no destructors: its locals are destroyed
        // when it returns, and only then does the child leave, without running on into the
        // remaining tests.
        const win::ScopedPrefix own;  // the user's own machine state, gone before the exit
        const std::string theirs = win("theirs.xlsx");
        Application user;
        Workbook& book = user.Workbooks().Open(theirs);
        if (!book.ReadOnly()) return 11;
        book.Worksheets()(1).Range("A1").setValue(vb::Variant(2.0));
        if (errorOf([&] { book.Save(); }) != 1004) return 12;
        book.Close(false);
        Workbook& fresh = user.Workbooks().Add();
        // This workbook was never opened from the path, so there is no read-only state to stop it.
        // The refusal comes from the file, as 70, VB's "Permission denied".
        if (errorOf([&] { fresh.SaveAs(theirs); }) != 70) return 13;
        return 0;
      } catch (const std::exception& e) {
        std::fprintf(stderr, "%s\n", e.what());
        return 14;
      }
    }();
    ::_exit(code);
  }
  int status = 0;
  ASSERT_EQ(::waitpid(child, &status, 0), child);
  EXPECT_TRUE(WIFEXITED(status));
  EXPECT_EQ(WEXITSTATUS(status), 0);
  EXPECT_EQ(readBytes("theirs.xlsx"), before);
  struct stat st{};
  ASSERT_EQ(::stat((dir / "theirs.xlsx").c_str(), &st), 0);
  // When the test runs as root, a file replaced by the child would belong to the child's user even
  // if its content were the same.
  EXPECT_EQ(st.st_uid, ::geteuid());
}

TEST_F(XlsxFiles, FailedSaveKeepsThePreviousFile) {
  Workbook& wb = app.Workbooks().Add();
  wb.SaveAs(win("keep.xlsx"));
  std::string before = readBytes("keep.xlsx");
  EXPECT_NE(errorOf([&] { wb.SaveAs(win("keep.xlsx"), 17); }), 0);  // a format that cannot be written
  EXPECT_NE(errorOf([&] { wb.SaveAs(win("missing/dir/x.xlsx")); }), 0);
  // The first failing save was aimed at this very file, so the refusal has to come before the file
  // is touched.
  EXPECT_EQ(readBytes("keep.xlsx"), before);
}

TEST_F(XlsxFiles, TemplateOpensAsANewUntitledWorkbook) {
  Workbook& wb = app.Workbooks().Add();
  wb.Worksheets()(1).Range("B2").setValue(vb::Variant(std::string("from template")));
  wb.SaveAs(win("gantt.xltx"));
  wb.Close();
  Workbook& copy = app.Workbooks().Add(win("gantt.xltx"));
  EXPECT_TRUE(copy.Name().starts_with("gantt"));
  // The copy has no file behind it, so saving it cannot write over the template.
  EXPECT_EQ(copy.Path(), "");
  // The new workbook is an ordinary one and does not take over the template's format.
  EXPECT_EQ(copy.FileFormat(), xlOpenXMLWorkbook);
  EXPECT_EQ(copy.Worksheets()(1).Range("B2").Value().stringValue(), "from template");
}

TEST_F(XlsxFiles, BadFilesFailWithAClearError) {
  Workbook& wb = app.Workbooks().Add();
  wb.Worksheets()(1).Range("A1").setValue(vb::Variant(1.0));
  wb.SaveAs(win("good.xlsx"));
  wb.Close();
  std::string good = readBytes("good.xlsx");
  struct Case {
    std::string file, bytes, mentions;
  };
  // Some are told by content, some by extension: the disguised file has a good extension but
  // begins with the signature of the older binary format, while the three with identical bytes get
  // different messages because of their names.
  std::vector<Case> cases = {
      {"empty.xlsx", "", "not a valid workbook"},
      {"text.xlsx", "just some text", "zip"},
      {"truncated.xlsx", good.substr(0, good.size() / 2), "not a valid workbook"},
      {"old.xls", "\xD0\xCF\x11\xE0\xA1\xB1\x1A\xE1 rest", "97-2003"},
      {"disguised.xlsx", std::string("\xD0\xCF\x11\xE0\xA1\xB1\x1A\xE1", 8) + "rest", "97-2003"},
      {"sheet.ods", "whatever", "OpenDocument"},
      {"binary.xlsb", "whatever", ".xlsb"},
      {"notes.md", "whatever", ".md"},  // delimited .txt and .csv open as text
  };
  // Packages with a part missing or broken.
  auto variant = [&](const std::string& part, const std::optional<std::string>& content) {
    // Each variant differs from the good package in one part, so the error can only come from that
    // part.
    return repackaged(good, {{part, content}});
  };
  cases.push_back({"nosheet.xlsx", variant("xl/worksheets/sheet1.xml", std::nullopt), "sheet1.xml is missing"});
  cases.push_back({"brokenxml.xlsx", variant("xl/workbook.xml", "<workbook><sheets>"), "not well-formed"});
  cases.push_back({"notypes.xlsx", variant("[Content_Types].xml", std::nullopt), "Content_Types"});
  // Columns end at XFD, so a cell in column ZZZZ lies outside the sheet.
  cases.push_back({"badref.xlsx", variant("xl/worksheets/sheet1.xml",
                                          "<worksheet><sheetData><row r=\"1\"><c r=\"ZZZZ1\"><v>1</v></c></row></sheetData></worksheet>"),
                   "not valid"});
  // A cell of type s holds an index into the shared strings, and 99 lies past the end of them.
  cases.push_back({"badsst.xlsx", variant("xl/worksheets/sheet1.xml",
                                          "<worksheet><sheetData><row r=\"1\"><c r=\"A1\" t=\"s\"><v>99</v></c></row></sheetData></worksheet>"),
                   "shared string"});
  for (const auto& c : cases) {
    SCOPED_TRACE(c.file);
    writeBytes(c.file, c.bytes);
    std::string description;
    EXPECT_EQ(errorOf([&] { app.Workbooks().Open(win(c.file)); }, &description), 1004);
    EXPECT_NE(description.find(c.mentions), std::string::npos) << description;
  }
  // A failed open must not leave a half-read workbook in the collection.
  EXPECT_EQ(app.Workbooks().Count(), 0);
}

// One sheet's part of the workbook dump: its cells, names, shapes and what the file keeps beside them.
std::string sheetDumpOf(const Workbook& wb, const std::string& name) {
  const std::string all = dumpWorkbook(wb);
  // The closing quote and line break belong to the heading, so a search for "Template" does not
  // stop at "Template (2)".
  const std::string head = "sheet \"" + name + "\"\n";
  const auto start = all.find(head);
  // Returns a text instead of failing, so the caller's comparison shows which sheet was missing.
  if (start == std::string::npos) return "no sheet " + name;
  const auto next = all.find("\nsheet \"", start);
  // next is the line break in front of the following heading, and the + 1 keeps that break in this
  // part. With start 10 and next 50 the part is 41 characters long.
  return all.substr(start, next == std::string::npos ? std::string::npos : next + 1 - start);
}

std::string replaceAll(std::string text, const std::string& from, const std::string& to) {
  // Searching goes on behind the inserted text, so a replacement that contains the searched text
  // is not replaced again. The searched text must not be empty, as an empty one is found at every
  // position.
  for (auto at = text.find(from); at != std::string::npos; at = text.find(from, at + to.size())) text.replace(at, from.size(), to);
  return text;
}

// The builders make each calendar from a template sheet: the copy must hold all of it, as its own.
TEST_F(XlsxFiles, ACopiedSheetHoldsEverythingOfItsOwnAndKeepsItInAFile) {
  Workbook& wb = app.Workbooks().Add();
  Worksheet tpl = wb.Worksheets()(1);
  tpl.setName("Template");
  tpl.Range("A1:A3").setValue(vb::Variant(2.0));
  addSheetExtras(tpl, dir);
  tpl.Range("K1").Validation().Add(xlValidateList, xlValidAlertStop, xlBetween, "=Template!$A$1:$A$3");
  tpl.PageSetup().setPrintArea("$A$1:$J$4");
  tpl.getNames().Add("Days", "=Template!$A$1:$A$3");
  tpl.Protect("pw");
  // Taken after the protection is on, so that the protection too must turn up in the copies.
  const std::string original = sheetDumpOf(wb, "Template");
  // A feature missing from the dump would make the comparisons below pass without testing it.
  for (const char* held : {"picture", "textbox", "comment B2", "validation K1", "hyperlink J1", "autofilter A1:D4", "page orientation 2",
                           "background 5x3", "local \"Days\"", "local \"Print_Area\"", "protected sheet"})
    ASSERT_NE(original.find(held), std::string::npos) << held << " in\n" << original;

  // What names the template names the copy instead; nothing else differs.
  tpl.Copy(std::nullopt, tpl);
  // The name occurs in two forms: in quotes in the sheet's heading, and before "!" in references.
  // In references the copy's name needs quotes for its blank.
  const std::string copied = replaceAll(replaceAll(original, "\"Template\"", "\"Template (2)\""), "Template!", "'Template (2)'!");
  EXPECT_EQ(sheetDumpOf(wb, "Template (2)"), copied);
  tpl.Copy();  // into a workbook of its own
  // In a new workbook nothing clashes with the name, so the dump must be equal without replacing
  // anything.
  EXPECT_EQ(sheetDumpOf(app.ActiveWorkbook(), "Template"), original);

  wb.SaveAs(win("copied.xlsx"));
  {
    Application reader;
    Workbook& back = reader.Workbooks().Open(win("copied.xlsx"));
    EXPECT_EQ(sheetDumpOf(back, "Template (2)"), copied);
    EXPECT_EQ(sheetDumpOf(back, "Template"), original);
  }

  // Changing every part of the copy leaves the template as it was.
  Worksheet copy = wb.Worksheets()("Template (2)");
  // The copy took the password along, and it has to be unprotected before it can be changed.
  copy.Unprotect("pw");
  // The inserted row and column move the comment from B2 to C3, which is why it is looked up there
  // below.
  copy.Range("A1").EntireRow().Insert();
  copy.Range("A1").EntireColumn().Insert();
  copy.Shapes()(1).setLeft(400);
  // The third shape is the text box, added after the two pictures.
  copy.Shapes()(3).TextFrame().Characters().setText("changed");
  copy.Range("C3").Comment()->Text("changed");
  // Large enough for the validations in their moved places, such as K1, which is now L2.
  copy.Range("A1:Z20").Validation().Delete();
  copy.Hyperlinks().Delete();
  copy.setAutoFilterMode(false);
  copy.PageSetup().setOrientation(xlPortrait);
  copy.PageSetup().setPrintArea("");
  // Days and Print_Area were the copy's two local names, and the loop below expects no local name
  // to be left.
  copy.getNames()("Days").Delete();
  copy.SetBackgroundPicture("");
  EXPECT_EQ(sheetDumpOf(wb, "Template"), original);
  const std::string changed = sheetDumpOf(wb, "Template (2)");
  for (const char* gone : {"validation", "hyperlink", "autofilter", "page orientation 2", "background", "local", "protected"})
    EXPECT_EQ(changed.find(gone), std::string::npos) << gone << " in\n" << changed;
}

// A drive's root, and names of the wrong kind: each message says what is wrong with the name.
TEST(XlsxFileNames, ARootFileIsNamedWithOneSeparatorAndWrongNamesSayWhy) {
  win::ScopedPrefix prefix;  // C:\\ is a folder of our own
  Application app;
  Workbook& wb = app.Workbooks().Add();
  wb.SaveAs("C:\\root.xlsx");
  EXPECT_EQ(wb.FullName(), "C:\\root.xlsx");
  EXPECT_TRUE(fs::exists(win::driveC() / "root.xlsx"));
  // An untitled workbook is saved into the current folder under its own name. A drive's root
  // already ends with the separator, so a second one must not be put in between.
  win::setCurrentFolder("C:\\");
  Workbook& untitled = app.Workbooks().Add();
  untitled.Save();
  EXPECT_EQ(untitled.FullName(), "C:\\" + untitled.Name());
  // The folder has a workbook's extension, so it can be told from a file only by what is on the
  // disk.
  fs::create_directories(win::driveC() / "Folder.xlsx");

  struct Case {
    std::function<void()> step;
    std::string says;
  };
  const std::string saveAsTypeText =
      "This extension can not be used with the selected file type. Change the file extension in the File name "
      "text box or select a different file type by changing the Save as type.";
  // The steps run in the loop below, not here. In the last one the extension is known but
  // contradicts the format that is passed along.
  const Case cases[] = {
      {[&] { app.Workbooks().Open("C:\\missing.xlsx"); },
       "Sorry, we couldn't find C:\\missing.xlsx. Is it possible it was moved, renamed or deleted?"},
      {[&] { app.Workbooks().Open("C:\\Folder.xlsx"); }, "'C:\\Folder.xlsx' is a folder, not a workbook file."},
      {[&] { app.Workbooks().Open("C:\\Users"); }, "'C:\\Users' is a folder, not a workbook file."},
      {[&] { wb.SaveAs("C:\\notes.txt"); }, saveAsTypeText},
      {[&] { wb.SaveAs("C:\\plain"); }, saveAsTypeText},
      {[&] { wb.SaveAs("C:\\macros.xlsm", xlOpenXMLWorkbook); }, saveAsTypeText},
  };
  for (const auto& c : cases) {
    std::string description;
    EXPECT_EQ(errorOf(c.step, &description), 1004) << c.says;
    EXPECT_EQ(description, c.says);
  }
  EXPECT_FALSE(fs::exists(win::driveC() / "notes.txt"));
  EXPECT_FALSE(fs::exists(win::driveC() / "macros.xlsm"));

  // A file renamed to another workbook extension still saves under its own name, in its own format.
  wb.SaveAs("C:\\macros.xlsm");
  wb.Close();
  fs::rename(win::driveC() / "macros.xlsm", win::driveC() / "renamed.xlsx");
  Workbook& renamed = app.Workbooks().Open("C:\\renamed.xlsx");
  // SaveAs refuses an extension that does not fit the format, but Save goes to the name the file
  // already has and keeps the format found in its content.
  EXPECT_EQ(errorOf([&] { renamed.Save(); }), 0);
  EXPECT_EQ(renamed.FileFormat(), xlOpenXMLWorkbookMacroEnabled);
}

// The umask is the process's: set for one test and given back.
TEST_F(XlsxFiles, ASavedWorkbookIsReadableAsTheUmaskAllows) {
  // A mask of 022 takes the write permission from group and others, so 0666 becomes 0644. A file
  // created as private and then moved into place would show up here. The mask is given back before
  // the first ASSERT, which could leave the test early.
  const mode_t old = ::umask(022);
  Workbook& wb = app.Workbooks().Add();
  wb.SaveAs(win("shared.xlsx"));
  ::umask(old);
  struct stat st{};
  ASSERT_EQ(::stat((dir / "shared.xlsx").c_str(), &st), 0);
  EXPECT_EQ(st.st_mode & 0777, 0644u);
}

TEST_F(XlsxFiles, SharedFormulasOfOtherWritersMoveWithTheirCells) {
  Workbook& wb = app.Workbooks().Add();
  wb.SaveAs(win("base.xlsx"));
  wb.Close();
  // B1 carries the formula for B1:B3; B2 and B3 name only its index 0 and take it moved by their
  // distance, so two rows down A1*10 becomes A3*10. The third row and its cells state no position,
  // which has to be counted on from the one before: row 3, columns A, B and C.
  writeBytes("shared.xlsx",
             repackaged(readBytes("base.xlsx"),
                        {{"xl/worksheets/sheet1.xml",
                          "<worksheet xmlns=\"http://schemas.openxmlformats.org/spreadsheetml/2006/main\"><sheetData>"
                          "<row r=\"1\"><c r=\"A1\"><v>1</v></c><c r=\"B1\"><f t=\"shared\" ref=\"B1:B3\" si=\"0\">A1*10</f><v>10</v></c></row>"
                          "<row r=\"2\"><c r=\"A2\"><v>2</v></c><c r=\"B2\"><f t=\"shared\" si=\"0\"/><v>20</v></c></row>"
                          "<row><c><v>3</v></c><c><f t=\"shared\" si=\"0\"/><v>30</v></c><c t=\"inlineStr\"><is><t>inline</t></is></c></row>"
                          "</sheetData></worksheet>"}}));
  Workbook& back = app.Workbooks().Open(win("shared.xlsx"));
  Worksheet s = back.Worksheets()(1);
  EXPECT_EQ(s.Range("B2").Formula().stringValue(), "=A2*10");
  EXPECT_EQ(s.Range("B3").Formula().stringValue(), "=A3*10");
  EXPECT_EQ(s.Range("B3").Value().numberValue(), 30);
  EXPECT_EQ(s.Range("C3").Value().stringValue(), "inline");
}

}  // namespace

namespace {

// Excel repairs a worksheet whose elements are out of the schema's order, and shows comments only
// through their legacy drawing.
TEST_F(XlsxFiles, SheetPartsFollowTheSchemaAndCarryTheirDrawings) {
  Workbook& wb = buildEverything(app, dir);
  wb.SaveAs(win("order.xlsx"));
  xlsx::PackageReader pkg(readBytes("order.xlsx"), "order.xlsx");
  std::string sheet = pkg.read("xl/worksheets/sheet1.xml");
  std::size_t previous = 0;
  // The tags are listed in the schema's order, and each must be found further on in the text than
  // the last. The search is for the first occurrence of a tag.
  for (std::string tag : {"<sheetPr>", "<dimension ", "<sheetViews>", "<sheetFormatPr ", "<cols>", "<sheetData>", "<autoFilter ",
                          "<mergeCells ", "<dataValidations ", "<hyperlinks>", "<pageMargins ", "<pageSetup ", "<drawing ",
                          "<legacyDrawing ", "<picture "}) {
    std::size_t at = sheet.find(tag);
    ASSERT_NE(at, std::string::npos) << tag;
    EXPECT_GT(at, previous) << tag;
    previous = at;
  }
  std::string rels = pkg.read("xl/worksheets/_rels/sheet1.xml.rels");
  // The address sits in an attribute, so its ampersand must be escaped there.
  EXPECT_NE(rels.find("Target=\"https://example.com/a?b=1&amp;c=2\" TargetMode=\"External\""), std::string::npos);
  std::string types = pkg.read("[Content_Types].xml");
  for (std::string part : {"/xl/drawings/drawing1.xml", "/xl/comments1.xml"})
    EXPECT_NE(types.find("PartName=\"" + part + "\""), std::string::npos) << part;
  // Picture and VML parts are declared by their extension, the drawing and comment parts above by
  // their full name.
  for (std::string extension : {"vml", "png"}) EXPECT_NE(types.find("Extension=\"" + extension + "\""), std::string::npos) << extension;
  EXPECT_TRUE(pkg.has("xl/drawings/vmlDrawing1.vml"));
  EXPECT_TRUE(pkg.has("xl/drawings/_rels/drawing1.xml.rels"));
  // This is the comment at B2: the legacy drawing counts rows and columns from 0.
  EXPECT_NE(pkg.read("xl/drawings/vmlDrawing1.vml").find("<x:Row>1</x:Row><x:Column>1</x:Column>"), std::string::npos);
  // The sheets without extras refer to no parts.
  EXPECT_FALSE(pkg.has("xl/worksheets/_rels/sheet2.xml.rels"));
}

TEST_F(XlsxFiles, PicturesKeepTheirPixels) {
  Workbook& wb = buildEverything(app, dir);
  // Taken before the save, so the pictures read back are compared with those the workbook held in
  // memory.
  auto shapes = detail::extrasOf(*wb.Worksheets()(1).data()).shapes;
  wb.SaveAs(win("pixels.xlsx"));
  Application reader;
  Workbook& back = reader.Workbooks().Open(win("pixels.xlsx"));
  const auto& x = detail::extrasOf(*back.Worksheets()(1).data());
  ASSERT_GE(x.shapes.size(), 2u);
  EXPECT_EQ(*x.shapes[0]->picture, *shapes[0]->picture);  // half-transparent pixels included
  EXPECT_EQ(*x.shapes[1]->picture, testPicture(4, 2, true));  // from a BMP file
  ASSERT_TRUE(x.background.has_value());
  EXPECT_EQ(*x.background, loadPicture(dir / "pic.png"));
}

// Sheets that show the same picture (a year of calendars with one background, the same logo twice)
// share one media part; each sheet still has its picture when read back.
TEST_F(XlsxFiles, OnePictureShownTwiceIsStoredOnce) {
  std::ofstream(dir / "pic.png", std::ios::binary) << xlsx::encodePng(testPicture(5, 3, false));
  std::ofstream(dir / "other.png", std::ios::binary) << xlsx::encodePng(testPicture(4, 2, false));
  Workbook& wb = app.Workbooks().Add();
  Worksheet first = wb.Worksheets()(1);
  Worksheet second = wb.Worksheets().Add(std::nullopt, first);
  first.SetBackgroundPicture(win::hostToWindows(dir / "pic.png"));
  second.SetBackgroundPicture(win::hostToWindows(dir / "pic.png"));
  second.Shapes().AddPicture(win::hostToWindows(dir / "pic.png"), false, true, 10, 10);
  second.Shapes().AddPicture(win::hostToWindows(dir / "other.png"), false, true, 10, 100);
  // One copy of the bytes in memory as well.
  EXPECT_EQ(detail::extrasOf(*first.data()).backgroundBytes, detail::extrasOf(*second.data()).backgroundBytes);
  wb.SaveAs(win("shared.xlsx"));
  std::ifstream in(dir / "shared.xlsx", std::ios::binary);
  // The extra parentheses around the first iterator keep this from being read as the declaration
  // of a function.
  const std::string bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  xlsx::PackageReader pkg(bytes, "shared.xlsx");
  std::vector<std::string> media;
  for (const auto& n : pkg.partNames())
    if (n.starts_with("xl/media/")) media.push_back(n);
  // One picture is used three times, as two backgrounds and a shape, and the other once: four
  // uses, two parts.
  EXPECT_EQ(media.size(), 2u);
  Application reader;
  Workbook& back = reader.Workbooks().Open(win("shared.xlsx"));
  // Sharing a part must not cost a sheet its reference to it, so both backgrounds are compared in
  // full.
  for (int sheet : {1, 2}) {
    const auto& x = detail::extrasOf(*back.Worksheets()(sheet).data());
    ASSERT_TRUE(x.background.has_value()) << "sheet " << sheet;
    EXPECT_EQ(*x.background, loadPicture(dir / "pic.png")) << "sheet " << sheet;
  }
  const auto& shapes = detail::extrasOf(*back.Worksheets()(2).data()).shapes;
  ASSERT_EQ(shapes.size(), 2u);
  EXPECT_EQ(*shapes[0]->picture, loadPicture(dir / "pic.png"));
  EXPECT_EQ(*shapes[1]->picture, loadPicture(dir / "other.png"));
}

// Pictures are decoded beside the reading of the sheets; a damaged one still costs only its shape.
TEST_F(XlsxFiles, ADamagedPictureLeavesOutItsShapeOnly) {
  std::ofstream(dir / "pic.png", std::ios::binary) << xlsx::encodePng(testPicture(5, 3, false));
  std::ofstream(dir / "other.png", std::ios::binary) << xlsx::encodePng(testPicture(4, 2, false));
  Workbook& wb = app.Workbooks().Add();
  Worksheet sheet = wb.Worksheets()(1);
  sheet.SetBackgroundPicture(win::hostToWindows(dir / "pic.png"));
  sheet.Shapes().AddPicture(win::hostToWindows(dir / "other.png"), false, true, 10, 10);
  sheet.Shapes().AddPicture(win::hostToWindows(dir / "pic.png"), false, true, 10, 100);
  wb.SaveAs(win("damaged.xlsx"));
  // The part is found by its content and not by its name: a picture file is stored byte for byte
  // as it was read, and encoding the same pixels again gives the same bytes.
  const std::string otherBytes = xlsx::encodePng(testPicture(4, 2, false));
  std::vector<std::pair<std::string, std::string>> parts;
  {
    // The block ends the reader's life before the file it read is written over.
    xlsx::PackageReader pkg(dir / "damaged.xlsx");
    for (const auto& n : pkg.partNames()) {
      std::string bytes = pkg.read(n);
      // Half of the file keeps the PNG signature but not all of the image data, so the damage
      // shows only on decoding.
      if (bytes == otherBytes) bytes.resize(bytes.size() / 2);
      parts.emplace_back(n, std::move(bytes));
    }
  }
  std::ofstream(dir / "damaged.xlsx", std::ios::binary | std::ios::trunc) << xlsx::buildPackage(parts);
  Application reader;
  Workbook& back = reader.Workbooks().Open(win("damaged.xlsx"));
  const auto& x = detail::extrasOf(*back.Worksheets()(1).data());
  // Opening raises nothing, and the shape that is left is the second one, whose picture is whole
  // and also serves as the background.
  ASSERT_EQ(x.shapes.size(), 1u);
  EXPECT_EQ(*x.shapes[0]->picture, loadPicture(dir / "pic.png"));
  ASSERT_TRUE(x.background.has_value());
  EXPECT_EQ(*x.background, loadPicture(dir / "pic.png"));
}

// Pictures of one size that differ only where a lookup does not sample them are still two pictures.
TEST_F(XlsxFiles, PicturesDifferingInOneByteAreStoredApart) {
  std::string bmp = ooxml::encodeBmp(testPicture(60, 60, false));
  // Makes sure that byte 2000, changed below, lies well inside the file and far behind the header,
  // so both files are still readable pictures of the same size.
  ASSERT_GT(bmp.size(), 4000u);
  std::ofstream(dir / "a.bmp", std::ios::binary) << bmp;
  // Flipping all bits is certain to change the byte, whatever it was.
  bmp[2000] = static_cast<char>(bmp[2000] ^ 0xFF);
  std::ofstream(dir / "b.bmp", std::ios::binary) << bmp;
  Workbook& wb = app.Workbooks().Add();
  Worksheet first = wb.Worksheets()(1);
  Worksheet second = wb.Worksheets().Add(std::nullopt, first);
  first.SetBackgroundPicture(win::hostToWindows(dir / "a.bmp"));
  second.SetBackgroundPicture(win::hostToWindows(dir / "b.bmp"));
  wb.SaveAs(win("apart.xlsx"));
  xlsx::PackageReader pkg(dir / "apart.xlsx");
  std::vector<std::string> media;
  for (const auto& n : pkg.partNames())
    if (n.starts_with("xl/media/")) media.push_back(pkg.read(n));
  ASSERT_EQ(media.size(), 2u);
  EXPECT_NE(media[0], media[1]);
}

// The picture is taken when it is set, as Excel does: one temporary file reused for every month's
// background (each month its own text) gives each sheet its own picture, also after the file is gone.
TEST_F(XlsxFiles, BackgroundIsReadWhenSet) {
  Workbook& wb = app.Workbooks().Add();
  Worksheet first = wb.Worksheets()(1);
  Worksheet second = wb.Worksheets().Add(std::nullopt, first);
  std::ofstream(dir / "month.png", std::ios::binary) << xlsx::encodePng(testPicture(5, 3, true));
  first.SetBackgroundPicture(win::hostToWindows(dir / "month.png"));
  // Written to the same path with another picture: a sheet that kept only the path, or a cache
  // that went by the path, would show this one twice.
  std::ofstream(dir / "month.png", std::ios::binary | std::ios::trunc) << xlsx::encodePng(testPicture(4, 2, true));
  second.SetBackgroundPicture(win::hostToWindows(dir / "month.png"));
  // The file is gone before the save, which therefore has to work from the bytes taken when each
  // background was set.
  std::filesystem::remove(dir / "month.png");
  wb.SaveAs(win("months.xlsx"));
  Application reader;
  Workbook& back = reader.Workbooks().Open(win("months.xlsx"));
  const auto& one = detail::extrasOf(*back.Worksheets()(1).data());
  const auto& two = detail::extrasOf(*back.Worksheets()(2).data());
  ASSERT_TRUE(one.background.has_value());
  ASSERT_TRUE(two.background.has_value());
  EXPECT_EQ(*one.background, testPicture(5, 3, true));
  EXPECT_EQ(*two.background, testPicture(4, 2, true));
}

// A picture that comes through a pipe, which cannot be read twice, is taken whole all the same.
TEST_F(XlsxFiles, BackgroundFromAPipeIsTakenWhole) {
  const std::string png = xlsx::encodePng(testPicture(5, 3, true));
  const std::filesystem::path fifo = dir / "pic.fifo";
  ASSERT_EQ(::mkfifo(fifo.c_str(), 0600), 0);
  // Opening a pipe for writing waits until someone opens it for reading, so the writer needs a
  // thread of its own. SetBackgroundPicture below is the reader.
  std::thread writer([&] { std::ofstream(fifo, std::ios::binary) << png; });
  Worksheet sheet = app.Workbooks().Add().Worksheets()(1);
  sheet.SetBackgroundPicture(win::hostToWindows(fifo));
  writer.join();
  const auto& x = detail::extrasOf(*sheet.data());
  ASSERT_TRUE(x.backgroundBytes);
  // Compared inside EXPECT_TRUE so that a failure prints the two sizes and not the raw bytes.
  EXPECT_TRUE(*x.backgroundBytes == png) << x.backgroundBytes->size() << " of " << png.size() << " bytes";
}

// Forms other writers use: a prefixed drawing anchored by its cells alone, a frozen split, a value
// list filter, a rich comment without a legacy drawing.
TEST_F(XlsxFiles, ExtrasInOtherWritersFormsOpen) {
  Workbook& wb = app.Workbooks().Add();
  wb.SaveAs(win("base.xlsx"));
  wb.Close();
  const std::string main = "xmlns=\"http://schemas.openxmlformats.org/spreadsheetml/2006/main\" "
                           "xmlns:r=\"http://schemas.openxmlformats.org/officeDocument/2006/relationships\"";
  // The content types are left as they were, so the added drawing and comments must be found
  // through the sheet's relationships.
  PartChanges changes;
  // The pane has only a column split, and the selection lists its areas with blanks between them.
  // colId counts from 0, so 1 is the filter's second column.
  changes.emplace_back("xl/worksheets/sheet1.xml",
                       "<worksheet " + main +
                           "><sheetViews><sheetView workbookViewId=\"0\"><pane xSplit=\"2\" topLeftCell=\"C1\" activePane=\"topRight\" state=\"frozenSplit\"/>"
                           "<selection pane=\"topRight\" activeCell=\"D4\" sqref=\"D4 F6:G7\"/></sheetView></sheetViews>"
                           "<sheetData/><autoFilter ref=\"A1:B9\"><filterColumn colId=\"1\"><filters><filter val=\"Done\"/></filters></filterColumn></autoFilter>"
                           "<drawing r:id=\"rId1\"/></worksheet>");
  // Targets come in two forms: the drawing's is absolute within the package, while "../notes.xml"
  // is taken from the sheet's folder and gives xl/notes.xml.
  changes.emplace_back("xl/worksheets/_rels/sheet1.xml.rels",
                       "<Relationships xmlns=\"http://schemas.openxmlformats.org/package/2006/relationships\">"
                       "<Relationship Id=\"rId1\" Type=\"http://schemas.openxmlformats.org/officeDocument/2006/relationships/drawing\" "
                       "Target=\"/xl/drawings/d.xml\"/>"
                       "<Relationship Id=\"rId2\" Type=\"http://schemas.openxmlformats.org/officeDocument/2006/relationships/comments\" "
                       "Target=\"../notes.xml\"/></Relationships>");
  // Uses the prefix p where others write xdr, so elements have to be recognized by namespace or
  // local name. The anchor gives a start cell and a size but no end cell.
  changes.emplace_back("xl/drawings/d.xml",
                       "<p:wsDr xmlns:p=\"http://schemas.openxmlformats.org/drawingml/2006/spreadsheetDrawing\" "
                       "xmlns:a=\"http://schemas.openxmlformats.org/drawingml/2006/main\"><p:oneCellAnchor>"
                       "<p:from><p:col>1</p:col><p:colOff>127000</p:colOff><p:row>2</p:row><p:rowOff>0</p:rowOff></p:from>"
                       "<p:ext cx=\"1270000\" cy=\"635000\"/><p:sp><p:nvSpPr><p:cNvPr id=\"7\" name=\"Note box\"/><p:cNvSpPr txBox=\"1\"/></p:nvSpPr>"
                       "<p:spPr/><p:txBody><a:p><a:r><a:t>first</a:t></a:r></a:p><a:p><a:r><a:t>second</a:t></a:r></a:p></p:txBody></p:sp>"
                       "<p:clientData/></p:oneCellAnchor></p:wsDr>");
  changes.emplace_back("xl/notes.xml", "<comments xmlns=\"http://schemas.openxmlformats.org/spreadsheetml/2006/main\"><authors><author>Kim</author>"
                                       "</authors><commentList><comment ref=\"B3\" authorId=\"0\"><text><r><t>Kim:</t></r><r><t xml:space=\"preserve\"> note</t></r>"
                                       "</text></comment></commentList></comments>");
  writeBytes("other.xlsx", repackaged(readBytes("base.xlsx"), changes));
  Workbook& back = app.Workbooks().Open(win("other.xlsx"));
  Worksheet s = back.Worksheets()(1);
  EXPECT_EQ(app.Selection().Address(false, false), "D4,F6:G7");
  EXPECT_EQ(app.ActiveCell().Address(false, false), "D4");
  Window w = back.ActiveWindow();
  EXPECT_TRUE(w.FreezePanes());
  EXPECT_EQ(w.SplitColumn(), 2);
  EXPECT_EQ(w.SplitRow(), 0);
  ASSERT_TRUE(s.AutoFilterMode());
  // A list with a single value becomes the criterion "=Done" on field 2, as fields count from 1.
  EXPECT_EQ(detail::extrasOf(*s.data()).autoFilter->fields.at(2).criteria1.stringValue(), "=Done");
  Shape box = s.Shapes()("Note box");
  EXPECT_EQ(box.Type(), msoTextBox);
  EXPECT_EQ(box.TextFrame().Characters().Text(), "first\nsecond");
  EXPECT_DOUBLE_EQ(box.Left(), 64 * 0.75 + 10);  // column A is 64 px; 127000 EMU are 10 pt
  // The anchor's row 2 counts from 0 and is the third row, with two rows of 15 points above it.
  EXPECT_DOUBLE_EQ(box.Top(), 30);
  // 12700 EMU are one point, so 1270000 make 100.
  EXPECT_DOUBLE_EQ(box.Width(), 100);
  ASSERT_EQ(s.Comments().Count(), 1);
  // The text is the comment's two runs joined, with the blank that begins the second one kept.
  EXPECT_EQ(s.Comments()(1).Text(), "Kim: note");
  EXPECT_EQ(s.Comments()(1).Author(), "Kim");
  EXPECT_EQ(s.Comments()(1).Parent().Address(false, false), "B3");
}

}  // namespace
