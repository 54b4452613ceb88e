#pragma once
// Ovulation and fertility shading: colours the flow days and the most fertile days of a finished
// calendar from the cycle inputs the ovulation options saved (section "FormOvulation").
#include <cstdint>
#include <map>
#include <string>

#include "platform/com/AutomationObject.h"
#include "platform/com/Registration.h"
#include "platform/excel/Range.h"
#include "platform/vb/Variant.h"

namespace dayloom {

// One item per shown day, keyed by IntText of its date serial: the day's block on the sheet.
using OvulationDayTargets = std::map<std::string, excel::Range>;

class OvulationGUI {
 public:
  // Opens the ovulation options dialog modally for the Office session sessionID; Mode "EXCEL" in any
  // case means Excel, anything else Word. True when the user closed it with OK.
  bool ShowOvualtionForm(const vb::Variant& aApp, std::int32_t sessionID, const std::string& Mode);

  // Always "".
  std::string generic(const std::string& inputString) const;

  // Paints the days lowbound..highBound that fall on flow or fertile days. With includeRowAbove the
  // row just above each day's block gets the colour, else the block's first row. Only the Excel
  // host's mode ("EXCEL" in any case) is served here. Inputs that are missing or stale show the
  // not-set-up message and paint nothing.
  void addOvulationShading(const OvulationDayTargets& colOfRangesOrCells, bool includeRowAbove, vb::Date lowbound,
                           vb::Date highBound, const std::string& Mode);
};

inline constexpr const char* kOvulationGUIProgId = "DayloomV4.OvulationGUI";
inline constexpr const char* kOvulationGUIClsid = "{3A9D6E14-2B7C-4F58-9E01-C4D8B2A6F735}";

class OvulationGUIDispatch : public com::AutomationObject {
 public:
  OvulationGUIDispatch();

 private:
  OvulationGUI object_;
};

com::CoClass OvulationGUICoClass();

}  // namespace dayloom
