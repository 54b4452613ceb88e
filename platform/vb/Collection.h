#pragma once
// VB's Collection: items in insertion order, each optionally reachable by a text key. Keys ignore
// letter case (Unicode simple case folding, so "É" finds "é"). Index 1 is the first item.
#include <cstddef>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

#include "platform/vb/Variant.h"

namespace vb {

class Collection {
 public:
  using const_iterator = std::vector<Variant>::const_iterator;

  // Adds at the end, or before/after the item named by a 1-based index or a key (at most one of the
  // two). An empty key means no key. A key already present raises 457; both positions given raise 5;
  // a position that names no item raises like Item does. Nothing changes when Add raises.
  void Add(Variant item, std::string_view key = {}, const Variant& before = Variant::missing(),
           const Variant& after = Variant::missing());

  // By 1-based index (any number, rounded half-even) or by key (a String). An index outside 1..Count
  // raises Subscript out of range (9), a key that is not there Invalid procedure call (5), as in VB.
  const Variant& Item(const Variant& indexOrKey) const;
  const Variant& operator()(const Variant& indexOrKey) const { return Item(indexOrKey); }

  void Remove(const Variant& indexOrKey);  // raises as Item does
  long Count() const noexcept { return static_cast<long>(items_.size()); }

  // Whether an item has this key (VB has no such member; callers would otherwise trap error 5).
  bool Exists(std::string_view key) const;

  // For Each, in order.
  const_iterator begin() const noexcept { return items_.begin(); }
  const_iterator end() const noexcept { return items_.end(); }

 private:
  std::size_t positionOf(const Variant& indexOrKey) const;  // 0-based; raises 9 or 5
  void reindexFrom(std::size_t from);  // byKey_ after items moved

  std::vector<Variant> items_;
  std::vector<std::string> keys_;                        // folded key per item, empty for none
  std::unordered_map<std::string, std::size_t> byKey_;   // folded key -> 0-based position
};

}  // namespace vb
