/*
 * Gives range-checked access to holiday rows by 1-based number and converts them to and from a
 * variant table. Both conversions use the same column order, date, name, bank flag and link, so a
 * change to one must be made in the other.
 */
#include "addin/holidays/HolidayArray.h"

#include "platform/vb/Convert.h"
#include "platform/vb/Error.h"

namespace dayloom {

const HolidayRow& HolidayArray::operator()(long row) const {
  if (row < 1 || row > count()) vb::raise(vb::err::SubscriptOutOfRange);
  return rows_[static_cast<std::size_t>(row - 1)];
}

HolidayRow& HolidayArray::operator()(long row) {
  if (row < 1 || row > count()) vb::raise(vb::err::SubscriptOutOfRange);
  return rows_[static_cast<std::size_t>(row - 1)];
}

vb::Variant HolidayArray::toVariant() const {
  if (rows_.empty()) return vb::Variant();
  vb::Array table(1, count(), 1, 4);
  for (long r = 1; r <= count(); ++r) {
    const HolidayRow& row = rows_[static_cast<std::size_t>(r - 1)];
    table(r, 1) = row.dateEmpty ? vb::Variant() : vb::Variant(static_cast<int>(row.date));
    table(r, 2) = vb::Variant(row.name);
    table(r, 3) = vb::Variant(row.bankHoliday);
    table(r, 4) = vb::Variant(row.link);
  }
  return vb::Variant(std::move(table));
}

HolidayArray HolidayArray::fromVariant(const vb::Variant& table) {
  HolidayArray result;
  if (!table.isArray()) return result;
  const vb::Array& a = table.array();
  // Bounds 1 to 4 and 0 to 3 both differ by 3 and pass. The lower bounds are read from the array,
  // so its base does not matter, and columns after the fourth are ignored.
  if (a.dimensions() != 2 || a.UBound(2) - a.LBound(2) < 3) return result;
  const long c = a.LBound(2);
  for (long r = a.LBound(1); r <= a.UBound(1); ++r) {
    HolidayRow row;
    row.dateEmpty = a(r, c).isEmpty();
    row.date = row.dateEmpty ? 0 : vb::CLng(a(r, c));
    row.name = vb::CStr(a(r, c + 1));
    // Only 1 marks a bank holiday; -1 or 2 is stored as 0.
    row.bankHoliday = vb::CInt(a(r, c + 2)) == 1 ? 1 : 0;
    row.link = vb::CStr(a(r, c + 3));
    result.add(std::move(row));
  }
  return result;
}

}  // namespace dayloom
