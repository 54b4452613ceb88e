#pragma once
// A canonical text of one sheet: its cells (value, formula, number format) row by row, merges,
// column widths and the names that belong to it or point at it. Tests compare it with golden files.
#include <string>

#include "platform/excel/Worksheet.h"

namespace excel {

// One line each, in a fixed order:
//   sheet "Name"
//   A1 = number 5 | format "0.00"
//   B2 = formula "=A1*2" -> number 10
//   C3 = text "x"
//   merge A1:B2
//   width C 12
//   name "Total" "=Sheet1!$A$1"          (workbook names that refer to the sheet, then its own)
std::string dumpSheet(const Worksheet& sheet);

}  // namespace excel
