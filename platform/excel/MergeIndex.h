#pragma once
// The merged areas of a sheet, found by row: a sheet of a busy calendar holds thousands, and each
// lookup (the merge of a cell, those inside or over an area) costs what lies in the rows it asks for.
#include <cstdint>
#include <functional>
#include <unordered_map>
#include <vector>

#include "platform/excel/Address.h"

namespace excel::detail {

class MergeIndex {
 public:
  MergeIndex() = default;
  explicit MergeIndex(std::vector<RangeRef> merges) { assign(std::move(merges)); }

  // Every merge; the order is not significant.
  const std::vector<RangeRef>& all() const { return items_; }
  auto begin() const { return items_.begin(); }
  auto end() const { return items_.end(); }
  std::size_t size() const { return items_.size(); }
  bool empty() const { return items_.empty(); }

  void assign(std::vector<RangeRef> merges);
  void add(const RangeRef& merge);
  // The merge holding the cell; nullptr for none. Valid until the next change.
  const RangeRef* containing(const CellAddress& at) const;
  // The merges that meet the area, and those wholly inside it.
  std::vector<RangeRef> intersecting(const RangeRef& area) const;
  std::vector<RangeRef> inside(const RangeRef& area) const;
  // Removes the merges that meet the area and, when given, satisfy also; their number.
  std::size_t removeIntersecting(const RangeRef& area, const std::function<bool(const RangeRef&)>& also = {});
  // Removes every merge the test picks (a walk over all, for changes that move every merge).
  std::size_t removeIf(const std::function<bool(const RangeRef&)>& picks);

 private:
  // Each merge is listed under every row it covers; one over more rows than this is kept in tall_
  // and looked at by every lookup.
  static constexpr int kMaxRows = 256;

  static bool isTall(const RangeRef& m) { return m.rowCount() > kMaxRows; }
  void enter(std::uint32_t id);
  void leave(std::uint32_t id);
  void removeAt(std::uint32_t id);
  std::vector<std::uint32_t> candidates(const RangeRef& area) const;  // sorted, unique
  void rebuild();

  std::vector<RangeRef> items_;
  std::unordered_map<int, std::vector<std::uint32_t>> byRow_;
  std::vector<std::uint32_t> tall_;
};

}  // namespace excel::detail
