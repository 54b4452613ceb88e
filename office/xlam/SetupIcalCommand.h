#pragma once
// "setup ical [--screenshot PNG]": the iCal feeds dialog of the main library on the host's screen.
#include <ostream>
#include <string>
#include <vector>

#include "platform/excel/WorkbookCode.h"

namespace addin_workbook {

// Exit 0 on OK, 1 cancelled or not opened, 2 a bad command line. arguments[0] is "ical".
int setupIcal(excel::CodeHost& host, const std::vector<std::string>& arguments, std::ostream& out);

}  // namespace addin_workbook
