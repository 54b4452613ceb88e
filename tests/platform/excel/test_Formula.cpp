/*
 * Checks that formula text is parsed, written back, evaluated and rewritten when cells move,
 * against fixed expected results. Book stands in for a workbook: it implements EvalContext over
 * two maps, so the evaluator reads cells, names, the clock and the date system from memory.
 * FormulaTest fills a Book before each test and sends text through parseFormula and evaluate,
 * while the text and adjustment suites mostly parse a tree, change it and compare what
 * writeFormula gives back. Tests steer a result by setting the Book's public fields, such as the
 * current cell or the date system, before they evaluate. Expected numbers depend on the cells laid
 * out in SetUp and on the en-US locale the fixture holds.
 */
#include <gtest/gtest.h>

#include <map>
#include <ostream>
#include <string>
#include <tuple>
#include <vector>

#include "platform/excel/FormulaEval.h"
#include "platform/excel/FormulaFunctions.h"
#include "platform/excel/FormulaParser.h"
#include "platform/excel/FormulaReferences.h"
#include "platform/excel/FormulaWriter.h"
#include "platform/vb/Locale.h"

namespace excel {

// Readable failures: googletest finds this by the type's namespace.
void PrintTo(const CellValue& v, std::ostream* os) {
  // The kinds are tried in turn, and a value that is none of the first four is read as an error,
  // so a further kind of value needs its own branch before the last one.
  if (v.isEmpty()) *os << "(empty)";
  else if (v.isNumber()) *os << v.number();
  else if (v.isText()) *os << '"' << v.text() << '"';
  else if (v.isBool()) *os << (v.boolean() ? "TRUE" : "FALSE");
  else *os << errorText(v.error());
}

namespace {

// A workbook of plain values and names, enough to evaluate formulas against.
class Book : public EvalContext {
 public:
  // The sheet that references without a qualifier read from.
  std::string here = "Sheet1";
  // Row first, then column, both counted from 1. Tests move it to steer ROW(), COLUMN() and the
  // single cell taken from a range.
  CellAddress at{1, 1};
  vb::Date clock = 45356.75;  // Tuesday 5 March 2024 18:00

  // The address is dereferenced unchecked, so a1 must be a valid A1-style address. Storing a cell
  // is also what makes its sheet exist.
  void set(std::string_view a1, CellValue v, std::string sheet = "Sheet1") {
    cells_[{sheet, *parseCellAddress(a1)}] = std::move(v);
  }
  // A sheet exists here once it has an entry, so an empty value is put in the last cell of the
  // grid. forEachValue skips empty values, so the marker doesn't show up in sums or counts.
  void addSheet(std::string sheet) { cells_[{sheet, {kMaxRows, kMaxColumns}}] = CellValue(); }
  // The key is the bare name for a workbook name and "Sheet!Name", without quotes, for one that
  // belongs to a sheet. Defining a key again replaces its formula, which the depth sweep below
  // relies on. The names inside refersTo needn't be defined yet, since they are looked up on
  // evaluation.
  void defineName(std::string key, std::string_view refersTo) { names_[key] = {parseFormula(refersTo)}; }

  std::string_view currentSheet() const override { return here; }
  CellAddress currentCell() const override { return at; }
  bool sheetExists(std::string_view sheet) const override {
    // Goes through the stored cells and compares the sheet's spelling exactly, so case matters
    // here.
    for (const auto& [key, v] : cells_)
      if (std::get<0>(key) == sheet) return true;
    return false;
  }
  CellValue cell(std::string_view sheet, const CellAddress& a) const override {
    auto it = cells_.find({std::string(sheet), a});
    // A cell that was never set reads as empty, the same as one set to an empty value.
    return it == cells_.end() ? CellValue() : it->second;
  }
  void forEachValue(std::string_view sheet, const RangeRef& range,
                    const std::function<void(const CellAddress&, const CellValue&)>& visit) const override {
    // Walks the stored cells and not the range, so a whole column such as A:A costs no more than a
    // small range. Visits come row by row and left to right within a row, the order Less gives the
    // map.
    for (const auto& [key, v] : cells_)
      if (std::get<0>(key) == sheet && range.contains(std::get<1>(key)) && !v.isEmpty()) visit(std::get<1>(key), v);
  }
  const NameDefinition* name(std::string_view sheet, std::string_view n) const override {
    // Builds the same key defineName was given. A name missing on the sheet isn't looked up again
    // as a workbook name; the caller gets null.
    std::string key = sheet.empty() ? std::string(n) : std::string(sheet) + "!" + std::string(n);
    auto it = names_.find(key);
    // The pointer leads into the map. It stays good while other names are added, but redefining
    // the name changes what it points to.
    return it == names_.end() ? nullptr : &it->second;
  }
  vb::Date now() const override { return clock; }
  DateSystem system = DateSystem::From1900;
  DateSystem dateSystem() const override { return system; }

 private:
  struct Less {
    // Orders by sheet, then row, then column. Every part of the key has to take part, or two
    // different cells would count as one entry.
    bool operator()(const std::pair<std::string, CellAddress>& a, const std::pair<std::string, CellAddress>& b) const {
      return std::tie(a.first, a.second.row, a.second.column) < std::tie(b.first, b.second.row, b.second.column);
    }
  };
  std::map<std::pair<std::string, CellAddress>, CellValue, Less> cells_;
  std::map<std::string, NameDefinition> names_;
};

std::string roundTrip(std::string_view text) { return writeFormula(parseFormula(text)); }

class FormulaTest : public ::testing::Test {
 protected:
  void SetUp() override {
    // A1:A6: numbers, numeric text, a Boolean, a blank; D: text and a number; E and F sorted numbers.
    book.set("A1", 1.0);
    book.set("A2", 2.0);
    // Text and not a number: SUM over the range skips it, while arithmetic on text would convert
    // it.
    book.set("A3", "3");
    book.set("A4", true);
    book.set("A6", 10.0);
    book.set("D1", "apple");
    book.set("D2", "Banana");
    book.set("D3", "cherry");
    book.set("D4", 5.0);
    for (int i = 1; i <= 4; ++i) book.set("E" + std::to_string(i), 10.0 * i);
    // F falls, 30, 20, 10, as MATCH with type -1 needs; E rises, 10 to 40, for type 1.
    for (int i = 1; i <= 3; ++i) book.set("F" + std::to_string(i), 40.0 - 10.0 * i);
    // Row 10 is the horizontal range for MATCH and INDEX. A10 also counts in SUM(A:A): 1+2+10+7 =
    // 20.
    book.set("A10", 7.0);
    book.set("B10", 8.0);
    book.set("C10", 9.0);
    // An error inside E1:G1, to see which functions pass it on and which skip it.
    book.set("G1", ErrorCode::Div0);
    // Differs from A1 on Sheet1, so a read from the wrong sheet shows in the result.
    book.set("A1", 42.0, "Sheet2");
  }

