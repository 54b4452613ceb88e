#include "platform/excel/CellStore.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <map>
#include <optional>
#include <random>
#include <utility>
#include <vector>

namespace excel {
namespace {

using Model = std::map<std::pair<int, int>, double>;  // (row, column) -> value, row-major order
constexpr double kBlank = -1;  // a stored cell without a value

// What the store holds, in the order it walks it.
Model contents(CellStore& store) {
  Model out;
  std::pair<int, int> previous{0, 0};
  store.forEachCell([&](const CellAddress& at, Cell& c) {
    const std::pair<int, int> key{at.row, at.column};
    EXPECT_LT(previous, key) << "cells out of order";
    previous = key;
    out[key] = c.value.isEmpty() ? kBlank : c.value.number();
  });
  return out;
}

// Cells moved as the change says, worked out cell by cell.
Model moved(const Model& m, const GridChange& g) {
  const bool rows = g.axis == GridChange::Axis::Rows;
  const int bandLast = g.bandLast == 0 ? (rows ? kMaxColumns : kMaxRows) : g.bandLast;
  const int limit = rows ? kMaxRows : kMaxColumns;
  Model out;
  for (auto [key, value] : m) {
    auto [r, c] = key;
    int& along = rows ? r : c;
    const int across = rows ? c : r;
    if (across >= g.bandFirst && across <= bandLast) {
      if (g.kind == GridChange::Kind::Insert) {
        if (along >= g.first) along += g.count;
      } else if (along >= g.first + g.count) {
        along -= g.count;
      } else if (along >= g.first) {
        continue;
      }
    }
    if (along <= limit) out[{r, c}] = value;
  }
  return out;
}

void check(CellStore& store, const Model& model) {
  ASSERT_EQ(contents(store), model);
  EXPECT_EQ(store.size(), model.size());
  for (const auto& [key, value] : model) {
    const Cell* c = store.find({key.first, key.second});
    ASSERT_NE(c, nullptr) << key.first << "," << key.second;
    EXPECT_EQ(c->value.isEmpty() ? kBlank : c->value.number(), value);
    EXPECT_EQ(store.find({key.first, key.second + 1}) != nullptr, model.contains({key.first, key.second + 1}));
    EXPECT_EQ(store.find({key.first + 1, key.second}) != nullptr, model.contains({key.first + 1, key.second}));
  }
  auto around = [&](bool blanksToo) {
    std::optional<RangeRef> area;
    for (const auto& [key, value] : model) {
      if (value == kBlank && !blanksToo) continue;
      const auto [r, c] = key;
      if (!area) area = RangeRef{{r, c}, {r, c}};
      area->first.row = std::min(area->first.row, r);
      area->last.row = std::max(area->last.row, r);
      area->first.column = std::min(area->first.column, c);
      area->last.column = std::max(area->last.column, c);
    }
    return area;
  };
  EXPECT_EQ(store.usedArea(), around(false));
  EXPECT_EQ(store.storedArea(), around(true));
}

// Random writes, clears and row and column shifts on a small grid, so that rows fill, empty and
// meet; after each step the store holds what a plain map of addresses does. The grid sits at the
// sheet's top left corner, then at its far edges, where shifted cells fall off.
class CellStoreOnGrid : public testing::TestWithParam<CellAddress> {};

TEST_P(CellStoreOnGrid, KeepsCellsInOrderThroughWritesDeletesAndShifts) {
  const CellAddress base = GetParam();  // the grid's cell 1,1
  std::mt19937 random(7);
  auto pick = [&](int lo, int hi) { return std::uniform_int_distribution<int>(lo, hi)(random); };
  CellStore store;
  Model model;
  double next = 1;
  for (int step = 0; step < 1500; ++step) {
    const int op = pick(0, 9);
    auto row = [&] { return base.row - 1 + pick(1, 12); };
    auto column = [&] { return base.column - 1 + pick(1, 12); };
    const CellAddress at{row(), column()};
    if (op <= 3) {
      // A quarter of the writes leave a blank cell stored, which the used area passes over.
      // Some go through the form that first makes room in the row.
      bool created = false;
      const double value = pick(0, 3) ? next++ : kBlank;
      if (op == 3) {
        store.at(at, static_cast<std::size_t>(pick(0, 3))).value = value == kBlank ? CellValue() : CellValue(value);
      } else {
        store.at(at, created).value = value == kBlank ? CellValue() : CellValue(value);
        EXPECT_EQ(created, !model.contains({at.row, at.column}));
      }
      model[{at.row, at.column}] = value;
    } else if (op == 4) {
      store.erase(at);
      model.erase({at.row, at.column});
    } else if (op == 5) {
      const RangeRef r = RangeRef::of(at, {row(), column()});
      store.clear(r);
      std::erase_if(model, [&](const auto& e) {
        return e.first.first >= r.first.row && e.first.first <= r.last.row && e.first.second >= r.first.column &&
               e.first.second <= r.last.column;
      });
    } else {
      GridChange g;
      g.axis = op % 2 ? GridChange::Axis::Rows : GridChange::Axis::Columns;
      g.kind = pick(0, 1) ? GridChange::Kind::Insert : GridChange::Kind::Delete;
      const bool rows = g.axis == GridChange::Axis::Rows;
      g.first = rows ? row() : column();
      g.count = pick(1, 3);
      if (pick(0, 1)) {
        g.bandFirst = rows ? column() : row();
        g.bandLast = std::min(g.bandFirst + pick(0, 4), rows ? kMaxColumns : kMaxRows);
      }
      store.apply(g);
      model = moved(model, g);
    }
    check(store, model);
    if (HasFatalFailure()) FAIL() << "after step " << step;
  }
}

INSTANTIATE_TEST_SUITE_P(Corners, CellStoreOnGrid,
                         testing::Values(CellAddress{1, 1}, CellAddress{kMaxRows - 11, kMaxColumns - 11}));

TEST(CellStore, CellsInARowComeOutInColumnOrderWhateverTheOrderWritten) {
  CellStore store;
  for (int column : {9, 2, 14, 5, 1, 16384, 7}) store.at({3, column}).value = CellValue(double(column));
  std::vector<std::pair<int, int>> seen;
  store.forEach(RangeRef{{3, 2}, {4, 9}}, [&](const CellAddress& a, const Cell&) { seen.emplace_back(a.row, a.column); });
  EXPECT_EQ(seen, (std::vector<std::pair<int, int>>{{3, 2}, {3, 5}, {3, 7}, {3, 9}}));

  // Appending meant for the row's end still lands in place when the column is not the last.
  CellRow row;
  for (int column : {2, 6, 4, 6}) row.append(column).value = CellValue(double(column));
  std::vector<int> columns;
  for (const auto& [column, cell] : row) columns.push_back(column);
  EXPECT_EQ(columns, (std::vector<int>{2, 4, 6}));
}

TEST(CellStore, CopyHoldsTheSameCellsAndReplacesWhatWasThere) {
  CellStore source;
  for (auto [r, c] : std::vector<std::pair<int, int>>{{1, 3}, {1, 1}, {4, 2}, {9, 16384}, {kMaxRows, 1}})
    source.at({r, c}).value = CellValue(double(r * 100 + c));
  source.at({4, 5});  // stored without a value
  CellStore copy;
  copy.at({2, 2}).value = CellValue(7.0);
  ASSERT_NE(copy.find({2, 2}), nullptr);  // the copy's row hint points at a row about to go
  std::vector<std::pair<int, int>> visited;
  copy.copyFrom(source, [&](const CellAddress& at, const Cell& from, Cell& to) {
    visited.emplace_back(at.row, at.column);
    to.value = from.value;
  });
  EXPECT_EQ(contents(copy), contents(source));
  EXPECT_EQ(copy.find({2, 2}), nullptr);
  EXPECT_TRUE(std::is_sorted(visited.begin(), visited.end()));
  EXPECT_EQ(visited.size(), source.size());
  // The two are independent afterwards.
  copy.at({4, 2}).value = CellValue(1.0);
  EXPECT_EQ(source.find({4, 2})->value.number(), 402.0);
  EXPECT_EQ(copy.find({9, 16384})->value.number(), 17284.0);
}

// The store remembers the last row it found: that row may then go away, be made again or move.
TEST(CellStore, FindsCellsAfterTheirRowIsDroppedRemadeOrShifted) {
  CellStore store;
  store.at({5, 1}).value = CellValue(1.0);
  ASSERT_NE(store.find({5, 1}), nullptr);
  store.erase({5, 1});
  EXPECT_EQ(store.find({5, 1}), nullptr);
  store.at({5, 2}).value = CellValue(2.0);
  EXPECT_EQ(store.find({5, 2})->value.number(), 2.0);

  ASSERT_NE(store.find({5, 2}), nullptr);
  store.apply(GridChange::insertRows("", 1, 2));
  EXPECT_EQ(store.find({5, 2}), nullptr);
  EXPECT_EQ(store.find({7, 2})->value.number(), 2.0);
  store.at({5, 2}).value = CellValue(3.0);
  EXPECT_EQ(store.find({7, 2})->value.number(), 2.0);
  EXPECT_EQ(store.find({5, 2})->value.number(), 3.0);

  CellStore moved = std::move(store);
  EXPECT_EQ(moved.find({7, 2})->value.number(), 2.0);
  store = CellStore();
  EXPECT_EQ(store.find({7, 2}), nullptr);
  store.at({7, 2}).value = CellValue(4.0);
  EXPECT_EQ(moved.find({7, 2})->value.number(), 2.0);
  EXPECT_EQ(store.find({7, 2})->value.number(), 4.0);
}

}  // namespace
}  // namespace excel
