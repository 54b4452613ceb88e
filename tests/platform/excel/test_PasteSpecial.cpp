#include <gtest/gtest.h>

#include <string>

#include "platform/excel/Application.h"
#include "platform/vb/Error.h"
#include "tests/platform/excel/SheetTestSupport.h"

namespace {

using namespace excel;

// A1 = 5 as "0.00" in bold, B1 = A1*2, A2 = "x", B2 blank; under it D1:E2 holds older cells.
class PasteSpecialTest : public test::SheetTest {
 protected:

  void SetUp() override {
    ws.Range("A1").setValue(vb::Variant(5));
    ws.Range("A1").setNumberFormat("0.00");
    ws.Range("A1").Font().setBold(true);
    ws.Range("B1").setValue(vb::Variant("=A1*2"));
    ws.Range("A2").setValue(vb::Variant("x"));
    ws.Range("D1:E2").Clear();
    for (const char* a : {"D1", "E1", "D2", "E2"}) ws.Range(a).setValue(vb::Variant(0.5));
    ws.Range("D1:E2").setNumberFormat("0%");
    ws.Range("A1:B2").Copy();
  }
  std::string formula(const char* a) { return ws.Range(a).Formula().stringValue(); }
  std::string format(const char* a) { return ws.Range(a).NumberFormat().stringValue(); }
  bool bold(const char* a) { return ws.Range(a).Font().Bold().boolValue(); }
};

TEST_F(PasteSpecialTest, EachKindPastesOnlyItsPart) {
  struct Case {
    int paste;
    const char* d1Formula;  // what the cells under A1, B1 and B2 hold afterwards
    const char* e1Formula;
    const char* e2Formula;
    const char* d1Format;
    bool d1Bold;
  };
  const Case cases[] = {
      {xlPasteAll, "5", "=D1*2", "", "0.00", true},
      {xlPasteValues, "5", "10", "", "0%", false},
      {xlPasteFormulas, "5", "=D1*2", "", "0%", false},
      {xlPasteFormats, "0.5", "0.5", "0.5", "0.00", true},
  };
  for (const auto& c : cases) {
    SetUp();
    ws.Range("D1").PasteSpecial(c.paste);
    SCOPED_TRACE(c.paste);
    EXPECT_EQ(formula("D1"), c.d1Formula);
    EXPECT_EQ(formula("E1"), c.e1Formula);
    EXPECT_EQ(formula("E2"), c.e2Formula);
    EXPECT_EQ(format("D1"), c.d1Format);
    EXPECT_EQ(bold("D1"), c.d1Bold);
  }
}

TEST_F(PasteSpecialTest, PastedFormulasAreLiveAndTheCopyStaysOnTheClipboard) {
  ws.Range("D1").PasteSpecial(xlPasteFormulas);
  ws.Range("D1").setValue(vb::Variant(7));
  EXPECT_EQ(ws.Range("E1").Value().numberValue(), 14);
  EXPECT_EQ(app.CutCopyMode(), 1);
  ws.Range("G1:H4").PasteSpecial(xlPasteValues);  // two whole copies down
  EXPECT_EQ(ws.Range("H3").Value().numberValue(), 10);
  EXPECT_EQ(ws.Range("G4").Value().stringValue(), "x");
}

TEST_F(PasteSpecialTest, SkipBlanksLeavesTheCellsUnderBlanks) {
  ws.Range("D1").PasteSpecial(xlPasteValues, true);
  EXPECT_EQ(ws.Range("E2").Value().numberValue(), 0.5);
  EXPECT_EQ(ws.Range("D2").Value().stringValue(), "x");
}

TEST_F(PasteSpecialTest, ColumnWidthsOnly) {
  ws.Range("A1").setColumnWidth(20);
  ws.Range("D1").PasteSpecial(xlPasteColumnWidths);
  EXPECT_EQ(ws.Range("D1").ColumnWidth(), 20);
  EXPECT_EQ(ws.Range("E1").ColumnWidth(), ws.Range("B1").ColumnWidth());
  EXPECT_EQ(ws.Range("D1").Value().numberValue(), 0.5);
}

TEST_F(PasteSpecialTest, RefusedWithoutACopy) {
  EXPECT_THROW(ws.Range("D1").PasteSpecial(12345), vb::Error);
  ws.Range("A1:B2").Cut();
  EXPECT_THROW(ws.Range("D1").PasteSpecial(xlPasteValues), vb::Error);
  app.setCutCopyMode(false);
  EXPECT_THROW(ws.Range("D1").PasteSpecial(xlPasteValues), vb::Error);
}

}  // namespace
