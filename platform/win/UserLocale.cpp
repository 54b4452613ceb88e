#include "platform/win/UserLocale.h"

#include <array>
#include <atomic>
#include <charconv>
#include <cstdint>
#include <memory>
#include <mutex>
#include <optional>
#include <string>

#include "platform/win/Registry.h"

namespace win {
namespace {

constexpr const char* kKey = "Control Panel\\International";

// The values the runtime takes, in this order.
enum Item {
  kLocaleName, kDecimal, kThousand, kList, kDateSeparator, kTimeSeparator, kShortDate, kLongDate, kTimeFormat,
  kShortTime, kAm, kPm, kCurrency, kCurrencyPattern, kNegativeCurrencyPattern, kCurrencyDigits, kFirstDay,
  kFirstWeek, kItems
};
constexpr const char* kNames[kItems] = {
    "LocaleName", "sDecimal",    "sThousand", "sList", "sDate",     "sTime",    "sShortDate",  "sLongDate",       "sTimeFormat",
    "sShortTime", "s1159",       "s2359",     "sCurrency", "iCurrency", "iNegCurr", "iCurrDigits", "iFirstDayOfWeek", "iFirstWeekOfYear"};

using Stored = std::array<std::optional<std::string>, kItems>;

Stored readStored(Registry& reg) {
  Stored s;
  for (int i = 0; i < kItems; ++i) {
    const auto v = reg.read(Hive::CurrentUser, kKey, kNames[i]);
    if (v && (v->type == RegType::Sz || v->type == RegType::ExpandSz)) s[static_cast<std::size_t>(i)] = v->text();
  }
  return s;
}

std::optional<int> number(const std::optional<std::string>& text, int least, int most) {
  if (!text) return std::nullopt;
  int n = 0;
  const auto [end, ec] = std::from_chars(text->data(), text->data() + text->size(), n);
  if (ec != std::errc() || end != text->data() + text->size() || n < least || n > most) return std::nullopt;
  return n;
}

vb::Locale localeFrom(const Stored& s) {
  const auto& name = s[kLocaleName];
  vb::Locale l = vb::closestLocale(name ? *name : std::string());
  if (name && !name->empty()) l.name = *name;
  // Marks and patterns a user cannot leave empty keep the built-in ones when empty; the others
  // (grouping, the clock's suffixes, the currency) may be nothing at all.
  auto take = [&](Item item, std::string& field, bool mayBeEmpty) {
    if (const auto& v = s[item]; v && (mayBeEmpty || !v->empty())) field = *v;
  };
  take(kDecimal, l.decimal, false);
  take(kThousand, l.thousands, true);
  take(kList, l.listSeparator, false);
  take(kDateSeparator, l.dateSeparator, false);
  take(kTimeSeparator, l.timeSeparator, false);
  take(kShortDate, l.shortDatePattern, false);
  take(kLongDate, l.longDatePattern, false);
  take(kTimeFormat, l.longTimePattern, false);
  take(kShortTime, l.shortTimePattern, false);
  take(kAm, l.am, true);
  take(kPm, l.pm, true);
  take(kCurrency, l.currencySymbol, true);
  if (const auto n = number(s[kCurrencyPattern], 0, 3)) l.currencyPositivePattern = *n;
  if (const auto n = number(s[kNegativeCurrencyPattern], 0, 15)) l.currencyNegativePattern = *n;
  if (const auto n = number(s[kCurrencyDigits], 0, 9)) l.currencyDigits = *n;
  // Windows counts the first day from Monday (0) to Sunday (6), VB from Sunday (1) to Saturday (7).
  if (const auto n = number(s[kFirstDay], 0, 6)) l.firstDayOfWeek = (*n + 1) % 7 + 1;
  // Windows: 0 the week of 1 January, 1 the first full week, 2 the first week of four days.
  constexpr int kVbFirstWeek[] = {1, 3, 2};
  if (const auto n = number(s[kFirstWeek], 0, 2)) l.firstWeekOfYear = kVbFirstWeek[*n];
  vb::derivePatternFields(l);
  return l;
}

// What was applied last, and from which registry at which commit.
struct Applied {
  std::mutex mutex;
  std::atomic<bool> following{false};
  std::weak_ptr<Registry> registry;
  std::uint64_t commits = 0;
  std::optional<Stored> stored;
};

Applied& applied() {
  static Applied a;
  return a;
}

bool apply(bool force) {
  Applied& a = applied();
  std::lock_guard lock(a.mutex);
  try {
    const auto reg = Registry::current();
    const std::uint64_t commits = reg->commitCount();
    if (!force && a.registry.lock() == reg && a.commits == commits) return false;
    Stored stored = readStored(*reg);
    a.registry = reg;
    a.commits = commits;
    if (!force && a.stored == stored) return false;
    vb::setCurrentLocale(localeFrom(stored));
    a.stored = std::move(stored);
    return true;
  } catch (const std::exception&) {
    // A registry that cannot be read keeps the locale in use; whatever needs the registry next
    // reports why.
    return false;
  }
}

}  // namespace

vb::Locale userLocale() { return localeFrom(readStored(*Registry::current())); }

UserLocaleFollower::UserLocaleFollower() {
  applied().following = true;
  apply(true);
}

UserLocaleFollower::~UserLocaleFollower() { applied().following = false; }

bool refreshUserLocale() { return applied().following && apply(false); }

}  // namespace win
