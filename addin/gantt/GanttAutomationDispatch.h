#pragma once
// GanttAutomation as the add-in workbook's macros reach it: created by ProgID
// "DayloomV4.GanttAutomation", members by name, each with the dispatch id of its place in the class's
// interface, by-reference arguments written back.
#include "addin/gantt/GanttAutomation.h"
#include "platform/com/AutomationObject.h"
#include "platform/com/Registration.h"

namespace dayloom {

inline constexpr const char* kGanttAutomationProgId = "DayloomV4.GanttAutomation";
inline constexpr const char* kGanttAutomationClsid = "{7B3E2D91-5C4A-4F08-9E6B-1A2C3D4E5F61}";

class GanttAutomationDispatch : public com::AutomationObject {
 public:
  GanttAutomationDispatch();
  GanttAutomation& gantt() { return gantt_; }

 private:
  GanttAutomation gantt_;
};

com::CoClass GanttAutomationCoClass();

}  // namespace dayloom
