// calendar-demo: a test container for the control library, which it reaches only by ProgID. It registers ScrollingDayloV3.ocx,
// creates the calendar by ProgID, sites it in a window of the date picker's size with this year's
// holidays of the default set and the user's notes, and prints the host events as they come.
#include <cmath>
#include <iostream>
#include <memory>
#include <string>

#include "addin/holidays/Holiday.h"
#include "addin/shared/Translation_HolidaySets.h"
#include "demo/DemoHolidays.h"
#include "tools/install/Install.h"
#include "platform/com/AutomationObject.h"
#include "platform/com/Creation.h"
#include "platform/com/Events.h"
#include "platform/forms/ActiveX.h"
#include "platform/forms/Form.h"
#include "platform/forms/UserControl.h"
#include "platform/forms/fltk/Screen.h"
#include "platform/vb/Convert.h"
#include "platform/vb/DateTime.h"
#include "platform/vb/Error.h"
#include "platform/vb/Format.h"
#include "platform/win/Files.h"
#include "platform/win/RegSvr32.h"
#include "platform/win/UserLocale.h"

namespace {

using vb::Variant;

std::string dayText(const Variant& v) { return vb::Format(v, "yyyy-mm-dd"); }

// The host form's face: what the control asks of its host by name.
class HostFace : public com::AutomationObject {
 public:
  // The hWnd property keeps a reference to the form, so it must not be read once the form is gone.
  explicit HostFace(forms::Form& form) : AutomationObject("FormDatePicker2") {
    method("ShowAbout", [](com::Args&) {
      std::cout << "host: About box asked for" << std::endl;
      return Variant();
    });
    property("hWnd", [&form](com::Args&) { return Variant(static_cast<long long>(form.hWnd())); });
    // Answers with an empty object reference: the host reports no active control.
    property("ActiveControl", [](com::Args&) { return Variant(std::shared_ptr<com::Dispatch>()); });
  }
};

// Prints every event of the control's event interface as it comes.
void printEvent(com::DispId, std::string_view name, std::span<Variant> args) {
  std::cout << "event " << name;
  // Dates are printed as year-month-day, everything else as CStr gives it.
  for (std::size_t i = 0; i < args.size(); ++i)
    std::cout << (i ? ", " : " ") << (args[i].type() == vb::VarType::Date ? dayText(args[i]) : vb::CStr(args[i]));
  std::cout << std::endl;
}

// Adds the given year's holidays of the first shown set only and returns how many were added, 0
// when no set is shown.
int fillHolidays(com::Dispatch& cal, int year) {
  // Runs before the holiday table is requested below.
  dayloom::install::installHolidayData(DAYLOOM_DATA_FOLDER, dayloom::install::installedHolidayDataFolder());
  dayloom::Holiday holiday;
  const auto sets = dayloom::demo::shownHolidaySets();
  if (sets.empty()) return 0;
  const dayloom::HolidayArray table = holiday.holidays(dayloom::HolidayCallerKey() + sets.front().request);
  int added = 0;
  // Table rows count from 1.
  for (long row = 1; row <= table.count(); ++row) {
    const auto& h = table(row);
    // Rows of other years are passed over and not counted.
    if (vb::Year(h.date) != year) continue;
    cal.call("addHoliday", {Variant::date(h.date), Variant(h.name)});
    ++added;
  }
  return added;
}

int fillNotes(com::Dispatch& cal, int year) {
  dayloom::Holiday holiday;
  bool batch = false;
  const vb::Variant notes = holiday.GetUserNotes(vb::DateSerial(year, 1, 1), vb::DateSerial(year, 12, 31), batch);
  // Anything but a two-dimensional array counts as no notes.
  if (!notes.isArray() || notes.array().dimensions() != 2) return 0;
  const vb::Array& rows = notes.array();
  int added = 0;
  for (long row = rows.LBound(1); row <= rows.UBound(1); ++row) {
    // Column 1 is the date and column 2 the note. Rounding down drops the time of day: 45000.75
    // becomes 45000, the day itself.
    cal.call("addNote", {Variant::date(std::floor(vb::CDate(rows(row, 1)))), rows(row, 2)});
    ++added;
  }
  return added;
}

}  // namespace

int main() {
  try {
    // Opened before any form is made; a failure here ends the program with exit code 1.
    forms::openScreen();
  } catch (const vb::Error& e) {
    std::cerr << "calendar-demo: " << e.what() << "\n";
    return 1;
  }
  try {
    // A named object, so it lives until the end of the try block, through the whole message loop.
    const win::UserLocaleFollower userLocale;
    const std::string library = win::programFolder() + "\\ScrollingDayloV3.ocx";
    // Registration comes before CreateObject, which finds the class by its ProgID. The "/s" switch
    // keeps regsvr32 from showing its own boxes.
    if (win::regsvr32({"/s", library}) != win::kRegsvrOk) {
      std::cerr << "calendar-demo: " << library << " does not register\n";
      return 1;
    }
    forms::Form form;
    form.setCaption("Calendar demo");
    // Set before the control is sited, so the host's members are there when the control asks for
    // them.
    form.setDispatch(std::make_shared<HostFace>(form));
    auto cal = com::CreateObject("ScrollingDayloV3.ScrollingCalendar");
    forms::ActiveXControl* control = forms::activeXOf(cal);
    // The handler at the end turns this into a message and exit code 1.
    if (!control) throw std::runtime_error("the class is not a control");
    // The control is sited, then sized, and only then initialised as new.
    forms::UserControl& sited = control->site(form, "ScrollingCalendar1");
    sited.move(0, 0, 3000, 4000);
    sited.initNew();
    // Connected before the fills, so events raised while holidays and notes are added are printed
    // too. The variable holds the connection until the loop has ended.
    com::Connection events = control->events().advise(printEvent);
    const int year = vb::Year(vb::Today());
    const int holidays = fillHolidays(*cal, year);
    const int notes = fillNotes(*cal, year);
    // Width less scaleWidth is what the window frame takes. With an outer width of 3240 and an
    // inner one of 3000, a control 3000 wide needs a form of 3240; the height works the same way.
    form.move(form.left(), form.top(), sited.width() + (form.width() - form.scaleWidth()),
              sited.height() + (form.height() - form.scaleHeight()));
    form.show();
    std::cout << "calendar-demo: " << holidays << " holidays and " << notes << " notes of " << year
              << "; events follow (close the window to end)" << std::endl;
    // Returns after the last form has unloaded; form, control and connection are locals that stay
    // alive until then.
    forms::runUntilLastFormUnloads();
  } catch (const std::exception& e) {
    std::cerr << "calendar-demo: " << e.what() << "\n";
    return 1;
  }
  return 0;
}
