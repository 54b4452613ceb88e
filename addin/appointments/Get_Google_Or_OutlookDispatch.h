#pragma once
// The gatherer as late-bound callers reach it (the add-in workbook's code): created by ProgID
// "DayloomV4.Get_Google_Or_Outlook", its ten public members in the order of its interface;
// by-reference arguments come back in the caller's variables.
#include "addin/appointments/Get_Google_Or_Outlook.h"
#include "platform/com/AutomationObject.h"
#include "platform/com/Registration.h"

namespace dayloom {

inline constexpr const char* kGetGoogleOrOutlookProgId = "DayloomV4.Get_Google_Or_Outlook";
inline constexpr const char* kGetGoogleOrOutlookClsid = "{E9E07411-0563-4AE4-B013-718186F0FEF5}";

class Get_Google_Or_OutlookDispatch : public com::AutomationObject {
 public:
  Get_Google_Or_OutlookDispatch();
  Get_Google_Or_Outlook& gatherer() { return gatherer_; }

 private:
  Get_Google_Or_Outlook gatherer_;
};

com::CoClass GetGoogleOrOutlookCoClass();

}  // namespace dayloom
