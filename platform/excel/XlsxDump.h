#pragma once
// The canonical text of a whole workbook as a file keeps it: the active sheet, workbook protection,
// a changed palette, then each sheet's own dump with its standard width and protection. Equal texts
// mean a save and open lost nothing the object model shows.
#include <string>

namespace excel {

class Workbook;

std::string dumpWorkbook(const Workbook& book);

// What each cell that holds a value shows (Range.Text) in its column's width, one line each:
//   shows "Plan" A2 "$1,235 "
std::string dumpShownTexts(const Workbook& book);

}  // namespace excel
