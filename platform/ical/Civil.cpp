/*
 * Converts civil second counts to text stamps and to date serials and back.
 */
#include "platform/ical/Civil.h"

#include <cmath>
#include <cstdio>

namespace ical {

namespace {
constexpr std::int64_t kSerialOfEpoch = 25569;  // 1 January 1970
}

std::string basicStamp(std::int64_t seconds, bool dateOnly) {
  const CivilDate c = civilFromDays(dayOf(seconds));
  const std::int64_t t = secondOfDay(seconds);
  char buf[40];
  if (dateOnly)
    std::snprintf(buf, sizeof buf, "%04d%02d%02d", c.year, c.month, c.day);
  else
    std::snprintf(buf, sizeof buf, "%04d%02d%02dT%02d%02d%02d", c.year, c.month, c.day, static_cast<int>(t / 3600),
                  static_cast<int>(t / 60 % 60), static_cast<int>(t % 60));
  return buf;
}

vb::Date toSerial(std::int64_t seconds) {
  // The day is rounded down, so the time part is never negative: second -1 is day -1 plus 86399
  // seconds, just under serial 25569.
  const std::int64_t day = dayOf(seconds);
  return static_cast<double>(day + kSerialOfEpoch) + static_cast<double>(seconds - day * kSecondsPerDay) / 86400.0;
}

std::int64_t fromSerial(vb::Date serial) {
  // Rounding absorbs the error of the binary day fraction; 25569.5 gives 43200.
  return std::llround((serial - static_cast<double>(kSerialOfEpoch)) * 86400.0);
}

}  // namespace ical
