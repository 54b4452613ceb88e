#pragma once
// What typing a text into a cell enters: a formula, a number, a date or time (with the number format
// Excel gives it when the cell's format is General), a Boolean, an error value, or text.
#include <string>
#include <string_view>

#include "platform/excel/CellValue.h"
#include "platform/excel/DateSystem.h"

namespace excel {

struct Entry {
  bool isFormula = false;
  std::string formula;  // with its "="
  CellValue value;
  // A format Excel puts on a General cell for what was typed ("m/d/yyyy", "h:mm", "0%"); empty: none.
  std::string format;
};

// textFormat: the cell is formatted "@", so everything but nothing stays text. Dates typed become
// serials of the workbook's date system.
Entry interpretTyping(std::string_view text, bool textFormat = false, DateSystem system = DateSystem::From1900);

}  // namespace excel
