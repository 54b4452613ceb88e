/*
 * Turns a name typed on a command line into a holiday set and lists the names that can be typed.
 * Both tasks read the country and religion lists from the library's holiday object on each call
 * and add a fixed table of short names. A short name is first replaced by what it stands for, and
 * the result is then looked up in the lists.
 */
#include "office/xlam/HolidaySets.h"

#include <string_view>
#include <vector>

#include "office/xlam/CommandOptions.h"
#include "platform/com/Creation.h"
#include "platform/vb/Convert.h"
#include "platform/vb/Strings.h"

namespace addin_workbook {
namespace {

// Short names: the two-letter country codes and the common names the list spells otherwise. A code
// stands for the set with English names where the list has two of a country.
struct ShortName {
  std::string_view name, stands;  // stands: a data file, or a religion's English name
};
// The ".DAT" ending, in capitals, is what tells a country from a religion in the code below, so a
// new entry must keep to it.
constexpr ShortName kShortNames[] = {
    {"US", "DAYLODAT.DAT"},      {"USA", "DAYLODAT.DAT"},    {"BR", "DAYLODAT01.DAT"},       {"MX", "DAYLODAT02.DAT"},
    {"ES", "DAYLODAT03.DAT"},    {"AR", "DAYLODAT04.DAT"},   {"CO", "DAYLODAT05.DAT"},       {"VE", "DAYLODAT06.DAT"},
    {"PE", "DAYLODAT07.DAT"},    {"CL", "DAYLODAT08.DAT"},   {"BO", "DAYLODAT09.DAT"},       {"EU", "DAYLODAT11.DAT"},
    {"CA", "DAYLODAT12.DAT"},    {"AU", "DAYLODAT13.DAT"},   {"ZA", "DAYLODAT14.DAT"},       {"UK", "DAYLODAT15.DAT"},
    {"GB", "DAYLODAT15.DAT"},    {"Great Britain", "DAYLODAT15.DAT"}, {"Britain", "DAYLODAT15.DAT"},
    {"NZ", "DAYLODAT16.DAT"},    {"FR", "DAYLODAT21.DAT"},   {"FI", "DAYLODAT37.DAT"},       {"SE", "DAYLODAT38.DAT"},
    {"DE", "DAYLODAT39.DAT"},    {"NO", "DAYLODAT40.DAT"},   {"DK", "DAYLODAT41.DAT"},       {"EE", "DAYLODAT42.DAT"},
    {"NL", "DAYLODAT43.DAT"},    {"Holland", "DAYLODAT43.DAT"}, {"UY", "DAYLODAT44.DAT"},    {"IT", "DAYLODAT45.DAT"},
    {"EC", "DAYLODAT50.DAT"},    {"PY", "DAYLODAT51.DAT"},   {"AT", "DAYLODAT52.DAT"},       {"BE", "DAYLODAT57.DAT"},
    {"CH", "DAYLODAT56.DAT"},    {"RU", "DAYLODAT58.DAT"},   {"Islamic", "Muslim"},          {"Islam", "Muslim"},
    {"Judaism", "Jewish"},       {"Christianity", "Christian"},
};

// Gives an empty list when the library returns no array, and leaves out empty entries.
std::vector<std::string> listOf(const vb::Variant& list) {
  std::vector<std::string> items;
  if (!list.isArray()) return items;
  const vb::Array& a = list.array();
  for (long i = a.LBound(1); i <= a.UBound(1); ++i)
    if (!a(i).isEmpty() && !vb::CStr(a(i)).empty()) items.push_back(vb::CStr(a(i)));
  return items;
}

bool same(std::string_view a, std::string_view b) { return vb::LCase(std::string(a)) == vb::LCase(std::string(b)); }

struct Lists {
  std::vector<HolidaySet> countries, religions;
};

// The lists of the library's holiday class: the interface language's, then the English names of
// the same data files.
Lists lists() {
  const auto holiday = com::CreateObject("DayloomV4.Holiday");
  Lists l;
  for (const char* property : {"CountryList", "CountryListEnglish"}) {
    // The same property gives the names or, when asked with "dat", the data files; the two are
    // paired by position, and a surplus in the longer list is dropped.
    const auto names = listOf(holiday->call(property, {vb::Variant(std::string())}));
    const auto files = listOf(holiday->call(property, {vb::Variant(std::string("dat"))}));
    for (std::size_t i = 0; i < names.size() && i < files.size(); ++i) l.countries.push_back({names[i], files[i]});
  }
  for (const auto& name : listOf(holiday->get("ReligionList"))) l.religions.push_back({name, ""});
  return l;
}

std::string joined(const std::vector<HolidaySet>& sets, std::size_t count) {
  std::string text;
  for (std::size_t i = 0; i < count && i < sets.size(); ++i) text += (text.empty() ? "" : ", ") + sets[i].name;
  return text;
}

std::string names(const Lists& l, SetKind kind) {
  // The interface language's list comes first and holds every data file once.
  std::size_t shownCountries = 0;
  // Stops at the first data file seen before, which is where the English names begin: with files
  // A, B, C, A, B, C the count is 3. The English names are still accepted by holidaySet but not
  // listed twice.
  for (std::size_t i = 0; i < l.countries.size(); ++i) {
    bool again = false;
    for (std::size_t j = 0; j < i; ++j) again |= l.countries[j].dataFile == l.countries[i].dataFile;
    if (again) break;
    shownCountries = i + 1;
  }
  std::string text;
  if (kind != SetKind::Religion) text += joined(l.countries, shownCountries);
  if (kind != SetKind::Country) text += std::string(text.empty() ? "" : "; religions: ") + joined(l.religions, l.religions.size());
  std::string shorts;
  for (const ShortName& s : kShortNames) {
    const bool religion = std::string_view(s.stands).find(".DAT") == std::string_view::npos;
    if ((kind == SetKind::Country && religion) || (kind == SetKind::Religion && !religion)) continue;
    shorts += (shorts.empty() ? "" : ", ") + std::string(s.name);
  }
  return text + "; short names: " + shorts;
}

}  // namespace

// "uk" becomes DAYLODAT15.DAT and matches the first country with that file, so the set carries the
// name in the interface language. "Islamic" becomes Muslim and is sought among the religions. For
// SetKind::Any the countries are tried first.
HolidaySet holidaySet(const std::string& given, SetKind kind) {
  const Lists l = lists();
  std::string wanted = given;
  for (const ShortName& s : kShortNames)
    if (same(s.name, given)) wanted = std::string(s.stands);
  if (kind != SetKind::Religion)
    for (const HolidaySet& c : l.countries)
      if (same(c.name, wanted) || same(c.dataFile, wanted)) return c;
  if (kind != SetKind::Country) {
    for (const HolidaySet& r : l.religions)
      if (same(r.name, wanted)) return r;
    // A short name's English religion under another interface language: the library reads it.
    if (wanted != given && wanted.find(".DAT") == std::string::npos) return {wanted, ""};
  }
  // The message repeats the name as typed, not what a short name was replaced by, and offers only
  // names of the kind asked for.
  const char* what = kind == SetKind::Country ? "country" : kind == SetKind::Religion ? "religion" : "holiday set";
  throw BadArguments(std::string("unknown ") + what + ": " + given + " (choose one of: " + names(l, kind) + ")");
}

std::string holidaySetNames(SetKind kind) { return names(lists(), kind); }

}  // namespace addin_workbook
