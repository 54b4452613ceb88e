#include "platform/outlook/Items.h"

#include <algorithm>
#include <limits>
#include <queue>
#include <unordered_set>

#include "platform/ical/Civil.h"
#include "platform/outlook/Limits.h"
#include "platform/vb/Error.h"
#include "platform/vb/Strings.h"
#include "platform/win/TimeZone.h"

namespace outlook {

class LocalClock {
 public:
  LocalClock() : zone_(machineZone()) {}
  // Items come in start order, so one span of constant offset serves a run of them.
  std::int64_t toLocal(std::int64_t utc) {
    if (utc < span_.begin || utc >= span_.end) span_ = zone_.offsetSpanAt(utc);
    return utc + span_.offset;
  }

 private:
  static win::TimeZone machineZone() {
    try {
      return win::TimeZone::machine();
    } catch (const vb::Error&) {
      return win::TimeZone::utc();
    }
  }
  win::TimeZone zone_;
  win::TimeZone::OffsetSpan span_{1, 0, 0};  // none yet
};

namespace {

constexpr auto kMin = std::numeric_limits<std::int64_t>::min();
constexpr auto kMax = std::numeric_limits<std::int64_t>::max();
// Zones lie within a day of UTC, and floating times are compared as if written in UTC: a window in
// local time widened by this holds every occurrence the expander has to look at.
constexpr std::int64_t kWindowSlack = 2 * ical::kSecondsPerDay;
const std::int64_t kEndOfTime = ical::civilSeconds(10000, 1, 1);

std::int64_t widen(std::int64_t v, std::int64_t by) {
  if (v == kMin || v == kMax) return v;
  if (by > 0 && v > kMax - by) return kMax;
  if (by < 0 && v < kMin - by) return kMin;
  return v + by;
}

// What an occurrence shows of its entry beyond its times, worked out once a series.
struct Shown {
  bool allDay = false, hidden = false;
  Shown(const Entry& entry, bool hidePrivate)
      : allDay(entry.event.start && entry.event.start->isDate()),
        hidden(hidePrivate && (entry.sensitivity == olPrivate || entry.sensitivity == olConfidential)) {}
};

ItemOccurrence toItem(const CalendarItem& item, const Entry& entry, Shown shown, const ical::Occurrence& o, LocalClock& local) {
  ItemOccurrence out;
  out.item = &item;
  out.entry = &entry;
  out.allDay = shown.allDay;
  out.hidden = shown.hidden;
  if (o.start.floating || o.start.date) {
    out.start = o.start.seconds;
    out.end = o.start.seconds + o.lengthSeconds;
  } else {
    out.start = local.toLocal(o.start.seconds);
    out.end = local.toLocal(o.start.seconds + o.lengthSeconds);
  }
  return out;
}

// A window of a few years, expanded in one go; only open-ended walks go window by window.
bool boundedWindow(std::int64_t from, std::int64_t to) {
  return from != kMin && to != kMax && to - from <= 4 * 366 * ical::kSecondsPerDay;
}

// The entry alone, its rule and exceptions left aside: a series' master at its first start.
ical::Event alone(const ical::Event& e) {
  ical::Event single = e;
  single.rule.reset();
  single.ruleText.clear();
  single.ruleError.clear();
  single.rdates.clear();
  single.exdates.clear();
  return single;
}

std::optional<ItemOccurrence> firstOf(const CalendarItem& item, const Entry& entry, LocalClock& local, bool hidePrivate) {
  const auto occ = ical::expandEvent(alone(entry.event), *item.zones, {});
  if (occ.empty()) return std::nullopt;
  return toItem(item, entry, Shown(entry, hidePrivate), occ.front(), local);
}

}  // namespace

// The occurrences of one series (or one item), window by window.
class SeriesCursor {
 public:
  SeriesCursor(const CalendarItem* item, const Entry* entry, bool expand, bool hidePrivate, std::int64_t from, std::int64_t to)
      : item_(item), entry_(entry), shown_(*entry, hidePrivate), from_(from), to_(to), cursor_(from) {
    const ical::Event& own = entry_->event;
    if (expand || (!own.rule && own.rdates.empty() && own.exdates.empty())) {
      event_ = &own;
    } else {
      owned_ = std::make_shared<const ical::Event>(alone(own));
      event_ = owned_.get();
    }
    single_ = !event_->rule && event_->rdates.empty();
    if (expand)
      for (const Entry& o : item_->overrides) replaced_.insert(ical::momentOf(*o.event.recurrenceId, *item_->zones).seconds);
  }

