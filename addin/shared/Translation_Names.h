#pragma once
// Month and weekday names: the tables of the four interface languages, and the month names of the
// calendar languages that holiday page addresses are built with.
#include <array>
#include <cstddef>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace dayloom {

using MonthNames = std::array<std::string, 12>;  // [0] January ... [11] December
using DayNames = std::array<std::string, 7>;     // [0] Sunday ... [6] Saturday

// Month names by calendar-language number, keyed by the number's decimal text ("1", "10", "25").
class CalendarMonthNameTable {
 public:
  explicit CalendarMonthNameTable(std::vector<std::pair<std::string, MonthNames>> rows);

  // Raises Invalid procedure call (5), as a keyed collection does, for a key without a row.
  const MonthNames& operator()(std::string_view key) const;
  bool Exists(std::string_view key) const;
  std::size_t Count() const noexcept { return rows_.size(); }
  std::vector<std::string> Keys() const;  // in the order the rows were added

 private:
  const MonthNames* find(std::string_view key) const;

  std::vector<std::pair<std::string, MonthNames>> rows_;
};

// Fills every table once per process; the getters and CalendarMonthNames call it themselves.
void InitMonthDayNames();

// Copies of the interface-language tables.
MonthNames getMonthNamesEn();
MonthNames getMonthNamesEs();
MonthNames getMonthNamesPt();
MonthNames getMonthNamesFr();
DayNames getDayNamesEn();
DayNames getDayNamesEs();
DayNames getDayNamesPt();
DayNames getDayNamesFr();

const CalendarMonthNameTable& CalendarMonthNames();

}  // namespace dayloom
