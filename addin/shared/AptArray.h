#pragma once
// The appointment table: rows 1..n, one appointment each, sorted by start and then subject. The
// builders read it; the appointment gatherer and the notes reader make it. No rows means no
// appointments, which the variant view shows as Empty.
#include <algorithm>
#include <initializer_list>
#include <string>
#include <vector>

#include "platform/vb/Error.h"
#include "platform/vb/Clock.h"
#include "platform/vb/Convert.h"
#include "platform/vb/Variant.h"

namespace dayloom {

inline constexpr int kAptColumns = 13;

// Cells whose emptiness means something to the readers (an empty source keeps the previous row's,
// an empty colour is no colour) are variants; the others are typed.
struct AptRow {
  vb::Date start = 0;                // 1
  std::string subject;               // 2, with the source's prefix
  std::string location;              // 3
  vb::Variant source;                // 4: feed row, 25 saved notes, 26 import, or the Outlook calendar
  double duration = 0;               // 5: length in days; the end is start + duration
  std::string description;           // 6
  std::string occurrenceKey;         // 7: start date as text and the UID
  bool showEndTime = false;          // 8
  std::string calendarName;          // 9
  std::string outlookData;           // 10
  bool bold = false;                 // 11
  vb::Variant fillColor;             // 12
  vb::Variant textColor;             // 13
};

class AptArray {
 public:
  long count() const noexcept { return static_cast<long>(rows_.size()); }
  bool empty() const noexcept { return rows_.empty(); }
  // 1-based; raises Subscript out of range (9) outside 1..count.
  const AptRow& operator()(long row) const {
    if (row < 1 || row > count()) vb::raise(vb::err::SubscriptOutOfRange);
    return rows_[static_cast<std::size_t>(row - 1)];
  }
  // 1-based, for the steps that stamp a source's options on its rows; raises 9 outside 1..count.
  AptRow& at(long row) {
    if (row < 1 || row > count()) vb::raise(vb::err::SubscriptOutOfRange);
    return rows_[static_cast<std::size_t>(row - 1)];
  }
  void add(AptRow row) { rows_.push_back(std::move(row)); }
  const std::vector<AptRow>& rows() const noexcept { return rows_; }
  std::vector<AptRow>& rows() noexcept { return rows_; }

  // The variant face read back: rows 1 to the last (row 0 is never read); no table, no rows or a
  // last row below 1 give no rows. A start or length that does not read raises Type mismatch (13).
  static AptArray fromVariant(const vb::Variant& table) {
    AptArray out;
    if (!table.isArray() || table.array().dimensions() != 2) return out;
    const vb::Array& t = table.array();
    const long lastColumn = t.UBound(2);
    auto at = [&](long r, int c) { return c <= lastColumn ? t(r, c) : vb::Variant(); };
    auto text = [&](long r, int c) {
      const vb::Variant v = at(r, c);
      return v.isEmpty() ? std::string() : vb::CStr(v);
    };
    for (long r = std::max(1L, t.LBound(1)); r <= t.UBound(1); ++r) {
      AptRow a;
      a.start = vb::CDate(at(r, 1));
      a.subject = text(r, 2);
      a.location = text(r, 3);
      a.source = at(r, 4);
      a.duration = vb::CDbl(at(r, 5));
      a.description = text(r, 6);
      a.occurrenceKey = text(r, 7);
      a.showEndTime = !at(r, 8).isEmpty() && vb::CBool(at(r, 8));
      a.calendarName = text(r, 9);
      a.outlookData = text(r, 10);
      a.bold = !at(r, 11).isEmpty() && vb::CBool(at(r, 11));
      a.fillColor = at(r, 12);
      a.textColor = at(r, 13);
      out.add(std::move(a));
    }
    return out;
  }

  // Empty for no rows, else a two-dimensional array (1..n, 1..13).
  vb::Variant toVariant() const {
    return toVariant({1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13});
  }
  // The same with only the given columns filled; the other cells stay Empty, as in a table whose
  // maker never wrote them.
  vb::Variant toVariant(std::initializer_list<int> columns) const {
    if (rows_.empty()) return vb::Variant();
    vb::Array t(1, count(), 1, kAptColumns);
    for (long r = 1; r <= count(); ++r)
      for (const int c : columns) t(r, c) = cell(rows_[static_cast<std::size_t>(r - 1)], c);
    return vb::Variant(std::move(t));
  }
  // Only the rows at the given 0-based positions, in that order; Empty for none.
  vb::Variant rowsToVariant(const std::vector<std::size_t>& positions) const {
    if (positions.empty()) return vb::Variant();
    vb::Array t(1, static_cast<long>(positions.size()), 1, kAptColumns);
    // A column's cells lie together (column-major): each is written through one pointer.
    for (int c = 1; c <= kAptColumns; ++c) {
      vb::Variant* column = &t(1, c);
      for (std::size_t k = 0; k < positions.size(); ++k) column[k] = cell(rows_.at(positions[k]), c);
    }
    return vb::Variant(std::move(t));
  }

 private:
  static vb::Variant cell(const AptRow& a, int column) {
    switch (column) {
      case 1: return vb::Variant::date(a.start);
      case 2: return vb::Variant(a.subject);
      case 3: return vb::Variant(a.location);
      case 4: return a.source;
      case 5: return vb::Variant(a.duration);
      case 6: return vb::Variant(a.description);
      case 7: return vb::Variant(a.occurrenceKey);
      case 8: return vb::Variant(a.showEndTime);
      case 9: return vb::Variant(a.calendarName);
      case 10: return vb::Variant(a.outlookData);
      case 11: return vb::Variant(a.bold);
      case 12: return a.fillColor;
      case 13: return a.textColor;
      default: vb::raise(vb::err::SubscriptOutOfRange);
    }
  }

  std::vector<AptRow> rows_;
};

}  // namespace dayloom
