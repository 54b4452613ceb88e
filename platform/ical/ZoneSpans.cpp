#include "platform/ical/ZoneSpans.h"

#include <algorithm>

#include "platform/ical/Civil.h"

namespace ical {

namespace {
// The years whose every wall time and instant, a day either side, the zone converts; the rest go
// to the zone itself, which raises for them.
constexpr std::int64_t kFirstYear = 101;
constexpr std::int64_t kLastYear = 9998;
constexpr std::size_t kMaxSpansPerYear = 64;  // real zones switch a few times a year
}  // namespace

const ZoneSpans::Year* ZoneSpans::yearOf(std::int64_t seconds) const {
  if (const Year* y = last_.load(std::memory_order_acquire); y && seconds >= y->begin && seconds < y->end) return y;
  const std::int64_t year = civilFromDays(dayOf(seconds)).year;
  if (year < kFirstYear || year > kLastYear) return nullptr;
  std::lock_guard lock(mutex_);
  auto it = years_.find(year);
  if (it == years_.end()) {
    Year y;
    y.year = year;
    y.begin = civilSeconds(year, 1, 1);
    y.end = civilSeconds(year + 1, 1, 1);
    const std::int64_t from = civilSeconds(year, 1, 1) - 2 * kSecondsPerDay;
    const std::int64_t to = civilSeconds(year + 1, 1, 1) + 2 * kSecondsPerDay;
    y.spans.push_back(zone_.offsetSpanAt(from));
    while (y.spans.back().end < to && y.spans.size() < kMaxSpansPerYear) {
      const Span next = zone_.offsetSpanAt(y.spans.back().end);
      if (next.end <= y.spans.back().end) break;
      y.spans.push_back(next);
    }
    if (y.spans.back().end < to) return nullptr;  // more switches than any zone has: not cached
    it = years_.emplace(year, std::move(y)).first;
  }
  last_.store(&it->second, std::memory_order_release);
  return &it->second;
}

int ZoneSpans::offsetAt(std::int64_t utc) const {
  const Year* y = yearOf(utc);
  if (!y) return zone_.utcOffsetSeconds(toSerial(utc));
  const auto it = std::upper_bound(y->spans.begin(), y->spans.end(), utc, [](std::int64_t t, const Span& s) { return t < s.end; });
  return it->offset;
}

std::int64_t ZoneSpans::toUtc(std::int64_t wall) const {
  const Year* y = yearOf(wall);
  if (!y) return fromSerial(zone_.toUtc(toSerial(wall), win::RepeatedLocalTime::Earlier));
  // Every stretch that could hold the instant: offsets stay well within a day of UTC.
  const auto& spans = y->spans;
  std::size_t first = 0;
  while (spans[first].end <= wall - kSecondsPerDay) ++first;
  std::size_t last = first;
  while (last + 1 < spans.size() && spans[last].end <= wall + kSecondsPerDay) ++last;
  for (std::size_t i = first; i <= last; ++i) {
    const std::int64_t u = wall - spans[i].offset;
    if (u >= spans[i].begin && u < spans[i].end) return u;  // the earliest reading
  }
  // Skipped by a switch: read with the offset before the gap.
  for (std::size_t i = first; i < last; ++i) {
    const Span& a = spans[i];
    const Span& b = spans[i + 1];
    if (wall >= a.end + a.offset && wall < a.end + b.offset) return wall - a.offset;
  }
  return wall - spans[first].offset;
}

}  // namespace ical
