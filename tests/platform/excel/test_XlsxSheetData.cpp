#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <regex>
#include <set>
#include <string>
#include <unistd.h>
#include <vector>

#include "platform/excel/Application.h"
#include "platform/excel/NumberFormat.h"
#include "platform/excel/WorkbookModel.h"
#include "platform/excel/XlsxPackage.h"
#include "platform/win/Paths.h"

namespace fs = std::filesystem;
using namespace excel;

namespace {

// Saves workbooks made in the model and reads parts of the saved file back.
class XlsxSheetData : public ::testing::Test {
 protected:
  void SetUp() override {
    file = fs::temp_directory_path() / ("dayloom_sheetdata_" + std::to_string(::getpid()) + "_" +
                                        ::testing::UnitTest::GetInstance()->current_test_info()->name() + ".xlsx");
  }
  void TearDown() override { fs::remove(file); }

  Workbook& book() { return app.Workbooks().Add(); }
  static detail::SheetData& sheetOf(Workbook& wb, int index = 1) { return *wb.Worksheets()(index).data(); }

  xlsx::PackageReader save(Workbook& wb) {
    wb.SaveAs(win::hostToWindows(file));
    std::ifstream in(file, std::ios::binary);
    return xlsx::PackageReader(std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()), "saved.xlsx");
  }

  static std::vector<std::string> matches(const std::string& text, const std::string& pattern) {
    std::vector<std::string> out;
    const std::regex re(pattern);
    for (auto it = std::sregex_iterator(text.begin(), text.end(), re); it != std::sregex_iterator(); ++it) out.push_back((*it)[1]);
    return out;
  }

  fs::path file;
  Application app;
};

// Rows that carry only a height, a format or hidden interleave with the rows of cells, each once
// and in order, and a row with both keeps both.
TEST_F(XlsxSheetData, RowsWithAndWithoutCellsComeOutOnceInOrder) {
  Workbook& wb = book();
  auto& sheet = sheetOf(wb);
  sheet.cells.at({2, 1}).value = 1.5;
  sheet.cells.at({5, 3}).value = 2.0;
  sheet.cells.at({9, 2}).value = 3.0;
  sheet.rowHeights[1] = 20;
  sheet.rowHeights[5] = 30;
  sheet.hiddenRows.insert(3);
  sheet.hiddenRows.insert(12);
  CellFormat bold;
  bold.ownFont = true;
  bold.font.bold = true;
  sheet.rowFormats[7] = wb.data().formats.intern(bold);

  const std::string xml = save(wb).read("xl/worksheets/sheet1.xml");
  EXPECT_EQ(matches(xml, "<row r=\"(\\d+)\""), (std::vector<std::string>{"1", "2", "3", "5", "7", "9", "12"}));
  EXPECT_NE(xml.find("<row r=\"5\" ht=\"30\" customHeight=\"1\"><c r=\"C5\"><v>2</v></c></row>"), std::string::npos) << xml;
  EXPECT_NE(xml.find("<row r=\"3\" hidden=\"1\"/>"), std::string::npos);
  EXPECT_EQ(matches(xml, "<row r=\"7\" s=\"(\\d+)\" customFormat=\"1\"/>").size(), 1u) << xml;
}

// The dimension is the rectangle around the cells, however ragged their rows.
TEST_F(XlsxSheetData, DimensionSpansEveryRowsCells) {
  struct Case {
    std::vector<CellAddress> cells;
    std::string dimension;
  };
  const std::vector<Case> cases = {
      {{}, "A1"},
      {{{3, 3}}, "C3"},
      {{{5, 2}, {2, 4}}, "B2:D5"},
      {{{1, 5}, {4, 3}, {9, 1}}, "A1:E9"},
      {{{7, 16384}, {1048576, 2}}, "B7:XFD1048576"},
  };
  for (const auto& c : cases) {
    Workbook& wb = book();
    for (const auto& at : c.cells) sheetOf(wb).cells.at(at).value = 1.0;
    const std::string xml = save(wb).read("xl/worksheets/sheet1.xml");
    EXPECT_EQ(matches(xml, "<dimension ref=\"([^\"]+)\"/>"), std::vector<std::string>{c.dimension}) << c.dimension;
    wb.Close(false);
  }
}

