#include "addin/appointments/AptTable.h"

#include <algorithm>
#include <array>
#include <cstring>
#include <cmath>
#include <new>
#include <numeric>
#include <string_view>
#include <vector>

#include "addin/shared/Globals_AptTable.h"
#include "addin/shared/DateFunctions.h"
#include "addin/shared/ErrorsAndLogger.h"
#include "platform/vb/Convert.h"
#include "platform/vb/Error.h"
#include "platform/vb/Strings.h"

namespace dayloom {

namespace {


// Tables from the readers may be narrower than 13 columns; a missing cell reads as Empty.
const vb::Variant& cellOf(const vb::Array& t, long row, int column) {
  static const vb::Variant empty;
  return column <= t.UBound(2) ? t(row, column) : empty;
}

// The cell moved out of a table the step owns; Empty beyond its last column.
vb::Variant takeCell(vb::Array& t, long row, int column) {
  return column <= t.UBound(2) ? std::move(t(row, column)) : vb::Variant();
}

long firstRow(const vb::Array& t) { return std::max(1L, t.LBound(1)); }

// Column 1 as the merge takes it: a date-time, or a text that reads as a date.
bool startIsDate(const vb::Variant& v) {
  if (v.isDate()) return true;
  return v.isString() && !v.stringValue().empty() && vb::IsDate(v);
}

// Column 1 as the sort and the cut read it: anything CDate reads.
std::optional<double> startSerial(const vb::Variant& v) {
  if (v.isDate()) return v.dateValue();
  try {
    if (v.isEmpty()) return std::nullopt;
    return vb::CDate(v);
  } catch (const std::bad_alloc&) {
    throw;  // out of memory ends the run
  } catch (...) {
    return std::nullopt;
  }
}

std::string describeError(const std::exception& e) {
  if (const auto* vbError = dynamic_cast<const vb::Error*>(&e)) return vbError->description();
  return e.what();
}

// Never raises: a cell without a text form (an error value, say) matches nothing.
bool cellContains(const vb::Variant& cell, const std::string& foldedFilter) {
  if (cell.isEmpty() || cell.isNull() || cell.isArray() || cell.isObject()) return false;
  try {
    const std::string text = cell.isString() ? cell.stringValue() : vb::CStr(cell);
    if (text.empty()) return false;
    return vb::foldCase(text).find(foldedFilter) != std::string::npos;
  } catch (const std::bad_alloc&) {
    throw;  // out of memory ends the run
  } catch (...) {
    return false;
  }
}

vb::Date wholeDay(double serial) { return std::floor(serial); }

}  // namespace

vb::Variant firstAptRows(vb::Variant table, std::size_t rows) {
  if (!table.isArray() || table.array().dimensions() != 2) return table;
  vb::Array& t = table.array();
  const long first = firstRow(t);
  if (static_cast<std::size_t>(std::max(0L, t.UBound(1) - first + 1)) <= rows) return table;
  const long n = static_cast<long>(rows);
  if (n == 0) return vb::Variant();
  vb::Array out(1, n, t.LBound(2), t.UBound(2));
  for (long c = t.LBound(2); c <= t.UBound(2); ++c)
    for (long r = 0; r < n; ++r) out(r + 1, c) = std::move(t(first + r, c));
  return vb::Variant(std::move(out));
}

vb::Variant MergeDataArray(vb::Variant first, vb::Variant second) {
  const bool a = IsFilledArray(first), b = IsFilledArray(second);
  if (a && !b) return first;
  if (b && !a) return second;
  if (!a) return vb::Variant();
  std::vector<std::pair<vb::Array*, long>> kept;
  try {
    for (vb::Array* t : {&first.array(), &second.array()})
      for (long r = firstRow(*t); r <= t->UBound(1); ++r)
        if (startIsDate(cellOf(*t, r, 1))) kept.emplace_back(t, r);
  } catch (const std::bad_alloc&) {
    throw;  // out of memory ends the run
  } catch (const std::exception& e) {
    ReportError("MergeDataArray: " + describeError(e), "");
  }
  if (kept.empty()) return vb::Variant();
  vb::Array out(1, static_cast<long>(kept.size()), 1, kAptColumns);
  for (int c = 1; c <= kAptColumns; ++c)
    for (std::size_t k = 0; k < kept.size(); ++k) out(static_cast<long>(k + 1), c) = takeCell(*kept[k].first, kept[k].second, c);
  return vb::Variant(std::move(out));
}

vb::Variant applyTextFilter(vb::Variant table, const std::string& filter) {
  vb::Array& t = table.array();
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
      out(k + 1, c) = dropped && c == 7 ? vb::Variant(std::string()) : takeCell(t, kept[static_cast<std::size_t>(k)], c);
    }
  return vb::Variant(std::move(out));
}

