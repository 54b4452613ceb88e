#pragma once
// A canonical text of one sheet: its cells (value, formula, number format) row by row, merges,
// column widths and the names that belong to it or point at it. Tests compare it with golden files.
#include <string>
#include <string_view>

#include "platform/excel/Worksheet.h"

namespace excel {

// One line each, in a fixed order:
//   sheet "Name"
//   A1 = number 5 | format "0.00"
//   B2 = formula "=A1*2" -> number 10
//   C3 = text "x"
//   merge A1:B2
//   width C 12
//   cellstyle "Mine" NFA-P- number "@" | font "Arial" 10 bold   (styles besides Normal; NFABPL: includes)
//   format column B font "Calibri" 11 bold                (whole columns, then whole rows)
//   format A1:C1 style "Mine" | fill 1 #D9D9D9 auto        (cells whose format differs from Normal)
//   runs A2 | 0 | 6 font "Calibri" 11 bold                  (rich text: start of each run)
//   height 3 30                                            (rows of their own height, points)
//   hidden row 4 / hidden column C
//   name "Total" "=Sheet1!$A$1"          (workbook names that refer to the sheet, then its own)
//   shape "Rectangle 1" autoshape 5 | 10,20 100x50 | fill #FFFFCC | line #003300 1 | text "x"
//     shape "Picture 2" picture | 0,0 48x15 | pixels 64x20          (a group's members, indented)
//   comment B2 "Comment 3" "Holiday"                                (after the shapes, in order added)
std::string dumpSheet(const Worksheet& sheet);

// Text as the dumps write it: in double quotes, with \\, \" and \n escaped.
std::string dumpQuoted(std::string_view text);

}  // namespace excel
