#pragma once
// A table of holidays: rows 1..n of date serial, name, bank-holiday flag and link text.
// Tables read from one data file keep the file's (ascending) order; merged tables are sorted and
// hold one row per date. No rows means "no holidays", which the variant view shows as Empty.
#include <cstdint>
#include <string>
#include <vector>

#include "platform/vb/Variant.h"

namespace dayloom {

struct HolidayRow {
  std::int32_t date = 0;  // whole date serial
  std::string name;
  std::int16_t bankHoliday = 0;  // 1 for a bank (public) holiday, else 0
  std::string link;              // page path on the maker's site; may use "\" as separator
  // A data file's date that was not a number: the variant view shows Empty, comparisons see 0.
  bool dateEmpty = false;

  friend bool operator==(const HolidayRow&, const HolidayRow&) = default;
};

class HolidayArray {
 public:
  HolidayArray() = default;
  explicit HolidayArray(std::vector<HolidayRow> rows) : rows_(std::move(rows)) {}

  long count() const noexcept { return static_cast<long>(rows_.size()); }
  bool empty() const noexcept { return rows_.empty(); }
  // 1-based; raises Subscript out of range (9) outside 1..count.
  const HolidayRow& operator()(long row) const;
  HolidayRow& operator()(long row);
  void add(HolidayRow row) { rows_.push_back(std::move(row)); }
  const std::vector<HolidayRow>& rows() const noexcept { return rows_; }
  std::vector<HolidayRow>& rows() noexcept { return rows_; }

  // Empty for no rows, else a two-dimensional array (1..n, 1..4): Long (Empty for an empty date),
  // String, Integer, String.
  vb::Variant toVariant() const;
  // Anything that is not a two-dimensional table of at least four columns gives no rows. An Empty
  // date cell gives an empty date.
  // Raises Type mismatch (13) when a cell cannot be converted.
  static HolidayArray fromVariant(const vb::Variant& table);

  friend bool operator==(const HolidayArray&, const HolidayArray&) = default;

 private:
  std::vector<HolidayRow> rows_;
};

}  // namespace dayloom