vb::Variant SeperateMultiDayEvents(vb::Variant table, std::optional<vb::Date> keepFrom, std::optional<vb::Date> keepTo) {
  try {
    vb::Array& t = table.array();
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
        if (keepFrom) from = std::max(from, wholeDay(*keepFrom) - 1);  // its piece ends at the range's first midnight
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
      if (!s.multi) {
        for (int c = 1; c <= kAptColumns; ++c) out(next, c) = takeCell(t, s.row, c);
        continue;
      }
      for (int c = 1; c <= kAptColumns; ++c) out(next, c) = cellOf(t, s.row, c);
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
  } catch (const std::bad_alloc&) {
    throw;  // out of memory ends the run
  } catch (const std::exception& e) {
    ReportError(describeError(e), " SeperateMultiDayEvents");
    return vb::Variant();
  }
}

namespace {

// A row's sort key. The subject's first bytes live in the key itself, so that comparing keys
// rarely reaches into the rows, which lie scattered in memory.
struct SortKey {
  double start = 0;
  bool readable = false;
  std::uint8_t headLength = 0;
  std::array<char, 22> head{};
  std::string_view subject;  // into the table's own cell, or into a converted copy
  std::size_t index = 0;

  SortKey() = default;
  SortKey(std::optional<double> startSerial, std::string_view subjectText, std::size_t position)
      : start(startSerial.value_or(0)), readable(startSerial.has_value()), subject(subjectText), index(position) {
    headLength = static_cast<std::uint8_t>(std::min(subject.size(), head.size()));
    std::memcpy(head.data(), subject.data(), headLength);
  }
};

bool keyBefore(const SortKey& a, const SortKey& b) {
  if (a.readable != b.readable) return a.readable;
  if (a.readable && a.start != b.start) return a.start < b.start;
  // UTF-8 bytes order as the code points do.
  if (const int c = std::memcmp(a.head.data(), b.head.data(), std::min(a.headLength, b.headLength))) return c < 0;
  if (a.headLength < a.head.size() || b.headLength < b.head.size()) return a.headLength < b.headLength;
  return a.subject < b.subject;
}

// Column 2 as the sort compares it: a text as it stands, anything else as its text (kept in
// converted, which the caller reserves so that the views stay valid), nothing when it has none.
std::string_view subjectText(const vb::Variant& cell, std::vector<std::string>& converted) {
  if (cell.isString()) return cell.stringValue();
  if (cell.isEmpty()) return {};
  try {
    converted.push_back(vb::CStr(cell));
    return converted.back();
  } catch (const std::bad_alloc&) {
    throw;  // out of memory ends the run
  } catch (...) {
    return {};
  }
}

// The positions in key order, ties kept in table order so that the result does not depend on the
// sort's own order.
std::vector<std::size_t> sortedOrder(std::vector<SortKey>& keys) {
  const auto before = [](const SortKey& a, const SortKey& b) {
    if (keyBefore(a, b)) return true;
    if (keyBefore(b, a)) return false;
    return a.index < b.index;
  };
  // A table that arrives in order (a feed's rows picked for a month already are) costs one pass.
  if (!std::is_sorted(keys.begin(), keys.end(), before)) std::sort(keys.begin(), keys.end(), before);
  std::vector<std::size_t> order(keys.size());
  for (std::size_t k = 0; k < keys.size(); ++k) order[k] = keys[k].index;
  return order;
}

bool isIdentity(const std::vector<std::size_t>& order) {
  for (std::size_t k = 0; k < order.size(); ++k)
    if (order[k] != k) return false;
  return true;
}

// Puts element order[k] at position k, in place, following the permutation's cycles: each element
// moves once and nothing of the table's size is allocated.
template <class Move>
void permuteInPlace(const std::vector<std::size_t>& order, Move&& moveElements) {
  std::vector<bool> placed(order.size(), false);
  for (std::size_t start = 0; start < order.size(); ++start) {
    if (placed[start] || order[start] == start) continue;
    // Hold the element at start, pull each cycle member into the hole it leaves.
    moveElements.hold(start);
    std::size_t hole = start;
    while (order[hole] != start) {
      moveElements.move(order[hole], hole);
      placed[hole] = true;
      hole = order[hole];
    }
    moveElements.release(hole);
    placed[hole] = true;
  }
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
  } catch (const std::bad_alloc&) {
    throw;  // out of memory ends the run
  } catch (const std::exception& e) {
    ReportError("QuickSort err: " + describeError(e), "");
    return;
  }
  if (hi <= lo) return;
  vb::Array& t = table.array();
  const std::size_t n = static_cast<std::size_t>(hi - lo + 1);
  std::vector<SortKey> keys;
  keys.reserve(n);
  std::vector<std::string> converted;  // subjects that are not texts, as text
  std::size_t notTexts = 0;
  for (long r = lo; r <= hi; ++r)
    if (const vb::Variant& s = cellOf(t, r, 2); !s.isString() && !s.isEmpty()) ++notTexts;
  converted.reserve(notTexts);
  bool unreadable = false;
  for (std::size_t k = 0; k < n; ++k) {
    const long r = lo + static_cast<long>(k);
    const std::optional<double> start = startSerial(cellOf(t, r, 1));
    if (!start) unreadable = true;
    const vb::Variant& s = cellOf(t, r, 2);
    const std::string_view subject = subjectText(s, converted);
    keys.emplace_back(start, subject, k);
  }
  if (unreadable) ReportError("QuickSort_A_Before_B err: " + vb::Error(vb::err::TypeMismatch).description(), "");
  const std::vector<std::size_t> order = sortedOrder(keys);
  keys.clear();  // the keys point into cells that are about to move
  if (isIdentity(order)) return;
  // Column by column: a column is contiguous, so the moves stay close together.
  for (long c = t.LBound(2); c <= t.UBound(2); ++c) {
    struct ColumnMover {
      vb::Array& t;
      long lo, c;
      vb::Variant held;
      void hold(std::size_t k) { held = std::move(t(lo + static_cast<long>(k), c)); }
      void move(std::size_t from, std::size_t to) { t(lo + static_cast<long>(to), c) = std::move(t(lo + static_cast<long>(from), c)); }
      void release(std::size_t k) { t(lo + static_cast<long>(k), c) = std::move(held); }
    } mover{t, lo, c, {}};
    permuteInPlace(order, mover);
  }
}

