/*
 * Publishes the members of one Holiday object under their names, each through a lambda that
 * converts the variant arguments, calls the object and returns a variant. getHolidays and
 * isHoliday keep by-reference values in locals during the call and copy them to the caller's
 * variables afterwards. Methods without a result return an Empty variant.
 */
#include "addin/holidays/HolidayDispatch.h"

#include <memory>
#include <string>

#include "platform/vb/Convert.h"

namespace dayloom {

HolidayDispatch::HolidayDispatch() : AutomationObject("Holiday") {
  using com::Args;
  method("GetUserNotes", [this](Args& a) {
    bool batch = vb::CBool(a.required(2));
    return holiday_.GetUserNotes(vb::CDate(a.required(0)), vb::CDate(a.required(1)), batch, a[3], a[4]);
  });
  property("CountryList", [this](Args& a) {
    std::string localized = vb::CStr(a.required(0));
    return holiday_.CountryList(localized);
  });
  property("CountryListEnglish", [this](Args& a) {
    std::string localized = vb::CStr(a.required(0));
    return holiday_.CountryListEnglish(localized);
  });
  property("ReligionList", [this](Args&) { return holiday_.ReligionList(); });
  method("getHolidays", [this](Args& a) {
    std::string forCountry = vb::CStr(a.required(0));
    const auto mode = static_cast<holidayNeededFor>(a.has(1) ? vb::CLng(a[1]) : holidayNeededFor_CalendarMaker);
    vb::Variant table = holiday_.getHolidays(forCountry, mode);
    // After a wrong key the text comes back unchanged, since the call leaves forCountry alone
    // then.
    a.ref(0) = vb::Variant(forCountry);
    return table;
  });
  method("mergeHolidays", [this](Args& a) { return holiday_.mergeHolidays(a.required(0), a.required(1)); });
  method("ShowDateInHolidayCalendar", [this](Args& a) {
    holiday_.ShowDateInHolidayCalendar(vb::CDate(a.required(0)));
    return vb::Variant();
  });
  method("ShowHolidayInfo", [this](Args& a) {
    holiday_.ShowHolidayInfo(vb::CDate(a.required(0)));
    return vb::Variant();
  });
  method("isHoliday", [this](Args& a) {
    // Checked before the search, so that a call lacking one of them fails before any option or
    // table is read.
    for (std::size_t i = 1; i <= 3; ++i) (void)a.required(i);  // the answers go into the caller's variables
    std::string name, link;
    bool bank = false;
    const bool found = holiday_.isHoliday(vb::CDate(a.required(0)), name, link, bank);
    // On a miss the caller's variables keep what they held, because the locals then contain only
    // their starting values.
    if (found) {
      a.ref(1) = vb::Variant(name);
      a.ref(2) = vb::Variant(link);
      a.ref(3) = vb::Variant(bank);
    }
    return vb::Variant(found);
  });
}

com::CoClass HolidayCoClass() {
  // Each creation makes a new object with its own Holiday, and so with its own reader and notes;
  // the holiday tables behind them are shared through the process-wide cache.
  return {"Holiday", kHolidayProgId, kHolidayClsid, [] { return std::make_shared<HolidayDispatch>(); }};
}

}  // namespace dayloom
