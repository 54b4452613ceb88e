/*
 * Gathers the helpers the calendar and its dialogs lean on: logging, starting the holiday program,
 * formatting dates and turning dates into text keys and back. Most of them swallow failures and
 * return a usable default, since they run inside event handlers. Two pieces of state are shared by
 * all callers in the process: the stopwatch's start and the flag that the system's date formatting
 * is unusable. ReportError goes through WriteLog, which keeps the time of its last entry in the
 * settings to decide when the log starts afresh.
 */
#include "control/MiscFunctions.h"

#include <fcntl.h>
#include <unistd.h>

#include <cerrno>
#include <cmath>
#include <cstdio>
#include <filesystem>

#include "common/ScrollingDayloV3_Translation.h"
#include "platform/forms/Dialogs.h"
#include "platform/forms/Runtime.h"
#include "platform/vb/Codepage.h"
#include "platform/vb/Convert.h"
#include "platform/vb/DateTime.h"
#include "platform/vb/Error.h"
#include "platform/vb/Format.h"
#include "platform/vb/Math.h"
#include "platform/vb/Strings.h"
#include "platform/win/AtomicFile.h"
#include "platform/win/Environment.h"
#include "platform/win/Files.h"
#include "platform/win/Paths.h"
#include "platform/win/Process.h"
#include "platform/win/Programs.h"
#include "platform/win/VbSettings.h"
#include "platform/win/Windows.h"

