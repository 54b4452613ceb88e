#pragma once
// XLCalendarCreator as the add-in workbook's macros reach it: created by ProgID
// "DayloomV4.XLCalendarCreator", members by name, by-reference arguments written back.
#include "addin/builder/XLCalendarCreator.h"
#include "platform/com/AutomationObject.h"
#include "platform/com/Registration.h"

namespace dayloom {

inline constexpr const char* kXLCalendarCreatorProgId = "DayloomV4.XLCalendarCreator";
inline constexpr const char* kXLCalendarCreatorClsid = "{4F0C5A2E-9B7D-4C61-A3E8-2D6B1F7C9E40}";

class XLCalendarCreatorDispatch : public com::AutomationObject {
 public:
  XLCalendarCreatorDispatch();
  XLCalendarCreator& creator() { return creator_; }

 private:
  XLCalendarCreator creator_;
};

com::CoClass XLCalendarCreatorCoClass();

}  // namespace dayloom
