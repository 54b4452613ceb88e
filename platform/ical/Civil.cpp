#include "platform/ical/Civil.h"

#include <cmath>

namespace ical {

namespace {
constexpr std::int64_t kSerialOfEpoch = 25569;  // 1 January 1970
}

vb::Date toSerial(std::int64_t seconds) {
  const std::int64_t day = dayOf(seconds);
  return static_cast<double>(day + kSerialOfEpoch) + static_cast<double>(seconds - day * kSecondsPerDay) / 86400.0;
}

std::int64_t fromSerial(vb::Date serial) {
  return std::llround((serial - static_cast<double>(kSerialOfEpoch)) * 86400.0);
}

}  // namespace ical
