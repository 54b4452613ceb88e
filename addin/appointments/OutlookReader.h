#pragma once
// The middle of reading one Outlook calendar: its found Items narrowed to the range (or walked
// whole when the calendar asks for an explicit import), one appointment row per item in start
// order, with location, body, category colour and additional data as the calendar's options say,
// repeated rows dropped, and a guard against endless series.
#include <optional>
#include <string>

#include "addin/appointments/OutlookCategoryColors.h"
#include "addin/shared/AptArray.h"
#include "addin/shared/ErrorsAndLogger.h"
#include "platform/vb/Collection.h"
#include "platform/vb/Variant.h"

namespace dayloom {

// Rows one calendar read may keep, and items one walk may look at.
inline constexpr long kMaxOutlookRowsPerCalendar = 100000;

struct OutlookCalendarRead {
  std::string name;     // as listed
  std::string part;     // its name part: section, tag and style
  vb::Date lowerLimitDate = 0, upperLimitDate = 0;
  bool forExcel = true;
  bool includeHolidays = true;
  const CategoryColourMap* colours = nullptr;  // category colours on
  vb::Collection* seenKeys = nullptr;  // required: the keys of the rows kept so far
  MacroHost* host = nullptr;
  const vb::Variant* colecOfCategoryColorByCal = nullptr;  // a collection object, or Nothing
};

// The rows kept, in Outlook's order. Raises for a failure of the set-up (options that do not
// read, a collection that refuses the range filter); errors while walking are reported and the
// walk goes on.
AptArray readOutlookItems(const vb::Variant& items, const OutlookCalendarRead& read);

// The first of the categories text: the part before the regional list separator, then before ",",
// trimmed.
std::string firstOutlookCategory(const std::string& categories);

}  // namespace dayloom