// The shared strings part exists exactly when a cell holds text, and the workbook's relationships
// and content types name it exactly then.
TEST_F(XlsxSheetData, SharedStringsPartFollowsTheTextCells) {
  struct Case {
    const char* what;
    bool plainText, formulaText;
    bool expectPart;
  };
  for (const Case& c : {Case{"numbers only", false, false, false}, Case{"text only from a formula", false, true, false},
                        Case{"plain text on the second sheet", true, true, true}}) {
    Workbook& wb = book();
    wb.Worksheets().Add(std::nullopt, wb.Worksheets()(1));
    sheetOf(wb, 1).cells.at({1, 1}).value = 4.0;
    if (c.formulaText) wb.Worksheets()(1).Range("B1").setFormula(vb::Variant("=\"made\"&\"here\""));
    if (c.plainText) {
      int row = 0;
      for (const char* text : {"same", "other", "same"}) sheetOf(wb, 2).cells.at({++row, 1}).value = text;
    }
    xlsx::PackageReader pkg = save(wb);
    EXPECT_EQ(pkg.has("xl/sharedStrings.xml"), c.expectPart) << c.what;
    EXPECT_EQ(pkg.read("xl/_rels/workbook.xml.rels").find("sharedStrings.xml") != std::string::npos, c.expectPart) << c.what;
    EXPECT_EQ(pkg.read("[Content_Types].xml").find("/xl/sharedStrings.xml") != std::string::npos, c.expectPart) << c.what;
    if (c.expectPart) {
      const std::string sst = pkg.read("xl/sharedStrings.xml");
      EXPECT_NE(sst.find("count=\"3\" uniqueCount=\"2\"><si><t>same</t></si><si><t>other</t></si></sst>"), std::string::npos) << sst;
      EXPECT_EQ(matches(pkg.read("xl/worksheets/sheet2.xml"), "t=\"s\"><v>(\\d+)</v>"), (std::vector<std::string>{"0", "1", "0"}));
    }
    if (c.formulaText) {
      EXPECT_NE(pkg.read("xl/worksheets/sheet1.xml").find("t=\"str\""), std::string::npos) << c.what;
    }
    wb.Close(false);
  }
}

// A cell's xf is the pair of its format and number format: an explicit General is no format at
// all, and cells with equal pairs share one record.
TEST_F(XlsxSheetData, CellsWithEqualFormatsShareOneStyleRecord) {
  Workbook& wb = book();
  auto& sheet = sheetOf(wb);
  CellFormat filled;
  filled.ownFill = true;
  filled.fill = {xlSolid, FormatColor::rgb(0x00FF00), {}};
  const std::uint32_t green = wb.data().formats.intern(filled);
  struct Case {
    int column;
    std::uint32_t styleId;
    const char* numberFormat;  // nullptr: none
  };
  const std::vector<Case> cells = {{1, 0, nullptr}, {2, 0, "General"}, {3, 0, "0.00"}, {4, green, nullptr},
                                   {5, green, "0.00"}, {6, 0, "0.00"}, {7, green, "0.00"}, {8, green, "General"}};
  for (const auto& c : cells) {
    Cell& cell = sheet.cells.at({1, c.column});
    cell.value = 1.0;
    cell.styleId = c.styleId;
    if (c.numberFormat) cell.format = NumberFormat::get(c.numberFormat);
  }
  const std::string xml = save(wb).read("xl/worksheets/sheet1.xml");
  auto xfOf = [&](const std::string& ref) {
    auto found = matches(xml, "<c r=\"" + ref + "\"(?: s=\"(\\d+)\")?>");
    return found.size() == 1 ? (found[0].empty() ? std::string("0") : found[0]) : std::string("missing");
  };
  EXPECT_EQ(xfOf("A1"), "0");
  EXPECT_EQ(xfOf("B1"), "0");
  EXPECT_EQ(xfOf("F1"), xfOf("C1"));
  EXPECT_EQ(xfOf("G1"), xfOf("E1"));
  EXPECT_EQ(xfOf("H1"), xfOf("D1"));
  const std::vector<std::string> distinct = {xfOf("A1"), xfOf("C1"), xfOf("D1"), xfOf("E1")};
  EXPECT_EQ(std::set<std::string>(distinct.begin(), distinct.end()).size(), 4u) << xml;
}

}  // namespace
