/*
 * Reads the switches in the command line and does one thing per run. A holiday page is asked for
 * and the run ends before the instance lock is tried; otherwise the run that gets the lock opens
 * the calendar, and a later one moves the open window to the pointer. The library is reached by
 * ProgID through late-bound calls. A Failure carries its own exit status and message, while other
 * errors are shown only in a developer run and still end with kDone.
 */
#include "launcher/WindowsCallerMod.h"

#include <filesystem>
#include <fstream>
#include <iostream>
#include <vector>

#include "addin/entry/EntryDispatch.h"
#include "addin/shared/Globals_Windows.h"
#include "addin/shared/Settings.h"
#include "common/ForegroundTitle.h"
#include "platform/com/Creation.h"
#include "platform/forms/Constants.h"
#include "platform/forms/Dialogs.h"
#include "platform/vb/Clock.h"
#include "platform/vb/Error.h"
#include "platform/vb/Strings.h"
#include "platform/win/Environment.h"
#include "platform/win/Input.h"
#include "platform/win/InstanceLock.h"
#include "platform/win/Paths.h"
#include "platform/win/Windows.h"

namespace dayloom::WindowsCallerMod {
namespace {

constexpr std::string_view kHolidayProgId = "DayloomV4.Holiday";
// VB's run-time error for an object that cannot be created.
constexpr int kCannotCreate = 429;
// VB's date range: 1 January 100 to 31 December 9999.
constexpr double kFirstSerial = -657434;
// Serials count days from 30 December 1899, which is 0, so earlier dates are negative; both bounds
// are themselves allowed.
constexpr double kLastSerial = 2958465;

// The developer's trace: a file of the launcher's own in the temporary folder, started afresh when
// missing or when its last entry is more than three days old.
class Trace {
 public:
  explicit Trace(bool on) : on_(on) {}

  // Does nothing unless the trace is on: neither the file nor the setting is touched.
  void operator()(const std::string& text) {
    if (!on_) return;
    const std::filesystem::path file = win::windowsToHost(win::Environ("TEMP") + "\\DayloomLauncherTrace.txt");
    const vb::Date now = vb::Now();
    // The time of the last entry is kept in the settings, not read from the file; without a usable
    // number there the file is started afresh.
    const auto last = SettingNumber(ReadSetting(kSettingsApp, "ErrorsAndLoggerW", "LastTimePost", ""));
    const bool fresh = !std::filesystem::exists(file) || !last || now - *last > 3;
    std::ofstream out(file, fresh ? std::ios::trunc : std::ios::app);
    if (fresh) out << "START LOG\n";
    const bool isError = vb::LCase(text).find("error") != std::string::npos;
    out << (isError ? ">>>>>> " : "") << vb::ShortDateText(now) << ' ' << vb::LongTimeText(now) << ' ' << text << '\n';
    // Renewed by each entry, so the limit measures the gap between entries, not the file's age:
    // entries two days apart keep extending the same file.
    WriteSetting(kSettingsApp, "ErrorsAndLoggerW", "LastTimePost", SettingText(now));
  }

