// The load step: menus and caption by language and host, the options applied to the calendar, the
// holidays and the notes handed to it, and the window fitted around it.
#include <algorithm>
#include <cmath>

#include "addin/entry/FormDatePicker2.h"
#include "addin/entry/PickerSettings.h"
#include "addin/holidays/Holiday.h"
#include "addin/shared/ErrorsAndLogger.h"
#include "addin/shared/Globals_ModuleState.h"
#include "addin/shared/Globals_OptionLists.h"
#include "addin/shared/Globals_Windows.h"
#include "addin/shared/Settings.h"
#include "addin/shared/Translation.h"
#include "addin/shared/Translation_HolidaySets.h"
#include "platform/com/Dispatch.h"
#include "platform/vb/Convert.h"
#include "platform/vb/Error.h"

namespace dayloom {

namespace {

constexpr int kMaxRows = 52;
constexpr int kDefaultRows = 14;

// Text that is no finite number gives 14; otherwise the fraction is dropped and the result capped,
// so "20.7" gives 20 and "80" gives 52. The finite test matters because NaN would pass through
// floor and min into an undefined conversion to int.
int rowsOption() {
  const auto n = SettingNumber(PickerOption("TextShowRows", "14"));
  if (!n || !std::isfinite(*n)) return kDefaultRows;
  return static_cast<int>(std::min<double>(std::floor(*n), kMaxRows));
}

}  // namespace

// Most steps have their own try, so a failing one, such as a host that refuses a call, still
// leaves a usable picker with the remaining steps done. The host mode must be set before this
// runs, because caption, topmost state and owner all depend on it.
void FormDatePicker2::loadPicker() {
  translateMenus();
  try {
    const int mode = Shared().HostMode;
    std::string caption = "Dayloom";
    if (mode == 1) caption += TranslateText(" in Excel", " en Excel", " no Excel", "");
    if (mode == 2) caption += TranslateText(" in Word", " en Word", " no Word", "");
    setCaption(caption);
  } catch (...) {
  }
  loadHolidaysAndNotes();
  try {
    applyCalendarOptions();
  } catch (...) {
  }
  try {
    dateFormatName_ = ChosenDateFormatName();
  } catch (...) {
  }
  try {
    const int mode = Shared().HostMode;
    if ((mode == 1 || mode == 4) && Shared().HostApplication) Shared().HostApplication->let("DisplayAlerts", vb::Variant(true));
    // These modes get no owner window to keep the picker in front, so the option decides instead.
    // Passing false matters too: when customize runs the load again, it takes the topmost state
    // off a window that had it.
    if ((mode == 3 || mode == 0) && hWnd()) SetTopMost(hWnd(), PickerIsOne("CheckAlwaysOnTop", "1"));
  } catch (...) {
  }
  // Set before the owner and size steps, so pickerLoaded() answers true even if one of those
  // fails.
  isLoaded_ = true;
  try {
    makeParentOfApplication(Shared().WordWindowCaption);
    fitWindowToCalendar();
  } catch (...) {
  }
}

void FormDatePicker2::applyCalendarOptions() {
  const PickerCalendar& cal = ScrollingCalendar1;
  const int rows = rowsOption();
  // Small wins if both size flags are set, and neither gives 10. Days, headings and month names
  // share the one size.
  const double size = PickerFlag("OptionSmall", false) ? 8 : PickerFlag("OptionLarge", false) ? 12 : 10;
  cal.setFontSize("DayFont", size);
  cal.setFontSize("DayHeadingFont", size);
  cal.setFontSize("monthAndYearFont", size);
  cal.let("displayWeeksCount", vb::Variant(static_cast<std::int32_t>(rows)));
  cal.let("StartWithMonday", vb::Variant(PickerFlag("CheckStartWithMonday", false)));
  cal.let("MaxScrollDate", vb::Variant::date(vb::DateSerial(2999, 12, 31)));
  cal.let("LastDayOnMonthClick", vb::Variant(PickerFlag("OptionClickMonthForLastDay", false)));
  const std::string tipOption = PickerOption("CheckHolidayInToolTip", "");
  // Before the option existed tips were always on and month clicks never opened the web page.
  const bool tips = tipOption.empty() || tipOption == "1";
  const bool web = !tipOption.empty() && PickerFlag("OptionShowHolidaysInWebPage", false);
  // The control's property is the negative of the option: a stored "0" makes tips false and so
  // sets this to true.
  cal.let("NoHolidayInToolTip", vb::Variant(!tips));
  cal.let("WebCalendarOnMonthClick", vb::Variant(web));
}

// Holidays and notes share one try, with the holidays first: an error while reading them is
// reported and ends the step before the notes are added. Turning both holiday options off leaves
// the table empty, and the notes still load.
void FormDatePicker2::loadHolidaysAndNotes() {
  const PickerCalendar& cal = ScrollingCalendar1;
  try {
    Holiday holiday;
    HolidayArray table;
    if (PickerIsOne("CheckShowHolidays", "1")) table = holiday.holidays(HolidayCallerKey() + PickerOption("ComboHolidayDat", "DAYLODAT.DAT"));
    if (PickerIsOne("CheckShowHolidaysR", "0")) {
      HolidayArray religion = holiday.holidays(HolidayCallerKey() + PickerOption("ComboHolidayR", "Christian"));
      // The two sets are merged only when the first has rows; otherwise the second one stands
      // alone.
      table = table.empty() ? religion : Holiday::mergeHolidays(table, religion);
    }
    for (const HolidayRow& row : table.rows())
      if (!row.dateEmpty) cal.addHoliday(row.date, row.name);
    // The whole scroll range: a note saved outside a narrower window would never show again.
    const AptArray notes =
        holiday.notes().GetUserNotes(vb::CDate(cal.get("MinScrollDate")), vb::CDate(cal.get("MaxScrollDate")), false);
    // The note array counts from 1 to count(), so an empty one skips the loop.
    for (long i = 1; i <= notes.count(); ++i) {
      const AptRow& row = notes(i);
      cal.addNote(row.start, row.subject);
    }
  } catch (const std::exception& e) {
    ReportError(std::string("LoadHolidays Err:") + e.what(), "");
  }
}

// Sizes the window so that the control's outer edge is cut off. At 15 twips a pixel, a calendar
// 3000 wide in a frame of 90 is moved to -30 and the window made 3000 + 90 - 60 = 3030 wide; the
// inside is then 2940, hiding 30 on each side. The frame is the outer size less the inner one, so
// it must be measured before the window is resized.
void FormDatePicker2::fitWindowToCalendar() {
  const double frameH = std::floor(height() - scaleHeight());
  const double frameW = std::floor(width() - scaleWidth());
  const PickerCalendar& cal = ScrollingCalendar1;
  cal.move(-2 * PixelWidthTwips(), cal.top(), cal.width(), cal.height());
  move(left(), top(), cal.width() + frameW - 4 * PixelWidthTwips(), cal.height() + frameH - 2 * PixelHeightTwips());
}

}  // namespace dayloom
