#pragma once
// A ring of indexes over one fixed pool of the calendar's canvas (day cells, month lines, month
// labels): rows are appended after the last used entry or prepended before the first, and once the
// pool is full the oldest entries at the other end are handed out again.
#include <cstdint>

namespace dayloom {

class IndexMgr {
 public:
  // Cell in the first column of the first visible row (day-cell ring only).
  std::int32_t indexOfFirstTopLeftVisible = 0;
  // firstUsed just before a batch of rows was added above.
  std::int32_t markSundayAbove = 0;

  void init(std::int32_t totalCount);
  void Reset();
  std::int32_t TotalQty() const { return maxIndex_ + 1; }
  std::int32_t firstUsed() const { return firstUsed_; }
  std::int32_t lastUsed() const { return lastUsed_; }
  // One wrap only: exact for quantities from 0 to TotalQty.
  std::int32_t AddForward(std::int32_t startIndex, std::int32_t forwardQty) const;
  std::int32_t AddBackward(std::int32_t startIndex, std::int32_t backQty) const;
  std::int32_t nextFreePos();
  std::int32_t nextFreeNeg();
  // scrollAmount counts weeks; zero and negative move backwards.
  void advanceIndexOfFirstTopLeftVisible(std::int32_t scrollAmount);
  // lastUsed just before a batch of rows was added below.
  std::int32_t markSaturdayBelow() const { return markSaturdayBelow_; }
  void setMarkSaturdayBelow(std::int32_t aValue) { markSaturdayBelow_ = aValue; }

 private:
  std::int32_t maxIndex_ = -1;
  std::int32_t lastUsed_ = -1;
  std::int32_t firstUsed_ = 0;
  std::int32_t usedCount_ = 0;
  std::int32_t markSaturdayBelow_ = 0;
};

}  // namespace dayloom
