#include "tools/holidaygen/RuleTable.h"

#include <algorithm>
#include <array>
#include <charconv>
#include <sstream>

#include "tools/holidaygen/LunarCalendars.h"

namespace holidaygen {

namespace {

std::string trim(std::string_view s) {
  const auto first = s.find_first_not_of(" \t\r");
  if (first == std::string_view::npos) return {};
  const auto last = s.find_last_not_of(" \t\r");
  return std::string(s.substr(first, last - first + 1));
}

std::vector<std::string> split(std::string_view s, char sep) {
  std::vector<std::string> parts;
  size_t start = 0;
  for (;;) {
    const auto pos = s.find(sep, start);
    parts.push_back(trim(s.substr(start, pos == std::string_view::npos ? std::string_view::npos : pos - start)));
    if (pos == std::string_view::npos) return parts;
    start = pos + 1;
  }
}

std::vector<std::string> words(const std::string& s) {
  std::istringstream in(s);
  std::vector<std::string> out;
  for (std::string w; in >> w;) out.push_back(w);
  return out;
}

class LineParser {
 public:
  LineParser(const std::string& source, int line) : source_(source), line_(line) {}

  [[noreturn]] void fail(const std::string& what) const {
    throw RuleError(source_ + ":" + std::to_string(line_) + ": " + what);
  }

  int number(std::string_view text, const char* what) const {
    int value = 0;
    const auto* end = text.data() + text.size();
    const auto [ptr, ec] = std::from_chars(text.data() + (!text.empty() && text[0] == '+'), end, value);
    if (ec != std::errc{} || ptr != end) fail(std::string("bad ") + what + " '" + std::string(text) + "'");
    return value;
  }

  int weekday(const std::string& text) const {
    static constexpr std::array<std::string_view, 7> names = {"sun", "mon", "tue", "wed", "thu", "fri", "sat"};
    for (size_t i = 0; i < names.size(); ++i)
      if (names[i] == text) return int(i);
    fail("unknown weekday '" + text + "'");
  }

  void monthDay(const std::string& text, HolidayRule& rule) const {
    const auto parts = split(text, '-');
    if (parts.size() != 2) fail("expected MM-DD, got '" + text + "'");
    rule.month = number(parts[0], "month");
    rule.day = number(parts[1], "day");
    if (rule.month < 1 || rule.month > 12 || rule.day < 1 || rule.day > 31) fail("no such date '" + text + "'");
  }

  void dateSpec(const std::vector<std::string>& w, HolidayRule& rule) const {
    if (w.empty()) fail("missing date rule");
    const std::string& head = w[0];
    auto expect = [&](size_t n) {
      if (w.size() != n) fail("wrong number of words in date rule '" + head + " …'");
    };
    if (head.starts_with("easter") || head.starts_with("orthodox")) {
      expect(1);
      const bool orthodox = head.starts_with("orthodox");
      rule.anchor = orthodox ? Anchor::OrthodoxEaster : Anchor::Easter;
      const auto rest = std::string_view(head).substr(orthodox ? 8 : 6);
      rule.offset = rest.empty() ? 0 : number(rest, "Easter offset");
    } else if (head == "hebrew" || head == "islamic") {
      expect(3);
      const auto cal = head == "hebrew" ? LunarCalendar::Hebrew : LunarCalendar::Islamic;
      rule.anchor = head == "hebrew" ? Anchor::Hebrew : Anchor::Islamic;
      const auto month = lunarMonthIndex(cal, w[1]);
      if (!month) fail("unknown " + head + " month '" + w[1] + "'");
      rule.month = *month;
      rule.day = number(w[2], "day");
    } else if (head == "1st" || head == "2nd" || head == "3rd" || head == "4th" || head == "5th" || head == "last") {
      expect(3);
      rule.anchor = Anchor::NthWeekday;
      rule.nth = head == "last" ? -1 : head[0] - '0';
      rule.weekday = weekday(w[1]);
      rule.month = number(w[2], "month");
    } else if (w.size() == 3 && (w[1] == "on-or-after" || w[1] == "on-or-before")) {
      rule.anchor = w[1] == "on-or-after" ? Anchor::WeekdayOnOrAfter : Anchor::WeekdayOnOrBefore;
      rule.weekday = weekday(w[0]);
      monthDay(w[2], rule);
    } else if (std::count(head.begin(), head.end(), '-') == 2) {
      expect(1);
      rule.anchor = Anchor::OneOff;
      rule.year = number(head.substr(0, 4), "year");
      monthDay(head.substr(5), rule);
    } else {
      expect(1);
      rule.anchor = Anchor::Fixed;
      monthDay(head, rule);
    }
  }