  // Text that can't be parsed throws here; errors such as #DIV/0! come back as values.
  CellValue eval(std::string_view text) { return evaluate(parseFormula(text), book); }

  void expectValues(std::initializer_list<std::pair<const char*, CellValue>> cases) {
    // EXPECT_EQ doesn't stop the test, so one failing formula doesn't hide the ones after it, and
    // the message names the formula.
    for (const auto& [text, expected] : cases) EXPECT_EQ(eval(text), expected) << text;
  }

  // Fixes how text is read as numbers and dates, and how text sorts, whatever the machine's own
  // setting. Some tests put another locale over it partway through.
  vb::ScopedLocale locale{"en-US"};
  Book book;
};

TEST(FormulaTextTest, WritesBackWhatWasParsed) {
  struct Case {
    const char* in;
    const char* out;
  };
  // Spaces between tokens survive, except inside an array constant. Function names and cell
  // references go to upper case, while defined names keep their spelling. Range corners are sorted
  // by row and by column, and each $ travels with its own part: B$2:$A1 has columns B and $A and
  // rows $2 and 1, which gives $A1:B$2.
  for (const Case& c : {
           Case{"=SUM(A1:B2)", "=SUM(A1:B2)"},
           Case{"=sum( a1 , $b$2 )", "=SUM( A1 , $B$2 )"},
           Case{"=StartScedDate + 1", "=StartScedDate + 1"},
           Case{"='My Sheet'!A1+Sheet2!$A:$C+'It''s'!1:$3", "='My Sheet'!A1+Sheet2!$A:$C+'It''s'!1:$3"},
           Case{"='Sheet2'!B$2:$A1", "=Sheet2!$A1:B$2"},
           Case{"=-2^2*(1+2)%", "=-2^2*(1+2)%"},
           Case{"=IF(A1,,\"x\"\"y\")", "=IF(A1,,\"x\"\"y\")"},
           Case{"=Dayloom.TimeLineFirstSunday+7", "=Dayloom.TimeLineFirstSunday+7"},
           Case{"='Gantt 1'!Dayloom_StyleID", "='Gantt 1'!Dayloom_StyleID"},
           Case{"=Sheet2!#REF!+#N/A", "=Sheet2!#REF!+#N/A"},
           Case{"=1.50+1E20+true", "=1.5+1E+20+TRUE"},
           Case{"=TODAY()", "=TODAY()"},
           Case{"A1<>B1", "=A1<>B1"},
           Case{"=INDEX( {\"Sun\" , \"Mon\";-1.5,true} ,2)", "=INDEX( {\"Sun\",\"Mon\";-1.5,TRUE} ,2)"},
           Case{"={#N/A;+2}", "={#N/A;2}"},
       })
    EXPECT_EQ(roundTrip(c.in), c.out) << c.in;
  // Unquoted, these sheet names would read as cell references, in A1 or R1C1 style. A letter
  // outside ASCII alone doesn't call for quotes.
  EXPECT_EQ(quoteSheetName("A1"), "'A1'");
  EXPECT_EQ(quoteSheetName("R2C3"), "'R2C3'");
  EXPECT_EQ(quoteSheetName("Año"), "Año");
}

TEST(FormulaTextTest, RefusesWhatExcelRefuses) {
  // Known functions have their argument count checked while parsing, hence DATE(1,2) and NOW(1).
  // Array constants must have rows of equal length and hold constants, with no references or
  // arithmetic.
  for (const char* bad : {"=SUM(1", "=1+", "=\"abc", "=DATE(1,2)", "=A1 B1", "={1,2;3}", "={1,A1}", "={1+2}", "={1,2",
                          "={}", "={-\"a\"}", "='Sheet1'A1", "=1..2",
                          "=NOW(1)", "=$A", "=A1:", "=)", "=2:A1", "=1.5:A1"})
    EXPECT_THROW(parseFormula(bad), FormulaSyntaxError) << bad;
  // An unknown function is no syntax error; it parses and then evaluates to #NAME?, as
  // ErrorsPropagateAsInExcel checks.
  EXPECT_NO_THROW(parseFormula("=NOSUCHFUNCTION(1)"));
}

// "=" and n copies of open, then inner, then n copies of close.
std::string nested(int n, std::string_view open, std::string_view inner, std::string_view close = "") {
  std::string s = "=";
  for (int i = 0; i < n; ++i) s += open;
  s += inner;
  for (int i = 0; i < n; ++i) s += close;
  return s;
}

// "=" + first, then "+1" count times.
std::string sum(std::string_view first, int count) {
  std::string s = "=" + std::string(first);
  for (int i = 0; i < count; ++i) s += "+1";
  return s;
}

TEST(FormulaTextTest, RefusesFormulasTooLongOrNestedTooDeep) {
  struct Case {
    std::string text;
    bool accepted;
    bool r1c1 = false;
  };
  // Pairs on either side of each limit: 64 nested functions, 255 levels of parentheses or signs,
  // and 8192 characters after "=". For the last, "10" plus 4095 times "+1" is 2 + 8190 = 8192, and
  // "100" makes it 8193. Trailing percent signs don't nest, so 8191 of them pass. The long R1C1
  // case is 9008 characters as typed, but each R[1]C[1] becomes B2, which leaves 3002.
  const std::vector<Case> cases = {
      {nested(64, "ABS(", "1", ")"), true},
      {nested(65, "ABS(", "1", ")"), false},
      {nested(255, "(", "1", ")"), true},
      {nested(256, "(", "1", ")"), false},
      {nested(5000, "(", "1", ")"), false},
      {nested(255, "-", "1"), true},
      {nested(256, "-", "1"), false},
      {nested(128, "(ABS(", "1", "))"), false},  // functions count among the levels
      {sum("10", 4095), true},                  // 8192 characters after "="
      {sum("100", 4095), false},
      {nested(8191, "", "1", "%"), true},
      // R1C1 text is measured once it is A1 text; its operators are counted as they are read.
      {nested(1000, "", "R[1]C[1]", "+R[1]C[1]"), true, true},
      {nested(8193, "", "1", "%"), false, true},
  };
  for (const Case& c : cases) {
    // The texts run to thousands of characters, so a failure shows the first 40 and the length.
    SCOPED_TRACE(c.text.substr(0, 40) + "... (" + std::to_string(c.text.size()) + " characters)");
    // The cell {1, 1} is where relative R1C1 references are counted from; it has no bearing on the
    // cases in A1 style.
    if (c.accepted) EXPECT_NO_THROW(parseFormula(c.text, {c.r1c1, {1, 1}}));
    else EXPECT_THROW(parseFormula(c.text, {c.r1c1, {1, 1}}), FormulaTooComplex);
  }
}

TEST(FormulaTextTest, NumbersAreWrittenAsExcelWritesThem) {
  struct Case {
    const char* in;
    const char* out;
  };
  // Numbers keep at most 15 significant digits. Plain decimals serve from 0.00001 up to just below
  // 1E+15; outside that range an exponent of at least two digits is written. The choice follows
  // the rounded value: 999999999999999.9 has 16 digits, rounds up to 1000000000000000 and so comes
  // out as 1E+15.
  for (const Case& c : {
           Case{"=B1*100000", "=B1*100000"},
           Case{"=B1*0.0001", "=B1*0.0001"},
           Case{"=0.00001", "=0.00001"},
           Case{"=0.000001", "=1E-06"},
           Case{"=0.0000015", "=1.5E-06"},
           Case{"=123456789012345", "=123456789012345"},
           Case{"=99999999999999.9", "=99999999999999.9"},
           Case{"=1000000000000000", "=1E+15"},
           Case{"=999999999999999.9", "=1E+15"},  // rounds up to the next power of ten
           Case{"=1234567890123456789", "=1.23456789012346E+18"},
           Case{"=0.30000000000000004", "=0.3"},  // 0.1+0.2 as a double
           Case{"=0.000012345678901234567", "=0.0000123456789012346"},
           Case{"=-2.5E-7", "=-2.5E-07"},
           Case{"=1E+308", "=1E+308"},
           Case{"=2.5E-300", "=2.5E-300"},
           Case{"=100+0.5+1.25E2", "=100+0.5+125"},
       }) {
    EXPECT_EQ(roundTrip(c.in), c.out) << c.in;
    // The written form must be stable, or a formula would change each time it is read and written
    // again.
    EXPECT_EQ(roundTrip(c.out), c.out) << "written text reads back to itself: " << c.out;
  }
}

TEST(FormulaTextTest, NameRules) {
  // XFE1 is allowed because the last column is XFD, so it can't be a cell. A1B merely starts like
  // one.
  for (const char* good : {"CalStart", "Dayloom.Gantt", "_x", "\\y", "A1B", "XFE1", "Año"})
    EXPECT_TRUE(isValidName(good)) << good;
  // Names that could be read as a reference are refused in both styles and in either case: R and c
  // alone mean a whole row or column in R1C1 text.
  for (const char* bad : {"", "A1", "xfd1048576", "R", "c", "R1C1", "RC", "R2", "1abc", "a b", "TRUE", "a$"})
    EXPECT_FALSE(isValidName(bad)) << bad;
}

TEST(FormulaTextTest, R1C1BothWays) {
  CellAddress b3{3, 2};
  Node n = parseFormula("=A1+$B$2+SUM(C:C)+1:1+B3");
  // Relative parts are distances from B3, which is row 3, column 2. A1 is two rows up and one
  // column left, so R[-2]C[-1]; B3 itself has no distance and is written RC.
  EXPECT_EQ(writeFormulaR1C1(n, b3), "=R[-2]C[-1]+R2C2+SUM(C[1])+R[-2]+RC");
  Node back = parseFormula("=R[-2]C[-1]+R2C2+SUM(C[1])+R[-2]+RC", {true, b3});
  EXPECT_EQ(writeFormula(back), "=A1+$B$2+SUM(C:C)+1:1+B3");
  // Without brackets the numbers are absolute, so R1C1 is $A$1, while R[1]C is one row below B3 in
  // the same column, B4.
  EXPECT_EQ(writeFormula(parseFormula("=ROUND(R1C1:R[1]C,0)", {true, b3})), "=ROUND($A$1:B4,0)");
}

TEST_F(FormulaTest, PrecedenceAndOperators) {
  // A leading minus binds tighter than ^, so -2^2 is (-2)^2 = 4, and ^ runs left to right, so
  // 2^3^2 is 8^2 = 64. Joining with & comes after + and before comparison: 1+2&3 is "33". Numbers
  // sort below text and text below Booleans. The blank A5 equals both 0 and "". 0.1+0.2 equals 0.3
  // although the two doubles differ in their last bits.
  expectValues({
      {"=-2^2", 4.0},
      {"=2^3^2", 64.0},
      {"=1+2*3", 7.0},
      {"=(1+2)*3", 9.0},
      {"=10-2-3", 5.0},
      {"=2*3%", 0.06},
      {"=2^-1", 0.5},
      {"=1+2&3", "33"},
      {"=1&2=\"12\"", true},
      {"=\"a\"<\"B\"", true},
      {"=\"A\"=\"a\"", true},
      {"=1<\"a\"", true},
      {"=\"z\"<FALSE", true},
      {"=A5=0", true},
      {"=A5=\"\"", true},
      {"=0.1+0.2=0.3", true},
      {"=1/3&\"\"", "0.333333333333333"},
      {"=10^20&\"|\"&TRUE", "1E+20|TRUE"},
  });
}

TEST_F(FormulaTest, OperatorsInARowAsLongAsAFormulaMayBe) {
  std::string down = "=4000";
  for (int i = 0; i < 4000; ++i) down += "-1";
  EXPECT_EQ(eval(down), CellValue(0.0));  // left to right: (4000-1)-1..., not 4000-(1-(1...
  // 4000 percent signs divide by 100 each time, far below the smallest double, so the result ends
  // at 0 and not at an error.
  std::string tiny = nested(4000, "", "1E+300", "%");
  EXPECT_EQ(eval(tiny), CellValue(0.0));
  // 100 percent signs divide by 1E+200, which leaves 1; the tolerance covers the rounding of a
  // hundred divisions.
  EXPECT_NEAR(eval(nested(100, "", "1E+200", "%")).number(), 1.0, 1e-12);
  // The second sum starts with "=", which substr drops. The error stands in the middle of the row
  // and must survive the 2000 additions after it.
  EXPECT_EQ(eval(sum("1", 2000) + "+#N/A" + sum("", 2000).substr(1)), CellValue(ErrorCode::NA));
}

TEST_F(FormulaTest, NamesNestedInDeepFormulasEndInAnError) {
  // Each name reads the next inside 200 parentheses; only the number of names differs.
  auto chain = [&](const std::string& prefix, int names) {
    // Name i holds name i+1 and the last holds 1. One name's 200 parentheses stay under the
    // parser's 255, so depth builds up only while evaluating: about 2000 levels for 10 names,
    // which works, and 6000 for 30, which gives #REF!.
    for (int i = 0; i < names; ++i)
      book.defineName(prefix + std::to_string(i),
                      nested(200, "(", i + 1 < names ? prefix + std::to_string(i + 1) : "1", ")"));
  };
  chain("Short", 10);
  chain("Long", 30);
  EXPECT_EQ(eval("=Short0+1"), CellValue(2.0));
  EXPECT_EQ(eval("=Long0+1"), CellValue(ErrorCode::Ref));
}

// A name read several times in one formula gives each time what its reference gives there: told
// apart by its sheet qualifier, met by the formula's own cell, and past the depth limit an error.
TEST_F(FormulaTest, ANameRepeatedInAFormulaReadsAsItsReferenceWould) {
  book.defineName("Col", "=Sheet1!$E$1:$E$4");
  book.defineName("Sheet2!Col", "=Sheet2!$A$1");
  // In row 2, Col meets E2, which holds 20, so the sum is 20 + 42 + 20 = 82. In row 3 it is 30 +
  // 42 + 30 = 102, so a value read for one cell must not be kept for the next.
  book.at = {2, 3};
  EXPECT_EQ(eval("=Col+Sheet2!Col+Col"), CellValue(82.0));
  book.at = {3, 3};
  EXPECT_EQ(eval("=Col+Sheet2!Col+Col"), CellValue(102.0));
  EXPECT_EQ(eval("=Col&\"/\"&Col"), CellValue("30/30"));

  // Rate read near the surface, then again at the end of names nested ever deeper: the second
  // read must fail exactly where it fails without the first.
  book.defineName("Rate", "=Sheet2!$A$1");
  // 19 names of 210 parentheses make 3990 levels before Deep_19 adds its own p.
  for (int i = 0; i < 19; ++i) book.defineName("Deep_" + std::to_string(i), nested(210, "(", "Deep_" + std::to_string(i + 1), ")"));
  bool sawValue = false, sawError = false;
  // Moves the total depth one level at a time, from about 4050 to 4100, across the point where
  // evaluation gives up.
  for (int p = 60; p <= 110; ++p) {
    book.defineName("Deep_19", nested(p, "(", "Rate", ")"));
    // The two formulas have the same shape, so Deep_0 sits at the same depth in both. The one
    // difference is that Rate has already been read once in the second.
    const CellValue alone = eval("=0*0+Deep_0");
    EXPECT_EQ(eval("=Rate*0+Deep_0"), alone) << p;
    (alone.isError() ? sawError : sawValue) = true;
  }
  // The sweep proves something only if it crosses the limit. Should the depth limit change, this
  // fails and the range of p needs moving.
  EXPECT_TRUE(sawValue && sawError);
}

TEST_F(FormulaTest, TextBecomesNumberInTheUserLocale) {
  // Text in arithmetic is read as a user would type it: group separators, percent, parentheses for
  // a negative number, dates and times. In en-US "3/4/2024" is 4 March, serial 45355, and "12:00"
  // is half a day. TRUE counts as 1 and the blank A5 as 0.
  expectValues({
      {"=\"3\"+1", 4.0},
      {"=\"1,000\"*2", 2000.0},
      {"=\"50%\"*2", 1.0},
      {"=\" (5) \"+0", -5.0},
      {"=\"3/4/2024\"+0", 45355.0},
      {"=\"12:00\"*2", 1.0},
      {"=TRUE+A5+1", 2.0},
      {"=\"abc\"+1", ErrorCode::Value},
  });
  vb::ScopedLocale es("es-ES");
  // The locale rules the text inside quotes, where the comma is now the decimal sign. Number
  // literals in the formula itself keep the point, as the next case shows with 1.5.
  EXPECT_EQ(eval("=\"1,5\"+1"), CellValue(2.5));
  EXPECT_EQ(eval("=1.5&\"\""), CellValue("1,5"));
}

TEST_F(FormulaTest, ErrorsPropagateAsInExcel) {
  // A name that refers to itself must end in #REF! and not in endless recursion.
  book.defineName("Loop", "=Loop+1");
  // With two errors in one operation the left operand's wins: 1/0+"a" gives #DIV/0!, "a"+1/0 gives
  // #VALUE!.
  expectValues({
      {"=1/0", ErrorCode::Div0},
      {"=1/0+\"a\"", ErrorCode::Div0},
      {"=\"a\"+1/0", ErrorCode::Value},
      {"=NOSUCHFUNCTION(1)", ErrorCode::Name},
      {"=NoSuchName", ErrorCode::Name},
      {"=#N/A+1", ErrorCode::NA},
      {"=NoSheet!A1", ErrorCode::Ref},
      {"=Sheet2!#REF!", ErrorCode::Ref},
      {"=SUM(E1:G1)", ErrorCode::Div0},
      {"=0^0", ErrorCode::Num},
      {"=(-8)^(1/3)", ErrorCode::Num},
      {"=\"x\"&G1", ErrorCode::Div0},
      {"=G1=1", ErrorCode::Div0},
      {"=Loop", ErrorCode::Ref},
  });
}

TEST(FormulaFunctionTest, NamesAreFoundExactlyAndLookalikesAreNot) {
  for (std::string_view known : {"ABS", "AND", "COLUMN", "CONCATENATE", "COUNT", "COUNTA", "DATE", "DATEVALUE", "DAY",
                                 "EOMONTH", "FALSE", "IF", "IFERROR", "INDEX", "INT", "ISBLANK", "ISERROR", "LEFT",
                                 "LEN", "MATCH", "MAX", "MID", "MIN", "MOD", "MONTH", "NOT", "NOW", "OR", "PROPER",
                                 "RIGHT", "ROUND", "ROW", "SUM", "TEXT", "TODAY", "TRUE", "WEEKDAY", "YEAR"}) {
    // ASSERT_NE ends the test on null, since the next line reads through the pointer.
    const FunctionSpec* f = findFunction(known);
    ASSERT_NE(f, nullptr) << known;
    EXPECT_EQ(f->name, known);
  }
  // Beginnings, extensions and near matches of known names. Lower case isn't found either, so
  // names have to be in upper case before the lookup.
  for (std::string_view unknown : {"", "I", "IFS", "DAYS", "SUMIF", "COUNTBLANK", "if", "YEAR ", "WEEKDAYS", "MINUTE"})
    EXPECT_EQ(findFunction(unknown), nullptr) << unknown;
}

TEST_F(FormulaTest, DateFunctions) {
  // Months and days out of range carry over: month 14 of 2024 is February 2025, and day 0 of March
  // is 29 February. Month -1 of 2025 is November 2024, whose 31st day runs on to 1 December. Years
  // below 1900 have 1900 added, so 100 means 2000. Serial 60 is 29 February 1900, a day that never
  // was but that Excel counts. EOMONTH cuts 11.9 months to 11.
  expectValues({
      {"=DATE(2024,3,5)", 45356.0},
      {"=DATE(2024,14,1)", 45689.0},
      {"=DATE(2024,3,0)", 45351.0},
      {"=DATE(2025,-1,31)", 45627.0},
      {"=DATE(1900,2,29)", 60.0},
      {"=DATE(100,1,1)", 36526.0},
      {"=DATE(-1,1,1)", ErrorCode::Num},
      {"=DATE(10000,1,1)", ErrorCode::Num},
      {"=YEAR(45356)+MONTH(45356)+DAY(45356)", 2032.0},
      {"=MONTH(60)*100+DAY(60)", 229.0},
      {"=YEAR(\"3/5/2024\")", 2024.0},
      {"=YEAR(-1)", ErrorCode::Num},
      {"=WEEKDAY(45356)", 3.0},
      {"=WEEKDAY(45356,2)", 2.0},
      {"=WEEKDAY(45356,3)", 1.0},
      {"=WEEKDAY(45361,2)", 7.0},
      {"=WEEKDAY(45361,3)", 6.0},
      {"=WEEKDAY(45356,11)", 2.0},
      {"=WEEKDAY(45356,16)", 4.0},
      {"=WEEKDAY(45356,4)", ErrorCode::Num},
      {"=TODAY()", 45356.0},
      {"=NOW()", 45356.75},
      {"=EOMONTH(45356,0)", 45382.0},
      {"=EOMONTH(45356,-1)", 45351.0},
      {"=EOMONTH(45356,11.9)", 45716.0},
      {"=EOMONTH(-1,0)", ErrorCode::Num},
      {"=EOMONTH(1,-1)", ErrorCode::Num},
      {"=EOMONTH(0,0)", 31.0},
      {"=DATEVALUE(\"3/5/2024\")", 45356.0},
      {"=DATEVALUE(5)", ErrorCode::Value},
      {"=DATEVALUE(\"no date\")", ErrorCode::Value},
  });
}

TEST_F(FormulaTest, DatesOfTheSystemFrom1904) {
  book.system = DateSystem::From1904;  // serial 0 is 1 January 1904
  // Serials are 1462 lower than in the 1900 system, so 45356 becomes 43894. The last valid serial
  // drops by the same amount, which is why 2958465, the last day in the other system, is now
  // #NUM!.
  expectValues({
      {"=DATE(1904,1,1)", 0.0},
      {"=DATE(2024,3,5)", 45356.0 - 1462},
      {"=DATE(1903,12,31)", ErrorCode::Num},
      {"=YEAR(0)*10000+MONTH(0)*100+DAY(0)", 19040101.0},
      {"=WEEKDAY(0)", 6.0},
      {"=TEXT(43894,\"yyyy-mm-dd ddd\")", "2024-03-05 Tue"},
      {"=TODAY()", 43894.0},
      {"=DATEVALUE(\"3/5/2024\")", 43894.0},
      {"=\"3/5/2024\"+0", 43894.0},
      {"=EOMONTH(0,-1)", ErrorCode::Num},
      {"=EOMONTH(0,0)", 30.0},
      {"=DATE(9999,12,31)", 2958465.0 - 1462},
      {"=YEAR(2958465)", ErrorCode::Num},
  });
}

TEST_F(FormulaTest, ArrayConstants) {
  // Where one value is wanted from an array, the first element is taken: INDEX({1,2;3,4},2) is the
  // row 3,4 and shows 3. Index 0 means the whole row or column, so the second column sums to 2 + 4
  // = 6. Text and Booleans inside an array are left out of SUM, unlike those passed as direct
  // arguments.
  expectValues({
      {"=INDEX({\"Sun\",\"Mon\",\"Tue\"},2)", "Mon"},
      {"=INDEX({1;2;3},3)", 3.0},
      {"=INDEX({1,2;3,4},2,1)", 3.0},
      {"=INDEX({1,2;3,4},2)", 3.0},
      {"=INDEX({1,2},3)", ErrorCode::Ref},
      {"=SUM({1,2,\"3\",TRUE})", 3.0},
      {"=SUM(INDEX({1,2;3,4},0,2))", 6.0},
      {"=MATCH(\"tue\",{\"Sun\",\"Mon\",\"Tue\"},0)", 3.0},
      {"=MATCH(2.5,{1,2,3})", 2.0},
      {"={5,6}+1", 6.0},
      {"=ROW({1,2})", ErrorCode::Value},
  });
}

// Excel compares text case-insensitively in the locale's collation, not by its bytes.
TEST_F(FormulaTest, TextComparesInTheLocaleCollation) {
  // An accented letter sorts next to its base letter yet isn't equal to it. Comparing UTF-8 bytes
  // would put "é" after "z" and break the sorted MATCH as well.
  expectValues({
      {"=\"é\">\"f\"", false},
      {"=\"é\">\"e\"", true},
      {"=\"É\"<\"f\"", true},
      {"=\"é\"=\"e\"", false},
      {"=\"apple\"<\"Banana\"", true},
      {"=\"a\"=\"A\"", true},
      {"=MATCH(\"f\",{\"a\",\"é\",\"z\"},1)", 2.0},
      {"=MATCH(\"É\",{\"e\",\"é\"},0)", 2.0},
  });
  vb::ScopedLocale german("de-DE");
  expectValues({{"=\"Äpfel\"<\"Birne\"", true}, {"=\"ö\"<\"p\"", true}});
}

TEST_F(FormulaTest, TextFunctions) {
  // LEN counts UTF-16 units, so the four-byte emoji is 2 long, while "é" is 1. PROPER starts a new
  // word after anything that isn't a letter, hence 2Nd and O'Neil. Asking for more characters than
  // there are gives what exists, but a start of 0 or a negative count is #VALUE!.
  expectValues({
      {"=TEXT(45356,\"dddd\")", "Tuesday"},
      {"=TEXT(45356,\"[$-40C]mmmm\")", "mars"},
      {"=TEXT(1234.5,\"#,##0.00\")", "1,234.50"},
      {"=TEXT(\"3\",\"0.00\")", "3.00"},
      {"=TEXT(\"abc\",\"0.00\")", "abc"},
      {"=TEXT(1,\"0 kg\")", ErrorCode::Value},
      {"=TEXT(-1,\"d\")", ErrorCode::Value},
      {"=TEXT(45000,\"\")", ""},
      {"=TEXT(\"abc\",\"\")", ""},
      {"=PROPER(\"hello wORLD 2nd o'neil\")", "Hello World 2Nd O'Neil"},
      {"=PROPER(\"élan ÉTÉ понедельник\")", "Élan Été Понедельник"},
      {"=LEN(\"héllo\")", 5.0},
      {"=LEN(\"\xF0\x9F\x98\x80\")", 2.0},
      {"=LEN(12.5)", 4.0},
      {"=LEFT(\"abc\",2)&LEFT(\"abc\")&RIGHT(\"abc\",5)", "abaabc"},
      {"=MID(\"abcdef\",2,3)", "bcd"},
      {"=MID(\"abc\",5,2)", ""},
      {"=MID(\"abc\",0,1)", ErrorCode::Value},
      {"=LEFT(\"abc\",-1)", ErrorCode::Value},
      {"=CONCATENATE(\"a\",1,TRUE,A5)", "a1TRUE"},
  });
}

TEST_F(FormulaTest, LogicalFunctions) {
  // A missing third argument of IF gives FALSE, an empty one gives 0, and the branch not taken
  // can't cause an error. AND and OR skip text and blanks in ranges but convert text given
  // directly; with nothing usable, as in D1:D3, the result is #VALUE!. OR(E1:G1) shows that an
  // error wins even after a true value.
  expectValues({
      {"=IF(TRUE,1,2)", 1.0},
      {"=IF(0,1,2)", 2.0},
      {"=IF(FALSE,1)", false},
      {"=IF(FALSE,1,)", 0.0},
      {"=IF(\"x\",1,2)", ErrorCode::Value},
      {"=IF(TRUE,1,1/0)", 1.0},
      {"=AND(TRUE,1)", true},
      {"=AND(TRUE,0)", false},
      {"=AND(A1:A6)", true},
      {"=AND(D1:D3)", ErrorCode::Value},
      {"=AND(\"x\")", ErrorCode::Value},
      {"=OR(FALSE,0,\"TRUE\")", true},
      {"=OR(E1:G1)", ErrorCode::Div0},
      {"=NOT(0)", true},
      {"=IFERROR(1/0,\"x\")", "x"},
      {"=IFERROR(5,\"x\")", 5.0},
      {"=ISERROR(#N/A)", true},
      {"=ISERROR(\"#N/A\")", false},
      {"=ISBLANK(A5)", true},
      {"=ISBLANK(A1)", false},
      {"=ISBLANK(\"\")", false},
  });
}

TEST_F(FormulaTest, MathAndAggregates) {
  // MOD takes the sign of the divisor: -7 - 3*(-3) = 2. ROUND goes half away from zero and treats
  // 2.675 as written, though its double lies slightly below. Ranges and direct arguments differ:
  // SUM(A1:A6) is 1+2+10 = 13, skipping the text and the Boolean, and direct "3" and TRUE add 3
  // and 1 to make 17. COUNT passes over the error in G1.
  expectValues({
      {"=INT(-2.5)", -3.0},
      {"=MOD(-7,3)", 2.0},
      {"=MOD(7,-3)", -2.0},
      {"=MOD(1,0)", ErrorCode::Div0},
      {"=ROUND(2.675,2)", 2.68},
      {"=ROUND(-2.5,0)", -3.0},
      {"=ROUND(1234.5,-2)", 1200.0},
      {"=ABS(-3)", 3.0},
      {"=SUM(A1:A6)", 13.0},
      {"=SUM(A1:A6,\"3\",TRUE)", 17.0},
      {"=SUM(\"x\")", ErrorCode::Value},
      {"=SUM(A:A)", 20.0},
      {"=MIN(A1:A6)", 1.0},
      {"=MAX(A1:A6,20)", 20.0},
      {"=MIN(B1:B3)", 0.0},
      {"=COUNT(A1:A6)", 3.0},
      {"=COUNT(A1:A6,\"4\",TRUE,\"x\",G1)", 5.0},
      {"=COUNTA(A1:A6)", 5.0},
      {"=COUNTA(A1:A6,\"\")", 6.0},
  });
}

TEST_F(FormulaTest, LookupAndReferenceFunctions) {
  book.at = {7, 3};  // C7
  // MATCH without a type, or with 1, takes the last value not above the key; -1 takes the last not
  // below it, so 15 in 30, 20, 10 finds position 2. A number and its text never match, nor does a
  // block of several rows and columns. INDEX returns a reference and not just a value, which is
  // why ROW(INDEX(...)) works and E1:INDEX(E1:E4,2) means E1:E2.
  expectValues({
      {"=ROW()*10+COLUMN()", 73.0},
      {"=ROW(B4:D9)", 4.0},
      {"=COLUMN(Sheet2!E1)", 5.0},
      {"=ROW(1)", ErrorCode::Value},
      {"=MATCH(\"banana\",D1:D4,0)", 2.0},
      {"=MATCH(\"ch*\",D1:D4,0)", 3.0},
      {"=MATCH(\"?pple\",D1:D4,0)", 1.0},
      {"=MATCH(5,D1:D4,0)", 4.0},
      {"=MATCH(\"5\",D1:D4,0)", ErrorCode::NA},
      {"=MATCH(25,E1:E4)", 2.0},
      {"=MATCH(40,E1:E4,1)", 4.0},
      {"=MATCH(5,E1:E4)", ErrorCode::NA},
      {"=MATCH(15,F1:F3,-1)", 2.0},
      {"=MATCH(1,A1:B2,0)", ErrorCode::NA},
      {"=MATCH(8,A10:C10,0)", 2.0},
      {"=INDEX(E1:E4,3)", 30.0},
      {"=INDEX(E1:F4,2,2)", 20.0},
      {"=INDEX(A10:C10,3)", 9.0},
      {"=INDEX(E1:E4,5)", ErrorCode::Ref},
      {"=SUM(INDEX(E1:F4,0,1))", 100.0},
      {"=ROW(INDEX(E1:E4,3))", 3.0},
      {"=SUM(E1:INDEX(E1:E4,2))", 30.0},
  });
}

TEST_F(FormulaTest, NamesAndImplicitIntersection) {
  book.defineName("CalStart", "=Sheet1!$A$6");
  book.defineName("Days", "=Sheet1!$E$1:$E$4");
  // The key holds the sheet name without quotes, although the formula below has to quote it.
  book.defineName("Gantt 1!Dayloom_StyleID", "=\"3\"");
  book.addSheet("Gantt 1");
  expectValues({
      {"=CalStart+1", 11.0},
      {"=SUM(Days)", 100.0},
      {"='Gantt 1'!Dayloom_StyleID", "3"},
      {"=Sheet2!A1", 42.0},
  });
  // Here a range stays a range, with no single cell picked from it; column 5 is E.
  EXPECT_EQ(evaluateReferenceOrValue(parseFormula("=Days"), book), EvalResult(RefValue{"Sheet1", {{1, 5}, {4, 5}}}));
  book.at = {2, 3};
  // The formula's row picks the cell: row 2 meets E2, so 20*2 = 40. Row 9 below lies outside E1:E4
  // and gives #VALUE!.
  EXPECT_EQ(eval("=E1:E4*2"), CellValue(40.0));
  book.at = {9, 3};
  EXPECT_EQ(eval("=E1:E4"), CellValue(ErrorCode::Value));
  EXPECT_EQ(eval("=A5"), CellValue(0.0));  // an empty cell shows 0
}

// ---- references that follow inserted and deleted cells ----

std::string adjusted(std::string_view text, const GridChange& change, std::string_view host = "Sheet1") {
  Node n = parseFormula(text);
  // The host is the sheet the formula stands on, needed to tell whether references without a
  // qualifier are touched. The tree is changed in place.
  adjustReferences(n, host, change);
  return writeFormula(n);
}

TEST(FormulaAdjustTest, InsertedRowsShiftWidenOrLeaveReferences) {
  const char* f = "=SUM(A2:A5)+A1+A6+Sheet2!A3+$B$4";
  // Two rows go in before row 3. A2:A5 lies across that point and grows to A7, A1 above it stays,
  // and A6 and $B$4 move down by 2: a $ gives no protection here, unlike in copying.
  EXPECT_EQ(adjusted(f, GridChange::insertRows("Sheet1", 3, 2)), "=SUM(A2:A7)+A1+A8+Sheet2!A3+$B$6");
  // At a range's first row the range moves; right after its last row it stays.
  EXPECT_EQ(adjusted(f, GridChange::insertRows("Sheet1", 2, 2)), "=SUM(A4:A7)+A1+A8+Sheet2!A3+$B$6");
  EXPECT_EQ(adjusted(f, GridChange::insertRows("Sheet1", 6, 1)), "=SUM(A2:A5)+A1+A7+Sheet2!A3+$B$4");
  // Only the reference qualified with Sheet2 follows a change on Sheet2.
  EXPECT_EQ(adjusted(f, GridChange::insertRows("Sheet2", 1, 1)), "=SUM(A2:A5)+A1+A6+Sheet2!A4+$B$4");
  // The formula's own sheet is the one its plain references mean.
  EXPECT_EQ(adjusted("=A1+Sheet1!A1", GridChange::insertRows("Sheet1", 1, 1), "Sheet2"), "=A1+Sheet1!A2");
  // Sheet names match whatever their case, and the formula keeps its own spelling.
  EXPECT_EQ(adjusted("=sheet1!A1", GridChange::insertRows("SHEET1", 1, 1)), "=sheet1!A2");
}

TEST(FormulaAdjustTest, DeletedCellsShrinkReferencesOrMakeThemRefErrors) {
  const char* f = "=SUM(A2:A5)+A1+A6+Sheet2!A3+$B$4";
  // Rows 3 and 4 go. The range loses two of its four rows, A6 moves up to A4, and $B$4 stood on a
  // deleted row and becomes #REF!.
  EXPECT_EQ(adjusted(f, GridChange::deleteRows("Sheet1", 3, 2)), "=SUM(A2:A3)+A1+A4+Sheet2!A3+#REF!");
  EXPECT_EQ(adjusted(f, GridChange::deleteRows("Sheet1", 1, 5)), "=SUM(#REF!)+#REF!+A1+Sheet2!A3+#REF!");
  EXPECT_EQ(adjusted(f, GridChange::deleteRows("Sheet2", 3, 1)), "=SUM(A2:A5)+A1+A6+Sheet2!#REF!+$B$4");
  // Deleting rows 4 to 13 cuts off the range's end; in the next case deleting 1 to 3 takes its
  // start, and the surviving rows 4 and 5 become 1 and 2.
  EXPECT_EQ(adjusted("=SUM(A2:A5)", GridChange::deleteRows("Sheet1", 4, 10)), "=SUM(A2:A3)");
  EXPECT_EQ(adjusted("=SUM(A2:A5)", GridChange::deleteRows("Sheet1", 1, 3)), "=SUM(A1:A2)");
  Book book;
  // The sheet must exist, so that #REF! can come only from the deleted reference and not from a
  // missing sheet.
  book.addSheet("Sheet1");
  Node n = parseFormula("=A1+1");
  adjustReferences(n, "Sheet1", GridChange::deleteRows("Sheet1", 1, 1));
  EXPECT_EQ(evaluate(n, book), CellValue(ErrorCode::Ref));
}

TEST(FormulaAdjustTest, ColumnsWholeAxesAndTheEdgeOfTheSheet) {
  EXPECT_EQ(adjusted("=A2+$B$4+SUM(B:C)", GridChange::insertColumns("Sheet1", 2, 1)), "=A2+$C$4+SUM(C:D)");
  EXPECT_EQ(adjusted("=SUM(A:A)+SUM(2:3)", GridChange::insertRows("Sheet1", 2, 1)), "=SUM(A:A)+SUM(3:4)");
  EXPECT_EQ(adjusted("=SUM(A:A)+SUM(2:3)", GridChange::deleteColumns("Sheet1", 1, 1)), "=SUM(#REF!)+SUM(2:3)");
  // The last cell would leave the grid and becomes #REF!, while a range reaching the last row
  // moves its start and keeps its end there.
  EXPECT_EQ(adjusted("=A1048576+SUM(A5:A1048576)", GridChange::insertRows("Sheet1", 1, 1)), "=#REF!+SUM(A6:A1048576)");
  EXPECT_EQ(adjusted("=XFD1", GridChange::insertColumns("Sheet1", 1, 1)), "=#REF!");
}

TEST(FormulaAdjustTest, CellsShiftedInABandMoveOnlyReferencesInsideIt) {
  // Range("B3:C3").Insert Shift:=xlDown moves columns B and C from row 3 down.
  GridChange band = GridChange::insertRows("Sheet1", 3, 1);
  // Columns 2 and 3, B and C, counted from 1 with both ends included.
  band.bandFirst = 2;
  band.bandLast = 3;
  // A range has to lie wholly within the band to change: B1:C10 grows, but A1:C10 also covers
  // column A and stays. C2 is in the band but above row 3.
  EXPECT_EQ(adjusted("=B5+SUM(B1:C10)+SUM(A1:C10)+D5+C2", band), "=B6+SUM(B1:C11)+SUM(A1:C10)+D5+C2");
  GridChange gone = GridChange::deleteRows("Sheet1", 3, 1);
  gone.bandFirst = 2;
  gone.bandLast = 3;
  EXPECT_EQ(adjusted("=B3+B4+A3", gone), "=#REF!+B3+A3");
}

TEST(FormulaAdjustTest, AdjustRangeForLiveRanges) {
  RangeRef r{{2, 2}, {5, 3}};  // B2:C5
  EXPECT_EQ(adjustRange(r, GridChange::insertRows("S", 2, 1)), (RangeRef{{3, 2}, {6, 3}}));
  EXPECT_EQ(adjustRange(r, GridChange::insertRows("S", 3, 1)), (RangeRef{{2, 2}, {6, 3}}));
  EXPECT_EQ(adjustRange(r, GridChange::insertColumns("S", 4, 1)), r);
  // Column B goes and C slides into its place, so the range is now one column wide. In the next
  // case its columns are all deleted and no range is left.
  EXPECT_EQ(adjustRange(r, GridChange::deleteColumns("S", 2, 1)), (RangeRef{{2, 2}, {5, 2}}));
  EXPECT_EQ(adjustRange(r, GridChange::deleteColumns("S", 1, 3)), std::nullopt);
}

TEST(FormulaAdjustTest, CopiedFormulasMoveTheirRelativeParts) {
  Node n = parseFormula("=A1+$A$1+A$1+$A1+SUM(B:B)");
  // Rows come first, then columns. Only the parts without $ move, so A$1 becomes B$1 and $A1
  // becomes $A2.
  EXPECT_TRUE(offsetReferences(n, 1, 1));
  EXPECT_EQ(writeFormula(n), "=B2+$A$1+B$1+$A2+SUM(C:C)");
  Node up = parseFormula("=A1+B2");
  offsetReferences(up, -1, 0);
  // One row up from A1 is off the sheet, so that reference turns into #REF!.
  EXPECT_EQ(writeFormula(up), "=#REF!+B1");
}

TEST(FormulaAdjustTest, RenamedSheetsAndDependencies) {
  Node n = parseFormula("='Old name'!A1+Old!B2+'old NAME'!Total");
  // The whole name has to match, whatever its case, so the sheet Old is left alone. The quotes
  // vanish because the new name needs none.
  EXPECT_TRUE(renameSheet(n, "Old name", "New"));
  EXPECT_EQ(writeFormula(n), "=New!A1+Old!B2+New!Total");

  FormulaDependencies d = dependenciesOf(parseFormula("=SUM(A1:B2)+Sheet2!C3+CalStart+Plan!Total+TODAY()"));
  ASSERT_EQ(d.areas.size(), 2u);
  // An empty sheet means the reference had no qualifier; the caller has to know which sheet the
  // formula is on.
  EXPECT_EQ(d.areas[0].sheet, "");
  EXPECT_EQ(d.areas[0].range, (RangeRef{{1, 1}, {2, 2}}));
  EXPECT_EQ(d.areas[1].sheet, "Sheet2");
  ASSERT_EQ(d.names.size(), 2u);
  EXPECT_EQ(d.names[1].sheetQualifier, "Plan");
  EXPECT_EQ(d.names[1].name, "Total");
  // TODAY() makes the formula volatile without adding an area or a name.
  EXPECT_TRUE(d.isVolatile);
  EXPECT_FALSE(dependenciesOf(parseFormula("=A1+1")).isVolatile);
}

// A copied sheet's formulas take their reads from the original's, renamed: they must be what a walk
// of the renamed tree finds, in its order, spellings of the old name that meet counted once.
TEST(FormulaAdjustTest, RenamedDependenciesMatchAWalkOfTheRenamedTree) {
  const std::vector<std::string> formulas = {
      "=A1+Tpl!A1+TPL!A1+'Tpl (2)'!A1+tpl!B2:C3",   // three spellings of one area, and one already named anew
      "=Tpl!CalStart+CalStart+tpl!CalStart+Other!CalStart+Total",
      "=IF(MONTH(CalStart-WEEKDAY(CalStart)+1)=MONTH(CalStart),Tpl!$A$1,\"\")",
      "=SUM(Other!A:A)+Tpl!3:4+#REF!+Tpl!#REF!+NOW()",
      "=1+2",
  };
  for (const std::string& text : formulas) {
    SCOPED_TRACE(text);
    Node tree = parseFormula(text);
    // Taken before renameSheet, which changes the tree in place; afterwards the old dependencies
    // could no longer be read from it.
    const FormulaDependencies before = dependenciesOf(tree);
    renameSheet(tree, "Tpl", "Tpl (2)");
    const FormulaDependencies walked = dependenciesOf(tree);
    const FormulaDependencies renamed = renamedDependencies(before, "Tpl", "Tpl (2)");
    // The sizes are asserted first because the loop indexes both lists with one counter, which
    // also checks that they agree in order.
    ASSERT_EQ(renamed.areas.size(), walked.areas.size());
    for (std::size_t i = 0; i < walked.areas.size(); ++i) {
      EXPECT_EQ(renamed.areas[i].sheet, walked.areas[i].sheet);
      EXPECT_EQ(renamed.areas[i].range, walked.areas[i].range);
    }
    ASSERT_EQ(renamed.names.size(), walked.names.size());
    for (std::size_t i = 0; i < walked.names.size(); ++i) {
      EXPECT_EQ(renamed.names[i].sheetQualifier, walked.names[i].sheetQualifier);
      EXPECT_EQ(renamed.names[i].name, walked.names[i].name);
    }
    EXPECT_EQ(renamed.isVolatile, walked.isVolatile);
  }
}

}  // namespace
}  // namespace excel
