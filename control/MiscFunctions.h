#pragma once
// Small services of the control library: whole-pixel sizes, a stopwatch, the start of the holiday
// launcher, the control's own log writer and error reporter (the main library's log file), a date
// formatter with English fall-back names, the holiday-country test, the text form of dates in cell
// tags and store keys, and two list helpers.
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "platform/vb/Clock.h"
#include "platform/win/WinTypes.h"

namespace dayloom {

// The screen's twips per pixel as whole numbers (tppx, tppy).
int twipsPerPixelX();
int twipsPerPixelY();

// Puts a window above (or back among) the other windows, neither moved nor resized. Returns
// SetWindowPos's result when made topmost, 0 otherwise.
int setTopMostWindow(win::HWND window, bool topmost);

void startStopwatch();
double stopwatchSeconds();

// Starts "<control folder>\Dayloom.exe" with switch ("/U" or "/H") and the day's whole date serial,
// minimised with the focus, without waiting. While the launcher is not installed the user is told
// that holiday pages need it and the attempt is logged. Never fails the caller.
void launchHolidayCalendar(vb::Date aDate, std::string_view launcherSwitch = "/U");
// "<control folder>\Dayloom.exe".
std::string launcherPath();

std::string LogFilePath();
// Appends "<TAB>text[<TAB>location]" to the main library's log; a text that mentions "error" gets
// ">>>>>> " in front, in the caller's variable too. Restarts the file with the single header line
// "Scrolling Calendar entry..." when it is missing or the last entry is more than three days old.
void WriteLog(std::string& text, std::string_view location = {}) noexcept;
// A box in developer mode only, then "ERR: " + text in the log.
void ReportError(std::string_view text, std::string_view location = {}) noexcept;
bool IsDeveloperRun();

// The holiday option is on and the chosen holiday country is the United States.
bool isUSHolidaySetChosen();

// The system's date formatting, or English names once it has produced question marks.
std::string formatDateSafe(vb::Date value, std::string_view fmt);
// English names and the tokens YYYY, Mmmm, Mmm, Dddd, Ddd and D (ignoring case).
std::string formatDateEnglish(vb::Date value, std::string_view fmt);
// Forgets that the system's formatting was found unusable (tests).
void resetDateFormatter();

// The number of separators; -1 for an empty text.
int countSeparators(std::string_view text, std::string_view delim);
std::optional<double> maxOfArray(const std::vector<double>& values);

// A date as its cell tag and store key: "yyyy-mm-dd", with " hh:nn:ss" when it has a time of day.
// It reads back the same in every locale and keeps the century of every year.
std::string dateKey(vb::Date d);
std::optional<vb::Date> dateFromKey(std::string_view key);

}  // namespace dayloom
