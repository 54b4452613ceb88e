#include "platform/excel/MergeIndex.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <random>
#include <tuple>
#include <vector>

namespace {

using excel::CellAddress;
using excel::RangeRef;
using excel::detail::MergeIndex;

std::vector<RangeRef> sorted(std::vector<RangeRef> v) {
  std::sort(v.begin(), v.end(), [](const RangeRef& a, const RangeRef& b) {
    return std::tie(a.first.row, a.first.column, a.last.row, a.last.column) <
           std::tie(b.first.row, b.first.column, b.last.row, b.last.column);
  });
  return v;
}

// Random merges of every shape (single rows, blocks crossing the index's row blocks, whole columns)
// added and removed, each lookup compared with a walk over a plain list.
TEST(MergeIndex, AnswersAsAWalkOverEveryMergeDoes) {
  std::mt19937 random(7);
  auto pick = [&](int lo, int hi) { return std::uniform_int_distribution<int>(lo, hi)(random); };
  auto randomArea = [&] {
    const int row = pick(1, 3000), column = pick(1, 30);
    switch (pick(0, 3)) {
      case 0: return RangeRef::of({row, column}, {row, column + pick(0, 3)});
      case 1: return RangeRef::of({row, column}, {row + pick(1, 100), column + pick(0, 2)});
      case 2: return RangeRef::of({1, column}, {excel::kMaxRows, column});
      default: return RangeRef::of({row, column}, {row + pick(2000, 5000), column});
    }
  };
  MergeIndex index;
  std::vector<RangeRef> plain;
  for (int step = 0; step < 3000; ++step) {
    const RangeRef area = randomArea();
    switch (pick(0, 2)) {
      case 0:  // merges never overlap: the new one replaces those it meets
        index.removeIntersecting(area);
        std::erase_if(plain, [&](const RangeRef& m) { return m.intersects(area); });
        index.add(area);
        plain.push_back(area);
        break;
      case 1: {
        const auto wide = [](const RangeRef& m) { return m.columnCount() > 1; };
        EXPECT_EQ(index.removeIntersecting(area, wide),
                  static_cast<std::size_t>(std::count_if(plain.begin(), plain.end(), [&](const RangeRef& m) { return m.intersects(area) && wide(m); })));
        std::erase_if(plain, [&](const RangeRef& m) { return m.intersects(area) && wide(m); });
        break;
      }
      default: {
        std::vector<RangeRef> meets, within;
        for (const auto& m : plain) {
          if (m.intersects(area)) meets.push_back(m);
          if (area.contains(m.first) && area.contains(m.last)) within.push_back(m);
        }
        ASSERT_EQ(sorted(index.intersecting(area)), sorted(meets));
        ASSERT_EQ(sorted(index.inside(area)), sorted(within));
        const CellAddress at = area.first;
        const auto holder = std::find_if(plain.begin(), plain.end(), [&](const RangeRef& m) { return m.contains(at); });
        const RangeRef* found = index.containing(at);
        ASSERT_EQ(found != nullptr, holder != plain.end());
        if (found) {
          EXPECT_EQ(*found, *holder);
        }
      }
    }
    ASSERT_EQ(sorted(index.all()), sorted(plain));
  }
  index.removeIf([](const RangeRef& m) { return m.first.row > 1500; });
  std::erase_if(plain, [](const RangeRef& m) { return m.first.row > 1500; });
  EXPECT_EQ(sorted(index.all()), sorted(plain));
  for (const auto& m : plain) EXPECT_EQ(*index.containing(m.last), m);
}

}  // namespace
