#pragma once
// Ovulation and fertility shading: colours the flow days and the most fertile days of a finished
// calendar from the cycle inputs the ovulation options saved (section "FormOvulation").
#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <string>

#include "platform/com/AutomationObject.h"
#include "platform/com/Registration.h"
#include "platform/excel/Range.h"
#include "platform/vb/Variant.h"

namespace dayloom {

// One item per shown day, keyed by IntText of its date serial: the day's block on the sheet.
using OvulationDayTargets = std::map<std::string, excel::Range>;

// A caller's collection of day targets, reached as VB reaches one: its first item, and an item by
// key (each raises when there is none). Excel items are ranges; Word items are objects that carry
// Shading.BackgroundPatternColor, such as table cells.
struct OvulationDayItems {
  std::function<vb::Variant()> first;
  std::function<vb::Variant(const std::string& key)> item;
};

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
  // The same for any host: "EXCEL" in any case paints ranges, "WORD" sets each day's shading.
  void addOvulationShading(const OvulationDayItems& colOfRangesOrCells, bool includeRowAbove, vb::Date lowbound,
                           vb::Date highBound, const std::string& Mode);

 private:
  // The flow and fertile passes over lowbound..highBound, each day handed to paint with its colour;
  // false (after the message) when the saved inputs are missing or stale. Raises on other faults.
  bool paintCycleDays(vb::Date lowbound, vb::Date highBound, const std::function<void(vb::Date, long)>& paint);
};

inline constexpr const char* kOvulationGUIProgId = "DayloomV4.OvulationGUI";
inline constexpr const char* kOvulationGUIClsid = "{3A9D6E14-2B7C-4F58-9E01-C4D8B2A6F735}";

class OvulationGUIDispatch : public com::AutomationObject {
 public:
  explicit OvulationGUIDispatch(std::shared_ptr<OvulationGUI> object = std::make_shared<OvulationGUI>());
  const std::shared_ptr<OvulationGUI>& object() const { return object_; }

 private:
  std::shared_ptr<OvulationGUI> object_;
};

com::CoClass OvulationGUICoClass();

}  // namespace dayloom
