/*
 * Prints the holidays of one country, region or religion for one year. The arguments become a set
 * and a year, the set is resolved through the shared list of holiday sets, and the library's
 * holiday object returns a table that is filtered by year while printing. A request for help is
 * answered first, because its text needs the set names from the library.
 */
#include <algorithm>
#include <string>

#include "office/xlam/AddinCode.h"
#include "office/xlam/CommandOptions.h"
#include "office/xlam/HolidaySets.h"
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

constexpr const char* kUsage = "[SET [YEAR]]";

// GetSetting("Dayloom", "Dayloom", "HolidayCallerKey", "D"): the key the library's holiday class asks
// of its callers.
std::string holidayCallerKey() {
  const std::string key = win::GetSetting("Dayloom", "Dayloom", "HolidayCallerKey", "D");
  return vb::UCase(key.empty() ? std::string("D") : key);
}

struct Request {
  HolidaySet set;
  int year = 0;
};

// Without arguments this gives the United States and the current year. An unknown set or a bad
// year ends in BadArguments.
Request parse(const std::vector<std::string>& args) {
  if (args.size() > 2) throw BadArguments("too many arguments: " + args[2]);
  Request r{holidaySet(args.empty() ? "United States" : args[0], SetKind::Any), vb::Year(vb::Today())};
  if (args.size() > 1) r.year = isoYear("YEAR", args[1]);
  return r;
}

int listHolidays(const std::vector<std::string>& arguments, std::ostream& out) {
  // The sets' names are read from the library only when the usage is asked for.
  if (std::any_of(arguments.begin(), arguments.end(), isHelpWord)) {
    printUsage(out, "holidays",
               std::string(kUsage) + "\n  SET: a country or region, " + holidaySetNames(SetKind::Country) + "\n       or a religion, " +
                   holidaySetNames(SetKind::Religion) + "\n  names without regard to case; United States and this year unless given");
    return 0;
  }
  const auto parsed = parseArguments("holidays", kUsage, arguments, parse, out);
  if (!parsed.options) return parsed.exitCode;
  const Request& r = *parsed.options;
  const auto holiday = com::CreateObject("DayloomV4.Holiday");
  // A religion is asked for by name, a country by data file. The key goes directly in front
  // without a separator: D and DAYLODAT15.DAT become DDAYLODAT15.DAT.
  const std::string set = r.set.religion() ? r.set.name : r.set.dataFile;
  const vb::Variant table = holiday->call("getHolidays", {vb::Variant(holidayCallerKey() + set), vb::Variant(0)});
  if (!table.isArray() || table.array().dimensions() != 2) {
    out << "No holidays for " << r.set.name << "\n";
    return 1;
  }
  const vb::Array& rows = table.array();
  int shown = 0;
  for (long row = rows.LBound(1); row <= rows.UBound(1); ++row) {
    // Columns are taken relative to the lower bound, the date first and the name second, so the
    // table may start at 0 or 1.
    const vb::Date date = vb::CDate(rows(row, rows.LBound(2)));
    if (vb::Year(date) != r.year) continue;
    out << vb::Format(vb::Variant::date(date), "yyyy-mm-dd") << "  " << vb::CStr(rows(row, rows.LBound(2) + 1)) << "\n";
    ++shown;
  }
  // A table without rows for the year is still a success; only a missing table returns 1.
  if (shown == 0) out << "No holidays for " << r.set.name << " in " << r.year << "\n";
  return 0;
}

}  // namespace

excel::HostCommand holidaysCommand() { return {"holidays", kUsage, listHolidays}; }

}  // namespace addin_workbook
