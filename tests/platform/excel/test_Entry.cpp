#include <gtest/gtest.h>

#include <optional>

#include "platform/excel/Application.h"
#include "platform/excel/CellValue.h"
#include "platform/excel/FormulaValues.h"
#include "platform/vb/Error.h"
#include "platform/vb/Locale.h"
#include "tests/platform/excel/SheetTestSupport.h"

namespace {

using namespace excel;

struct TypedCase {
  const char* typed;
  CellValue value;
  const char* format;
};

class EntryTest : public test::SheetTest {};

TEST_F(EntryTest, TypingGivesNumbersDatesTimesBooleansAndText) {
  vb::ScopedLocale en("en-US");
  const TypedCase cases[] = {
      {"42", 42, "General"},
      {"-1.5", -1.5, "General"},
      {"3/4/2024", 45355, "m/d/yyyy"},
      {"12:30", 0.5208333333333334, "h:mm"},
      {"3/4/2024 12:30", 45355.520833333336, "m/d/yyyy h:mm"},
      {"5%", 0.05, "0%"},
      {"true", true, "General"},
      {"#N/A", ErrorCode::NA, "General"},
      {"'007", "007", "General"},
      {"'=A1", "=A1", "General"},
      {"hello", "hello", "General"},
  };
  for (const auto& c : cases) {
    Range cell = ws.Range("A1");
    cell.Clear();
    cell.setValue(vb::Variant(c.typed));
    const vb::Variant v = cell.Value2();
    if (c.value.isNumber()) {
      EXPECT_NEAR(v.numberValue(), c.value.number(), 1e-9) << c.typed;
    } else {
      EXPECT_EQ(CellValue::fromVariant(v), c.value) << c.typed;
    }
    EXPECT_EQ(cell.NumberFormat().stringValue(), c.format) << c.typed;
    EXPECT_FALSE(cell.HasFormula()) << c.typed;
  }
}

TEST_F(EntryTest, DayAndMonthFollowTheLocale) {
  vb::ScopedLocale de("de-DE");
  ws.Range("A1").setValue(vb::Variant("3.4.2024"));
  EXPECT_EQ(ws.Range("A1").Value2().numberValue(), 45385);  // 3 April
  ws.Range("A2").setValue(vb::Variant("1,5"));
  EXPECT_EQ(ws.Range("A2").Value2().numberValue(), 1.5);
}

TEST_F(EntryTest, FormulasAndLiteralText) {
  ws.Range("A1").setValue(vb::Variant("=1+2"));
  EXPECT_TRUE(ws.Range("A1").HasFormula());
  EXPECT_EQ(ws.Range("A1").Value().numberValue(), 3);
  // Outside text never turns into a formula, number or date.
  for (const char* text : {"=1+2", "3/4", "'x", "TRUE"}) {
    ws.Range("B1").setText(text);
    EXPECT_EQ(ws.Range("B1").Value().stringValue(), text);
    EXPECT_EQ(ws.Range("B1").NumberFormat().stringValue(), "General");
  }
  EXPECT_THROW(ws.Range("C1").setValue(vb::Variant("=1+")), vb::Error);
  // A cell formatted as text keeps what is typed.
  ws.Range("D1").setNumberFormat("@");
  ws.Range("D1").setValue(vb::Variant("3/4"));
  EXPECT_EQ(ws.Range("D1").Value().stringValue(), "3/4");
  // A formula written over a value and a value over a formula.
  ws.Range("A1").setValue(vb::Variant(5));
  EXPECT_FALSE(ws.Range("A1").HasFormula());
  ws.Range("A2").setFormulaR1C1("=R[-1]C*2");
  EXPECT_EQ(ws.Range("A2").Formula().stringValue(), "=A1*2");
  EXPECT_EQ(ws.Range("A2").FormulaR1C1().stringValue(), "=R[-1]C*2");
  EXPECT_EQ(ws.Range("A2").Value().numberValue(), 10);
}

}  // namespace

namespace {

TEST(NumberFromTextTest, GroupingMarksOnlyEveryThreeDigitsOfTheWholePart) {
  struct Case {
    const char* locale;
    const char* text;
    std::optional<double> number;
  };
  const Case cases[] = {
      {"en-US", "1,234", 1234},
      {"en-US", "12,345,678.5", 12345678.5},
      {"en-US", "-1,000%", -10},
      {"en-US", "12,34,567", std::nullopt},
      {"en-US", "1234,567", std::nullopt},
      {"en-US", "1,234.5,6", std::nullopt},
      {"de-DE", "1.234", 1234},
      {"de-DE", "1.234,5", 1234.5},
      {"de-DE", "12.3456,7", std::nullopt},
      {"de-DE", "1.23.456", std::nullopt},
      // Not numbers but dates: 3 April 2024 (not 342024) and 1 December 1934.
      {"de-DE", "3.4.2024", 45385},
      {"de-DE", "12.34", 12754},
  };
  for (const auto& c : cases) {
    vb::ScopedLocale locale(c.locale);
    EXPECT_EQ(numberFromText(c.text), c.number) << c.locale << " " << c.text;
  }
}

using TypedText = test::SheetTest;

TEST_F(TypedText, WithStrayGroupingIsADateOrText) {
  vb::ScopedLocale de("de-DE");
  set("A1", vb::Variant("3.4.2024"));
  EXPECT_EQ(ws.Range("A1").Value2().numberValue(), 45385);
  set("A2", vb::Variant("1.23.456"));
  EXPECT_EQ(ws.Range("A2").Value().stringValue(), "1.23.456");
  set("A3", vb::Variant("=\"1.23.456\"+1"));
  EXPECT_EQ(ws.Range("A3").Value().errorCode(), static_cast<int>(ErrorCode::Value));
}

}  // namespace
