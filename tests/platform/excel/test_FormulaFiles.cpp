// Formulas entered through Range.Formula and carried through workbook files: Excel's bounds on
// their size and the exact text they are saved with.
#include <gtest/gtest.h>
#include <pugixml.hpp>

#include <filesystem>
#include <fstream>
#include <functional>
#include <iterator>
#include <map>
#include <string>
#include <unistd.h>
#include <vector>

#include "platform/excel/Application.h"
#include "platform/excel/XlsxPackage.h"
#include "platform/excel/XlsxPrefixes.h"
#include "platform/vb/Error.h"
#include "platform/win/Paths.h"

namespace fs = std::filesystem;
using namespace excel;

namespace {

const fs::path fixtures = DAYLOOM_EXCEL_FIXTURES;

class FormulaFiles : public ::testing::Test {
 protected:
  void SetUp() override {
    dir = fs::temp_directory_path() / ("dayloom_formula_" + std::to_string(::getpid()) + "_" +
                                       ::testing::UnitTest::GetInstance()->current_test_info()->name());
    fs::create_directories(dir);
  }
  void TearDown() override { fs::remove_all(dir); }

  std::string win(const fs::path& file) const { return win::hostToWindows(dir / file); }
  std::string readBytes(const fs::path& file) const {
    std::ifstream in(dir / file, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
  }

  // A file saved from a new workbook whose sheet is named "My Plan", then given its parts edited.
  void writeWorkbook(const std::string& file, const std::map<std::string, std::function<void(std::string&)>>& edits) {
    Workbook& wb = app.Workbooks().Add();
    wb.Worksheets()(1).setName("My Plan");
    wb.SaveAs(win("base.xlsx"));
    wb.Close();
    std::vector<std::pair<std::string, std::string>> parts;
    xlsx::PackageReader pkg(readBytes("base.xlsx"), "base.xlsx");
    for (const auto& n : pkg.partNames()) {
      parts.emplace_back(n, pkg.read(n));
      if (auto e = edits.find(n); e != edits.end()) e->second(parts.back().second);
    }
    std::ofstream(dir / file, std::ios::binary) << xlsx::buildPackage(parts);
  }

  fs::path dir;
  Application app;
};

// "=" and n copies of open, then inner, then n copies of close.
std::string nested(int n, const std::string& open, const std::string& inner, const std::string& close) {
  std::string s = "=";
  for (int i = 0; i < n; ++i) s += open;
  s += inner;
  for (int i = 0; i < n; ++i) s += close;
  return s;
}

int errorOf(const std::function<void()>& step, std::string& description) {
  try {
    step();
  } catch (const vb::Error& e) {
    description = e.description();
    return e.number();
  }
  return 0;
}

// The text of every <f> element of a workbook file's sheets, by part and cell, as the file holds it.
std::map<std::string, std::string> formulaTexts(const std::string& bytes) {
  std::map<std::string, std::string> out;
  xlsx::PackageReader pkg(bytes, "formulas.xlsx");
  for (const auto& part : pkg.partNames()) {
    if (!part.starts_with("xl/worksheets/sheet")) continue;
    std::string xml = pkg.read(part);
    pugi::xml_document doc;
    EXPECT_TRUE(doc.load_buffer(xml.data(), xml.size(), pugi::parse_default | pugi::parse_ws_pcdata_single)) << part;
    xlsx::dropOwnPrefix(doc);
    for (auto row : doc.document_element().child("sheetData").children("row"))
      for (auto c : row.children("c"))
        if (auto f = c.child("f")) out[part + "!" + c.attribute("r").value()] = f.text().get();
  }
  return out;
}

TEST_F(FormulaFiles, TooDeepOrLongFormulasAreRefusedAndTheCellKept) {
  Worksheet ws = app.Workbooks().Add().Worksheets()(1);
  ws.Range("B2").setFormula(vb::Variant("=1+1"));
  std::string chain = "=1";
  while (chain.size() < 8194) chain += "+1";  // 8193 characters after "="
  struct Case {
    std::string text;
    bool accepted;
  };
  for (const Case& c : std::vector<Case>{
           {nested(64, "ABS(", "-3", ")"), true},
           {nested(65, "ABS(", "-3", ")"), false},
           {nested(5000, "(", "1", ")"), false},
           {nested(300, "(", "1", ")"), false},
           {chain, false},
       }) {
    SCOPED_TRACE(c.text.substr(0, 30) + "... (" + std::to_string(c.text.size()) + " characters)");
    std::string description;
    int error = errorOf([&] { ws.Range("B2").setFormula(vb::Variant(c.text)); }, description);
    if (c.accepted) {
      EXPECT_EQ(error, 0);
      EXPECT_EQ(ws.Range("B2").Formula().stringValue(), c.text);
      EXPECT_EQ(ws.Range("B2").Value().numberValue(), 3);
      ws.Range("B2").setFormula(vb::Variant("=1+1"));
    } else {
      EXPECT_EQ(error, 1004);
      EXPECT_EQ(description, "Application-defined or object-defined error");
      EXPECT_EQ(ws.Range("B2").Formula().stringValue(), "=1+1");
      EXPECT_EQ(ws.Range("B2").Value().numberValue(), 2);
    }
  }
}

TEST_F(FormulaFiles, TooComplexFormulaInAFileIsRefusedNamingWhereItIs) {
  const std::string main = "xmlns=\"http://schemas.openxmlformats.org/spreadsheetml/2006/main\"";
  const std::string deep = nested(5000, "(", "1", ")").substr(1);
  const std::string sheet = "<worksheet " + main + "><sheetData><row r=\"7\"><c r=\"C7\"><f>" + deep +
                            "</f><v>1</v></c></row></sheetData></worksheet>";
  writeWorkbook("cell.xlsx", {{"xl/worksheets/sheet1.xml", [&](std::string& xml) { xml = sheet; }}});
  const std::string names = "<definedNames><definedName name=\"Deep\">" + nested(65, "ABS(", "1", ")").substr(1) +
                            "</definedName></definedNames>";
  writeWorkbook("name.xlsx", {{"xl/workbook.xml", [&](std::string& xml) {
                                 ASSERT_NE(xml.find("<calcPr"), std::string::npos);
                                 xml.insert(xml.find("<calcPr"), names);
                               }}});

  struct Case {
    const char* file;
    const char* names;
  };
  for (const Case& c : {Case{"cell.xlsx", "the formula in 'My Plan'!C7 is too complex"},
                        Case{"name.xlsx", "the definition of the name Deep is too complex"}}) {
    SCOPED_TRACE(c.file);
    std::string description;
    EXPECT_EQ(errorOf([&] { app.Workbooks().Open(win(c.file)); }, description), 1004);
    EXPECT_NE(description.find(c.file), std::string::npos) << description;
    EXPECT_NE(description.find(c.names), std::string::npos) << description;
  }
  EXPECT_EQ(app.Workbooks().Count(), 0);
}

TEST_F(FormulaFiles, NumbersKeepExcelsTextThroughFormulaAndFiles) {
  struct Case {
    const char* typed;
    const char* shown;
  };
  const std::vector<Case> cases = {
      {"=B1*100000", "=B1*100000"},
      {"=B1*0.0001", "=B1*0.0001"},
      {"=B1*0.00001", "=B1*0.00001"},
      {"=B1*0.000001", "=B1*1E-06"},
      {"=B1*1E+15", "=B1*1E+15"},
      {"=B1*123456789012345", "=B1*123456789012345"},
      {"=B1+0.30000000000000004", "=B1+0.3"},
      {"=-B1*1.5E-6", "=-B1*1.5E-06"},
      {"=B1-99999999999999.9", "=B1-99999999999999.9"},
      {"=B1*1E+308", "=B1*1E+308"},
      {"=B1*2.5E-300", "=B1*2.5E-300"},
      {"=B1*3600*24", "=B1*3600*24"},
  };
  {
    Workbook& wb = app.Workbooks().Add();
    Worksheet ws = wb.Worksheets()(1);
    ws.Range("B1").setValue(vb::Variant(1.0));
    for (std::size_t i = 0; i < cases.size(); ++i) {
      Range cell = ws.Range("A" + std::to_string(i + 2));
      cell.setFormula(vb::Variant(cases[i].typed));
      EXPECT_EQ(cell.Formula().stringValue(), cases[i].shown) << cases[i].typed;
    }
    wb.SaveAs(win("numbers.xlsx"));
    wb.Close();
  }
  const auto saved = formulaTexts(readBytes("numbers.xlsx"));
  Workbook& back = app.Workbooks().Open(win("numbers.xlsx"));
  Worksheet ws = back.Worksheets()(1);
  for (std::size_t i = 0; i < cases.size(); ++i) {
    const std::string at = "A" + std::to_string(i + 2);
    SCOPED_TRACE(cases[i].typed);
    auto f = saved.find("xl/worksheets/sheet1.xml!" + at);
    ASSERT_NE(f, saved.end());
    EXPECT_EQ("=" + f->second, cases[i].shown);
    EXPECT_EQ(ws.Range(at).Formula().stringValue(), cases[i].shown);
  }
}

TEST_F(FormulaFiles, FormulasOfOtherWritersSaveAsTheyCame) {
  for (const char* file : {"openpyxl.xlsx", "libreoffice.xlsx", "prefixed.xlsx"}) {
    SCOPED_TRACE(file);
    std::ifstream in(fixtures / file, std::ios::binary);
    const auto original = formulaTexts({std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()});
    ASSERT_FALSE(original.empty());
    Workbook& wb = app.Workbooks().Open(win::hostToWindows(fixtures / file), true);
    wb.SaveAs(win("first.xlsx"));
    wb.Close();
    EXPECT_EQ(formulaTexts(readBytes("first.xlsx")), original);
    Workbook& again = app.Workbooks().Open(win("first.xlsx"));
    again.SaveAs(win("second.xlsx"));
    again.Close();
    EXPECT_EQ(formulaTexts(readBytes("second.xlsx")), original);
  }
}

}  // namespace
