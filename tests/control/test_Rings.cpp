// The index rings over the pools and the count of laid-out weeks.
#include <gtest/gtest.h>

#include "control/IndexMgr.h"
#include "control/TrackDoneWeeks.h"

namespace dayloom {
namespace {

// Exercises the index ring and the count of laid-out weeks on bare objects, with no form or
// control behind them. The helper returns a ring of the given size from which nothing has been
// drawn, and the tests step around it, draw indices from either end and reset it. The week counter
// is tested separately: its public counts are set by hand and the scroll methods then shift rows
// between above and below.
IndexMgr ring(int count) {
  IndexMgr r;
  r.init(count);
  return r;
}

TEST(IndexMgr, StepsWrapOnceAroundTheRing) {
  const IndexMgr r = ring(392);
  struct Case {
    int start, qty, forward, backward;
  };
  // Steps wrap at 392: 388 + 14 = 402 gives 10, 0 - 7 gives 385, and a full turn of 392 from 5
  // ends on 5 both ways.
  const Case cases[] = {{391, 1, 0, 390}, {388, 14, 10, 374}, {0, 7, 7, 385}, {3, 3, 6, 0}, {5, 392, 5, 5}, {0, 0, 0, 0}};
  for (const auto& c : cases) {
    EXPECT_EQ(r.AddForward(c.start, c.qty), c.forward) << c.start << "+" << c.qty;
    EXPECT_EQ(r.AddBackward(c.start, c.qty), c.backward) << c.start << "-" << c.qty;
  }
  EXPECT_EQ(ring(41).TotalQty(), 41);
}

TEST(IndexMgr, HandsOutFromBothEndsAndReusesTheOldestWhenFull) {
  IndexMgr r = ring(14);
  EXPECT_EQ(r.lastUsed(), -1);
  for (int i = 0; i < 14; ++i) EXPECT_EQ(r.nextFreePos(), i);
  EXPECT_EQ(r.firstUsed(), 0);
  EXPECT_EQ(r.nextFreePos(), 0);  // full: the oldest at the front is handed out again
  EXPECT_EQ(r.firstUsed(), 1);

  IndexMgr front = ring(392);
  EXPECT_EQ(front.nextFreeNeg(), 391);
  EXPECT_EQ(front.nextFreeNeg(), 390);
  // Drawing from the front leaves the back untouched, so lastUsed still reports the -1 of an
  // unused ring.
  EXPECT_EQ(front.lastUsed(), -1);

  // Full ring taken from the front: the last index gives way.
  IndexMgr full = ring(7);
  for (int i = 0; i < 7; ++i) full.nextFreePos();
  EXPECT_EQ(full.nextFreeNeg(), 6);
  EXPECT_EQ(full.lastUsed(), 5);
}

TEST(IndexMgr, ResetKeepsTheTopLeftIndexAndAdvanceMovesByWeeks) {
  IndexMgr r = ring(392);
  r.indexOfFirstTopLeftVisible = 7;
  // Two weeks back is 14 indices: 7 - 14 = -7, which wraps to 385; two weeks forward is 399, which
  // wraps to 7 again.
  r.advanceIndexOfFirstTopLeftVisible(-2);
  EXPECT_EQ(r.indexOfFirstTopLeftVisible, 385);
  r.advanceIndexOfFirstTopLeftVisible(0);
  EXPECT_EQ(r.indexOfFirstTopLeftVisible, 385);
  r.advanceIndexOfFirstTopLeftVisible(2);
  EXPECT_EQ(r.indexOfFirstTopLeftVisible, 7);
  for (int i = 0; i < 20; ++i) r.nextFreePos();
  // Both marks get non-zero values so that the zeros after Reset prove they were cleared.
  r.setMarkSaturdayBelow(13);
  r.markSundayAbove = 4;
  r.Reset();
  EXPECT_EQ(r.indexOfFirstTopLeftVisible, 7);
  EXPECT_EQ(r.lastUsed(), -1);
  EXPECT_EQ(r.firstUsed(), 0);
  EXPECT_EQ(r.markSaturdayBelow(), 0);
  EXPECT_EQ(r.markSundayAbove, 0);
  EXPECT_EQ(r.nextFreePos(), 0);
  EXPECT_EQ(r.TotalQty(), 392);
}

TEST(TrackDoneWeeks, RowsAddedBelowTakeTheOldestRowsAbove) {
  TrackDoneWeeks t;
  t.setShowWeeks(13);
  // 13 shown + 41 above = 54 rows, the most the counter keeps, so one row added below must cost
  // one above.
  t.weeksPositionedAbove = 41;
  t.scrollDownGoingUpAdded(1);
  EXPECT_EQ(t.weeksPositionedBelow, 1);
  EXPECT_EQ(t.weeksPositionedAbove, 40);
  // The "Only" call lays out nothing new: one row passes from below to above and the total stays
  // the same.
  t.scrollDownGoingUpOnly(1);
  EXPECT_EQ(t.weeksPositionedAbove, 41);
  EXPECT_EQ(t.weeksPositionedBelow, 0);

  // The mirror case, and a batch that still fits takes nothing.
  TrackDoneWeeks m;
  m.setShowWeeks(13);
  m.weeksPositionedBelow = 30;
  m.scrollUpGoingDownAdded(5);
  EXPECT_EQ(m.weeksPositionedAbove, 5);
  EXPECT_EQ(m.weeksPositionedBelow, 30);
  m.scrollUpGoingDownAdded(10);
  // 5 + 10 = 15 rows above and 13 shown leave 26 of the 54 for below. The earlier batch made 13 +
  // 30 + 5 = 48 and still fitted.
  EXPECT_EQ(m.weeksPositionedBelow, 54 - 13 - 15);
  m.scrollUpGoingDownOnly(3);
  EXPECT_EQ(m.weeksPositionedAbove, 12);
  EXPECT_EQ(m.weeksPositionedBelow, 29);
}

}  // namespace
}  // namespace dayloom
