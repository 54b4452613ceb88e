#pragma once
// Properties of whole columns (widths, formats, hidden) held as runs of neighbours that share a
// value: a width set on every column of a sheet is one entry, not sixteen thousand, and a file
// that sets it thousands of times costs thousands of steps, not a hundred million.
#include <algorithm>
#include <iterator>
#include <map>
#include <utility>

namespace excel {

template <class T>
class Bands {
 public:
  struct Run {
    int last;
    T value;
  };
  using Runs = std::map<int, Run>;  // by first index; runs never overlap and equal neighbours join

  bool empty() const { return runs_.empty(); }
  std::size_t runCount() const { return runs_.size(); }
  typename Runs::const_iterator begin() const { return runs_.begin(); }
  typename Runs::const_iterator end() const { return runs_.end(); }

  const T* find(int index) const {
    auto it = runs_.upper_bound(index);
    if (it == runs_.begin()) return nullptr;
    --it;
    return index <= it->second.last ? &it->second.value : nullptr;
  }
  bool contains(int index) const { return find(index) != nullptr; }

  void set(int first, int last, T value) {
    if (first > last) return;
    erase(first, last);
    auto it = runs_.emplace(first, Run{last, std::move(value)}).first;
    joinAt(last + 1);
    joinAt(it->first);
  }

  void erase(int first, int last) {
    if (first > last) return;
    splitAt(first);
    splitAt(last + 1);
    runs_.erase(runs_.lower_bound(first), runs_.upper_bound(last));
  }

  // The runs that meet first..last, cut to it: visit(first, last, value).
  template <class Visit>
  void forEachRun(int first, int last, Visit&& visit) const {
    auto it = runs_.upper_bound(first);
    if (it != runs_.begin() && std::prev(it)->second.last >= first) --it;
    for (; it != runs_.end() && it->first <= last; ++it)
      visit(std::max(first, it->first), std::min(last, it->second.last), it->second.value);
  }

  // count empty indices open at `at`; what they push past limit is lost.
  void insert(int at, int count, int limit) {
    splitAt(at);
    Runs moved;
    for (auto it = runs_.lower_bound(at); it != runs_.end();) {
      auto node = runs_.extract(it++);
      const int first = node.key() + count;
      if (first > limit) continue;
      node.mapped().last = std::min(limit, node.mapped().last + count);
      node.key() = first;
      moved.insert(std::move(node));
    }
    runs_.merge(moved);
  }

  // count indices from `at` go; those after them close up.
  void remove(int at, int count) {
    erase(at, at + count - 1);
    Runs moved;
    for (auto it = runs_.lower_bound(at + count); it != runs_.end();) {
      auto node = runs_.extract(it++);
      node.key() -= count;
      node.mapped().last -= count;
      moved.insert(std::move(node));
    }
    runs_.merge(moved);
    joinAt(at);
  }

  friend bool operator==(const Bands& a, const Bands& b) {
    if (a.runs_.size() != b.runs_.size()) return false;
    for (auto i = a.runs_.begin(), j = b.runs_.begin(); i != a.runs_.end(); ++i, ++j)
      if (i->first != j->first || i->second.last != j->second.last || !(i->second.value == j->second.value)) return false;
    return true;
  }

 private:
  // A run across `at` becomes two, the second starting there.
  void splitAt(int at) {
    auto it = runs_.upper_bound(at);
    if (it == runs_.begin()) return;
    --it;
    if (it->first < at && it->second.last >= at) {
      runs_.emplace_hint(std::next(it), at, Run{it->second.last, it->second.value});
      it->second.last = at - 1;
    }
  }

  // The run starting at `at` joins the one ending just before it when their values are equal.
  void joinAt(int at) {
    auto right = runs_.find(at);
    if (right == runs_.end() || right == runs_.begin()) return;
    auto left = std::prev(right);
    if (left->second.last + 1 != at || !(left->second.value == right->second.value)) return;
    left->second.last = right->second.last;
    runs_.erase(right);
  }

  Runs runs_;
};

}  // namespace excel
