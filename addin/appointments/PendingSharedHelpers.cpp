#include "addin/appointments/PendingSharedHelpers.h"

#include <cmath>

#include "addin/shared/AptArray.h"
#include "platform/vb/Convert.h"
#include "platform/vb/Error.h"
#include "platform/win/Environment.h"

namespace dayloom::pending {

bool IsFilledArray(const vb::Variant& value) noexcept {
  try {
    return value.isArray() && value.array().dimensions() >= 1 && value.array().UBound(1) >= 1;
  } catch (...) {
    return false;
  }
}

vb::Variant ShrinkAptArray(const vb::Variant& table, std::int32_t n) {
  if (n < 0) vb::raise(vb::err::InvalidProcedureCall);
  vb::Array out(0, n, 1, kAptColumns);
  if (n == 0) return vb::Variant(std::move(out));
  const vb::Array& in = table.array();
  const long first = in.LBound(1) < 1 ? 1 : in.LBound(1);
  for (long r = 1; r <= n; ++r)
    for (int c = 1; c <= kAptColumns; ++c) out(r, c) = c == 7 ? vb::Variant(std::string()) : in(first + r - 1, c);
  return vb::Variant(std::move(out));
}

bool IsAllDayApt(const vb::Variant& table, std::int32_t row) {
  const vb::Array& t = table.array();
  const double start = vb::CDbl(t(row, 1));
  const double length = vb::CDbl(t(row, 5));
  return start == std::floor(start) && length == std::floor(length);
}

std::string TempImportCsvPath() { return win::Environ("TEMP") + "\\dyltmpimp.csv"; }

}  // namespace dayloom::pending
