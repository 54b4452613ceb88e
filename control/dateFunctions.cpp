/*
 * Does its date arithmetic on serial day numbers, where adding 1 means the next day. Month bounds
 * go through DateSerial, and week starts subtract the weekday number.
 */
#include "control/dateFunctions.h"

#include <cmath>

#include "common/ScrollingDayloV3_Translation.h"
#include "platform/vb/DateTime.h"

namespace dayloom {

vb::Date wholeDay(vb::Date d) { return std::trunc(d); }

vb::Date weekStartSunday(vb::Date d) { return d - vb::Weekday(d) + 1; }

vb::Date weekStartMonday(vb::Date d) {
  const int w = vb::Weekday(d);
  vb::Date start = d;
  if (w == vb::vbSunday) {
    // Sunday ends a Monday week, so its start lies six days back; a Wednesday (4) goes back two.
    start = d - 6;
  } else if (w != vb::vbMonday) {
    start = d - w + 2;
  }
  return wholeDay(start);
}

vb::Date weekStart(vb::Date d, bool startMonday) { return startMonday ? weekStartMonday(d) : wholeDay(weekStartSunday(d)); }

int daysInMonth(vb::Date d) { return vb::Day(lastDayOfMonth(d)); }

vb::Date firstDayOfMonth(vb::Date d) { return vb::DateSerial(vb::Year(d), vb::Month(d), 1); }

// For December the month is 13, which DateSerial rolls into January of the next year.
vb::Date lastDayOfMonth(vb::Date d) { return vb::DateSerial(vb::Year(d), vb::Month(d) + 1, 1) - 1; }

bool isWeekend(vb::Date d) {
  const int w = vb::Weekday(d);
  return w == vb::vbSunday || w == vb::vbSaturday;
}

int weekOfMonth(vb::Date d, bool startMonday) {
  const int day = vb::Day(d);
  // The weekday of the 1st gives the blank cells before it. If the 1st is a Wednesday, the 5th
  // gives 7 / 7 + 1 = row 2 in Sunday weeks, but 6 / 7 + 1 = row 1 in Monday weeks.
  const int w = vb::Weekday(wholeDay(d) - day + 1);
  int n = 0;
  if (!startMonday) {
    n = day + w - 2;
  } else {
    n = w == vb::vbSunday ? day + 5 : day + w - 3;
  }
  return n / 7 + 1;
}

std::string holidayTipText() {
  return PickLanguageText("Holiday. Right-Click for Options", "Feriado. Ver haga clic para obtener información",
                          "Feriado.  Veja botão direito do mouse para informações", "Clic droit pour les options");
}

}  // namespace dayloom
