/*
 * Reads Outlook's category collections by late-bound calls and fills the name-to-colour map from
 * them. Both loaders take the same path: count the collection, read one category per 1-based
 * index, look its number up in the fixed table and add it under a normalised key. The loader that
 * builds a new map reports failures in the namespace's part and passes over a session category
 * that fails; the one that fills an existing map stays silent. Since the first entry for a key
 * stays, the loading order decides which colour a name gets.
 */
#include "addin/appointments/OutlookCategoryColors.h"
#include "addin/appointments/CallSupport.h"

#include "addin/shared/ErrorsAndLogger.h"
#include "addin/shared/GoodAnyProject_Text.h"
#include "platform/com/Dispatch.h"
#include "platform/vb/Convert.h"
#include "platform/vb/Error.h"
#include "platform/vb/Strings.h"

namespace dayloom {

namespace {

using calls::describe;
using calls::get;


// One category's name and colour; the trace line names it, and a number without colour is reported
// when `report` is set.
struct Category {
  std::string name;
  vb::Variant colour;
};

Category readCategory(const vb::Variant& categories, long index, const char* tracePrefix, bool report) {
  const vb::Variant category = com::CallByName(categories, "Item", com::CallType::Method, std::vector<vb::Variant>{vb::Variant(static_cast<std::int32_t>(index))});
  Category c;
  c.name = vb::CStr(get(category, "Name"));
  const double number = vb::CDbl(get(category, "Color"));
  if (const auto colour = outlookCategoryColour(number)) c.colour = vb::Variant(*colour);
  DebugLog(std::string(tracePrefix) + "Color index:" + vb::CStr(vb::Variant(number)) + " = Colorlong: " +
           (c.colour.isEmpty() ? std::string() : vb::CStr(c.colour)) + "  Cat name:" + c.name);
  if (report && c.colour.isEmpty())
    ReportError("loadOutlookCategoryColors Error: 40 " + vb::errorText(vb::err::InvalidProcedureCall), "");
  return c;
}

long countOf(const vb::Variant& categories) { return vb::CLng(get(categories, "Count")); }

}  // namespace

std::optional<std::int32_t> outlookCategoryColour(double colourNumber) {
  // A fraction is refused too: 2.5 truncates to 2 and no longer compares equal. Number 1 takes
  // slot 0 of the table, number 25 slot 24.
  if (colourNumber < 1 || colourNumber > 25 || colourNumber != static_cast<long>(colourNumber)) return std::nullopt;
  return outlookColourTable[static_cast<std::size_t>(colourNumber) - 1];
}

std::string CategoryColourMap::keyOf(const std::string& name) { return vb::UCase(alphaNumericOnly(name, true)); }

bool CategoryColourMap::add(const std::string& name, vb::Variant colour) {
  // The index offered is the vector's present size, which is where push_back puts the colour, so
  // map and vector stay in step. For a known key neither changes.
  const auto [it, added] = byKey_.emplace(keyOf(name), colours_.size());
  if (added) colours_.push_back(std::move(colour));
  return added;
}

const vb::Variant& CategoryColourMap::colourOf(const std::string& name) const {
  const auto it = byKey_.find(keyOf(name));
  if (it == byKey_.end()) vb::raise(vb::err::InvalidProcedureCall);
  return colours_[it->second];
}

CategoryColourMap loadOutlookCategoryColors(const vb::Variant& outlookApp) {
  CategoryColourMap map;
  // The wrapper captures this by reference, so a report carries the stage that was current when
  // its body failed.
  int step = 1;
  auto reported = [&](auto&& body) {
    try {
      body();
    } catch (const std::exception& e) {
      ReportError("loadOutlookCategoryColors Error: " + std::to_string(step) + " " + describe(e), "");
    }
  };
  vb::Variant nameSpace, categories;
  // Stays 0 when the collection cannot be read; the loop is then skipped and the session's
  // categories are still tried.
  long count = 0;
  reported([&] { nameSpace = com::CallByName(outlookApp, "GetNamespace", com::CallType::Method, std::vector<vb::Variant>{vb::Variant("MAPI")}); });
  step = 20;
  reported([&] {
    categories = get(nameSpace, "Categories");
    count = countOf(categories);
    DebugLog("Found " + std::to_string(count) + " Categories");
  });
  step = 30;
  for (long i = 1; i <= count; ++i) {
    step = 40;
    // Wrapped one by one, so a category that fails costs only its own entry.
    reported([&] {
      Category c = readCategory(categories, i, "Found ", true);
      map.add(c.name, std::move(c.colour));
    });
  }
  step = 50;
  long sessionCount = 0;
  vb::Variant session;
  reported([&] {
    session = get(get(outlookApp, "Session"), "Categories");
    sessionCount = countOf(session);
    DebugLog("Found " + std::to_string(sessionCount) + " Session Categories");
  });
  for (long i = 1; i <= sessionCount; ++i)
    vb::resumeNext([&] {
      Category c = readCategory(session, i, "Found SES ", false);
      map.add(c.name, std::move(c.colour));
    });
  return map;
}

CategoryColourMap& loadOutlookCategoryColors(const vb::Variant&, CategoryColourMap& colourMap, const vb::Variant& categories) {
  long count = 0;
  vb::resumeNext([&] { count = countOf(categories); });
  for (long i = 1; i <= count; ++i)
    vb::resumeNext([&] {
      Category c = readCategory(categories, i, "Found ", false);
      colourMap.add(c.name, std::move(c.colour));
    });
  return colourMap;
}

}  // namespace dayloom
