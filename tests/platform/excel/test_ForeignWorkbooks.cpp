// Workbooks other programs wrote: fixtures/foreign.xlsx (see make_foreign.py) holds formulas this
// engine cannot evaluate, the 1904 date system and built-in number format ids.
#include <gtest/gtest.h>


#include <filesystem>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <iterator>
#include <map>
#include <regex>
#include <string>
#include <vector>

#include <pugixml.hpp>

#include "tests/support/RunProgram.h"
#include "platform/excel/Application.h"
#include "platform/excel/CellValue.h"
#include "platform/excel/NumberFormat.h"
#include "platform/excel/NumberFormatIds.h"
#include "platform/excel/XlsxPackage.h"
#include "platform/vb/Locale.h"
#include "platform/win/Paths.h"

namespace fs = std::filesystem;
using namespace excel;

namespace {

const fs::path kFixture = fs::path(DAYLOOM_EXCEL_FIXTURES) / "foreign.xlsx";

std::string readFile(const fs::path& p) {
  std::ifstream in(p, std::ios::binary);
  return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

// What a file says of each cell: its <f> with its kind and range, its cached <v> (numbers as their
// value), its number format: a built-in's id, a code of its own as the code.
struct CellInFile {
  std::string formula, kind, ref, cached;
  std::string numberFormat;
  bool operator==(const CellInFile&) const = default;
};

void PrintTo(const CellInFile& c, std::ostream* os) {
  *os << "f=" << c.formula << " t=" << c.kind << " ref=" << c.ref << " v=" << c.cached << " format=" << c.numberFormat;
}

std::map<std::string, CellInFile> cellsOf(const fs::path& file, pugi::xml_document& workbook) {
  xlsx::PackageReader package(readFile(file), file.filename().string());
  auto xml = [&](const std::string& part, pugi::xml_document& doc) {
    const std::string bytes = package.read(part);
    doc.load_buffer(bytes.data(), bytes.size());
  };
  pugi::xml_document styles, sheet;
  xml("xl/styles.xml", styles);
  xml("xl/worksheets/sheet1.xml", sheet);
  xml("xl/workbook.xml", workbook);
  std::map<int, std::string> codes;
  for (auto n : styles.child("styleSheet").child("numFmts").children("numFmt"))
    codes[n.attribute("numFmtId").as_int()] = n.attribute("formatCode").value();
  std::vector<std::string> formats;
  for (auto xf : styles.child("styleSheet").child("cellXfs").children("xf")) {
    const int id = xf.attribute("numFmtId").as_int();
    formats.push_back(id < 164 ? "id " + std::to_string(id) : codes[id]);
  }
  std::map<std::string, CellInFile> out;
  for (auto row : sheet.child("worksheet").child("sheetData").children("row"))
    for (auto c : row.children("c")) {
      CellInFile cell;
      cell.formula = c.child("f").text().get();
      cell.kind = c.child("f").attribute("t").value();
      cell.ref = c.child("f").attribute("ref").value();
      cell.cached = c.child("v").text().get();
      char* end = nullptr;
      const double number = std::strtod(cell.cached.c_str(), &end);
      char exact[32];
      std::snprintf(exact, sizeof exact, "%.17g", number);
      if (!cell.cached.empty() && *end == '\0') cell.cached = exact;
      const unsigned s = c.attribute("s").as_uint();
      cell.numberFormat = s < formats.size() ? formats[s] : "?";
      out[c.attribute("r").value()] = cell;
    }
  return out;
}

class ForeignWorkbook : public ::testing::Test {
 protected:
  void SetUp() override {
    dir = fs::temp_directory_path() / ("dayloom_foreign_" + std::to_string(::getpid()) + "_" +
                                       ::testing::UnitTest::GetInstance()->current_test_info()->name());
    fs::create_directories(dir);
  }
  void TearDown() override { fs::remove_all(dir); }

  vb::ScopedLocale en{"en-US"};
  fs::path dir;
};

// xlhost copy keeps every formula as written, the values cached for those it cannot evaluate, every
// number format id and the date system; xlhost dump shows what Excel shows.
TEST_F(ForeignWorkbook, CopyKeepsFormulasCachedValuesAndFormatIds) {
  const fs::path copy = dir / "copy.xlsx";
  ASSERT_EQ(testsupport::runProgram(DAYLOOM_XLHOST_PROGRAM, {"copy", kFixture.string(), copy.string()}).exitCode, 0);
  pugi::xml_document before, after;
  const auto original = cellsOf(kFixture, before);
  const auto saved = cellsOf(copy, after);
  ASSERT_EQ(original.size(), saved.size());
  for (const auto& [ref, cell] : original) {
    SCOPED_TRACE(ref);
    ASSERT_TRUE(saved.count(ref));
    CellInFile got = saved.at(ref);
    if (cell.cached.empty()) got.cached.clear();  // results this engine computed for the writer's uncached formulas
    EXPECT_EQ(got, cell);
  }
  auto workbook = after.child("workbook");
  EXPECT_TRUE(workbook.child("workbookPr").attribute("date1904").as_bool());
  EXPECT_TRUE(workbook.child("calcPr").attribute("fullCalcOnLoad").as_bool());
  std::map<std::string, std::string> names;
  for (auto n : workbook.child("definedNames").children("definedName")) names[n.attribute("name").value()] = n.text().get();
  EXPECT_EQ(names["Spilled"], "Plan!$A$1#");
  EXPECT_EQ(names["Amounts"], "Plan!$A$2:$A$4");

  const auto run = testsupport::runProgram(DAYLOOM_XLHOST_PROGRAM, {"dump", copy.string()});
  ASSERT_EQ(run.exitCode, 0);
  const std::string& dump = run.out;
  struct Shown {
    const char* cell;
    const char* pattern;  // the whole text; fills and paddings as blanks
  };
  for (const Shown& s : {Shown{"A1", "3/5/2024"}, Shown{"B1", "1\\.2M"}, Shown{"B2", "#{8}"}, Shown{"A2", "\\$1,235 "},
                         Shown{"A3", "\\(\\$1,234\\.50\\)"}, Shown{"A4", "\\(\\$1,234\\.50\\)"}, Shown{"A5", " \\$ +-   "},
                         Shown{"A6", " \\$ +1,235 "}, Shown{"A7", " +\\(5\\)"}, Shown{"A8", " +0\\.50 "}, Shown{"A9", "5 "},
                         Shown{"A10", "\\(5\\)"}, Shown{"A11", "\\(1,234\\.50\\)"}, Shown{"A12", "1,234\\.50 "},
                         Shown{"A13", "01:15\\.4"}, Shown{"A14", "\\$1 "}, Shown{"C1", "Mon"}, Shown{"C2", "-1234\\.5"},
                         Shown{"C3", "5--5"}, Shown{"C4", "42"}, Shown{"C5", "7"}, Shown{"C6", "2024-03-05"},
                         Shown{"C7", "Tuesday 5 March 2024"}, Shown{"C8", "2024-03-31"}, Shown{"C9", "1"}, Shown{"C10", "0"}}) {
    const std::regex line("shows \"Plan\" " + std::string(s.cell) + " \"" + s.pattern + "\"\n");
    EXPECT_TRUE(std::regex_search(dump, line)) << s.cell << " in\n" << dump;
  }
}

// A formula this engine cannot evaluate shows its cached value, survives Calculate, and turns to
// #NAME? only when a cell it reads changes.
TEST_F(ForeignWorkbook, UnknownFormulasKeepTheirValuesUntilAPrecedentChanges) {
  Application app;
  Workbook& wb = app.Workbooks().Open(win::hostToWindows(kFixture), true);
  Worksheet plan = wb.Worksheets()("Plan");
  EXPECT_EQ(plan.Range("C5").Formula().stringValue(), "=myOwnFunction(a2, 2)+1");
  EXPECT_EQ(plan.Range("C4").Formula().stringValue(), "=SUM(Table1[Amount])");
  app.Calculate();
  EXPECT_EQ(plan.Range("C5").Value().numberValue(), 7);
  EXPECT_EQ(plan.Range("C3").Value().stringValue(), "5--5");
  EXPECT_EQ(plan.Range("C10").Value().numberValue(), 0);

  plan.Range("A2").setValue(vb::Variant(1.0));
  EXPECT_EQ(plan.Range("C5").Value().errorCode(), static_cast<int>(ErrorCode::Name));
  EXPECT_EQ(plan.Range("C2").Value().errorCode(), static_cast<int>(ErrorCode::Name));
  EXPECT_EQ(plan.Range("C4").Value().numberValue(), 42);  // what it reads is unknown: nothing reaches it
  EXPECT_EQ(plan.Range("C3").Value().stringValue(), "5--5");

  plan.Range("C5").setFormula(vb::Variant(std::string("=A2*2")));
  EXPECT_EQ(plan.Range("C5").Value().numberValue(), 2);
}

// Dates of a 1904 workbook: Value gives the day the cell shows, and a date written in lands on it.
TEST_F(ForeignWorkbook, DatesOfThe1904SystemReadAndWriteTheSameDays) {
  Application app;
  Workbook& wb = app.Workbooks().Open(win::hostToWindows(kFixture), true);
  Worksheet plan = wb.Worksheets()("Plan");
  EXPECT_EQ(plan.Range("A1").Value2().numberValue(), 43894);
  EXPECT_EQ(plan.Range("A1").Value().dateValue(), 45356);  // 5 March 2024
  plan.Range("D1").setValue(vb::Variant::date(45357));
  EXPECT_EQ(plan.Range("D1").Value2().numberValue(), 43895);
  EXPECT_EQ(plan.Range("D1").Text(), "3/6/2024");
  plan.Range("D2").setValue(vb::Variant(std::string("3/7/2024")));
  EXPECT_EQ(plan.Range("D2").Value2().numberValue(), 43896);
  plan.Range("D3").setFormula(vb::Variant(std::string("=D2-A1")));
  EXPECT_EQ(plan.Range("D3").Value().numberValue(), 2);
}

// Built-in ids read as Excel's codes and the same codes write as their ids, in the user's locale.
TEST_F(ForeignWorkbook, BuiltInFormatIdsFollowExcelsTableAndTheLocale) {
  struct Case {
    const char* locale;
    int id;
    const char* code;
  };
  for (const Case& c : {Case{"en-US", 5, "\"$\"#,##0_);\\(\"$\"#,##0\\)"}, Case{"en-US", 8, "\"$\"#,##0.00_);[Red]\\(\"$\"#,##0.00\\)"},
                        Case{"en-US", 37, "#,##0_);(#,##0)"}, Case{"en-US", 40, "#,##0.00_);[Red](#,##0.00)"},
                        Case{"en-US", 41, "_(* #,##0_);_(* \\(#,##0\\);_(* \"-\"_);_(@_)"},
                        Case{"en-US", 44, "_(\"$\"* #,##0.00_);_(\"$\"* \\(#,##0.00\\);_(\"$\"* \"-\"??_);_(@_)"},
                        Case{"en-US", 47, "mm:ss.0"}, Case{"en-US", 14, "m/d/yyyy"}, Case{"en-US", 22, "m/d/yyyy h:mm"},
                        Case{"de-DE", 5, "#,##0 \"€\";-#,##0 \"€\""}, Case{"de-DE", 14, "dd.mm.yyyy"},
                        Case{"de-DE", 42, "_-* #,##0 \"€\"_-;\\-* #,##0 \"€\"_-;_-* \"-\" \"€\"_-;_-@_-"}}) {
    vb::ScopedLocale locale(c.locale);
    EXPECT_EQ(builtInFormatCode(c.id), c.code) << c.locale << " " << c.id;
  }
  for (const char* name : {"en-US", "de-DE", "pt-BR"}) {
    vb::ScopedLocale locale(name);
    for (int id = 0; id < 164; ++id) {
      const std::string code = builtInFormatCode(id);
      if (code.empty()) continue;
      EXPECT_EQ(builtInFormatId(code), id) << name << " " << code;
      EXPECT_NO_THROW(NumberFormat::get(code)) << name << " " << code;
    }
  }
  EXPECT_EQ(builtInFormatCode(164), "");
}

}  // namespace
