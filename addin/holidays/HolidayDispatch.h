#pragma once
// Holiday as late-bound callers reach it (the launcher, the add-in's macros): created by ProgID
// "DayloomV4.Holiday", its members answer by name in the order of the class's interface, and
// by-reference arguments come back in the caller's variables.
#include "addin/holidays/Holiday.h"
#include "platform/com/AutomationObject.h"
#include "platform/com/Registration.h"

namespace dayloom {

inline constexpr const char* kHolidayProgId = "DayloomV4.Holiday";
inline constexpr const char* kHolidayClsid = "{7B3CB10C-D39F-47CD-8795-51E0D7D10336}";

class HolidayDispatch : public com::AutomationObject {
 public:
  HolidayDispatch();
  Holiday& holiday() { return holiday_; }

 private:
  Holiday holiday_;
};

// The class as the main library declares it for registration and creation.
com::CoClass HolidayCoClass();

}  // namespace dayloom