  // The next occurrence, or nullptr when the series has no more.
  const ical::Occurrence* peek() {
    while (next_ == buffer_.size() && !done_) fill();
    return next_ == buffer_.size() ? nullptr : &buffer_[next_];
  }
  void pop() { ++next_; }
  // How many of the window at hand are left.
  std::size_t buffered() const { return buffer_.size() - next_; }
  const CalendarItem& item() const { return *item_; }
  const Entry& entry() const { return *entry_; }
  Shown shown() const { return shown_; }

 private:
  void fill() {
    ical::ExpandOptions options;
    options.from = first_ ? from_ : cursor_;
    const bool bounded = boundedWindow(from_, to_);
    const bool last = single_ || finishing_ || bounded || cursor_ >= kEndOfTime;
    options.to = last ? to_ : std::min(to_, widen(std::max(cursor_, startGuess()), window_));
    ical::ExpandReport report;
    buffer_.clear();
    next_ = 0;
    for (const ical::Occurrence& o : ical::expandEvent(*event_, *item_->zones, options, &report)) {
      if (!first_ && o.start.seconds < cursor_) continue;
      if (replaced_.count(o.start.seconds)) continue;
      if (++yielded_ > limits::kMaxOccurrencesPerSeries) {
        done_ = true;
        return;
      }
      buffer_.push_back(o);
    }
    first_ = false;
    cursor_ = options.to;
    // Doubling keeps a series that counts from its start (COUNT) at O(n) over a whole walk.
    window_ = std::min<std::int64_t>(window_ * 2, kEndOfTime);
    if (last || options.to >= to_) done_ = true;
    else if (report.end != ical::ExpandEnd::Window) finishing_ = true;
  }
  // Where the first window starts when the walk has no lower bound: the series' own start.
  std::int64_t startGuess() const {
    if (cursor_ != kMin) return cursor_;
    return ical::momentOf(*event_->start, *item_->zones).seconds;
  }

  const CalendarItem* item_;
  const Entry* entry_;
  Shown shown_;
  std::shared_ptr<const ical::Event> owned_;  // the entry alone, when it is not expanded
  const ical::Event* event_ = nullptr;
  bool single_ = true;
  std::unordered_set<std::int64_t> replaced_;
  std::int64_t from_, to_, cursor_;
  std::int64_t window_ = limits::kFirstWindowDays * ical::kSecondsPerDay;
  std::int64_t yielded_ = 0;
  bool first_ = true, finishing_ = false, done_ = false;
  // The window at hand, read from next_ on. A vector, as most cursors hold one item, once.
  std::vector<ical::Occurrence> buffer_;
  std::size_t next_ = 0;
};

// Every series of the collection merged by start.
struct Items::Stream {
  struct Head {
    std::int64_t start;
    std::size_t cursor;
    bool operator>(const Head& o) const { return start != o.start ? start > o.start : cursor > o.cursor; }
  };
  std::vector<SeriesCursor> cursors;
  std::vector<ItemOccurrence> pending;  // each cursor's next occurrence, in local time
  std::priority_queue<Head, std::vector<Head>, std::greater<>> heads;
  std::shared_ptr<LocalClock> local;
  std::int64_t startMax = kMax;

