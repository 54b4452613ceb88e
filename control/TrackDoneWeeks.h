#pragma once
// Counts the week rows already laid out above and below the visible rows, so that scrolling lays
// out only rows that do not exist yet. The day-cell pool holds 56 rows; a full layout keeps one
// border row above and one below, which leaves 54 for the visible rows and those counted here.
#include <cstdint>

namespace dayloom {

class TrackDoneWeeks {
 public:
  static constexpr std::int32_t kPoolRows = 56;
  static constexpr std::int32_t kRowsBesideBorders = 54;

  std::int32_t weeksPositionedAbove = 0;
  std::int32_t weeksPositionedBelow = 0;

  void setShowWeeks(std::int32_t weeksCount) { showWeeks_ = weeksCount; }
  std::int32_t showWeeks() const { return showWeeks_; }
  // Rows laid out below; the ones they took from the top are no longer counted there.
  void scrollDownGoingUpAdded(std::int32_t weeksAdded);
  void scrollUpGoingDownAdded(std::int32_t weeksAdded);
  // The view moved over rows that already existed.
  void scrollDownGoingUpOnly(std::int32_t scrollWeeks);
  void scrollUpGoingDownOnly(std::int32_t scrollWeeks);

 private:
  std::int32_t showWeeks_ = 0;
};

}  // namespace dayloom