 private:
  bool on_;
};

// Creates a new object for each call and lets errors through; the callers decide what a failure
// means.
void callHoliday(std::string_view member, vb::Date aDate) {
  const auto holiday = com::CreateObject(kHolidayProgId);
  std::vector<vb::Variant> args{vb::Variant::date(aDate)};
  holiday->invoke(member, com::CallType::Method, args);  // the date by reference
}

// Not derived from std::exception, so Main's general handler, which is silent for ordinary users,
// cannot take it.
struct Failure {
  int status;
  std::string line;
};

// "/U" and "/H": one holiday page for the date after the switch.
int holidayPage(std::string_view member, const std::string& commandLine, std::size_t at, Trace& trace) {
  const auto date = dateAfterSwitch(commandLine, at);
  if (!date) {
    // substr throws when its start lies past the end, hence the std::min: for "/U" alone, at + 3
    // is 3 and is cut to 2, which gives an empty text.
    std::cerr << "Dayloom: no date after " << commandLine.substr(at, 2) << ": \"" << vb::Trim(commandLine.substr(std::min(at + 3, commandLine.size())))
              << "\"\n";
    return kBadDate;
  }
  trace(std::string(member) + " " + vb::ShortDateText(*date));
  try {
    callHoliday(member, *date);
  } catch (const vb::Error& e) {
    // Only a failed creation becomes a Failure; other errors go on to Main's general handler.
    if (e.number() == kCannotCreate) throw Failure{kLibraryMissing, "Dayloom: the main library is not registered"};
    throw;
  }
  return kDone;
}

// Tries to attach to a running calendar object first and creates one when that fails. An error
// from the creation reaches the caller.
std::shared_ptr<com::Dispatch> windowsCalendar() {
  try {
    return com::GetObject(std::nullopt, kWindowsCalendarProgId);
  } catch (const vb::Error&) {
    return com::CreateObject(kWindowsCalendarProgId);
  }
}

}  // namespace

// Skips the slash, the letter and one separator: "/U 45000" with switchAt 0 leaves "45000", which
// is 15 March 2023.
std::optional<vb::Date> dateAfterSwitch(std::string_view commandLine, std::size_t switchAt) {
  const std::string text = switchAt + 3 <= commandLine.size() ? vb::Trim(commandLine.substr(switchAt + 3)) : "";
  if (text.empty()) return std::nullopt;
  const std::size_t digitsFrom = text[0] == '-' ? 1 : 0;
  // The length limit keeps std::stod far from overflow. A lone "-" or a longer run of digits is
  // not taken as a serial and goes to the date parser.
  if (text.size() > digitsFrom && text.size() <= 12 &&
      text.find_first_not_of("0123456789", digitsFrom) == std::string::npos) {
    const double serial = std::stod(text);
    // A whole number outside the range is refused here and not tried as date text: 2958466 gives
    // no date.
    if (serial < kFirstSerial || serial > kLastSerial) return std::nullopt;
    return vb::Date(serial);
  }
  vb::Date d;
  if (vb::TryParseDateText(text, d)) return d;
  return std::nullopt;
}

// Swallows vb::Error, so the caller is not told when the page could not be shown; the "/U" switch
// goes through holidayPage instead, which reports it.
void showDateInHolidayCalendar(vb::Date aDate) {
  try {
    callHoliday("ShowDateInHolidayCalendar", aDate);
  } catch (const vb::Error&) {
  }
}

void showHolidayInfo(vb::Date aDate) {
  try {
    callHoliday("ShowHolidayInfo", aDate);
  } catch (const vb::Error&) {
  }
}

// The picker's own placement: all four edges inside the work area of the pointer's monitor.
void placeAtCursor(win::HWND hwnd) { PlaceWindowAtCursor(hwnd); }

int Main(const std::string& commandLine) {
  const bool developer = IsDeveloperRun();
  Trace trace(developer);
  // Tells how far the run got; it is used only in the developer's error texts.
  int step = 0;
  try {
    // Switches are found in any letter case, but their positions are then used on commandLine, so
    // both strings must match position by position.
    const std::string upper = vb::UCase(commandLine);
    step = 1;
    if (upper.find("/C") != std::string::npos) {
      trace("found /C");
      if (foregroundIsOfficeOrDayloom()) return kDone;
    }
    step = 2;
    int position = 0;
    if (upper.find("/M") != std::string::npos) {
      trace("found /M");
      position = 1;
    }
    step = 3;
    // Tested before "/H", so "/U" wins when both are given.
    if (const auto at = upper.find("/U"); at != std::string::npos) return holidayPage("ShowDateInHolidayCalendar", commandLine, at, trace);
    step = 4;
    if (const auto at = upper.find("/H"); at != std::string::npos) return holidayPage("ShowHolidayInfo", commandLine, at, trace);
    step = 5;
    // Stays in scope during the ShowCalendar call, so a launcher started meanwhile finds the lock
    // taken.
    win::InstanceLock instance("Dayloom");
    if (instance.acquired()) {
      std::shared_ptr<com::Dispatch> calendar;
      try {
        calendar = windowsCalendar();
      } catch (const vb::Error& e) {
        if (e.number() == kCannotCreate) throw Failure{kLibraryMissing, "Dayloom: the main library is not registered"};
        throw;
      }
      trace("ShowCalendar");
      calendar->call("ShowCalendar", {vb::Variant(position), vb::Variant(false)});
      return kDone;
    }
    step = 6;
    trace("another launcher runs");
    const win::HWND picker = win::FindWindow(std::nullopt, std::string("Dayloom"));
    if (!picker) return kDone;
    try {
      // A failed activation is ignored so that the window is still placed.
      win::AppActivate("Dayloom");
    } catch (const vb::Error&) {
    }
    placeAtCursor(picker);
    return kDone;
  } catch (const Failure& f) {
    trace("error: " + f.line);
    std::cerr << f.line << '\n';
    return f.status;
  } catch (const std::exception& e) {
    if (!developer) return kDone;
    const vb::Error* error = dynamic_cast<const vb::Error*>(&e);
    const std::string description = error ? error->description() : e.what();
    trace("error at step " + std::to_string(step) + ": " + description);
    forms::MsgBox("Dayloom: error at step " + std::to_string(step) + ": " + description, forms::vbCritical, "Dayloom");
    return kDone;
  }
}

}  // namespace dayloom::WindowsCallerMod