void QuickSort(AptArray& table) {
  // Rows are large: sort their keys, then move each row once, in place.
  std::vector<AptRow>& rows = table.rows();
  std::vector<SortKey> keys;
  keys.reserve(rows.size());
  for (std::size_t k = 0; k < rows.size(); ++k)
    keys.emplace_back(std::isnan(rows[k].start) ? std::nullopt : std::optional<double>(rows[k].start), rows[k].subject, k);
  const std::vector<std::size_t> order = sortedOrder(keys);
  keys.clear();
  struct RowMover {
    std::vector<AptRow>& rows;
    AptRow held;
    void hold(std::size_t k) { held = std::move(rows[k]); }
    void move(std::size_t from, std::size_t to) { rows[to] = std::move(rows[from]); }
    void release(std::size_t k) { rows[k] = std::move(held); }
  } mover{rows, {}};
  permuteInPlace(order, mover);
}

namespace {

// Whether the row's days touch lowerLimit..upperLimit as the cut counts them (the end day is the
// whole day of start + length); nothing when its start or length does not read.
std::optional<bool> rowTouches(const vb::Array& t, long r, vb::Date lowerLimit, vb::Date upperLimit) {
  const std::optional<double> start = startSerial(cellOf(t, r, 1));
  if (!start) return std::nullopt;
  double length = 0;
  try {
    length = vb::CDbl(cellOf(t, r, 5));
  } catch (const std::bad_alloc&) {
    throw;  // out of memory ends the run
  } catch (...) {
    return std::nullopt;
  }
  return wholeDay(*start + length) >= lowerLimit && wholeDay(*start) <= upperLimit;
}

}  // namespace

void RemoveOutOfRange_FromAptArray(vb::Variant& table, vb::Date lowerLimit, vb::Date upperLimit) {
  if (!table.isArray() || table.array().dimensions() != 2) return;
  vb::Array& t = table.array();
  std::vector<long> kept;
  bool unreadable = false;
  const long first = firstRow(t), last = t.UBound(1);
  for (long r = first; r <= last; ++r) {
    const std::optional<bool> touches = rowTouches(t, r, lowerLimit, upperLimit);
    if (!touches) {
      unreadable = true;
      continue;
    }
    if (*touches) kept.push_back(r);
  }
  if (unreadable) ReportError("RemoveOutOfRange_FromAptArray error: 20:" + vb::Error(vb::err::TypeMismatch).description(), "");
  if (kept.empty()) {
    table = vb::Variant();
    return;
  }
  if (first == 1 && static_cast<long>(kept.size()) == last - first + 1) return;
  vb::Array out(1, static_cast<long>(kept.size()), 1, t.UBound(2));
  for (long c = 1; c <= t.UBound(2); ++c)
    for (std::size_t k = 0; k < kept.size(); ++k) out(static_cast<long>(k + 1), c) = std::move(t(kept[k], c));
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
    } catch (const std::bad_alloc&) {
      throw;  // out of memory ends the run
    } catch (const std::exception& e) {
      ReportError("readInApts_Plus_Get_RowsPer Err " + describeError(e), "");
    }
  }
  return most;
}

