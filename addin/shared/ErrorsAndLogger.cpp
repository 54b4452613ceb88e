#include "addin/shared/ErrorsAndLogger.h"

#include <fcntl.h>
#include <unistd.h>

#include <algorithm>
#include <cctype>
#include <cerrno>
#include <filesystem>
#include <optional>
#include <vector>

#include "addin/shared/Globals.h"
#include "addin/shared/Globals_Progress.h"
#include "addin/shared/Globals_Version.h"
#include "addin/shared/Translation.h"
#include "addin/shared/UserInfo.h"
#include "platform/vb/Clock.h"
#include "platform/vb/Codepage.h"
#include "platform/vb/Convert.h"
#include "platform/vb/Error.h"
#include "platform/vb/Strings.h"
#include "platform/win/AtomicFile.h"
#include "platform/win/Environment.h"
#include "platform/win/Paths.h"
#include "platform/win/SystemInfo.h"

namespace dayloom {

namespace {

constexpr const char* kApp = "Dayloom";
constexpr const char* kLoggerSection = "ErrorsAndLogger";
constexpr const char* kLastTimePost = "LastTimePost";
constexpr double kRestartAfterDays = 3.0;

std::string dateTimeText(vb::Date when) { return vb::CStr(vb::Variant::date(when)); }

std::string setting(const char* section, const char* key) {
  try {
    return ReadSetting(kApp, section, key, "");
  } catch (...) {
    return {};
  }
}

// Zero (so that the file starts afresh) when the time is missing or does not read as a date.
vb::Date lastTimePost() {
  const std::string text = setting(kLoggerSection, kLastTimePost);
  if (text.empty()) return 0;
  try {
    return vb::CDate(vb::Variant(text));
  } catch (...) {
    return 0;
  }
}

std::string headerLines(vb::Date now) {
  std::string header = dateTimeText(now) + ":" + " Excel Version:" + setting(kApp, "ExcelVersion") +
                       " Build:" + setting(kApp, "ExcelBuild") + "\t" + " Word Version:" +
                       setting(kApp, "WordVersion") + "\t" + " Dayloom Version: " + AppVersionText() +
                       " Windows Version:" + getWindowsVersionName() + "\r\n";
  header += "PC Locale: " + GetLocaleText(win::LOCALE_SENGCOUNTRY) + " (" +
            GetLocaleText(win::LOCALE_SNATIVECTRYNAME) + "), and PC Language: " +
            GetLocaleText(win::LOCALE_SENGLANGUAGE) + " (" + GetLocaleText(win::LOCALE_SNATIVELANGNAME) +
            ").\r\n";
  return header;
}

std::string entryLine(vb::Date now, const std::string& text, const std::string& location) {
  std::string shown = RedactUrls(text);
  if (vb::LCase(shown).find("error") != std::string::npos) shown = ">>>>>> " + shown;
  std::string line = dateTimeText(now) + "\t" + shown;
  if (!location.empty()) line += "\t" + RedactUrls(location);
  return line + "\r\n";
}

void writeEntry(vb::Date now, const std::string& text, const std::string& location) {
  const std::string line = entryLine(now, text, location);
  const std::filesystem::path file = win::windowsToHost(LogFilePath());
  const bool afresh = now - lastTimePost() > kRestartAfterDays || !std::filesystem::exists(file);
  if (afresh) {
    // A new file is renamed into place whole, so a reader or writer never sees an entry without
    // the header in front of it.
    win::writeFileAtomically(file, vb::encodeCp1252(headerLines(now) + line), win::FileKind::PrivateState);
  } else {
    if (!win::appendInOneWrite(file, vb::encodeCp1252(line))) vb::raise(vb::err::PathFileAccessError, "The log cannot be opened");
  }
}

bool isSchemeChar(char c) {
  return std::isalnum(static_cast<unsigned char>(c)) || c == '+' || c == '-' || c == '.';
}

// Characters that end an address written inside a sentence.
bool endsAddress(char c) {
  return std::isspace(static_cast<unsigned char>(c)) || c == '"' || c == '\'' || c == '<' || c == '>';
}

bool isHostChar(char c) { return std::isalnum(static_cast<unsigned char>(c)) || c == '.' || c == '-'; }

bool allDigits(std::string_view s) {
  return !s.empty() && std::all_of(s.begin(), s.end(), [](char c) { return std::isdigit(static_cast<unsigned char>(c)) != 0; });
}

bool allLetters(std::string_view s) {
  return !s.empty() && std::all_of(s.begin(), s.end(), [](char c) { return std::isalpha(static_cast<unsigned char>(c)) != 0; });
}

// Whether the text is a host name as addresses write it: dotted labels ending in a top-level domain
// of two or more letters ("calendar.example.com"), a dotted IPv4 address, or "localhost". A file
// name ("dylv4Log.log") passes too; it is only cut when a path or port follows it.
bool looksLikeHost(std::string_view host) {
  if (vb::LCase(std::string(host)) == "localhost") return true;
  std::vector<std::string_view> labels;
  for (std::size_t start = 0;;) {
    const std::size_t dot = host.find('.', start);
    labels.push_back(host.substr(start, dot == std::string_view::npos ? std::string_view::npos : dot - start));
    if (dot == std::string_view::npos) break;
    start = dot + 1;
  }
  if (labels.size() < 2) return false;
  for (std::string_view label : labels)
    if (label.empty()) return false;
  if (labels.size() == 4 && std::all_of(labels.begin(), labels.end(), allDigits)) return true;
  return labels.back().size() >= 2 && allLetters(labels.back());
}

// The host of an address written without a scheme at the start of `token`
// ("calendar.example.com/ical/private-…/basic.ics", "user:pw@cal.example.org:8443/x"), when
// something follows the host that may hold a secret: a path, query, fragment, port or user
// name. Nothing otherwise, so plain words, file names and Windows paths stay as they are.
// Only the start of the token is looked at (a user name and a host name are short), so the cost of
// a line stays in proportion to its length.
std::optional<std::string_view> bareAddressHost(std::string_view token) {
  constexpr std::size_t kLongestUserInfo = 256, kLongestHost = 253;
  std::string_view rest = token;
  const std::string_view head = rest.substr(0, kLongestUserInfo + 1);
  const std::size_t at = head.find('@');
  const bool credentials = at != std::string_view::npos && at < head.find_first_of("/?#");
  if (credentials) rest.remove_prefix(at + 1);
  std::size_t length = 0;
  while (length < rest.size() && length <= kLongestHost && isHostChar(rest[length])) ++length;
  const std::string_view host = rest.substr(0, length);
  if (length > kLongestHost || !looksLikeHost(host)) return std::nullopt;
  std::string_view after = rest.substr(length);
  if (!after.empty() && after.front() == ':') {
    std::size_t digits = 1;
    while (digits < after.size() && std::isdigit(static_cast<unsigned char>(after[digits]))) ++digits;
    if (digits == 1) return std::nullopt;  // "example.com:" ending a clause
    return host;
  }
  if (after.empty()) return credentials ? std::optional(host) : std::nullopt;
  if (after.front() == '/' || after.front() == '?' || after.front() == '#') return host;
  return std::nullopt;
}

// Where an address may begin: at the start, or after a blank, a quote, a bracket or a separator.
bool startsToken(std::string_view text, std::size_t i) {
  if (i == 0) return true;
  const char before = text[i - 1];
  return endsAddress(before) || before == '(' || before == '[' || before == '=' || before == ',' || before == ';';
}

// Pass two: addresses written without a scheme, cut to their host.
std::string redactBareAddresses(std::string_view text) {
  std::string out;
  out.reserve(text.size());
  std::size_t i = 0;
  std::size_t tokenEnd = 0;  // the end of the run of address characters that holds i
  bool schemeInToken = false;
  while (i < text.size()) {
    if (!endsAddress(text[i])) {
      if (i >= tokenEnd) {
        tokenEnd = i;
        while (tokenEnd < text.size() && !endsAddress(text[tokenEnd])) ++tokenEnd;
        schemeInToken = text.substr(i, tokenEnd - i).find("://") != std::string_view::npos;
      }
      if (!schemeInToken && startsToken(text, i)) {
        if (const auto host = bareAddressHost(text.substr(i, tokenEnd - i))) {
          out.append(*host);
          i = tokenEnd;
          continue;
        }
      }
    }
    out.push_back(text[i]);
    ++i;
  }
  return out;
}

// Pass one: addresses with a scheme ("https://…"), cut to scheme and host.
std::string redactSchemeAddresses(std::string_view text) {
  std::string out;
  out.reserve(text.size());
  std::size_t copied = 0;  // text before this position is in out, or dropped
  std::size_t search = 0;
  while (true) {
    const std::size_t mark = text.find("://", search);
    if (mark == std::string_view::npos) break;
    std::size_t schemeStart = mark;
    while (schemeStart > copied && isSchemeChar(text[schemeStart - 1])) --schemeStart;
    while (schemeStart < mark && !std::isalpha(static_cast<unsigned char>(text[schemeStart]))) ++schemeStart;
    if (schemeStart == mark) {  // "://" with no scheme in front is no address
      search = mark + 3;
      continue;
    }
    std::size_t end = mark + 3;
    while (end < text.size() && !endsAddress(text[end])) ++end;
    std::string_view authority = text.substr(mark + 3, end - mark - 3);
    authority = authority.substr(0, authority.find_first_of("/?#\\"));
    if (const auto at = authority.rfind('@'); at != std::string_view::npos) authority.remove_prefix(at + 1);
    std::string_view host = authority;
    if (!host.empty() && host.front() == '[') {  // an IPv6 literal keeps its colons
      host = host.substr(0, host.find(']') == std::string_view::npos ? host.size() : host.find(']') + 1);
    } else {
      host = host.substr(0, host.find(':'));
    }
    out.append(text.substr(copied, mark + 3 - copied));
    out.append(host);
    copied = search = end;
  }
  out.append(text.substr(copied));
  return out;
}

}  // namespace

std::string RedactUrls(std::string_view text) { return redactBareAddresses(redactSchemeAddresses(text)); }

std::string LogFilePath() {
  try {
    return win::Environ("Temp") + "\\dylv4Log.log";
  } catch (...) {
    return "\\dylv4Log.log";
  }
}

void WriteLog(const std::string& text, const std::string& location) noexcept {
  vb::Date now = 0;
  try {
    now = vb::Now();
    writeEntry(now, text, location);
  } catch (...) {
    // the entry is lost; the caller goes on
  }
  // Written even when the entry was lost, as every writer of this log does.
  try {
    WriteSetting(kApp, kLoggerSection, kLastTimePost, dateTimeText(now));
  } catch (...) {
  }
}

void DebugLog(const std::string& text) noexcept {
  try {
    if (IsDebugMode()) WriteLog(text);
  } catch (...) {
  }
}

void DeveloperLog(const std::string& text) noexcept {
  try {
    if (IsDeveloperRun()) WriteLog("Tov Only Msg: " + text);
  } catch (...) {
  }
}

void ReportError(const std::string& message, const std::string& location, MacroHost* hostApplication) noexcept {
  // A failed build must not leave its progress window behind.
  CloseStatusForm(hostApplication);
  try {
    if (IsDeveloperRun()) {
      vb::resumeNext([&] {
        MsgBoxLang(vb::Variant("Error: " + message + "\n\n\nLocation: " + location), 0 /* OK only */,
                   vb::Variant("DayloomV4"));
      });
    }
    WriteLog("ERR: " + message, location);
  } catch (...) {
  }
}

}  // namespace dayloom
