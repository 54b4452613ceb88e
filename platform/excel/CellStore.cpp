#include "platform/excel/CellStore.h"

#include <algorithm>
#include <bit>
#include <iterator>
#include <vector>

namespace excel {

CellStore::Row* CellStore::findRow(int row) const {
  if (hint_.cells && hint_.row == row) return hint_.cells;
  auto r = rows_.find(row);
  if (r == rows_.end()) return nullptr;
  hint_.row = row;
  hint_.cells = const_cast<Row*>(&r->second);
  return hint_.cells;
}

const Cell* CellStore::find(const CellAddress& a) const {
  Row* r = findRow(a.row);
  if (!r) return nullptr;
  return r->find(a.column, hint_.column);
}

Cell* CellStore::find(const CellAddress& a) {
  return const_cast<Cell*>(static_cast<const CellStore*>(this)->find(a));
}

Cell& CellStore::at(const CellAddress& a) {
  bool created = false;
  return at(a, created);
}

CellStore::Row& CellStore::rowAt(int row) {
  Row* r = findRow(row);
  if (!r) {
    r = &rows_.try_emplace(row).first->second;
    hint_.row = row;
    hint_.cells = r;
  }
  return *r;
}

Cell& CellStore::at(const CellAddress& a, bool& created) {
  Cell& cell = rowAt(a.row).get(a.column, created, hint_.column);
  if (cell.formula) cell.formula->at = a;
  return cell;
}

Cell& CellStore::at(const CellAddress& a, std::size_t room) {
  Row& row = rowAt(a.row);
  // Rounded up as the row's own growth would be, so that a cell added later finds room too.
  row.reserve(std::bit_ceil(row.size() + room));
  bool created = false;
  Cell& cell = row.get(a.column, created, hint_.column);
  if (cell.formula) cell.formula->at = a;
  return cell;
}

void CellStore::erase(const CellAddress& a) {
  Row* r = findRow(a.row);
  if (!r) return;
  r->erase(a.column);
  if (r->empty()) {
    forgetRow();
    rows_.erase(a.row);
  }
}

void CellStore::compact(const CellAddress& a) {
  if (const Cell* c = find(a); c && c->isBlank()) erase(a);
}

void CellStore::clear(const RangeRef& range) {
  // A row's cells in the range go in one cut, and a row left empty goes with them.
  forgetRow();
  for (auto r = rows_.lower_bound(range.first.row); r != rows_.end() && r->first <= range.last.row;) {
    r->second.erase(range.first.column, range.last.column);
    r = r->second.empty() ? rows_.erase(r) : std::next(r);
  }
}


namespace {

// Moves the entries whose keys are >= from by delta (keys below from + delta, for a deletion,
// must already be gone); entries pushed beyond limit are dropped.
template <typename Map>
void shiftKeys(Map& map, int from, int delta, int limit) {
  std::vector<int> keys;
  for (auto it = map.lower_bound(from); it != map.end(); ++it) keys.push_back(it->first);
  if (delta > 0) std::reverse(keys.begin(), keys.end());
  for (int key : keys) {
    auto node = map.extract(key);
    if (key + delta > limit) continue;
    node.key() = key + delta;
    map.insert(std::move(node));
  }
}

void eraseKeys(auto& map, int first, int last) {
  map.erase(map.lower_bound(first), map.upper_bound(last));
}

}  // namespace

void CellStore::apply(const GridChange& change) {
  const bool rows = change.axis == GridChange::Axis::Rows;
  const bool insert = change.kind == GridChange::Kind::Insert;
  const int limit = rows ? kMaxRows : kMaxColumns;
  const int bandLimit = rows ? kMaxColumns : kMaxRows;
  const int bandFirst = change.bandFirst;
  const int bandLast = change.bandLast == 0 ? bandLimit : change.bandLast;
  const bool wholeBand = bandFirst <= 1 && bandLast >= bandLimit;
  const int lastGone = change.first + change.count - 1;
  forgetRow();

  if (rows && wholeBand) {
    if (insert) {
      shiftKeys(rows_, change.first, change.count, limit);
    } else {
      eraseKeys(rows_, change.first, lastGone);
      shiftKeys(rows_, lastGone + 1, -change.count, limit);
    }
  } else if (rows) {
    // Only the band's columns move: carry cells from row to row.
    std::vector<int> rowKeys;
    for (auto it = rows_.lower_bound(change.first); it != rows_.end(); ++it) rowKeys.push_back(it->first);
    if (!insert) {
      for (int r : rowKeys) {
        if (r > lastGone) break;
        rows_[r].erase(bandFirst, bandLast);
      }
    }
    if (insert) std::reverse(rowKeys.begin(), rowKeys.end());
    for (int r : rowKeys) {
      if (!insert && r <= lastGone) continue;
      Row& from = rows_[r];
      const int target = insert ? r + change.count : r - change.count;
      auto first = from.lower_bound(bandFirst), last = from.lower_bound(bandLast + 1);
      if (first == last) continue;
      if (target <= limit) {
        // A column the target row still holds keeps its own cell.
        Row& to = rows_[target];
        for (auto it = first; it != last; ++it) {
          bool added = false;
          Cell& cell = to.get(it->first, added);
          if (added) cell = std::move(it->second);
        }
      }
      from.erase(bandFirst, bandLast);
    }
    std::erase_if(rows_, [](const auto& entry) { return entry.second.empty(); });
  } else {
    for (auto r = rows_.lower_bound(bandFirst); r != rows_.end() && r->first <= bandLast; ++r) {
      if (insert) {
        r->second.shift(change.first, change.count, limit);
      } else {
        r->second.erase(change.first, lastGone);
        r->second.shift(lastGone + 1, -change.count, limit);
      }
    }
    std::erase_if(rows_, [](const auto& entry) { return entry.second.empty(); });
  }
  // Formula cells learn where they are now.
  for (auto& [row, cells] : rows_)
    for (auto& [col, cell] : cells)
      if (cell.formula) cell.formula->at = {row, col};
}

namespace {

// Grows area by the columns from to to of row, rows coming in order.
void widen(std::optional<RangeRef>& area, int row, int from, int to) {
  if (!area) {
    area = RangeRef{{row, from}, {row, to}};
    return;
  }
  area->last.row = row;
  area->first.column = std::min(area->first.column, from);
  area->last.column = std::max(area->last.column, to);
}

}  // namespace

std::optional<RangeRef> CellStore::usedArea() const {
  std::optional<RangeRef> area;
  auto filled = [](const Row::Entry& e) { return !e.second.isBlank(); };
  for (const auto& [row, cells] : rows_) {
    // Only the first and last cells that hold something count: the row is searched from both ends.
    auto first = std::find_if(cells.begin(), cells.end(), filled);
    if (first == cells.end()) continue;
    auto last = std::find_if(std::make_reverse_iterator(cells.end()), std::make_reverse_iterator(first), filled);
    widen(area, row, first->first, last == std::make_reverse_iterator(first) ? first->first : last->first);
  }
  return area;
}

std::optional<RangeRef> CellStore::storedArea() const {
  std::optional<RangeRef> area;
  for (const auto& [row, cells] : rows_)
    if (!cells.empty()) widen(area, row, cells.firstColumn(), cells.lastColumn());
  return area;
}

std::size_t CellStore::size() const {
  std::size_t n = 0;
  for (const auto& [row, cells] : rows_) n += cells.size();
  return n;
}

}  // namespace excel
