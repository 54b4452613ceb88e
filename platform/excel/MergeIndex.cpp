#include "platform/excel/MergeIndex.h"

#include <algorithm>

namespace excel::detail {

namespace {

void drop(std::vector<std::uint32_t>& list, std::uint32_t id) {
  if (auto it = std::find(list.begin(), list.end(), id); it != list.end()) {
    *it = list.back();
    list.pop_back();
  }
}

}  // namespace

void MergeIndex::assign(std::vector<RangeRef> merges) {
  items_ = std::move(merges);
  rebuild();
}

void MergeIndex::rebuild() {
  byRow_.clear();
  tall_.clear();
  for (std::uint32_t id = 0; id < items_.size(); ++id) enter(id);
}

void MergeIndex::enter(std::uint32_t id) {
  const RangeRef& m = items_[id];
  if (isTall(m)) {
    tall_.push_back(id);
    return;
  }
  for (int r = m.first.row; r <= m.last.row; ++r) byRow_[r].push_back(id);
}

void MergeIndex::leave(std::uint32_t id) {
  const RangeRef& m = items_[id];
  if (isTall(m)) {
    drop(tall_, id);
    return;
  }
  for (int r = m.first.row; r <= m.last.row; ++r) {
    auto it = byRow_.find(r);
    if (it == byRow_.end()) continue;
    drop(it->second, id);
    if (it->second.empty()) byRow_.erase(it);
  }
}

// The last merge takes the place of the one removed, so the list stays dense.
void MergeIndex::removeAt(std::uint32_t id) {
  const auto last = static_cast<std::uint32_t>(items_.size() - 1);
  leave(id);
  if (id != last) {
    leave(last);
    items_[id] = items_[last];
    items_.pop_back();
    enter(id);
  } else {
    items_.pop_back();
  }
}

void MergeIndex::add(const RangeRef& merge) {
  items_.push_back(merge);
  enter(static_cast<std::uint32_t>(items_.size() - 1));
}

std::vector<std::uint32_t> MergeIndex::candidates(const RangeRef& area) const {
  std::vector<std::uint32_t> ids = tall_;
  const int first = area.first.row, last = area.last.row;
  if (static_cast<std::size_t>(last - first + 1) > byRow_.size()) {
    for (const auto& [row, list] : byRow_)
      if (row >= first && row <= last) ids.insert(ids.end(), list.begin(), list.end());
  } else {
    for (int r = first; r <= last; ++r)
      if (auto it = byRow_.find(r); it != byRow_.end()) ids.insert(ids.end(), it->second.begin(), it->second.end());
  }
  std::sort(ids.begin(), ids.end());
  ids.erase(std::unique(ids.begin(), ids.end()), ids.end());
  return ids;
}

const RangeRef* MergeIndex::containing(const CellAddress& at) const {
  for (std::uint32_t id : tall_)
    if (items_[id].contains(at)) return &items_[id];
  // Every merge listed under the row covers it: only the columns are compared.
  if (auto it = byRow_.find(at.row); it != byRow_.end())
    for (std::uint32_t id : it->second)
      if (const RangeRef& m = items_[id]; at.column >= m.first.column && at.column <= m.last.column) return &m;
  return nullptr;
}

std::vector<RangeRef> MergeIndex::intersecting(const RangeRef& area) const {
  std::vector<RangeRef> out;
  for (std::uint32_t id : candidates(area))
    if (items_[id].intersects(area)) out.push_back(items_[id]);
  return out;
}

std::vector<RangeRef> MergeIndex::inside(const RangeRef& area) const {
  std::vector<RangeRef> out;
  for (std::uint32_t id : candidates(area))
    if (area.contains(items_[id].first) && area.contains(items_[id].last)) out.push_back(items_[id]);
  return out;
}

std::size_t MergeIndex::removeIntersecting(const RangeRef& area, const std::function<bool(const RangeRef&)>& also) {
  std::vector<std::uint32_t> ids = candidates(area);
  std::erase_if(ids, [&](std::uint32_t id) { return !items_[id].intersects(area) || (also && !also(items_[id])); });
  // Highest first: a removal moves only the last merge, which is then no longer among those pending.
  for (auto it = ids.rbegin(); it != ids.rend(); ++it) removeAt(*it);
  return ids.size();
}

std::size_t MergeIndex::removeIf(const std::function<bool(const RangeRef&)>& picks) {
  const std::size_t before = items_.size();
  std::erase_if(items_, picks);
  if (items_.size() != before) rebuild();
  return before - items_.size();
}

}  // namespace excel::detail
