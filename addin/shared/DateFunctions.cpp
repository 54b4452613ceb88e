#include "addin/shared/DateFunctions.h"

#include <cmath>

#include "addin/shared/Settings.h"
#include "platform/vb/Convert.h"
#include "platform/vb/DateTime.h"
#include "platform/vb/Format.h"
#include "platform/vb/Math.h"

namespace dayloom {

namespace {

constexpr double kMinute = 1.0 / 1440;
// Serials carry float noise (a date plus 00:01:00 is not exactly a minute past its midnight); half a
// millisecond keeps the one-minute bounds where a reader of the clock expects them.
constexpr double kNoise = 0.0005 / 86400;

// The pointers of an entry that goes on after the range and of one that began before it.
constexpr const char* kRightArrow = "\u25BA";
constexpr const char* kLeftArrow = "\u25C4";
const std::string kGap(5, ' ');

std::string monthAndDay(vb::Date d) { return vb::Format(vb::Variant::date(d), "Mmm d"); }

// The last calendar day an entry covers: an end at midnight (or within a minute of it) closes the day
// before.
vb::Date lastDayCovered(vb::Date end) { return isDateOnly(end, true) ? std::round(end) - 1 : vb::Int(end); }

std::int32_t dayCountOf(vb::Date firstDay, vb::Date lastDay) {
  const double days = lastDay - firstDay + 1;
  return days < 1 ? 1 : vb::toLong(days);
}

}  // namespace

bool isMidnight(vb::Date dateTime) { return vb::Hour(dateTime) == 0 && vb::Minute(dateTime) == 0; }

bool isDateOnly(vb::Date value, bool tolerant) {
  const double t = value - vb::Int(value);
  if (t == 0) return true;
  return tolerant && (t <= kMinute + kNoise || t >= 1 - kMinute - kNoise);
}

bool isDateOnly(const vb::Variant& value, bool tolerant) { return isDateOnly(vb::CDate(value), tolerant); }

vb::Date weekStartDate(vb::Date& date) {
  date = vb::Int(date);
  return date - vb::Weekday(date) + 1;
}

vb::Date FirstDayOfMonth(vb::Date date) { return vb::DateSerial(vb::Year(date), vb::Month(date), 1); }

vb::Date LastDayOfMonth(vb::Date date) { return vb::DateSerial(vb::Year(date), vb::Month(date) + 1, 1) - 1; }

bool formatDateRangeText(vb::Date aptStart, vb::Date aptEnd, vb::Date rangeFirst, vb::Date rangeLast,
                         std::int32_t& firstDayIndex, std::int32_t& dayCount, std::string& text) {
  if (rangeFirst <= aptStart && aptStart < rangeLast + 1) {
    const vb::Date startDay = vb::Int(aptStart);
    firstDayIndex = vb::toLong(startDay - rangeFirst + 1);
    if (aptEnd - 1 <= rangeLast) {
      dayCount = dayCountOf(startDay, lastDayCovered(aptEnd));
    } else {
      dayCount = dayCountOf(startDay, vb::Int(rangeLast));
      const vb::Date shownEnd = isDateOnly(aptEnd, true) ? aptEnd - 1 : vb::Int(aptEnd);
      text += kGap + "to " + monthAndDay(shownEnd) + " " + kRightArrow;
    }
    return true;
  }
  if (rangeFirst < aptEnd && aptEnd <= rangeLast) {
    text = kLeftArrow + (" From " + monthAndDay(aptStart)) + kGap + text;
    firstDayIndex = 1;
    dayCount = dayCountOf(vb::Int(rangeFirst), lastDayCovered(aptEnd));
    return true;
  }
  if (aptStart < rangeFirst && aptEnd > rangeLast) {
    text = kLeftArrow + (" From " + monthAndDay(aptStart)) + kGap + text + kGap + "to " + monthAndDay(aptEnd) + " " +
           kRightArrow;
    firstDayIndex = 1;
    dayCount = vb::toLong(rangeLast - rangeFirst + 1);
    return true;
  }
  return false;
}

std::string DateFormatStringCache::get(ExcelInternational& excelApp) {
  if (!cached_.empty()) return cached_;
  cached_ = ReadSetting("Dayloom", "LocalSettings", "dateFormatString_here", "");
  if (!cached_.empty()) return cached_;

  const std::string sep = vb::CStr(excelApp.International(xlDateSeparator));
  const std::int32_t order = vb::CLng(excelApp.International(xlDateOrder));
  std::string format;
  switch (order) {
    case 0: format = "m" + sep + "d" + sep + "yy"; break;
    case 1: format = "d" + sep + "m" + sep + "yy"; break;
    default: format = "yy" + sep + "m" + sep + "d"; break;
  }
  // "_W" pads the cell by the width of a W, in Excel's number-format notation.
  cached_ = format + "_W";
  return cached_;
}

std::string getDateFormatString(ExcelInternational& excelApp) {
  static DateFormatStringCache cache;
  return cache.get(excelApp);
}

}  // namespace dayloom
