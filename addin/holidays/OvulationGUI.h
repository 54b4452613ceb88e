#pragma once
// Ovulation and fertility shading: colours the flow days and the most fertile days of a finished
// calendar from the cycle inputs the ovulation options saved (section "FormOvulation").
#include <cstdint>
#include <map>
#include <string>

#include "platform/excel/Range.h"
#include "platform/vb/Variant.h"

namespace dayloom {

// One item per shown day, keyed by IntText of its date serial: the day's block on the sheet.
using OvulationDayTargets = std::map<std::string, excel::Range>;

class OvulationGUI {
 public:
  // Always "".
  std::string generic(const std::string& inputString) const;

  // Paints the days lowbound..highBound that fall on flow or fertile days. With includeRowAbove the
  // row just above each day's block gets the colour, else the block's first row. Only the Excel
  // host's mode ("EXCEL" in any case) is served here. Inputs that are missing or stale show the
  // not-set-up message and paint nothing.
  void addOvulationShading(const OvulationDayTargets& colOfRangesOrCells, bool includeRowAbove, vb::Date lowbound,
                           vb::Date highBound, const std::string& Mode);
};

}  // namespace dayloom
