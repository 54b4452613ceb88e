#pragma once
// The whole-table steps of the appointment gatherer on the variant face of the appointment table
// (rows 1..n, 13 columns; see AptArray.h): merge, text filter, multi-day split, sort, cut to a range
// and the fullest day's entry count. A value that is no table, or a table without rows, means no
// appointments, and every step hands it on unchanged.
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "addin/appointments/AppointmentLimits.h"
#include "addin/shared/AptArray.h"
#include "platform/vb/Variant.h"

namespace dayloom {

// The room one gathered table has for rows, shared by all its sources. A source asks left() and
// makes no more rows than that (an expansion or a reader stops there and says so with markCut);
// the gatherer takes what each source gave, in the order it reads them, and reports once when
// the table was cut.
class AptRoom {
 public:
  explicit AptRoom(std::size_t cap = kMaxAptRows) noexcept : cap_(cap), left_(cap) {}
  std::size_t cap() const noexcept { return cap_; }
  std::size_t left() const noexcept { return left_; }
  // How many of n rows fit; asking for more than is left cuts the table.
  std::size_t take(std::size_t n) noexcept {
    const std::size_t granted = n < left_ ? n : left_;
    if (granted < n) cut_ = true;
    left_ -= granted;
    return granted;
  }
  // A source had more rows than left() allowed it to make.
  void markCut() noexcept { cut_ = true; }
  bool cut() const noexcept { return cut_; }

 private:
  std::size_t cap_, left_;
  bool cut_ = false;
};

// The first `rows` rows of a table (rows 1..n as gathered sources have them), or the table itself
// when it has no more.
vb::Variant firstAptRows(vb::Variant table, std::size_t rows);

// The first table's rows, then the second's, each dropping the rows whose start (column 1) is not a
// date (a date-time, or a text that reads as one). When only one is filled it comes back unchanged;
// when neither is, Empty.
// Both are taken by value: a caller that is done with its tables moves them in and nothing is
// copied.
vb::Variant MergeDataArray(vb::Variant first, vb::Variant second);

// The rows whose subject, location, description or additional data (columns 2, 3, 6, 10) contain
// filter, without regard to case for any letter. Blanks belong to the term. When rows were dropped
// the result is rows 0..kept with column 7 emptied (only row 0 when none is kept); when none was,
// an equal copy.
vb::Variant applyTextFilter(vb::Variant table, const std::string& filter);

// One row per day for every entry that runs past the midnight ending its start day: the first
// piece keeps the start and runs to that midnight, each later day starts at midnight and lasts the
// whole day except the last, whose length is the end's time of day (an end in the first minute of a
// day ends on the day before). Pieces get 1 in column 7. Day pieces are made only for the days a
// later cut to keepFrom..keepTo keeps, when given: those days and the day before, whose piece ends
// at the range's first midnight. Rows that cannot be read
// make the whole split fail: reported, and the result is Empty.
vb::Variant SeperateMultiDayEvents(vb::Variant table, std::optional<vb::Date> keepFrom = std::nullopt,
                                   std::optional<vb::Date> keepTo = std::nullopt);

// Sorts rows leftIndex..rightIndex in place by start, then by subject compared code by code.
// rightIndex 0 sorts the whole table from its first row (row 0 counts as 1). A start that does not
// read as a date-time sorts after every readable one, reported once per call. A value that is no
// table is reported and left alone.
void QuickSort(vb::Variant& table, std::int32_t leftIndex = 0, std::int32_t rightIndex = 0);
// The typed table, all rows, in the same order.
void QuickSort(AptArray& table);

// Keeps, in their order and renumbered from 1, the rows whose end day (the whole date of start +
// duration) is not before lowerLimit and whose start day is not after upperLimit. No such row makes
// the table Empty; when every row stays the table is left as it was. Rows that cannot be read are
// dropped and reported once.
void RemoveOutOfRange_FromAptArray(vb::Variant& table, vb::Date lowerLimit, vb::Date upperLimit);

// The largest number of entries touching one day of rangeStart..rangeEnd (whole days), a
// multi-day entry counting on each day it covers.
std::int32_t maxEntriesPerDay(const vb::Variant& table, vb::Date rangeStart, vb::Date rangeEnd);

// Get_Apts' steps in one pass: the sources merged in the given order, then filtered (a filter of
// blanks only is none), split when asked, sorted and cut to lowerLimit..upperLimit, with the same
// result and reports as MergeDataArray, applyTextFilter, SeperateMultiDayEvents, QuickSort and
// RemoveOutOfRange_FromAptArray one after the other, but without a whole table between the steps.
// Empty when nothing is left.
vb::Variant gatherAptTables(std::vector<vb::Variant> sources, const std::string& filter, bool split, vb::Date lowerLimit,
                            vb::Date upperLimit);

// The variant face of a source for gatherAptTables without filter or split: the rows its cut would
// drop for their dates are left out, so a batch's table is not copied whole for every month. The
// gathered result is the same: no report depends on them, the sort keeps the others' order, and one
// row stays when all would go, so the source still counts as filled.
// When no more than `room` rows are kept they come in the order the gatherer's sort puts them
// (start, subject, then table order), so that the sort moves nothing; more, and they stay in table
// order, for a cut to the room to keep the first of them.
vb::Variant aptSourceForRange(const AptArray& rows, vb::Date lowerLimit, vb::Date upperLimit, std::size_t room = 0);
// The same for a variant table (rows 1..n) that its owner keeps: a copy of the rows the cut keeps
// (rows that cannot be read included), one row when none is, Empty for no table.
vb::Variant aptSourceForRange(const vb::Variant& table, vb::Date lowerLimit, vb::Date upperLimit);

}  // namespace dayloom
