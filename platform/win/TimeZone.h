#pragma once
// Time zones: the machine's zone and named zones from the tz database (/usr/share/zoneinfo, never
// downloaded), zones built from Windows-style rules or a POSIX TZ value, exact conversion of
// instants between UTC and local time, and GetTimeZoneInformation in its Windows shape.
//
// Local times that a switch skips or repeats map to UTC deterministically:
//  - a skipped time (clocks go forward) is read with the offset in force before the gap, so it
//    lands after the switch: 02:30 on the US spring-forward day is 03:30 daylight time;
//  - a repeated time (clocks go back) is by default its first occurrence, the daylight one
//    (RepeatedLocalTime::Later picks the second, standard one).
// Both follow RFC 5545 for date-times in a zone, which is what the iCal reader needs.
#include <cstdint>
#include <memory>
#include <string>
#include <string_view>

#include "platform/vb/Clock.h"

namespace win {

struct SYSTEMTIME {
  std::uint16_t wYear = 0;
  std::uint16_t wMonth = 0;
  std::uint16_t wDayOfWeek = 0;  // 0 = Sunday
  std::uint16_t wDay = 0;        // in a yearly rule (wYear 0): the week 1-5, 5 meaning the last
  std::uint16_t wHour = 0;
  std::uint16_t wMinute = 0;
  std::uint16_t wSecond = 0;
  std::uint16_t wMilliseconds = 0;
  bool operator==(const SYSTEMTIME&) const = default;
};

// Biases are minutes, UTC minus local time. DaylightDate is given in local standard time and
// StandardDate in local daylight time, each the wall-clock moment of the switch. A zone without
// daylight time has both dates zeroed (wMonth 0).
struct TIME_ZONE_INFORMATION {
  std::int32_t Bias = 0;
  std::string StandardName;  // the zone's abbreviation ("EST", "CET", "+03")
  SYSTEMTIME StandardDate;
  std::int32_t StandardBias = 0;
  std::string DaylightName;
  SYSTEMTIME DaylightDate;
  std::int32_t DaylightBias = 0;
};

inline constexpr std::uint32_t TIME_ZONE_ID_UNKNOWN = 0;  // the zone has no daylight time that year
inline constexpr std::uint32_t TIME_ZONE_ID_STANDARD = 1;
inline constexpr std::uint32_t TIME_ZONE_ID_DAYLIGHT = 2;
inline constexpr std::uint32_t TIME_ZONE_ID_INVALID = 0xFFFFFFFF;

enum class RepeatedLocalTime { Earlier, Later };

// A zone; cheap to copy, immutable, safe to share between threads.
class TimeZone {
 public:
  static TimeZone utc();
  // An IANA name ("Europe/Madrid", "US/Eastern"). Raises vb::Error 5 for an unknown name.
  static TimeZone named(std::string_view ianaName);
  // The machine zone: TZ when set (an IANA name, optionally after ':', a path to a zoneinfo file,
  // or a POSIX value such as "EST5EDT,M3.2.0,M11.1.0"; empty means UTC), else /etc/localtime.
  // TZ is read on every call. Raises vb::Error 5 when the zone cannot be found.
  static TimeZone machine();
  // A POSIX TZ value. Raises vb::Error 5 when it does not parse.
  static TimeZone fromPosix(std::string_view tz);
  // The rules of a TIME_ZONE_INFORMATION (yearly rules, or wYear set for that year only); the
  // zone has daylight time when both dates have a month. Raises vb::Error 5 for a malformed rule.
  static TimeZone fromInformation(const TIME_ZONE_INFORMATION& tzi, std::string name = {});

  const std::string& name() const;

  // Local time minus UTC at the UTC instant, in seconds.
  int utcOffsetSeconds(vb::Date utc) const;
  // The stretch of constant offset around a UTC instant (Unix seconds): [begin, end) and the offset
  // (local minus UTC, seconds), so callers converting many instants can reuse one lookup.
  struct OffsetSpan {
    std::int64_t begin = 0, end = 0;
    int offset = 0;
  };
  OffsetSpan offsetSpanAt(std::int64_t utcSeconds) const;
  vb::Date toLocal(vb::Date utc) const;
  vb::Date toUtc(vb::Date local, RepeatedLocalTime repeated = RepeatedLocalTime::Earlier) const;

  // The zone in the Windows shape for the local year of the UTC instant, and whether that instant
  // is in standard or daylight time. Where the tz database marks winter as a negative saving
  // (Europe/Dublin), the larger offset is the daylight one, as Windows sees it. A year with
  // several daylight periods keeps its first start and last end; a year where daylight time only
  // ends gets a start on 1 January 00:00, one where it only starts an end on 31 December
  // 23:59:59.999. A 4th-weekday switch on the month's last such weekday is written as week 5.
  std::uint32_t information(vb::Date utc, TIME_ZONE_INFORMATION& tzi) const;

  class Impl;

 private:
  explicit TimeZone(std::shared_ptr<const Impl> impl);
  std::shared_ptr<const Impl> impl_;
};

// Windows' GetTimeZoneInformation for the machine zone at the injectable clock's now;
// TIME_ZONE_ID_INVALID (tzi untouched) when the zone cannot be found or tzi is null.
std::uint32_t GetTimeZoneInformation(TIME_ZONE_INFORMATION* tzi);

// Conversions in the machine zone.
vb::Date utcToLocal(vb::Date utc);
vb::Date localToUtc(vb::Date local, RepeatedLocalTime repeated = RepeatedLocalTime::Earlier);

}  // namespace win
