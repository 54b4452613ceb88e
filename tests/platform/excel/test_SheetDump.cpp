#include <gtest/gtest.h>

#include "platform/excel/Application.h"
#include "platform/excel/SheetDump.h"

namespace {

using namespace excel;

TEST(SheetDump, ShowsCellsFormatsMergesWidthsAndNames) {
  Application app;
  Workbook& wb = app.Workbooks().Add();
  Worksheet ws = wb.Worksheets()(1);
  Worksheet other = wb.Worksheets().Add();
  ws.setName("Plan");
  ws.Range("A1").setValue(vb::Variant(1.5));
  ws.Range("A1").setNumberFormat("0.00");
  ws.Range("B1").setValue(vb::Variant("=A1*2"));
  ws.Range("A2").setText("say \"hi\"");
  ws.Range("B2").setValue(vb::Variant(true));
  ws.Range("C3:D4").Merge();
  ws.Range("C1").setColumnWidth(12.5);
  wb.Names().Add("Start", "=Plan!$A$1");
  wb.Names().Add("Elsewhere", "=Sheet2!$A$1");
  ws.getNames().Add("Mine", "=\"x\"", false);
  EXPECT_EQ(dumpSheet(ws),
            "sheet \"Plan\"\n"
            "A1 = number 1.5 | format \"0.00\"\n"
            "B1 = formula \"=A1*2\" -> number 3\n"
            "A2 = text \"say \\\"hi\\\"\"\n"
            "B2 = bool TRUE\n"
            "merge C3:D4\n"
            "width C 12.5\n"
            "local \"Mine\" \"=\\\"x\\\"\" hidden\n"
            "name \"Start\" \"=Plan!$A$1\"\n");
  EXPECT_EQ(dumpSheet(other), "sheet \"Sheet2\"\nname \"Elsewhere\" \"=Sheet2!$A$1\"\n");
}

}  // namespace
