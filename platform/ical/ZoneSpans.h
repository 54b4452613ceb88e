#pragma once
// A tz database zone's offsets for conversions in bulk: each year's stretches of constant offset
// are looked up once and kept, since a series' occurrences ask for the same few switches again and
// again. Results are win::TimeZone's to the second: a skipped wall time is read with the offset
// before the gap, a repeated one is its first occurrence. Safe to share between threads.
#include <atomic>
#include <cstdint>
#include <map>
#include <memory>
#include <mutex>
#include <vector>

#include "platform/win/TimeZone.h"

namespace ical {

class ZoneSpans {
 public:
  explicit ZoneSpans(win::TimeZone zone) : zone_(std::move(zone)) {}
  ZoneSpans(const ZoneSpans&) = delete;
  ZoneSpans& operator=(const ZoneSpans&) = delete;

  const win::TimeZone& zone() const { return zone_; }
  // Seconds east of UTC at a UTC instant (Unix seconds).
  int offsetAt(std::int64_t utc) const;
  // A wall-clock time (civil seconds) as a UTC instant. Raises vb::Error outside the years 100-9999,
  // as the zone does.
  std::int64_t toUtc(std::int64_t wall) const;

 private:
  using Span = win::TimeZone::OffsetSpan;
  struct Year {
    std::int64_t year = 0;
    std::int64_t begin = 0, end = 0;  // its first second and the next year's, the seconds it answers for
    std::vector<Span> spans;  // in order, from two days before the year to two days after it
  };
  // The year's stretches, nullptr for a year the cache does not hold (the range's edges).
  const Year* yearOf(std::int64_t seconds) const;

  win::TimeZone zone_;
  mutable std::mutex mutex_;
  mutable std::map<std::int64_t, Year> years_;  // entries never change once made
  mutable std::atomic<const Year*> last_{nullptr};
};

}  // namespace ical
