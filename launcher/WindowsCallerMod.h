#pragma once
// The launcher: opens the stand-alone date picker, shows the maker's holiday pages for a date, or
// brings an open picker to the pointer, as its command line says.
#include <optional>
#include <string>
#include <string_view>

#include "platform/vb/DateTime.h"
#include "platform/win/WinTypes.h"

namespace dayloom::WindowsCallerMod {

// Exit statuses of a run.
inline constexpr int kDone = 0;
inline constexpr int kLibraryMissing = 1;  // the main library is not registered
inline constexpr int kBadDate = 2;         // "/U" or "/H" without a date

// One run; the command line is the program's arguments joined by blanks.
int Main(const std::string& commandLine);

// The date after a switch: a whole number is a serial, other text a date in the user's format.
std::optional<vb::Date> dateAfterSwitch(std::string_view commandLine, std::size_t switchAt);

void showDateInHolidayCalendar(vb::Date aDate);
void showHolidayInfo(vb::Date aDate);
// Centres the window on the pointer, inside the work area of the pointer's monitor, and brings it
// to the front.
void placeAtCursor(win::HWND hwnd);

}  // namespace dayloom::WindowsCallerMod