vb::Variant aptSourceForRange(const AptArray& rows, vb::Date lowerLimit, vb::Date upperLimit, std::size_t room) {
  // Typed rows always read: start and length are numbers, so the test needs no variant.
  std::vector<std::size_t> kept;
  const std::vector<AptRow>& all = rows.rows();
  for (std::size_t k = 0; k < all.size(); ++k)
    if (wholeDay(all[k].start + all[k].duration) >= lowerLimit && wholeDay(all[k].start) <= upperLimit) kept.push_back(k);
  if (kept.empty() && !rows.empty()) kept.push_back(0);
  if (kept.size() > room) return rows.rowsToVariant(kept);
  // In the order the gatherer's sort gives them (by start, then subject, then position), so that
  // the sort finds them in place and moves no cell. A kept start is never NaN (the range test
  // drops it), and a lone row out of range is in order by itself.
  std::vector<SortKey> keys;
  keys.reserve(kept.size());
  for (std::size_t k = 0; k < kept.size(); ++k) keys.emplace_back(all[kept[k]].start, all[kept[k]].subject, k);
  const std::vector<std::size_t> order = sortedOrder(keys);
  std::vector<std::size_t> positions(kept.size());
  for (std::size_t k = 0; k < order.size(); ++k) positions[k] = kept[order[k]];
  return rows.rowsToVariant(positions);
}

vb::Variant aptSourceForRange(const vb::Variant& table, vb::Date lowerLimit, vb::Date upperLimit) {
  if (!IsFilledArray(table) || table.array().dimensions() != 2) return table;
  const vb::Array& t = table.array();
  std::vector<long> kept;
  for (long r = firstRow(t); r <= t.UBound(1); ++r) {
    // An unreadable row stays, for the cut to report.
    if (rowTouches(t, r, lowerLimit, upperLimit).value_or(true)) kept.push_back(r);
  }
  if (kept.empty()) kept.push_back(firstRow(t));
  vb::Array out(1, static_cast<long>(kept.size()), t.LBound(2), t.UBound(2));
  for (long c = t.LBound(2); c <= t.UBound(2); ++c)
    for (std::size_t k = 0; k < kept.size(); ++k) out(static_cast<long>(k + 1), c) = t(kept[k], c);
  return vb::Variant(std::move(out));
}

