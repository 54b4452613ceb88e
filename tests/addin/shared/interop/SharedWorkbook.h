#pragma once
// The workbook the shared services' Excel helpers make together, for the round-trip test and for
// scripts/interop, which opens it in other applications. It returns what each must find in it:
// kind ("sheet", "name", "comment", "fill"), sheet, cell or name, and the value.
#include <string>
#include <vector>

#include "addin/shared/GoodAnyProj_Excel_Comments.h"
#include "addin/shared/GoodAnyProj_Excel_Names.h"
#include "addin/shared/Globals_Colors.h"
#include "platform/excel/Application.h"
#include "platform/excel/Formatting.h"

namespace dayloom::testing {

struct BookExpectation {
  std::string kind, sheet, ref, value;
};

inline std::string rgbHex(long bgr) {
  char text[7];
  std::snprintf(text, sizeof text, "%02X%02X%02X", static_cast<unsigned>(bgr & 0xFF), static_cast<unsigned>((bgr >> 8) & 0xFF),
                static_cast<unsigned>((bgr >> 16) & 0xFF));
  return text;
}

inline std::vector<BookExpectation> buildSharedServicesWorkbook(excel::Application& app, const std::string& windowsPath) {
  excel::Workbook& book = app.Workbooks().Add();
  book.Worksheets()(1).setName("Agenda");
  book.Worksheets().Add().setName("Agenda (2)");
  excel::Worksheet sheet = book.Worksheets().Add();
  setUniqueName(sheet, "Agenda");

  const std::string title = "Say \"hi\" & 'bye'";
  addRangeNameLocal(sheet, "Dayloom_Title", std::nullopt, title);
  addRangeNameLocal(sheet, "Dayloom_Body", sheet.Range("A2:C4"), "");

  sheet.Range("A1").setValue("Monday");
  addStyledCellComment(sheet.Range("A1"), "Team meeting");
  addCellNote("Holiday", sheet.Range("B1"));

  AddShadingColorsToPalette(book);
  SetPaletteCustomYellow(book);
  SetPaletteLightBlue(book);
  std::vector<BookExpectation> expected = {
      {"sheet", sheet.Name(), "", "Agenda (3)"},
      {"name", sheet.Name(), "Dayloom_Title", "=\"Say \"\"hi\"\" & 'bye'\""},
      {"name", sheet.Name(), "Dayloom_Body", "'Agenda (3)'!$A$2:$C$4"},
      {"comment", sheet.Name(), "A1", "Team meeting"},
      {"comment", sheet.Name(), "B1", "Holiday"},
  };
  for (long slot = 17; slot <= 31; ++slot) {
    excel::Range cell = sheet.Cells(slot - 12, 1);
    cell.setValue(vb::Variant(slot));
    cell.Interior().setColorIndex(static_cast<int>(slot));
    expected.push_back({"fill", sheet.Name(), cell.Address(false, false), rgbHex(book.Colors(slot))});
  }
  book.SaveAs(windowsPath);
  return expected;
}

}  // namespace dayloom::testing
