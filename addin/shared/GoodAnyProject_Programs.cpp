#include "addin/shared/GoodAnyProject_Programs.h"

#include <cmath>
#include <optional>

#include "addin/shared/ClassTimer.h"
#include "addin/shared/ErrorsAndLogger.h"
#include "addin/shared/GoodAnyProject_Files.h"
#include "addin/shared/GoodAnyProject_Web.h"
#include "addin/shared/Settings.h"
#include "platform/net/Url.h"
#include "platform/vb/Clock.h"
#include "platform/vb/Convert.h"
#include "platform/vb/Error.h"
#include "platform/vb/Strings.h"
#include "platform/win/BrowserAddress.h"
#include "platform/win/Files.h"
#include "platform/win/ShellExecute.h"
#include "platform/win/Windows.h"

namespace dayloom {

namespace {

constexpr const char* kSection = "Dayloom";
constexpr const char* kTimeToOpen = "TimeToOpenURL";
constexpr const char* kTimeToOpenLastTry = "TimeToOpenURL_LastTry";
constexpr double kSlowOpenSeconds = 4.5;
constexpr double kSlowOpenRemembered = 60;  // days

constexpr const char* kBrowserCommandKeys[] = {
    "HKEY_CURRENT_USER\\Software\\Classes\\http\\shell\\open\\command\\",
    "HKEY_LOCAL_MACHINE\\SOFTWARE\\Classes\\http\\shell\\open\\command\\",
    "HKEY_CLASSES_ROOT\\http\\shell\\open\\command\\",
};

std::string registeredBrowser() {
  std::string command;
  for (const char* key : kBrowserCommandKeys) {
    command = RegReadShell(key);
    if (command.size() >= 5) break;
  }
  return command;
}

// Every occurrence of `what`, found without regard to case, replaced.
std::string replaceNoCase(const std::string& text, const std::string& what, const std::string& with) {
  return vb::Replace(text, what, with, 1, -1, vb::Compare::Text);
}

bool containsNoCase(const std::string& text, const std::string& what) {
  return vb::InStr(text, what, vb::Compare::Text) > 0;
}

// Starts the browser's command line; a browser that is not one of the programs this machine
// starts gets the page through the desktop's opener instead, still as one argument.
void startBrowser(const std::string& registered, const std::string& address) {
  const win::Launch launch = browserLaunch(registered, address);
  if (win::isStartable(launch.program)) {
    win::processRunner().start(launch);
    return;
  }
  win::processRunner().open(address);
}

void storeSlowOpen(double seconds) {
  WriteSetting(kSettingsApp, kSection, kTimeToOpen, std::to_string(static_cast<long long>(std::floor(seconds))));
  WriteSetting(kSettingsApp, kSection, kTimeToOpenLastTry, vb::CStr(vb::Variant::date(vb::Today())));
}

}  // namespace

std::string browserCommandLine(const std::string& registered, const std::string& address) {
  std::string command = registered;
  const std::string placeholder = " \"%1\"";
  if (containsNoCase(command, placeholder)) {
    command = replaceNoCase(command, placeholder, "");
    command = replaceNoCase(command, "-osint ", "");
  }
  if (containsNoCase(command, "-url")) return replaceNoCase(command, "-url", "\"" + address + "\"");
  return command + " " + address;
}

win::Launch browserLaunch(const std::string& registered, const std::string& address) {
  return win::launchFor(browserCommandLine(registered, address), static_cast<int>(win::WindowStyle::NormalFocus));
}

bool isBrowserSlowRecently() {
  try {
    const std::optional<std::int32_t> seconds = SettingLong(ReadSetting(kSettingsApp, kSection, kTimeToOpen, 0));
    if (!seconds || *seconds <= kSlowOpenSeconds) return false;
    const vb::Date when = vb::CDate(vb::Variant(ReadSetting(kSettingsApp, kSection, kTimeToOpenLastTry, 0)));
    return when > vb::Today() - kSlowOpenRemembered;
  } catch (...) {
    return false;
  }
}

void openURLInBrowser(const std::string& url) {
  const std::optional<std::string> address = win::browserAddress(withDefaultScheme(url));
  if (!address) {
    WriteLog("openURLInBrowser: not a web address: " + net::redactUrl(url));
    return;
  }
  try {
    const std::string registered = registeredBrowser();
    if (vb::Trim(registered).size() < 4) {
      win::ShellExecute(0, "Open", *address, "", "", win::SW_SHOWMAXIMIZED);
      return;
    }
    if (containsNoCase(registered, "iexplore.") && !isBrowserSlowRecently()) {
      ClassTimer timer;
      timer.StartTimer();
      shellOpenAndWait(*address, false);
      // The stopwatch answers in the user's regional number form.
      const double seconds = vb::CDbl(vb::Variant(timer.ElapsedTimer()));
      if (seconds > kSlowOpenSeconds) storeSlowOpen(seconds);
      return;
    }
    startBrowser(registered, *address);
  } catch (const vb::Error& e) {
    WriteLog("openURLInBrowser failed for " + net::redactUrl(*address) + ": " + e.description());
  }
}

bool shellOpenAndWait(const std::string& target, bool wait) {
  try {
    win::SHELLEXECUTEINFO info;
    info.fMask = win::SEE_MASK_NOCLOSEPROCESS;
    info.lpVerb = "open";
    info.lpFile = target;
    info.lpDirectory = addTrailingBackslash(win::AppPath("DayloomV4"));
    info.nShow = 1;
    const bool opened = win::ShellExecuteEx(info);
    if (wait && info.hProcess) {
      win::WaitForSingleObject(info.hProcess, win::INFINITE);
      vb::DoEvents();
    }
    if (info.hProcess) win::CloseHandle(info.hProcess);
    return opened;
  } catch (...) {
    return false;
  }
}

}  // namespace dayloom
