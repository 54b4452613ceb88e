#include "addin/shared/DayloSpecific_ExcelFns_Outlook.h"

#include "addin/shared/GoodAnyProject_Office.h"
#include "addin/shared/GoodAnyProject_Text.h"
#include "addin/shared/Settings.h"
#include "platform/vb/Clock.h"
#include "platform/vb/Convert.h"
#include "platform/vb/Strings.h"

namespace dayloom {

namespace {
constexpr double kFirstOutlookWithSharedCalendars = 12;
}

std::string outlookCalendarPart(const std::string& calendarName) {
  return vb::Left(alphaNumericOnly(calendarName, true), 100);
}

std::string GetSharedCalendarUserNames(const std::shared_ptr<com::Dispatch>& outlookApp) {
  std::string names;
  try {
    if (!outlookApp) return names;
    const std::string version = vb::CStr(outlookApp->get("Version"));
    if (vb::Val(vb::Left(version, 2)) < kFirstOutlookWithSharedCalendars) return names;
    if (const auto info = getOfficeAppObject(kOutlookInfoProgID))
      names = vb::CStr(info->call("getSharedCalendarUserNames"));
  } catch (...) {
    names.clear();
  }
  vb::DoEvents();
  return names;
}

bool anyOutlookCalendarShowsAddData() {
  try {
    const std::string list = ReadSetting(kSettingsApp, "FormOutlookOptions", "List1E", "Calendar");
    for (const std::string& name : vb::SplitToVector(list, "|")) {
      const std::string section = "FormOutlookOptions_" + outlookCalendarPart(name);
      if (vb::CDbl(vb::Variant(ReadSetting(kSettingsApp, section, "CheckShowAddDataE", vb::Variant(0)))) == 1) return true;
    }
  } catch (...) {
  }
  return false;
}

}  // namespace dayloom
