#pragma once
// The entry classes as late-bound callers reach them by ProgID ("DayloomV4." + class name), their
// members in the order of each class's interface.
#include "platform/com/Registration.h"

namespace dayloom {

inline constexpr const char* kExcelCalendarProgId = "DayloomV4.Excel_Calendar";
inline constexpr const char* kWordCalendarProgId = "DayloomV4.Word_Calendar";
inline constexpr const char* kWindowsCalendarProgId = "DayloomV4.Windows_Calendar";
inline constexpr const char* kAboutManagerProgId = "DayloomV4.AboutManager";

com::CoClass ExcelCalendarCoClass();
com::CoClass WordCalendarCoClass();
com::CoClass WindowsCalendarCoClass();
com::CoClass AboutManagerCoClass();

}  // namespace dayloom
