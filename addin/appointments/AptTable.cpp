#include "addin/appointments/AptTable.h"

#include <algorithm>
#include <cmath>
#include <numeric>
#include <vector>

#include "addin/appointments/PendingSharedHelpers.h"
#include "addin/shared/DateFunctions.h"
#include "addin/shared/ErrorsAndLogger.h"
#include "platform/vb/Convert.h"
#include "platform/vb/Error.h"
#include "platform/vb/Strings.h"

namespace dayloom {

namespace {

using pending::IsFilledArray;

// Tables from the readers may be narrower than 13 columns; a missing cell reads as Empty.
const vb::Variant& cellOf(const vb::Array& t, long row, int column) {
  static const vb::Variant empty;
  return column <= t.UBound(2) ? t(row, column) : empty;
}

long firstRow(const vb::Array& t) { return std::max(1L, t.LBound(1)); }

// Column 1 as the merge takes it: a date-time, or a text that reads as a date.
bool startIsDate(const vb::Variant& v) {
  if (v.isDate()) return true;
  return v.isString() && !v.stringValue().empty() && vb::IsDate(v);
}

// Column 1 as the sort and the cut read it: anything CDate reads.
std::optional<double> startSerial(const vb::Variant& v) noexcept {
  if (v.isDate()) return v.dateValue();
  try {
    if (v.isEmpty()) return std::nullopt;
    return vb::CDate(v);
  } catch (...) {
    return std::nullopt;
  }
}

std::string describeError(const std::exception& e) {
  if (const auto* vbError = dynamic_cast<const vb::Error*>(&e)) return vbError->description();
  return e.what();
}

bool cellContains(const vb::Variant& cell, const std::string& foldedFilter) {
  if (cell.isEmpty() || cell.isNull() || cell.isArray() || cell.isObject()) return false;
  const std::string text = cell.isString() ? cell.stringValue() : vb::CStr(cell);
  if (text.empty()) return false;
  return vb::foldCase(text).find(foldedFilter) != std::string::npos;
}

vb::Date wholeDay(double serial) { return std::floor(serial); }

}  // namespace

vb::Variant MergeDataArray(const vb::Variant& first, const vb::Variant& second) {
  const bool a = IsFilledArray(first), b = IsFilledArray(second);
  if (a && !b) return first;
  if (b && !a) return second;
  if (!a) return vb::Variant();
  std::vector<std::pair<const vb::Array*, long>> kept;
  try {
    for (const vb::Array* t : {&first.array(), &second.array()})
      for (long r = firstRow(*t); r <= t->UBound(1); ++r)
        if (startIsDate(cellOf(*t, r, 1))) kept.emplace_back(t, r);
  } catch (const std::exception& e) {
    ReportError("MergeDataArray: " + describeError(e), "");
  }
  if (kept.empty()) return vb::Variant();
  vb::Array out(1, static_cast<long>(kept.size()), 1, kAptColumns);
  for (int c = 1; c <= kAptColumns; ++c)
    for (std::size_t k = 0; k < kept.size(); ++k) out(static_cast<long>(k + 1), c) = cellOf(*kept[k].first, kept[k].second, c);
  return vb::Variant(std::move(out));
}

vb::Variant applyTextFilter(const vb::Variant& table, const std::string& filter) {
  const vb::Array& t = table.array();
  const std::string folded = vb::foldCase(filter);
  std::vector<long> kept;
  const long first = firstRow(t), last = t.UBound(1);
  for (long r = first; r <= last; ++r)
    for (const int c : {2, 3, 6, 10})
      if (cellContains(cellOf(t, r, c), folded)) {
        kept.push_back(r);
        break;
      }
  const long n = static_cast<long>(kept.size());
  vb::Array out(n == last - first + 1 ? 1 : 0, std::max(n, 0L), 1, kAptColumns);
  for (int c = 1; c <= kAptColumns; ++c)
    for (long k = 0; k < n; ++k) {
      // Dropping rows ends what column 7 tied together, so it is emptied then.
      const bool dropped = n != last - first + 1;
      out(k + 1, c) = dropped && c == 7 ? vb::Variant(std::string()) : cellOf(t, kept[static_cast<std::size_t>(k)], c);
    }
  return vb::Variant(std::move(out));
}

vb::Variant SeperateMultiDayEvents(const vb::Variant& table, std::optional<vb::Date> keepFrom, std::optional<vb::Date> keepTo) {
  try {
    const vb::Array& t = table.array();
    struct Split {
      long row;
      double start, end;
      bool multi;
      long firstPiece, lastPiece;  // day pieces after the start day, as whole-day serials
    };
    std::vector<Split> plan;
    long count = 0;
    for (long r = firstRow(t); r <= t.UBound(1); ++r) {
      Split s{r, vb::CDate(cellOf(t, r, 1)), 0, false, 0, -1};
      s.end = s.start + vb::CDbl(cellOf(t, r, 5));
      const double startDay = wholeDay(s.start);
      s.multi = s.end > startDay + 1;
      ++count;
      if (s.multi) {
        double lastDay = wholeDay(s.end);
        if (isMidnight(s.end)) lastDay -= 1;
        double from = startDay + 1, to = lastDay;
        if (keepFrom) from = std::max(from, wholeDay(*keepFrom));
        if (keepTo) to = std::min(to, wholeDay(*keepTo));
        s.firstPiece = static_cast<long>(from);
        s.lastPiece = static_cast<long>(to);
        if (to >= from) count += s.lastPiece - s.firstPiece + 1;
      }
      plan.push_back(s);
    }
    if (count < 1) return vb::Variant();
    vb::Array out(1, count, 1, kAptColumns);
    long next = 0;
    for (const Split& s : plan) {
      ++next;
      for (int c = 1; c <= kAptColumns; ++c) out(next, c) = cellOf(t, s.row, c);
      if (!s.multi) continue;
      const double startTime = s.start - wholeDay(s.start);
      out(next, 7) = vb::Variant(1);
      out(next, 5) = vb::Variant(startTime == 0 ? 1.0 : 1.0 - startTime);
      double lastDay = wholeDay(s.end);
      if (isMidnight(s.end)) lastDay -= 1;
      for (long d = s.firstPiece; d <= s.lastPiece; ++d) {
        ++next;
        for (int c = 1; c <= kAptColumns; ++c) out(next, c) = cellOf(t, s.row, c);
        out(next, 1) = vb::Variant::date(static_cast<double>(d));
        out(next, 5) = d == lastDay ? vb::Variant(s.end - wholeDay(s.end)) : vb::Variant(1);
        out(next, 7) = vb::Variant(1);
      }
    }
    return vb::Variant(std::move(out));
  } catch (const std::exception& e) {
    ReportError(describeError(e), " SeperateMultiDayEvents");
    return vb::Variant();
  }
}

namespace {

struct SortKey {
  std::optional<double> start;
  std::string subject;
};

bool keyBefore(const SortKey& a, const SortKey& b) {
  if (a.start.has_value() != b.start.has_value()) return a.start.has_value();
  if (a.start && *a.start != *b.start) return *a.start < *b.start;
  return a.subject < b.subject;  // UTF-8 bytes order as the code points do
}

}  // namespace

void QuickSort(vb::Variant& table, std::int32_t leftIndex, std::int32_t rightIndex) {
  long lo = 0, hi = 0;
  try {
    const vb::Array& t = table.array();
    if (t.dimensions() != 2) vb::raise(vb::err::SubscriptOutOfRange);
    if (rightIndex == 0) {
      lo = firstRow(t);
      hi = t.UBound(1);
    } else {
      lo = std::max(static_cast<long>(leftIndex), t.LBound(1));
      hi = std::min(static_cast<long>(rightIndex), t.UBound(1));
    }
  } catch (const std::exception& e) {
    ReportError("QuickSort err: " + describeError(e), "");
    return;
  }
  if (hi <= lo) return;
  vb::Array& t = table.array();
  const std::size_t n = static_cast<std::size_t>(hi - lo + 1);
  std::vector<SortKey> keys(n);
  bool unreadable = false;
  for (std::size_t k = 0; k < n; ++k) {
    const long r = lo + static_cast<long>(k);
    keys[k].start = startSerial(cellOf(t, r, 1));
    if (!keys[k].start) unreadable = true;
    const vb::Variant& s = cellOf(t, r, 2);
    if (s.isString()) {
      keys[k].subject = s.stringValue();
    } else if (!s.isEmpty()) {
      try {
        keys[k].subject = vb::CStr(s);
      } catch (...) {
      }
    }
  }
  if (unreadable) ReportError("QuickSort_A_Before_B err: " + vb::Error(vb::err::TypeMismatch).description(), "");
  std::vector<std::size_t> order(n);
  std::iota(order.begin(), order.end(), 0);
  std::stable_sort(order.begin(), order.end(), [&](std::size_t a, std::size_t b) { return keyBefore(keys[a], keys[b]); });
  std::vector<vb::Variant> column(n);
  for (long c = t.LBound(2); c <= t.UBound(2); ++c) {
    for (std::size_t k = 0; k < n; ++k) column[k] = std::move(t(lo + static_cast<long>(order[k]), c));
    for (std::size_t k = 0; k < n; ++k) t(lo + static_cast<long>(k), c) = std::move(column[k]);
  }
}

void QuickSort(AptArray& table) {
  std::stable_sort(table.rows().begin(), table.rows().end(), [](const AptRow& a, const AptRow& b) {
    const bool aBad = std::isnan(a.start), bBad = std::isnan(b.start);
    if (aBad != bBad) return bBad;
    if (!aBad && a.start != b.start) return a.start < b.start;
    return a.subject < b.subject;
  });
}

void RemoveOutOfRange_FromAptArray(vb::Variant& table, vb::Date lowerLimit, vb::Date upperLimit) {
  if (!table.isArray() || table.array().dimensions() != 2) return;
  const vb::Array& t = table.array();
  std::vector<long> kept;
  bool unreadable = false;
  const long first = firstRow(t), last = t.UBound(1);
  for (long r = first; r <= last; ++r) {
    const std::optional<double> start = startSerial(cellOf(t, r, 1));
    double length = 0;
    bool ok = start.has_value();
    if (ok) {
      try {
        length = vb::CDbl(cellOf(t, r, 5));
      } catch (...) {
        ok = false;
      }
    }
    if (!ok) {
      unreadable = true;
      continue;
    }
    if (wholeDay(*start + length) >= lowerLimit && wholeDay(*start) <= upperLimit) kept.push_back(r);
  }
  if (unreadable) ReportError("RemoveOutOfRange_FromAptArray error: 20:" + vb::Error(vb::err::TypeMismatch).description(), "");
  if (kept.empty()) {
    table = vb::Variant();
    return;
  }
  if (first == 1 && static_cast<long>(kept.size()) == last - first + 1) return;
  vb::Array out(1, static_cast<long>(kept.size()), 1, t.UBound(2));
  for (long c = 1; c <= t.UBound(2); ++c)
    for (std::size_t k = 0; k < kept.size(); ++k) out(static_cast<long>(k + 1), c) = t(kept[k], c);
  table = vb::Variant(std::move(out));
}

std::int32_t maxEntriesPerDay(const vb::Variant& table, vb::Date rangeStart, vb::Date rangeEnd) {
  if (!IsFilledArray(table)) return 0;
  const long firstDay = static_cast<long>(wholeDay(rangeStart)), lastDayOfRange = static_cast<long>(wholeDay(rangeEnd));
  if (lastDayOfRange < firstDay) return 0;
  std::vector<std::int32_t> perDay(static_cast<std::size_t>(lastDayOfRange - firstDay + 1), 0);
  std::int32_t most = 0;
  const vb::Array& t = table.array();
  for (long r = firstRow(t); r <= t.UBound(1); ++r) {
    try {
      const double start = vb::CDate(cellOf(t, r, 1));
      double first = wholeDay(start);
      const bool dateOnly = isDateOnly(start, true);
      const float length = vb::CSng(cellOf(t, r, 5));
      double last;
      if (length == 0)
        last = first;
      else if (length == 1)
        last = dateOnly ? first : first + 1;
      else if (dateOnly && length == std::floor(length))
        last = first + length - 1;
      else if (dateOnly)
        last = wholeDay(first + length);
      else
        last = wholeDay(start + length);
      first = std::max(first, static_cast<double>(firstDay));
      last = std::min(last, static_cast<double>(lastDayOfRange));
      for (long d = static_cast<long>(first); d <= static_cast<long>(last); ++d) {
        std::int32_t& n = perDay[static_cast<std::size_t>(d - firstDay)];
        most = std::max(most, ++n);
      }
    } catch (const std::exception& e) {
      ReportError("readInApts_Plus_Get_RowsPer Err " + describeError(e), "");
    }
  }
  return most;
}

}  // namespace dayloom