  void push(std::size_t i) {
    SeriesCursor& c = cursors[i];
    if (pending.size() < cursors.size()) pending.resize(cursors.size());
    if (const ical::Occurrence* o = c.peek()) {
      pending[i] = toItem(c.item(), c.entry(), c.shown(), *o, *local);
      c.pop();
      heads.push({pending[i].start, i});
    }
  }
  std::optional<ItemOccurrence> next() {
    if (heads.empty() || heads.top().start > startMax) {
      heads = {};
      return std::nullopt;
    }
    const std::size_t i = heads.top().cursor;
    heads.pop();
    ItemOccurrence out = std::move(pending[i]);
    push(i);
    return out;
  }
};

Items::Items(std::vector<std::shared_ptr<const CalendarItem>> items, bool hidePrivate)
    : items_(std::make_shared<const ItemList>(std::move(items))), hidePrivate_(hidePrivate) {
  local_ = std::make_shared<LocalClock>();
}

bool Items::expanding() const { return includeRecurrences_ && sortBy_ == Prop::Start && !descending_; }

void Items::reset() {
  produced_.clear();
  plain_.clear();
  complete_ = false;
  stream_.reset();
}

void Items::Sort(std::string_view property, bool descending) {
  std::string_view name = property;
  if (name.size() >= 2 && name.front() == '[' && name.back() == ']') name = name.substr(1, name.size() - 2);
  const auto prop = propertyNamed(name);
  if (!prop) vb::raise(kCannotParse, "The property \"" + std::string(name) + "\" is unknown.");
  sortBy_ = prop;
  descending_ = descending;
  reset();
}

void Items::setIncludeRecurrences(bool on) {
  includeRecurrences_ = on;
  reset();
}

Items Items::Restrict(std::string_view condition) const {
  Items out({}, hidePrivate_);
  out.items_ = items_;
  out.sortBy_ = sortBy_;
  out.descending_ = descending_;
  out.includeRecurrences_ = includeRecurrences_;
  out.local_ = local_;
  out.filters_ = filters_;  // restricting a restricted collection keeps both conditions
  out.filters_.push_back(Filter::parse(condition));
  return out;
}

bool Items::passes(const ItemOccurrence& o) const {
  return std::all_of(filters_.begin(), filters_.end(), [&](const Filter& f) { return f.matches(o); });
}

TimeBounds Items::bounds() const {
  TimeBounds b;
  for (const Filter& f : filters_) {
    b.startMin = std::max(b.startMin, f.bounds().startMin);
    b.startMax = std::min(b.startMax, f.bounds().startMax);
    b.endMin = std::max(b.endMin, f.bounds().endMin);
  }
  return b;
}

void Items::materialize() {
  if (complete_) return;
  if (expanding()) return;
  for (const auto& item : *items_) {
    auto o = firstOf(*item, item->master, *local_, hidePrivate_);
    if (o && passes(*o)) produced_.push_back(std::move(*o));
  }
  if (sortBy_) {
    const Prop p = *sortBy_;
    auto less = [&](const ItemOccurrence& a, const ItemOccurrence& b) {
      switch (kindOf(p)) {
        case PropKind::Date: return p == Prop::Start ? a.start < b.start : a.end < b.end;
        case PropKind::Text: return vb::StrComp(textOf(a, p), textOf(b, p), vb::Compare::Text) < 0;
        default: return numberOf(a, p) < numberOf(b, p);
      }
    };
    std::stable_sort(produced_.begin(), produced_.end(),
                     [&](const ItemOccurrence& a, const ItemOccurrence& b) { return descending_ ? less(b, a) : less(a, b); });
  }
  complete_ = true;
}

std::int32_t Items::Count() {
  if (expanding()) return kEndlessCount;
  // Unsorted and unfiltered, every item is there as read: no need to look at any.
  if (filters_.empty() && !sortBy_) return static_cast<std::int32_t>(items_->size());
  materialize();
  return static_cast<std::int32_t>(produced_.size());
}

const ItemOccurrence* Items::Item(std::int64_t index) {
  if (index < 1) vb::raise(kCannotParse, "Array index out of bounds.");
  if (!expanding() && filters_.empty() && !sortBy_) {
    if (index > static_cast<std::int64_t>(items_->size())) return nullptr;
    if (plain_.size() < items_->size()) plain_.resize(items_->size());
    auto& slot = plain_[static_cast<std::size_t>(index - 1)];
    if (!slot) {
      const auto& item = (*items_)[static_cast<std::size_t>(index - 1)];
      slot = firstOf(*item, item->master, *local_, hidePrivate_);
    }
    return slot ? &*slot : nullptr;
  }
  if (!expanding()) {
    materialize();
    return index <= static_cast<std::int64_t>(produced_.size()) ? &produced_[index - 1] : nullptr;
  }
  if (!stream_ && !complete_) {
    stream_ = std::make_shared<Stream>();
    stream_->local = local_;
    const TimeBounds b = bounds();
    stream_->startMax = b.startMax;
    // The expander's window is in UTC (floating times as if written in UTC): widen the local one.
    const std::int64_t from = widen(std::max(b.endMin, b.startMin == kMin ? kMin : b.startMin), -kWindowSlack);
    const std::int64_t to = widen(b.startMax, kWindowSlack);
    // Nothing of an entry starts before its DTSTART (but for an RDATE): the ones that start after
    // the window need no expanding.
    auto after = [&](const std::shared_ptr<const CalendarItem>& item, const Entry& e) {
      return e.event.rdates.empty() && ical::momentOf(*e.event.start, *item->zones).seconds > to;
    };
    for (const auto& item : *items_) {
      const bool series = item->master.itemClass == olAppointment;
      if (!after(item, item->master)) stream_->cursors.emplace_back(item.get(), &item->master, series, hidePrivate_, from, to);
      if (series)
        for (const Entry& o : item->overrides)
          if (!after(item, o)) stream_->cursors.emplace_back(item.get(), &o, false, hidePrivate_, from, to);
    }
    if (boundedWindow(from, to)) {
      // Such a window is expanded whole anyway: taking each series' occurrences in one run and
      // sorting them once reads each item once, not once an occurrence in between all the others.
      // Ties keep the order of the series, as the merge does.
      std::size_t total = 0;
      for (SeriesCursor& c : stream_->cursors) total += c.peek() ? c.buffered() : 0;
      produced_.reserve(total);
      for (SeriesCursor& c : stream_->cursors) {
        for (const ical::Occurrence* o = c.peek(); o; c.pop(), o = c.peek()) {
          ItemOccurrence next = toItem(c.item(), c.entry(), c.shown(), *o, *local_);
          if (next.start > b.startMax) break;
          if (passes(next)) produced_.push_back(next);
        }
      }
      std::stable_sort(produced_.begin(), produced_.end(),
                       [](const ItemOccurrence& x, const ItemOccurrence& y) { return x.start < y.start; });
      stream_.reset();
      complete_ = true;
    } else {
      for (std::size_t i = 0; i < stream_->cursors.size(); ++i) stream_->push(i);
    }
  }
  while (static_cast<std::int64_t>(produced_.size()) < index && stream_) {
    auto next = stream_->next();
    if (!next) {
      stream_.reset();
      complete_ = true;
      break;
    }
    if (passes(*next)) produced_.push_back(std::move(*next));
  }
  if (index >= static_cast<std::int64_t>(produced_.size())) return index == static_cast<std::int64_t>(produced_.size()) ? &produced_.back() : nullptr;
  // Callers walk in order and read each entry's subject and categories, and consecutive occurrences
  // belong to items far apart in memory: fetch the entry two ahead, and the categories of the next
  // (whose entry was fetched one call ago).
  const auto next = static_cast<std::size_t>(index);
  if (next + 1 < produced_.size()) {
    const char* ahead = reinterpret_cast<const char*>(produced_[next + 1].entry);
    __builtin_prefetch(ahead);
    __builtin_prefetch(ahead + 64);
  }
  if (const auto& categories = produced_[next].entry->categories; !categories.empty()) __builtin_prefetch(categories.data());
  return &produced_[next - 1];
}

}  // namespace outlook
