/*
 * Finds the calendar address saved for one row and returns the path of a local file with the
 * calendar, or an empty string after a failure. A local path is checked and returned as it is. A
 * web address is downloaded by fetchText, then by fetchAlternate if the text has no END:VCALENDAR
 * or a setting asks for it, and the text is saved in the temp folder. Both downloads share one
 * deadline. Failures end in fail(), which logs them with the number of the step reached and shows
 * a throttled box.
 */
#include "addin/appointments/FormHasGetGoogle.h"

#include <algorithm>
#include <chrono>
#include <optional>
#include <cctype>
#include <cmath>
#include <mutex>

#include "addin/appointments/ErrorBoxes.h"
#include "addin/appointments/InputFile.h"
#include "addin/shared/Globals_Progress.h"
#include "addin/shared/GoodAnyProject_Files.h"
#include "addin/shared/Settings.h"
#include "addin/shared/Translation.h"
#include "platform/net/HttpRequest.h"
#include "platform/net/InetControl.h"
#include "platform/net/Url.h"
#include "platform/vb/Error.h"
#include "platform/win/Environment.h"

namespace dayloom {

namespace {

constexpr const char* kLocation = "ReadGoogleToFile";
const char* const kCrLf = "\r\n";

// Guards feedLimits, which all instances share; limits() hands out a copy, so no download runs
// while the lock is held.
std::mutex limitsMutex;
net::HttpLimits feedLimits;

net::HttpLimits limits() {
  std::lock_guard lock(limitsMutex);
  return feedLimits;
}

// The cast matters for bytes above 127: tolower is undefined for negative values.
std::string lower(std::string s) {
  for (char& c : s) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
  return s;
}

// Time left before the deadline, or nothing when it has passed.
std::optional<net::HttpLimits> limitsUntil(std::chrono::steady_clock::time_point deadline) {
  // If the total is 60 seconds and 45 have gone, the next request gets 15.
  net::HttpLimits l = limits();
  const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(deadline - std::chrono::steady_clock::now());
  if (left.count() <= 0) return std::nullopt;
  l.totalTimeout = std::min(l.totalTimeout, left);
  return l;
}

// The body of a successful answer only: an error page is no calendar.
std::string fetchText(const std::string& url, const net::HttpLimits& limits) {
  try {
    net::HttpRequest request;
    request.setLimits(limits);
    request.Open("GET", url);
    request.Send();
    // The empty result makes ReadGoogleToFile turn to the alternate download, just as a failed
    // request does.
    if (request.Status() < 200 || request.Status() > 299) {
      WriteLog("HTTP " + std::to_string(request.Status()) + " from " + net::redactUrl(url), kLocation);
      return {};
    }
    return request.ResponseText();
  } catch (const vb::Error& e) {
    WriteLog(std::string("HTTP request failed: ") + e.what() + " (" + net::redactUrl(url) + ")", kLocation);
    return {};
  }
}

std::string fetchAlternate(const std::string& url, const net::HttpLimits& limits) {
  try {
    net::InetControl inet;
    inet.setLimits(limits);
    const auto bytes = inet.OpenURLBytes(url);
    std::string text(bytes.begin(), bytes.end());
    // The bytes arrive undecoded here, so a UTF-8 mark has to be removed by hand.
    if (text.rfind("\xEF\xBB\xBF", 0) == 0) text.erase(0, 3);
    return text;
  } catch (const vb::Error& e) {
    WriteLog(std::string("Alternate HTTP import failed: ") + e.what() + " (" + net::redactUrl(url) + ")", kLocation);
    return {};
  }
}

std::string trim(const std::string& s) {
  const auto b = s.find_first_not_of(" \r\n");
  if (b == std::string::npos) return {};
  const auto e = s.find_last_not_of(" \r\n");
  return s.substr(b, e - b + 1);
}

}  // namespace

void FormHasGetGoogle::setHttpLimits(const net::HttpLimits& l) {
  std::lock_guard lock(limitsMutex);
  feedLimits = l;
}

// Tabs are removed wherever they stand, spaces only at the ends. The scheme is matched on a
// lower-case copy of equal length, so the cut after 9 or 10 characters fits the original, whose
// own case is kept.
std::string cleanFeedAddress(const std::string& saved) {
  std::string a = saved;
  std::erase(a, '\t');
  const auto b = a.find_first_not_of(' ');
  a = b == std::string::npos ? std::string() : a.substr(b, a.find_last_not_of(' ') - b + 1);
  const std::string l = lower(a);
  // The webcal schemes name an https feed; never downgrade them to http.
  if (l.rfind("webcals://", 0) == 0) a = "https://" + a.substr(10);
  else if (l.rfind("webcal://", 0) == 0) a = "https://" + a.substr(9);
  return a;
}

bool isWebAddress(const std::string& address) {
  const std::string l = lower(address);
  return l.find("http:") != std::string::npos || l.find("https:") != std::string::npos;
}

std::string FormHasGetGoogle::readAddress() const {
  const std::string letter = forExcel ? "E" : "W";
  // The first row has no number in its setting name, and later rows are one behind: row 2 reads
  // the name ending in 1.
  const std::string suffix = row_ <= 1 ? std::string() : std::to_string(row_ - 1);
  std::string a = ReadSetting(kSettingsApp, "FormGoogleICAL", "Text_URL_or_Filename" + letter + suffix, vb::Variant(std::string()));
  // Only the first row falls back to the other names, E before W, and stops at the first address
  // that is not blank.
  if (row_ <= 1) {
    for (const char* other : {"Text_URL_or_FilenameE", "Text_URL_or_FilenameW"})
      if (cleanFeedAddress(a).empty()) a = ReadSetting(kSettingsApp, "FormGoogleICAL", other, vb::Variant(std::string()));
  }
  return cleanFeedAddress(a);
}

// Returns an empty string in every case, so a caller can report and leave in one statement.
std::string FormHasGetGoogle::fail(const std::string& description, MacroHost* app) {
  const std::string id = std::to_string(tracking_);
  // Element 0 is the English text and element 1 the Spanish one.
  vb::Array prompt(0, 1);
  prompt(0) = vb::Variant(
      "Get ICAL Calendar Data Failed.  Make sure your Calendar ICAL address is correct.  For more information see "
      "Dayloom Help, keyword: 'Google Calendar', 'Yahoo Calendar' or 'ICAL Calendar'.\nSystem Response: " +
      description + kCrLf + "Error Tracking ID: " + id);
  prompt(1) = vb::Variant(
      "Obtenci\xC3\xB3n de la data de Calendario ICAL fall\xC3\xB3. Aseg\xC3\xBArese de que su direcci\xC3\xB3n de "
      "Calendario ICAL sea correcta. Para m\xC3\xA1s informaci\xC3\xB3n vea ayuda de Dayloom, palabra clave: 'Google "
      "Calendar', 'Yahoo Calendar', o 'ICAL Calendar'.\nRespuesta del Sistema: " +
      description + kCrLf + "ID de Rastreo de Error: " + id);
  // Logged before the box, so a failure whose box is held back still leaves a trace. The box key
  // is the same for all rows.
  WriteLog("iCal download failed: " + RedactUrls(description) + " (tracking " + id + ")", kLocation);
  showThrottledBox("FormHasGetGoogle", "elapsedTimeBetweenErr", 1, vb::Variant(std::move(prompt)), 64, app);
  return {};
}

std::string FormHasGetGoogle::ReadGoogleToFile(MacroHost* app) {
  tracking_ = 0;
  try {
    const std::string address = readAddress();
    if (!isWebAddress(address)) {
      if (address.empty()) return fail("Blank file name.", app);
      if (!fileExistsNotFolder(address)) return fail("File not Found: " + address, app);
      // A local calendar has the cap of a download, and a device or a pipe is no calendar.
      if (const std::string why = refusedInputFile(address, net::HttpLimits{}.maxResponseBytes); !why.empty())
        return fail(why, app);
      // The caller receives the user's own file here, not a temporary copy.
      return address;
    }
    const std::string shown = net::redactUrl(address);
    // One deadline for the feed: the alternate download gets only what the first one left.
    const auto deadline = std::chrono::steady_clock::now() + limits().totalTimeout;
    // While a slow server keeps the user waiting, the progress line says which feed it is.
    const std::string waitingText = (statusText.empty() ? std::string() : statusText + " ") + shown;
    UpdateStatusForm(app, waitingText, statusContext);
    // The callback refers to local variables, so these limits must not be used after this method
    // returns.
    auto waitingLimits = [&](net::HttpLimits l) {
      l.whileWaiting = [&](std::chrono::milliseconds) { UpdateStatusForm(app, waitingText, statusContext); };
      return l;
    };
    tracking_ = 1;
    const std::string folder = win::Environ("temp");
    const std::string name = folder + "\\gcidyl_" + std::to_string(row_) + ".tov";
    // Removes the row's earlier download, so that old data is not left under this name if the new
    // attempt fails.
    KORVEL_Delete_File(name);
    vb::Sleep(20);
    tracking_ = 2;
    // If the deadline has already passed, the full limits apply, so the first download is tried in
    // any case.
    std::string text = fetchText(address, waitingLimits(limitsUntil(deadline).value_or(limits())));
    tracking_ = 4;
    // The setting does not skip the first download; it only discards its text.
    const bool forced = ReadSetting(kSettingsApp, kSettingsApp, "ALT_HTTP", vb::Variant(std::string())) == "1";
    if (text.find("END:VCALENDAR") == std::string::npos || forced) {
      text.clear();
      WriteLog(std::string("HTTP Import Failed, Using Alternate HTTP import (isTestingOtherMethod: ") +
                   (forced ? "True" : "False") + ")",
               kLocation);
      // The alternate download, unlike the first, is left out when no time remains; the text then
      // stays empty and the blank check below reports it.
      if (const auto left = limitsUntil(deadline)) {
        text = fetchAlternate(address, waitingLimits(*left));
      } else {
        WriteLog("No time left for the alternate HTTP import (" + shown + ")", kLocation);
      }
      tracking_ = 30;
    }
    if (trim(text).empty()) {
      tracking_ = 31;
      return fail(std::string("Dayloom is unable to read ical data: ") + kCrLf + shown + kCrLf + kCrLf +
                      "Tip: to test a ical url copy and paste it to a Internet Browser address bar.  A file should "
                      "download or open.",
                  app);
    }
    // Text without the closing line is still saved after this warning, which is not throttled.
    if (text.find("END:VCALENDAR") == std::string::npos) {
      tracking_ = 32;
      CloseStatusForm(app);
      MsgBoxLang(vb::Variant(std::string("Ical data from ") + kCrLf + shown + kCrLf +
                             "...seems corrupt or not in proper format." + kCrLf + kCrLf +
                             "Please verify that you are using the correct ical address/file name." + kCrLf + kCrLf +
                             "Tip: to test a ical url copy and paste it to a Internet Browser address bar.  A file "
                             "containing calendar data should then download or open." +
                             kCrLf + kCrLf + "Attempting to continue..."),
                 48, vb::Variant(std::string("Dayloom")));
    }
    tracking_ = 40;
    if (saveStringAsFileUTF8(text, name)) return name;
    WriteLog("ERR: Unable to save ical import file locally (" + name + ").  Trying different file", kLocation);
    const vb::Date now = vb::Now();
    // Whole days since 39000 count 10000 each, and the time of day is added in 100000ths of a day:
    // 45000.5 gives 60000000 + 50000 = 60050000.
    const long stamp = std::lround((std::floor(now) - 39000) * 10000 + (now - std::floor(now)) * 100000);
    const std::string alternate = folder + "\\gcidyl_" + std::to_string(row_) + "_" + std::to_string(stamp) + ".tov";
    std::string error;
    if (saveStringAsFileUTF8(text, alternate, &error)) return alternate;
    WriteLog("ERR: Unable to save ical import file locally using alt filename " + error + " " + alternate, kLocation);
    return fail("Unable to save ical import file locally", app);
  } catch (const std::exception& e) {
    // Settings, file and other errors not caught in the download helpers arrive here, with
    // tracking_ still telling the step.
    return fail(RedactUrls(e.what()), app);
  }
}

}  // namespace dayloom
