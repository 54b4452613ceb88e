#include <string>

#include "office/xlam/AddinCode.h"
#include "platform/com/Creation.h"
#include "platform/vb/Clock.h"
#include "platform/vb/Convert.h"
#include "platform/vb/DateTime.h"
#include "platform/vb/Error.h"
#include "platform/vb/Format.h"
#include "platform/vb/Strings.h"
#include "platform/win/VbSettings.h"

namespace addin_workbook {
namespace {

// GetSetting("Dayloom", "Dayloom", "HolidayCallerKey", "D"): the key the library's holiday class asks
// of its callers.
std::string holidayCallerKey() {
  const std::string key = win::GetSetting("Dayloom", "Dayloom", "HolidayCallerKey", "D");
  return vb::UCase(key.empty() ? std::string("D") : key);
}

int listHolidays(const std::vector<std::string>& arguments, std::ostream& out) {
  const std::string set = arguments.size() > 0 ? arguments[0] : "United States";
  const int year = arguments.size() > 1 ? vb::CInt(vb::Variant(arguments[1])) : vb::Year(vb::Today());
  const auto holiday = com::CreateObject("DayloomV4.Holiday");
  const vb::Variant table = holiday->call("getHolidays", {vb::Variant(holidayCallerKey() + set), vb::Variant(0)});
  if (!table.isArray() || table.array().dimensions() != 2) {
    out << "No holidays for " << set << "\n";
    return 1;
  }
  const vb::Array& rows = table.array();
  int shown = 0;
  for (long r = rows.LBound(1); r <= rows.UBound(1); ++r) {
    const vb::Date date = vb::CDate(rows(r, rows.LBound(2)));
    if (vb::Year(date) != year) continue;
    out << vb::Format(vb::Variant::date(date), "yyyy-mm-dd") << "  " << vb::CStr(rows(r, rows.LBound(2) + 1)) << "\n";
    ++shown;
  }
  if (shown == 0) out << "No holidays for " << set << " in " << year << "\n";
  return 0;
}

}  // namespace

excel::HostCommand holidaysCommand() { return {"holidays", "[SET [YEAR]]", listHolidays}; }

}  // namespace addin_workbook
