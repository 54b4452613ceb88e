#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <unistd.h>

#include "platform/excel/Application.h"
#include "platform/excel/WorkbookModel.h"
#include "platform/excel/XlsxDump.h"
#include "platform/excel/XlsxFileFormat.h"
#include "platform/excel/XlsxPackage.h"
#include "platform/excel/XlsxProtection.h"
#include "platform/excel/XlsxReader.h"
#include "platform/vb/Error.h"
#include "platform/win/Paths.h"

namespace fs = std::filesystem;
using namespace excel;

namespace {

class XlsxFiles : public ::testing::Test {
 protected:
  void SetUp() override {
    dir = fs::temp_directory_path() / ("dayloom_xlsx_" + std::to_string(::getpid()) + "_" +
                                       ::testing::UnitTest::GetInstance()->current_test_info()->name());
    fs::create_directories(dir);
  }
  void TearDown() override { fs::remove_all(dir); }

  std::string win(const std::string& file) const { return win::hostToWindows(dir / file); }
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

int errorOf(const std::function<void()>& f, std::string* description = nullptr) {
  try {
    f();
  } catch (const vb::Error& e) {
    if (description) *description = e.description();
    return e.number();
  }
  return 0;
}

// A workbook with every feature a file keeps, built through the object model where it has members.
Workbook& buildEverything(Application& app) {
  Workbook& wb = app.Workbooks().Add();
  Worksheet plan = wb.Worksheets()(1);
  plan.setName("Plan & O'Brien x");
  plan.Range("A1").setValue(vb::Variant(5.25));
  plan.Range("A2").setValue(vb::Variant(0.1));
  plan.Range("A3").setValue(vb::Variant(1e20));
  plan.Range("B1").setValue(vb::Variant(std::string("=A1*2")));
  plan.Range("B2").setValue(vb::Variant(std::string("=\"x\"&A1")));
  plan.Range("B3").setValue(vb::Variant(std::string("=A1>1")));
  plan.Range("B4").setValue(vb::Variant(std::string("=1/0")));
  plan.Range("C1").setText("  leading and trailing  ");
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
  last.Protect("sheet pw");

  wb.Names().Add("Total", "='Plan & O''Brien x'!$B$1");
  wb.Names().Add("Secret", "=42", false);

  // Parts of the model without members yet are set on the data.
  detail::WorkbookData& d = wb.data();
  detail::SheetData& s = *plan.data();
  s.rowHeights[2] = 30;
  s.hiddenRows.insert(5);
  s.hiddenColumns.insert(8);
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
  s.richText[{3, 3}] = {plainRun, boldRun};
  d.palette.setColor(10, 0x112233);
  wb.Protect("book pw", true, true);
  plan.Activate();
  hidden.Activate();
  last.Activate();
  return wb;
}

TEST_F(XlsxFiles, RoundTripKeepsEverythingTheDumpShows) {
  Workbook& wb = buildEverything(app);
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
}

TEST_F(XlsxFiles, PasswordsSurviveAsVerifiers) {
  Workbook& wb = buildEverything(app);
  wb.SaveAs(win("p.xlsx"));
  wb.Close();
  Workbook& back = app.Workbooks().Open(win("p.xlsx"));
  EXPECT_TRUE(back.ProtectStructure());
  EXPECT_EQ(errorOf([&] { back.Unprotect("wrong"); }), 1004);
  EXPECT_EQ(errorOf([&] { back.Unprotect("book pw"); }), 0);
  Worksheet last = back.Worksheets()("Last");
  EXPECT_EQ(errorOf([&] { last.Unprotect("book pw"); }), 1004);
  EXPECT_EQ(errorOf([&] { last.Unprotect("sheet pw"); }), 0);
  EXPECT_FALSE(last.ProtectContents());
}

TEST_F(XlsxFiles, ProtectionHashesMatchKnownValues) {
  EXPECT_EQ(xlsx::legacyPasswordHash("password"), "83AF");
  std::vector<std::uint8_t> salt(16);
  for (std::size_t i = 0; i < salt.size(); ++i) salt[i] = static_cast<std::uint8_t>(i);
  // Computed independently from the salted, iterated SHA-512 definition.
  xlsx::PasswordHash h = xlsx::hashPassword("Secret", salt, 100000);
  EXPECT_EQ(h.hashValue, "b9w2ONZbhUOkdUOdte2aAwCXoqsljjL2RpK/8/rorgrG9Pj1pDsqmgyFJ0oISVqufTjsfWjS259W5tuJB8qWAg==");
  EXPECT_EQ(h.saltValue, "AAECAwQFBgcICQoLDA0ODw==");
  EXPECT_TRUE(h.matches("Secret"));
  EXPECT_FALSE(h.matches("secret"));
  xlsx::PasswordHash legacy{"", "83AF", "", 0};
  EXPECT_TRUE(legacy.matches("password"));
  EXPECT_FALSE(legacy.matches("Password"));
}

TEST_F(XlsxFiles, ReadOnlyRefusesSaveToTheSamePathOnly) {
  Workbook& wb = app.Workbooks().Add();
  wb.Worksheets()(1).Range("A1").setValue(vb::Variant(1.0));
  wb.SaveAs(win("ro.xlsx"));
  wb.Close();
  Workbook& ro = app.Workbooks().Open(win("ro.xlsx"), true);
  EXPECT_TRUE(ro.ReadOnly());
  EXPECT_EQ(errorOf([&] { ro.Save(); }), 1004);
  EXPECT_EQ(errorOf([&] { ro.SaveAs(win("ro.xlsx")); }), 1004);
  EXPECT_EQ(errorOf([&] { ro.SaveAs(win("other.xlsx")); }), 0);
  EXPECT_FALSE(ro.ReadOnly());
  EXPECT_EQ(ro.Name(), "other.xlsx");
}

TEST_F(XlsxFiles, FailedSaveKeepsThePreviousFile) {
  Workbook& wb = app.Workbooks().Add();
  wb.SaveAs(win("keep.xlsx"));
  std::string before = readBytes("keep.xlsx");
  EXPECT_NE(errorOf([&] { wb.SaveAs(win("keep.xlsx"), 17); }), 0);  // a format that cannot be written
  EXPECT_NE(errorOf([&] { wb.SaveAs(win("missing/dir/x.xlsx")); }), 0);
  EXPECT_EQ(readBytes("keep.xlsx"), before);
}

TEST_F(XlsxFiles, TemplateOpensAsANewUntitledWorkbook) {
  Workbook& wb = app.Workbooks().Add();
  wb.Worksheets()(1).Range("B2").setValue(vb::Variant(std::string("from template")));
  wb.SaveAs(win("gantt.xltx"));
  wb.Close();
  Workbook& copy = app.Workbooks().Add(win("gantt.xltx"));
  EXPECT_TRUE(copy.Name().starts_with("gantt"));
  EXPECT_EQ(copy.Path(), "");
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
  std::vector<Case> cases = {
      {"empty.xlsx", "", "not a valid workbook"},
      {"text.xlsx", "just some text", "zip"},
      {"truncated.xlsx", good.substr(0, good.size() / 2), "not a valid workbook"},
      {"old.xls", "\xD0\xCF\x11\xE0\xA1\xB1\x1A\xE1 rest", "97-2003"},
      {"disguised.xlsx", std::string("\xD0\xCF\x11\xE0\xA1\xB1\x1A\xE1", 8) + "rest", "97-2003"},
      {"sheet.ods", "whatever", "OpenDocument"},
      {"binary.xlsb", "whatever", ".xlsb"},
      {"notes.txt", "whatever", ".txt"},
  };
  // Packages with a part missing or broken.
  std::vector<std::pair<std::string, std::string>> parts;
  {
    xlsx::PackageReader pkg(good, "good.xlsx");
    for (const auto& n : pkg.partNames()) parts.emplace_back(n, pkg.read(n));
  }
  auto variant = [&](const std::string& part, const std::optional<std::string>& content) {
    std::vector<std::pair<std::string, std::string>> out;
    for (const auto& [n, c] : parts)
      if (n != part) out.emplace_back(n, c);
      else if (content) out.emplace_back(n, *content);
    return xlsx::buildPackage(out);
  };
  cases.push_back({"nosheet.xlsx", variant("xl/worksheets/sheet1.xml", std::nullopt), "sheet1.xml is missing"});
  cases.push_back({"brokenxml.xlsx", variant("xl/workbook.xml", "<workbook><sheets>"), "not well-formed"});
  cases.push_back({"notypes.xlsx", variant("[Content_Types].xml", std::nullopt), "Content_Types"});
  cases.push_back({"badref.xlsx", variant("xl/worksheets/sheet1.xml",
                                          "<worksheet><sheetData><row r=\"1\"><c r=\"ZZZZ1\"><v>1</v></c></row></sheetData></worksheet>"),
                   "not valid"});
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
  EXPECT_EQ(app.Workbooks().Count(), 0);
}

TEST_F(XlsxFiles, SharedFormulasOfOtherWritersMoveWithTheirCells) {
  Workbook& wb = app.Workbooks().Add();
  wb.SaveAs(win("base.xlsx"));
  wb.Close();
  std::vector<std::pair<std::string, std::string>> parts;
  {
    xlsx::PackageReader pkg(readBytes("base.xlsx"), "base.xlsx");
    for (const auto& n : pkg.partNames()) parts.emplace_back(n, pkg.read(n));
  }
  for (auto& [n, c] : parts)
    if (n == "xl/worksheets/sheet1.xml")
      c = "<worksheet xmlns=\"http://schemas.openxmlformats.org/spreadsheetml/2006/main\"><sheetData>"
          "<row r=\"1\"><c r=\"A1\"><v>1</v></c><c r=\"B1\"><f t=\"shared\" ref=\"B1:B3\" si=\"0\">A1*10</f><v>10</v></c></row>"
          "<row r=\"2\"><c r=\"A2\"><v>2</v></c><c r=\"B2\"><f t=\"shared\" si=\"0\"/><v>20</v></c></row>"
          "<row><c><v>3</v></c><c><f t=\"shared\" si=\"0\"/><v>30</v></c><c t=\"inlineStr\"><is><t>inline</t></is></c></row>"
          "</sheetData></worksheet>";
  writeBytes("shared.xlsx", xlsx::buildPackage(parts));
  Workbook& back = app.Workbooks().Open(win("shared.xlsx"));
  Worksheet s = back.Worksheets()(1);
  EXPECT_EQ(s.Range("B2").Formula().stringValue(), "=A2*10");
  EXPECT_EQ(s.Range("B3").Formula().stringValue(), "=A3*10");
  EXPECT_EQ(s.Range("B3").Value().numberValue(), 30);
  EXPECT_EQ(s.Range("C3").Value().stringValue(), "inline");
}

}  // namespace