namespace dayloom {
namespace {

constexpr const char* kApp = "Dayloom";
constexpr double kLogRestartDays = 3.0;

std::uint32_t stopwatchStart = 0;
// Once set, formatDateSafe no longer tries the system's formatting until resetDateFormatter clears
// it.
bool systemFormatUnusable = false;

std::string setting(const char* section, const char* key, const char* defaultValue) {
  try {
    return win::GetSetting(kApp, section, key, defaultValue);
  } catch (...) {
    return defaultValue;
  }
}

vb::Date lastTimePost() {
  const std::string text = setting("ErrorsAndLogger", "LastTimePost", "");
  // Zero stands for a time long past, so a missing or unreadable setting makes WriteLog start a
  // new file.
  if (text.empty()) return 0;
  try {
    return vb::CDate(vb::Variant(text));
  } catch (...) {
    return 0;
  }
}

// Case-insensitive replacement of every occurrence.
std::string replaceNoCase(std::string text, std::string_view find, std::string_view with) {
  // An empty search text would match at every position and the loop would not end.
  if (find.empty()) return text;
  const std::string lowerFind = vb::LCase(find);
  std::size_t at = 0;
  while (true) {
    // Lowered again on each pass because the text has changed. Positions found in the lowered copy
    // are used in the original, so lowering must keep the byte length.
    const std::string lower = vb::LCase(text);
    at = lower.find(lowerFind, at);
    if (at == std::string::npos) return text;
    text.replace(at, find.size(), with);
    // Continues behind the inserted text, so a replacement that contains the search text is not
    // replaced again.
    at += with.size();
  }
}

std::string replaceAll(std::string text, std::string_view find, std::string_view with) {
  for (std::size_t at = text.find(find); at != std::string::npos; at = text.find(find, at + with.size()))
    text.replace(at, find.size(), with);
  return text;
}

}  // namespace

int twipsPerPixelX() { return static_cast<int>(vb::roundHalfEven(forms::Screen::twipsPerPixelX())); }
int twipsPerPixelY() { return static_cast<int>(vb::roundHalfEven(forms::Screen::twipsPerPixelY())); }

int setTopMostWindow(win::HWND window, bool topmost) {
  const bool done = win::SetWindowPos(window, topmost ? win::HWND_TOPMOST : win::HWND_NOTOPMOST, 0, 0, 0, 0,
                                      win::SWP_NOMOVE | win::SWP_NOSIZE);
  return topmost ? static_cast<int>(done) : 0;
}

void startStopwatch() { stopwatchStart = vb::timeGetTime(); }
double stopwatchSeconds() { return static_cast<double>(vb::timeGetTime() - stopwatchStart) / 1000.0; }

std::string launcherPath() { return win::AppPath("ScrollingDayloV3") + "\\Dayloom.exe"; }

void launchHolidayCalendar(vb::Date aDate, std::string_view launcherSwitch) {
  try {
    const long serial = static_cast<long>(vb::roundHalfEven(aDate));
    const std::string program = launcherPath();
    if (IsDeveloperRun()) {
      // A named string is needed, because WriteLog takes a changeable reference and may put its
      // error marker in front.
      std::string line = "Tov calling: " + program + " " + std::string(launcherSwitch) + " " + std::to_string(serial);
      WriteLog(line, "OCX: ShowDateInHolidayCalendar");
    }
    // Tested before the start so that the user gets an explanation; a failure of the start itself
    // is swallowed by the catch below.
    if (!win::programBinary(program)) {
      std::string line = "Holiday launcher not installed: " + program;
      WriteLog(line, "OCX: ShowDateInHolidayCalendar");
      MsgBoxInLanguage(LanguageVariants{"Holiday pages need the Dayloom program, which is not installed.",
                                        "Las páginas de días feriados necesitan el programa Dayloom, que no está instalado.",
                                        "As páginas de feriados precisam do programa Dayloom, que não está instalado."},
                       forms::vbExclamation, LanguageVariants{"Dayloom"});
      return;
    }
    win::Launch launch;
    launch.program = program;
    launch.arguments = {std::string(launcherSwitch), std::to_string(serial)};
    launch.showCommand = static_cast<int>(win::WindowStyle::MinimizedFocus);
    win::processRunner().start(launch);
  } catch (...) {
  }
}

std::string LogFilePath() {
  try {
    return win::Environ("Temp") + "\\dylv4Log.log";
  } catch (...) {
    return "\\dylv4Log.log";
  }
}

void WriteLog(std::string& text, std::string_view location) noexcept {
  vb::Date now = 0;
  try {
    // The marker is added before the line is built, so it shows in the file as well as in the
    // caller's string.
    if (vb::LCase(text).find("error") != std::string::npos) text = ">>>>>> " + text;
    now = vb::Now();
    std::string line = "\t" + text;
    if (!location.empty()) line += "\t" + std::string(location);
    line += "\r\n";
    const std::filesystem::path file = win::windowsToHost(LogFilePath());
    // The stored time must be read here, before it is overwritten below. With the last entry 2.9
    // days old the line is appended; at 3.5 days the file is replaced by the header and this line.
    if (now - lastTimePost() > kLogRestartDays || !std::filesystem::exists(file)) {
      win::writeFileAtomically(file, vb::encodeCp1252("Scrolling Calendar entry...\r\n" + line), win::FileKind::PrivateState);
    } else {
      win::appendInOneWrite(file, vb::encodeCp1252(line));
    }
  } catch (...) {
  }
  // A separate try, so that the time is stored even when writing the file has failed.
  try {
    win::SaveSetting(kApp, "ErrorsAndLogger", "LastTimePost", vb::CStr(vb::Variant::date(now)));
  } catch (...) {
  }
}

void ReportError(std::string_view text, std::string_view location) noexcept {
  try {
    if (IsDeveloperRun())
      forms::MsgBox("Error: " + std::string(text) + "\n\n\nLocation: " + std::string(location), forms::vbOKOnly);
  } catch (...) {
  }
  std::string line = "ERR: " + std::string(text);
  // The prefix "ERR: " does not contain "error", so the line gets WriteLog's marker only when the
  // reported text itself mentions the word.
  WriteLog(line, location);
}

bool IsDeveloperRun() { return vb::isDeveloperRun(); }

bool isUSHolidaySetChosen() {
  // The defaults count as a choice: with nothing stored, the option is on and the country is the
  // United States.
  if (setting("FormCalOptions", "CheckShowHolidays", "1") != "1") return false;
  const std::string country = vb::LCase(setting("FormCalOptions", "ComboHoliday", "united states"));
  // The stored country can be the English or the Spanish name.
  return country == "united states" || country == "estados unidos";
}

std::string formatDateSafe(vb::Date value, std::string_view fmt) {
  if (systemFormatUnusable) return formatDateEnglish(value, fmt);
  std::string out;
  try {
    out = vb::Format(vb::Variant::date(value), fmt);
  } catch (...) {
    // A failure is turned into a question mark so that it takes the same path as unusable output.
    out = "?";
  }
  // Only the first character is tested, so a question mark later in the text does not switch to
  // English names.
  if (!out.empty() && out.front() == '?') {
    systemFormatUnusable = true;
    return formatDateEnglish(value, fmt);
  }
  return out;
}

std::string formatDateEnglish(vb::Date value, std::string_view fmt) {
  // The placeholders keep the last step, the lone "D", off the d's inside the names.
  static const char* const months[] = {"January", "February", "March",     "April",   "May",      "June",
                                       "July",    "August",   "September", "October", "November", "Ëecember"};
  static const char* const days[] = {"SunÊay", "MonÊay", "TuesÊay", "WeÊnesÊay", "ThursÊay", "FriÊay", "SaturÊay"};
  const vb::DateFields f = vb::dateFields(value);
  const std::string month = months[f.month - 1];
  const std::string day = days[f.weekday - 1];
  // The first three letters, counting a placeholder as one letter.
  const auto three = [](const std::string& name) {
    std::string out;
    int letters = 0;
    for (std::size_t i = 0; i < name.size() && letters < 3; ++letters) {
      // The placeholders take two bytes in UTF-8, and their first byte is 0xC0 or above. Cutting
      // by bytes would split them: "WeÊnesÊay" must give "WeÊ", which ends up as "Wed".
      const std::size_t len = (static_cast<unsigned char>(name[i]) >= 0xC0) ? 2 : 1;
      out += name.substr(i, len);
      i += len;
    }
    return out;
  };
  std::string out(fmt);
  // Longer tokens go before the shorter ones they contain, or "D" would eat into "Dddd". For
  // Thursday 4 July 2024, "dddd MMMM D, YYYY" becomes "ThursÊay July 4, 2024" and, after the
  // placeholders are resolved, "Thursday July 4, 2024".
  out = replaceNoCase(out, "YYYY", std::to_string(f.year));
  out = replaceNoCase(out, "Mmmm", month);
  out = replaceNoCase(out, "Mmm", three(month));
  out = replaceNoCase(out, "Dddd", day);
  out = replaceNoCase(out, "Ddd", three(day));
  out = replaceNoCase(out, "D", std::to_string(f.day));
  out = replaceAll(out, "Ê", "d");
  return replaceAll(out, "Ë", "D");
}

void resetDateFormatter() { systemFormatUnusable = false; }

int countSeparators(std::string_view text, std::string_view delim) {
  if (text.empty()) return -1;
  // An empty separator would be found at the same place for ever.
  if (delim.empty()) return 0;
  int n = 0;
  // Matches do not overlap: "a,b,c" has 2 commas, and ",,," holds ",," once.
  for (std::size_t at = text.find(delim); at != std::string_view::npos; at = text.find(delim, at + delim.size())) ++n;
  return n;
}

std::optional<double> maxOfArray(const std::vector<double>& values) {
  if (values.empty()) return std::nullopt;
  // Starting from the first value rather than zero keeps lists of negative numbers right: -5 and
  // -2 give -2.
  double best = values.front();
  for (double v : values)
    if (v > best) best = v;
  return best;
}

std::string dateKey(vb::Date d) {
  const vb::DateFields f = vb::dateFields(d);
  char text[32];
  // Midnight gives the short form of 10 characters, any other time the long one of 19;
  // readWrittenKey relies on these two lengths.
  if (f.hour == 0 && f.minute == 0 && f.second == 0) {
    std::snprintf(text, sizeof text, "%04d-%02d-%02d", f.year, f.month, f.day);
  } else {
    std::snprintf(text, sizeof text, "%04d-%02d-%02d %02d:%02d:%02d", f.year, f.month, f.day, f.hour, f.minute, f.second);
  }
  return text;
}

namespace {

// The digits at [from, from + count), or -1 when one is not a digit.
int digitsAt(std::string_view text, std::size_t from, std::size_t count) {
  int value = 0;
  for (std::size_t i = from; i < from + count; ++i) {
    // There is no bounds check here; the caller must have made sure that the range lies inside the
    // text.
    if (text[i] < '0' || text[i] > '9') return -1;
    value = value * 10 + (text[i] - '0');
  }
  return value;
}

// The keys dateKey writes, read without sscanf: the calendar reads a cell's key on every draw.
bool readWrittenKey(std::string_view key, int& y, int& m, int& d, int& hh, int& mm, int& ss) {
  // The length test comes first because it makes the fixed positions read below valid.
  if (key.size() != 10 && key.size() != 19) return false;
  if (key[4] != '-' || key[7] != '-') return false;
  y = digitsAt(key, 0, 4), m = digitsAt(key, 5, 2), d = digitsAt(key, 8, 2);
  if (y < 0 || m < 0 || d < 0) return false;
  // The time parts keep the zeros the caller passed in.
  if (key.size() == 10) return true;
  if (key[10] != ' ' || key[13] != ':' || key[16] != ':') return false;
  hh = digitsAt(key, 11, 2), mm = digitsAt(key, 14, 2), ss = digitsAt(key, 17, 2);
  return hh >= 0 && mm >= 0 && ss >= 0;
}

}  // namespace

std::optional<vb::Date> dateFromKey(std::string_view key) {
  int y = 0, m = 0, d = 0, hh = 0, mm = 0, ss = 0;
  if (!readWrittenKey(key, y, m, d, hh, mm, ss)) {
    // The quick reader may have left digits or -1 behind, and sscanf does not touch the parts it
    // fails to match, so a date without a time would inherit them.
    y = m = d = hh = mm = ss = 0;
    const std::string text(key);
    const int n = std::sscanf(text.c_str(), "%4d-%2d-%2d %2d:%2d:%2d", &y, &m, &d, &hh, &mm, &ss);
    // A date alone or a full time is accepted: "2024-7-4" gives 3 fields, while "2024-7-4 10:30"
    // gives 5 and is refused.
    if (n != 3 && n != 6) return std::nullopt;
  }
  try {
    const vb::Date day = vb::DateSerial(y, m, d);
    const vb::Date time = vb::TimeSerial(hh, mm, ss);
    // In a negative date serial the time still counts away from zero: day -2 at 06:00 is -2.25,
    // not -1.75.
    return day < 0 ? day - time : day + time;
  } catch (...) {
    return std::nullopt;
  }
}

}  // namespace dayloom
