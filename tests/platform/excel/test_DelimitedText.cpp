#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <unistd.h>

#include "platform/excel/Application.h"
#include "platform/excel/DelimitedText.h"
#include "platform/vb/Error.h"
#include "platform/win/Paths.h"

namespace {

using namespace excel;
namespace fs = std::filesystem;

TEST(DelimitedText, SplitsFieldsAsExcelReadsThem) {
  struct Case {
    const char* what;
    std::string text;
    TextRows rows;
  };
  const Case cases[] = {
      {"plain CR LF", "a,b\r\nc,d\r\n", {{"a", "b"}, {"c", "d"}}},
      {"LF only, no final line end", "a,b\nc", {{"a", "b"}, {"c"}}},
      {"byte-order mark skipped", "\xEF\xBB\xBFSubject,x\n", {{"Subject", "x"}}},
      {"comma and line end inside quotes", "\"a,b\nc\",d\n", {{"a,b\nc", "d"}}},
      {"doubled quote is one", "\"say \"\"hi\"\"\",x\n", {{"say \"hi\"", "x"}}},
      {"quote inside an unquoted field is literal", "5\" disk,next\nrow2\n", {{"5\" disk", "next"}, {"row2"}}},
      {"empty fields kept", ",,\n", {{"", "", ""}}},
      {"empty quoted field", "\"\"\n", {{""}}},
      {"blank line is one empty field", "a\n\nb\n", {{"a"}, {""}, {"b"}}},
  };
  for (const Case& c : cases) EXPECT_EQ(splitDelimitedText(c.text, ','), c.rows) << c.what;
  EXPECT_EQ(splitDelimitedText("a\tb,c\n", '\t'), (TextRows{{"a", "b,c"}}));
}

class OpenText : public ::testing::Test {
 protected:
  void SetUp() override {
    dir = fs::temp_directory_path() / ("dayloom-opentext-" + std::to_string(::getpid()));
    fs::create_directories(dir);
  }
  void TearDown() override { fs::remove_all(dir); }
  std::string write(const std::string& name, const std::string& bytes) {
    std::ofstream(dir / name, std::ios::binary) << bytes;
    return win::hostToWindows(dir / name);
  }
  fs::path dir;
  Application app;
};

TEST_F(OpenText, TxtOpensByTabsWithValuesTypedAsEntered) {
  Workbook& wb = app.Workbooks().Open(write("plan.txt", "Subject\tCount\tWhen\r\n=1+1\t42\t3/5/2027\r\n'x\tTRUE\t\r\n"), true);
  EXPECT_EQ(&app.ActiveWorkbook(), &wb);
  EXPECT_EQ(wb.Name(), "plan.txt");
  EXPECT_TRUE(wb.ReadOnly());
  const Worksheet ws = wb.Worksheets()(1);
  EXPECT_EQ(ws.Name(), "plan");
  EXPECT_EQ(ws.UsedRange().Address(), "$A$1:$C$3");
  EXPECT_EQ(ws.Cells(2, 1).Value(), vb::Variant("=1+1"));  // a file's text never becomes a formula
  EXPECT_TRUE(ws.Cells(2, 1).Formula().stringValue() == "=1+1" && !ws.Cells(2, 1).HasFormula());
  EXPECT_EQ(ws.Cells(2, 2).Value(), vb::Variant(42.0));
  EXPECT_TRUE(ws.Cells(2, 3).Value().isDate());
  EXPECT_EQ(ws.Cells(3, 2).Value(), vb::Variant(true));
  EXPECT_TRUE(ws.Cells(3, 3).Value().isEmpty());
}

TEST_F(OpenText, CsvOpensByCommasAndOtherKindsFailWithTheirReason) {
  Workbook& wb = app.Workbooks().Open(write("list.CSV", "\"a,b\",c\n"));
  EXPECT_EQ(wb.Worksheets()(1).Cells(1, 1).Value(), vb::Variant("a,b"));
  const std::string xls = write("old.xls", "\xD0\xCF\x11\xE0");
  std::string message;
  EXPECT_EQ(vb::errorNumberOf([&] {
              try {
                app.Workbooks().Open(xls);
              } catch (const vb::Error& e) {
                message = e.what();
                throw;
              }
            }),
            1004);
  EXPECT_NE(message.find("97-2003"), std::string::npos) << message;
  EXPECT_EQ(vb::errorNumberOf([&] { app.Workbooks().Open(win::hostToWindows(dir / "missing.txt")); }), 1004);
  EXPECT_EQ(app.Workbooks().Count(), 1);
}

}  // namespace
