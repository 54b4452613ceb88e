#pragma once
// The items of a folder as one Items collection shows them. As Outlook documents: sorted by
// [Start] ascending with IncludeRecurrences set, a series stands for its occurrences (EXDATEs gone,
// overrides in place of the occurrences they replace), produced lazily in start order, so Count is
// 2147483647 and an endless series never ends; Item(i) past the last is Nothing. Otherwise each
// item appears once, at its first start. Restrict keeps the sort and the recurrence setting.
#include <cstdint>
#include <memory>
#include <optional>
#include <string_view>
#include <vector>

#include "platform/outlook/Filter.h"
#include "platform/outlook/Properties.h"

namespace outlook {

inline constexpr std::int32_t kEndlessCount = 2147483647;

// The machine zone as the collection read it, converting instants to local time.
class LocalClock;

class Items {
 public:
  // items: a folder's items now; hidePrivate: the folder is another user's.
  Items(std::vector<std::shared_ptr<const CalendarItem>> items, bool hidePrivate);

  // "[Start]" or "Start"; raises kCannotParse for a property items do not have.
  void Sort(std::string_view property, bool descending = false);
  bool IncludeRecurrences() const { return includeRecurrences_; }
  void setIncludeRecurrences(bool on);
  // A new collection of the items that meet the condition (Filter.h).
  Items Restrict(std::string_view condition) const;

  std::int32_t Count();
  // 1-based; nullptr past the last. Walking in order costs O(log n) an item.
  const ItemOccurrence* Item(std::int64_t index);
  // What keeps the items that occurrences point into alive.
  std::shared_ptr<const void> owner() const { return items_; }

  struct Stream;

 private:
  bool expanding() const;
  void reset();
  void materialize();
  bool passes(const ItemOccurrence& o) const;
  TimeBounds bounds() const;

  using ItemList = std::vector<std::shared_ptr<const CalendarItem>>;
  std::shared_ptr<const ItemList> items_;
  bool hidePrivate_ = false;
  std::optional<Prop> sortBy_;
  bool descending_ = false;
  bool includeRecurrences_ = false;
  std::vector<Filter> filters_;
  std::shared_ptr<LocalClock> local_;

  // What has been produced so far.
  std::vector<ItemOccurrence> produced_;
  std::vector<std::optional<ItemOccurrence>> plain_;  // unsorted and unfiltered, read on demand
  bool complete_ = false;
  std::shared_ptr<Stream> stream_;
};

}  // namespace outlook
