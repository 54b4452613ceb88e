#pragma once
// The recurrence of one calendar event: its rule, read as RFC 5545 says (parts in any order and
// case), and the occurrences it gives in a date range, written into the appointment table in the
// machine's local time. Also answers on which day of a year a yearly switch rule falls, for the
// machine zone's rules, where week 5 means the last such weekday.
#include <cstdint>
#include <optional>
#include <string>

#include "platform/ical/Recurrence.h"
#include "platform/vb/Clock.h"

namespace dayloom {

class RepeatGoogApt {
 public:
  // The rule's parts as written ("" or 0 when absent).
  std::string FREQ;
  std::int32_t INTERVAL = 0;
  std::string BYDAY;
  std::int32_t BYSETPOS = 0;
  std::string BYMONTHDAY;
  std::int32_t BYMONTH = 0;
  std::int32_t COUNT = 0;
  std::string UNTIL;
  std::int32_t feedRow = 0;

  // Takes the RRULE line ("RRULE:" then the parts, or the parts alone). False, with the reason, when
  // the rule is unusable; the object then holds no rule.
  bool Extract_Repeat_Params(const std::string& line, std::string* error = nullptr);
  const std::optional<ical::Rule>& rule() const { return rule_; }

  // The day (midnight) in the year of yearDate on which a yearly rule with BYMONTH and BYDAY first
  // falls (BYDAY=5SU: the last Sunday), or fallbackDate when the rule is empty and the fallback set;
  // 0 when the rule gives no day that year.
  vb::Date InterpretYearRepeatDate(vb::Date yearDate, const std::string& ruleText, vb::Date fallbackDate);

 private:
  std::optional<ical::Rule> rule_;
};

}  // namespace dayloom
