/*
 * Hands out positions on a ring of fixed size. nextFreePos extends the end and nextFreeNeg the
 * start; once all positions are in use, each also moves the opposite end along by one. init sets
 * the size and leaves the used count alone, while Reset clears the count and keeps the size.
 */
#include "control/IndexMgr.h"

#include <cstdlib>

namespace dayloom {

void IndexMgr::init(std::int32_t totalCount) {
  maxIndex_ = totalCount - 1;
  lastUsed_ = -1;
}

void IndexMgr::Reset() {
  lastUsed_ = -1;
  firstUsed_ = 0;
  markSaturdayBelow_ = 0;
  markSundayAbove = 0;
  usedCount_ = 0;
}

std::int32_t IndexMgr::AddForward(std::int32_t startIndex, std::int32_t forwardQty) const {
  const std::int32_t sum = startIndex + forwardQty;
  // In a ring of 10, 8 plus 3 is 11, past the last index 9, and wraps to 1.
  return sum > maxIndex_ ? sum - maxIndex_ - 1 : sum;
}

std::int32_t IndexMgr::AddBackward(std::int32_t startIndex, std::int32_t backQty) const {
  const std::int32_t back = startIndex - backQty;
  return back < 0 ? back + maxIndex_ + 1 : back;
}

std::int32_t IndexMgr::nextFreePos() {
  lastUsed_ = lastUsed_ >= maxIndex_ ? 0 : lastUsed_ + 1;
  if (usedCount_ == maxIndex_ + 1) {
    firstUsed_ = AddForward(firstUsed_, 1);
  } else {
    ++usedCount_;
  }
  return lastUsed_;
}

std::int32_t IndexMgr::nextFreeNeg() {
  firstUsed_ = firstUsed_ <= 0 ? maxIndex_ : firstUsed_ - 1;
  if (usedCount_ == maxIndex_ + 1) {
    lastUsed_ = AddBackward(lastUsed_, 1);
  } else {
    ++usedCount_;
  }
  return firstUsed_;
}

void IndexMgr::advanceIndexOfFirstTopLeftVisible(std::int32_t scrollAmount) {
  if (scrollAmount > 0) {
    indexOfFirstTopLeftVisible = AddForward(indexOfFirstTopLeftVisible, scrollAmount * 7);
  } else {
    // Minus 2 weeks goes back 14 cells; zero moves nothing.
    indexOfFirstTopLeftVisible = AddBackward(indexOfFirstTopLeftVisible, std::abs(scrollAmount) * 7);
  }
}

}  // namespace dayloom