vb::Variant gatherAptTables(std::vector<vb::Variant> sources, const std::string& filter, bool split, vb::Date lowerLimit,
                            vb::Date upperLimit) {
  // Merge: with more than one filled source, rows whose start is not a date are dropped.
  std::vector<vb::Array*> tables;
  for (vb::Variant& source : sources)
    if (IsFilledArray(source)) tables.push_back(&source.array());
  if (tables.empty()) return vb::Variant();
  // One source, neither filtered nor split: sorted and cut where it stands, so that a table of a
  // million rows is never held twice.
  if (tables.size() == 1 && vb::Trim(filter).empty() && !split && tables[0]->LBound(1) == 1 && tables[0]->LBound(2) == 1 &&
      tables[0]->UBound(2) == kAptColumns) {
    for (vb::Variant& source : sources) {
      if (!IsFilledArray(source)) continue;
      QuickSort(source);
      RemoveOutOfRange_FromAptArray(source, lowerLimit, upperLimit);
      return std::move(source);
    }
  }
  const bool dropUndated = tables.size() > 1;
  struct Row {
    vb::Array* table;
    long row;
  };
  std::vector<Row> rows;
  for (vb::Array* t : tables)
    for (long r = firstRow(*t); r <= t->UBound(1); ++r)
      if (!dropUndated || startIsDate(cellOf(*t, r, 1))) rows.push_back({t, r});
  if (rows.empty()) return vb::Variant();

  // Filter.
  bool dropped = false;
  if (!vb::Trim(filter).empty()) {
    const std::string folded = vb::foldCase(filter);
    const std::size_t before = rows.size();
    std::erase_if(rows, [&](const Row& r) {
      for (const int c : {2, 3, 6, 10})
        if (cellContains(cellOf(*r.table, r.row, c), folded)) return false;
      return true;
    });
    dropped = rows.size() != before;
    if (rows.empty()) return vb::Variant();
  }

  // Split into entries: a whole row (piece 0), a first piece (1) or a later day's piece (2).
  struct Entry {
    std::size_t row;
    int piece;
    std::optional<double> start;
    double length;
    bool lengthRead;
  };
  std::vector<Entry> entries;
  entries.reserve(rows.size());
  bool unreadable = false;
  for (std::size_t i = 0; i < rows.size(); ++i) {
    const vb::Array& t = *rows[i].table;
    const long r = rows[i].row;
    if (!split) {
      Entry e{i, 0, startSerial(cellOf(t, r, 1)), 0, true};
      try {
        e.length = vb::CDbl(cellOf(t, r, 5));
      } catch (const std::bad_alloc&) {
        throw;  // out of memory ends the run
      } catch (...) {
        e.lengthRead = false;
      }
      entries.push_back(e);
      continue;
    }
    double start = 0, length = 0;
    try {
      start = vb::CDate(cellOf(t, r, 1));
      length = vb::CDbl(cellOf(t, r, 5));
    } catch (const std::bad_alloc&) {
      throw;  // out of memory ends the run
    } catch (const std::exception& e) {
      ReportError(describeError(e), " SeperateMultiDayEvents");
      return vb::Variant();
    }
    const double end = start + length, startDay = wholeDay(start);
    if (end <= startDay + 1) {
      entries.push_back({i, 0, start, length, true});
      continue;
    }
    const double startTime = start - startDay;
    entries.push_back({i, 1, start, startTime == 0 ? 1.0 : 1.0 - startTime, true});
    double lastDay = wholeDay(end);
    if (isMidnight(end)) lastDay -= 1;
    const double from = std::max(startDay + 1, wholeDay(lowerLimit) - 1), to = std::min(lastDay, wholeDay(upperLimit));
    for (double d = from; d <= to; ++d) entries.push_back({i, 2, d, d == lastDay ? end - wholeDay(end) : 1.0, true});
  }

  // Cut (each entry on its own), then sort what is left.
  std::vector<Entry> kept;
  kept.reserve(entries.size());
  for (const Entry& e : entries) {
    if (!e.start || !e.lengthRead) {
      unreadable = true;
      continue;
    }
    if (wholeDay(*e.start + e.length) >= lowerLimit && wholeDay(*e.start) <= upperLimit) kept.push_back(e);
  }
  if (unreadable) {
    ReportError("QuickSort_A_Before_B err: " + vb::Error(vb::err::TypeMismatch).description(), "");
    ReportError("RemoveOutOfRange_FromAptArray error: 20:" + vb::Error(vb::err::TypeMismatch).description(), "");
  }
  if (kept.empty()) return vb::Variant();
  std::vector<SortKey> keys;
  keys.reserve(kept.size());
  std::vector<std::string> converted;
  converted.reserve(kept.size());
  for (std::size_t k = 0; k < kept.size(); ++k) {
    const vb::Variant& s = cellOf(*rows[kept[k].row].table, rows[kept[k].row].row, 2);
    const std::string_view subject = subjectText(s, converted);
    keys.emplace_back(kept[k].start, subject, k);
  }
  const std::vector<std::size_t> order = sortedOrder(keys);
  keys.clear();

  // The one table made: a whole row moves out of its source, pieces are copies. Cells are visited
  // in the sources' own order, column by column, so that reading stays sequential.
  const long n = static_cast<long>(kept.size());
  std::vector<long> destination(kept.size());
  for (std::size_t k = 0; k < order.size(); ++k) destination[order[k]] = static_cast<long>(k + 1);
  vb::Array out(1, n, 1, kAptColumns);
  for (int c = 1; c <= kAptColumns; ++c)
    for (std::size_t k = 0; k < kept.size(); ++k) {
      const Entry& e = kept[k];
      vb::Array& t = *rows[e.row].table;
      const long r = rows[e.row].row;
      if (c > t.UBound(2)) continue;  // a narrower source's missing cells stay Empty
      if (e.piece == 0)
        out(destination[k], c) = std::move(t(r, c));
      else
        out(destination[k], c) = t(r, c);
    }
  for (std::size_t k = 0; k < kept.size(); ++k) {
    const Entry& e = kept[k];
    const long d = destination[k];
    if (dropped) out(d, 7) = vb::Variant(std::string());
    if (e.piece == 0) continue;
    if (e.piece == 2) out(d, 1) = vb::Variant::date(*e.start);
    out(d, 5) = e.piece == 2 && e.length == 1.0 ? vb::Variant(1) : vb::Variant(e.length);
    out(d, 7) = vb::Variant(1);
  }
  return vb::Variant(std::move(out));
}

}  // namespace dayloom
