#pragma once
// "gantt categories FILE [--add NAME [--fill RRGGBB] [--text RRGGBB]]... [--sheet NAME] [--screenshot
// PNG]": the Gantt's colour-category window over a sheet, worked by the options without a screen (or
// on the screen without them); OK saves the file. Exit 0 saved (or the picture written), 1 cancelled
// or failed (the file untouched), 2 a bad command line. arguments[0] is "categories".
#include <ostream>
#include <string>
#include <vector>

#include "platform/excel/WorkbookCode.h"

namespace addin_workbook {

int ganttCategories(excel::CodeHost& host, const std::vector<std::string>& arguments, std::ostream& out);

}  // namespace addin_workbook
