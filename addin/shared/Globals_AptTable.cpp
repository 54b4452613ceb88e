#include "addin/shared/Globals_AptTable.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <limits>
#include <string>

#include "addin/shared/AptArray.h"
#include "addin/shared/ErrorsAndLogger.h"
#include "addin/shared/Globals_ModuleState.h"
#include "addin/shared/Limits.h"
#include "addin/shared/Settings.h"
#include "platform/vb/Convert.h"
#include "platform/vb/Error.h"

namespace dayloom {

namespace {

constexpr long kKeyColumn = 7;
constexpr std::int32_t kEstimateOnFailure = 5'000'000;

bool isMidnight(const vb::Variant& value) {
  const double d = vb::CDbl(value);
  return d == std::floor(d);
}

std::size_t countOf(std::string_view text, std::string_view word) {
  std::size_t n = 0;
  for (std::size_t at = text.find(word); at != std::string_view::npos; at = text.find(word, at + word.size())) ++n;
  return n;
}

}  // namespace

std::string AptStyleName(const vb::Variant& kind) {
  if (kind.isNumber() || (kind.isString() && vb::IsNumeric(kind))) {
    const double n = vb::CDbl(kind);
    if (n <= 20) return "Dayloom_Google" + vb::CStr(kind) + Shared().StyleSuffix;
    if (n == 25) return "Dayloom_Notes" + Shared().StyleSuffix;
    if (n == 26) return "Dayloom_Import" + Shared().StyleSuffix;
    return vb::CStr(kind);
  }
  return vb::CStr(kind) + Shared().StyleSuffix;
}

bool IsFilledArray(const vb::Variant& value) noexcept {
  try {
    return value.isArray() && value.array().dimensions() >= 1 && value.array().UBound(1) >= 1;
  } catch (...) {
    return false;
  }
}

vb::Variant ShrinkAptArray(const vb::Variant& table, long rowCount) {
  const vb::Array& source = table.array();
  vb::Array out(1, rowCount, 1, kAptColumns);
  // Column by column: tables are stored that way, as VB stores them.
  for (long c = 1; c <= kAptColumns; ++c)
    for (long r = 1; r <= rowCount; ++r) {
      if (c == kKeyColumn) out(r, c) = std::string();
      else out(r, c) = source(r, c);
    }
  return vb::Variant(std::move(out));
}

long AptTableReserveRows(std::int32_t estimate) noexcept {
  return std::clamp<long>(estimate, 1, kAptTableReservedRowsMax);
}

bool EnsureAptTableRow(vb::Array& table, long row, std::string_view location) {
  const long rows = table.dimensions() == 2 ? table.UBound(1) : 0;
  if (row <= rows) return true;
  if (row > kAptTableRowsMax) {
    ReportError("The appointment table is full at " + std::to_string(kAptTableRowsMax) + " rows; later entries are left out",
                std::string(location));
    return false;
  }
  const long grown = std::min(kAptTableRowsMax, std::max({row, rows * 2, 16L}));
  vb::Array bigger(1, grown, 1, kAptColumns);
  for (long c = 1; c <= kAptColumns; ++c)
    for (long r = 1; r <= rows; ++r) bigger(r, c) = std::move(table(r, c));
  table = std::move(bigger);
  return true;
}

bool IsAllDayApt(const vb::Variant& table, long row) {
  const vb::Array& t = table.array();
  const vb::Variant& end = t(row, 5);
  return (end.isEmpty() || isMidnight(end)) && isMidnight(t(row, 1));
}

float FontSizeForScale(double scale) {
  static constexpr std::array<std::pair<double, float>, 8> kSizes = {
      {{0.5, 9.0f}, {0.75, 8.5f}, {1.25, 8.0f}, {1.75, 7.5f}, {2.25, 7.0f}, {3, 6.5f}, {4, 6.0f}, {5, 5.5f}}};
  for (const auto& [below, size] : kSizes)
    if (scale < below) return size;
  return 5.0f;
}

float AptFontSize(double scale) {
  const std::string text = ReadSetting(kSettingsApp, "FormCommon", "ComboFontSizeE", "");
  if (text.empty()) return FontSizeForScale(scale);
  if (const auto dot = text.find('.'); dot != std::string::npos)
    return vb::CSng(vb::Variant(text.substr(0, dot))) + 0.5f;
  return vb::CSng(vb::Variant(text));
}

std::int32_t EstimateICalRowCount(std::string_view text) {
  const std::uint64_t count = 366ULL * countOf(text, "RRULE") + countOf(text, "SUMMARY");
  const std::uint64_t margin = count < 2000 ? 366 : count < 20000 ? 3660 : 0;
  if (count + margin > static_cast<std::uint64_t>(std::numeric_limits<std::int32_t>::max())) return kEstimateOnFailure;
  return static_cast<std::int32_t>(count + margin);
}

}  // namespace dayloom
