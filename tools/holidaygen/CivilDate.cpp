#include "tools/holidaygen/CivilDate.h"

namespace holidaygen {

using namespace std::chrono;

namespace {
const Day serialEpoch = sys_days{year{1899} / December / 30};
}

Day makeDay(int y, unsigned m, unsigned d) { return sys_days{year{y} / month{m} / day{d}}; }

int yearOf(Day d) { return int(year_month_day{d}.year()); }
unsigned monthOf(Day d) { return unsigned(year_month_day{d}.month()); }
unsigned dayOf(Day d) { return unsigned(year_month_day{d}.day()); }
unsigned weekdayOf(Day d) { return weekday{d}.c_encoding(); }

long serialOf(Day d) { return long((d - serialEpoch).count()); }
Day dayFromSerial(long serial) { return serialEpoch + days{serial}; }

Day nthWeekday(int y, unsigned m, unsigned wd, int n) {
  if (n < 0) return sys_days{year{y} / month{m} / weekday_last{weekday{wd}}};
  return sys_days{year{y} / month{m} / weekday_indexed{weekday{wd}, unsigned(n)}};
}

Day weekdayOnOrAfter(Day d, unsigned wd) { return d + (weekday{wd} - weekday{d}); }
Day weekdayOnOrBefore(Day d, unsigned wd) { return d - (weekday{d} - weekday{wd}); }

}  // namespace holidaygen
