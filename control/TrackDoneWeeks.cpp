/*
 * Keeps the counts of ready rows in step with the calendar. The Added methods record new rows and
 * the Only methods shift rows from one side to the other as the view moves.
 */
#include "control/TrackDoneWeeks.h"

namespace dayloom {

void TrackDoneWeeks::scrollDownGoingUpAdded(std::int32_t weeksAdded) {
  weeksPositionedBelow += weeksAdded;
  // With 8 above, 6 shown and 41 below the sum is 57, so above drops to 7.
  if (weeksPositionedAbove + showWeeks_ + weeksPositionedBelow + 2 > kPoolRows)
    weeksPositionedAbove = kRowsBesideBorders - showWeeks_ - weeksPositionedBelow;
}

void TrackDoneWeeks::scrollUpGoingDownAdded(std::int32_t weeksAdded) {
  weeksPositionedAbove += weeksAdded;
  if (weeksPositionedAbove + showWeeks_ + weeksPositionedBelow + 2 > kPoolRows)
    weeksPositionedBelow = kRowsBesideBorders - showWeeks_ - weeksPositionedAbove;
}

void TrackDoneWeeks::scrollDownGoingUpOnly(std::int32_t scrollWeeks) {
  weeksPositionedAbove += scrollWeeks;
  weeksPositionedBelow -= scrollWeeks;
}

void TrackDoneWeeks::scrollUpGoingDownOnly(std::int32_t scrollWeeks) {
  weeksPositionedAbove -= scrollWeeks;
  weeksPositionedBelow += scrollWeeks;
}

}  // namespace dayloom
