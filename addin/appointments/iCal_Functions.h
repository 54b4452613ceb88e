#pragma once
// Small readers of calendar values and the time conversions the event reader and the recurrence
// expander share. Every DURATION and EXDATE form of RFC 5545 is read; offsets may carry seconds.
#include <cstddef>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

#include "addin/appointments/VTIMEZONE.h"
#include "addin/shared/AptArray.h"
#include "platform/vb/Clock.h"

namespace dayloom {

// The value of one rule part, the name compared without regard to case; "" when absent.
std::string getRuleParam(std::string_view ruleText, std::string_view partName);

// "+hhmm[ss]" / "-hhmm[ss]" into signed hours, minutes (and seconds). A text that is no offset is
// reported and leaves the outputs at 0.
void interpTZOffset(const std::string& offset, int& hours, int& minutes, int* seconds = nullptr);

// UTC to the machine's local time, exactly (the switch hour included). UTC_To_Here is the same.
vb::Date UTC_To_Local(vb::Date utc);
vb::Date UTC_To_Here(vb::Date utc);
// A wall-clock time of the zone to UTC; a repeated hour is its first pass, a skipped one reads with
// the offset before the gap.
vb::Date Foriegn_To_UTC(vb::Date wall, const VTIMEZONE& zone);

// A DURATION line or value in days (negative allowed); 0 for text that is no duration.
double parseDuration(std::string_view lineOrValue);
// The first value of a date-time property line, unconverted; 0 when there is none.
vb::Date parseDateTimeValue(std::string_view line);
// Appends every value of an EXDATE or RDATE line (a list, dates or date-times, any parameters),
// unconverted; a line that is no property adds nothing.
void addExceptionDates(std::string_view line, std::vector<vb::Date>& dates);

// Occurrence keys of one read: the UID and the occurrence's local start, found by hashing.
class OccurrenceIndex {
 public:
  static std::string key(const std::string& uid, vb::Date start);
  // The row holding that occurrence, 0 when none (or when uid is empty).
  long findOccurrenceRow(const std::string& uid, vb::Date start) const;
  void remember(const std::string& uid, vb::Date start, long row);

 private:
  std::unordered_map<std::string, long> rows_;
};

}  // namespace dayloom