  void modifier(const std::string& word, HolidayRule& rule) const {
    const auto eq = word.find('=');
    const std::string key = word.substr(0, eq), value = word.substr(eq + 1);
    if (key == "from") rule.fromYear = number(value, "year");
    else if (key == "until") rule.untilYear = number(value, "year");
    else if (key == "group") rule.group = value;
    else if (key == "every") rule.every = number(value, "interval");
    else if (key == "except") {
      for (const auto& y : split(value, ',')) rule.exceptYears.push_back(number(y, "year"));
    } else if (key == "only-on") {
      rule.onlyOn = 0;
      for (const auto& d : split(value, ',')) rule.onlyOn |= 1u << weekday(d);
    } else if (key == "shift") {
      for (const auto& item : split(value, ',')) {
        if (item.size() < 5 || (item[3] != '+' && item[3] != '-')) fail("expected weekday+N or weekday-N, got '" + item + "'");
        rule.shift[size_t(weekday(item.substr(0, 3)))] = number(item.substr(3), "shift");
      }
    } else if (key == "observe-from") {
      rule.observeFrom = number(value, "year");
    } else if (key == "move") {
      if (value == "next-monday") rule.move = Move::NextMonday;
      else if (value == "nearest-monday") rule.move = Move::NearestMonday;
      else if (value == "saturday-to-sunday") rule.move = Move::SaturdayToSunday;
      else if (value == "sunday-to-saturday") rule.move = Move::SundayToSaturday;
      else if (value == "sunday-to-monday") rule.move = Move::SundayToMonday;
      else if (value == "midweek-to-monday") rule.move = Move::MidweekToMonday;
      else if (value == "monday-of-week") rule.move = Move::MondayOfWeek;
      else if (value == "midweek-to-friday") rule.move = Move::MidweekToFriday;
      else fail("unknown move '" + value + "'");
    } else if (key == "observe") {
      if (value == "nearest") rule.observance = Observance::Nearest;
      else if (value == "next-weekday") rule.observance = Observance::NextWeekday;
      else if (value == "sunday") rule.observance = Observance::SundayOnly;
      else if (value == "monday") rule.observance = Observance::FollowingMonday;
      else fail("unknown observance '" + value + "'");
    } else fail("unknown modifier '" + key + "'");
  }

  std::map<std::string, std::string> names(const std::vector<std::string>& fields, size_t from) const {
    std::map<std::string, std::string> result;
    for (size_t i = from; i < fields.size(); ++i) {
      const auto eq = fields[i].find('=');
      if (eq == std::string::npos || eq == 0) fail("expected language=name, got '" + fields[i] + "'");
      result[trim(fields[i].substr(0, eq))] = trim(fields[i].substr(eq + 1));
    }
    return result;
  }

  OutputSet output(const std::vector<std::string>& w) const {
    if (w.size() < 2) fail("file line without a file name");
    OutputSet set;
    set.fileName = w[1];
    for (size_t i = 2; i < w.size(); ++i) {
      const auto eq = w[i].find('=');
      if (eq == std::string::npos) fail("expected key=value, got '" + w[i] + "'");
      const std::string key = w[i].substr(0, eq), value = w[i].substr(eq + 1);
      if (key == "names") set.language = value;
      else if (key == "calendar") set.calendarLanguage = number(value, "calendar language");
      else if (key == "group") set.group = value;
      else if (key == "page") set.currentMonthPage = value;
      else if (key == "pattern") set.urlPattern = value;
      else fail("unknown file option '" + key + "'");
    }
    if (set.language.empty()) fail("file line without names=");
    return set;
  }

  HolidayRule holiday(const std::vector<std::string>& fields) const {
    if (fields.size() < 4) fail("a holiday needs: date rule | ^ or - | link | language=name …");
    HolidayRule rule;
    rule.line = line_;
    std::vector<std::string> spec;
    for (const auto& w : words(fields[0])) {
      if (w.find('=') != std::string::npos) modifier(w, rule);
      else spec.push_back(w);
    }
    dateSpec(spec, rule);
    if (rule.every < 1 || (rule.every > 1 && rule.fromYear == 0)) fail("every= needs a positive interval and from=");
    if (fields[1] != "^" && fields[1] != "-") fail("bank flag must be ^ or -, got '" + fields[1] + "'");
    rule.bank = fields[1] == "^";
    rule.link = fields[2];
    if (rule.link.empty() || rule.link.find_first_of(" \\/") != std::string::npos) fail("bad link '" + rule.link + "'");
    rule.names = names(fields, 3);
    return rule;
  }

 private:
  const std::string& source_;
  int line_;
};

}  // namespace

RuleTable parseRuleTable(std::istream& in, const std::string& sourceName) {
  RuleTable table;
  table.source = sourceName;
  int lineNo = 0;
  for (std::string raw; std::getline(in, raw);) {
    ++lineNo;
    const std::string line = trim(raw);
    if (line.empty() || line[0] == '#') continue;
    LineParser parser(sourceName, lineNo);
    const auto fields = split(line, '|');
    const auto firstWords = words(fields[0]);
    if (firstWords[0] == "file") {
      if (fields.size() != 1) parser.fail("a file line has no '|' fields");
      table.outputs.push_back(parser.output(firstWords));
    } else if (firstWords[0] == "observed-suffix") {
      table.observedSuffix = parser.names(fields, 1);
    } else {
      table.holidays.push_back(parser.holiday(fields));
    }
  }
  for (const auto& set : table.outputs)
    for (const auto& rule : table.holidays)
      if ((rule.group.empty() || rule.group == set.group) && !rule.names.contains(set.language))
        throw RuleError(sourceName + ":" + std::to_string(rule.line) + ": no '" + set.language + "' name for " +
                        set.fileName);
      else if (rule.observance != Observance::None && !table.observedSuffix.contains(set.language))
        throw RuleError(sourceName + ":" + std::to_string(rule.line) + ": no observed-suffix for '" + set.language + "'");
  return table;
}

}  // namespace holidaygen
