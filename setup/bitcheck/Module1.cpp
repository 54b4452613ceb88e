/*
 * Prepares a PC for installation: it looks for 64-bit Office, tells the user, and removes older
 * versions of the product with the user's consent. What it finds goes to the outer setup as saved
 * settings, is64 and doCancel, not as a return value. Settings of version 3 are carried over its
 * removal by a registry export before and an import after. How Excel is started and how the notice
 * is shown can both be replaced, through function objects held in static storage.
 */
#include "setup/bitcheck/Module1.h"

#include <algorithm>
#include <cctype>
#include <exception>
#include <filesystem>
#include <fstream>

#include "common/SetupHelpers.h"
#include "platform/excel/Application.h"
#include "platform/forms/Constants.h"
#include "platform/vb/Error.h"
#include "platform/win/Environment.h"
#include "platform/win/EventLog.h"
#include "platform/win/Paths.h"
#include "platform/win/Programs.h"
#include "platform/win/RegistrySeed.h"
#include "platform/win/VbSettings.h"
#include "platform/win/Windows.h"
#include "setup/bitcheck/Form64BitCheck.h"
#include "setup/bitcheck/ProjectCheck_Translation.h"

namespace dayloom::bitcheck {
namespace {

namespace fs = std::filesystem;

constexpr const char* kSettingsTree = "HKEY_CURRENT_USER\\Software\\VB and VBA Program Settings\\Dayloom";
constexpr int kOldVersionWait = 200;  // seconds

std::string lower(std::string text) {
  // The unsigned char parameter matters: std::tolower is undefined for negative values, which
  // bytes above 127 may be as plain char.
  std::transform(text.begin(), text.end(), text.begin(), [](unsigned char c) { return std::tolower(c); });
  return text;
}

std::string trim(std::string text) {
  const auto first = text.find_first_not_of(" \t");
  // Blank text ends here, so the subtraction below has two real positions: "  a b " has 2 and 4,
  // giving 3 characters.
  if (first == std::string::npos) return {};
  return text.substr(first, text.find_last_not_of(" \t") - first + 1);
}

bool outlookIs64(const char* version) {
  return lower(setup::regRead(std::string("HKEY_LOCAL_MACHINE\\SOFTWARE\\Microsoft\\Office\\") + version +
                              "\\Outlook\\Bitness")) == "x64";
}

// Null means no usable Excel, which excelIs64 takes as not 64-bit.
std::unique_ptr<excel::Application> defaultExcel() {
  // Excel is there when its program is registered; it reports the installed Office's version.
  if (setup::regRead("HKEY_LOCAL_MACHINE\\SOFTWARE\\Microsoft\\Windows\\CurrentVersion\\App Paths\\excel.exe\\").empty())
    return nullptr;
  const int version = win::seededOfficeVersion();
  if (version == 0) return nullptr;
  auto app = std::make_unique<excel::Application>();
  // Version 16 becomes "16.0", the form excelIs64 cuts back to 16.
  app->setVersion(std::to_string(version) + ".0");
  return app;
}

ExcelFactory& excelFactory() {
  // Created on first use, so it does not depend on the order in which other files' statics are set
  // up.
  static ExcelFactory factory = defaultExcel;
  return factory;
}

NoticeShower& noticeShower() {
  static NoticeShower shower = [](int officeVersion) {
    Form64BitCheck form;
    form.init(officeVersion);
    // Modal: the call returns once the notice is closed, so the form can live on the stack.
    form.show(forms::vbModal);
  };
  return shower;
}

fs::path exportHostFile() { return win::windowsToHost(settingsExportFile()); }

void removeExport() {
  // With an error code, a file that is missing or cannot be deleted does not throw.
  std::error_code ec;
  fs::remove(exportHostFile(), ec);
}

// Every key the file names lies in the settings tree: a file planted in the temporary folder
// cannot write anywhere else.
bool onlySettingsTree(const fs::path& file) {
  std::ifstream in(file, std::ios::binary);
  if (!in) return false;
  const std::string tree = lower(kSettingsTree);
  std::string line;
  bool anyKey = false;
  while (std::getline(in, line)) {
    // Dropping the zero bytes leaves plain ASCII, and also removes the half of a line break that
    // getline leaves at the start of the next line.
    line.erase(std::remove(line.begin(), line.end(), '\0'), line.end());  // UTF-16 text, read bytewise
    if (!line.empty() && line.back() == '\r') line.pop_back();
    if (line.empty() || line.front() != '[') continue;
    // The text between the brackets: in "[AB]" the closing one is at 3, so 2 characters are taken
    // from 1. Without a closing bracket the rest of the line counts.
    std::string key = lower(line.substr(1, line.find(']') == std::string::npos ? std::string::npos : line.find(']') - 1));
    if (!key.empty() && key.front() == '-') return false;  // a deletion
    // The added backslash keeps out a sibling key whose name merely begins with the same text,
    // such as "DayloomOther".
    if (key != tree && key.rfind(tree + "\\", 0) != 0) return false;
    anyKey = true;
  }
  // A file that names no key is refused too.
  return anyKey;
}

// Asks about one earlier version; true when the user agreed to remove it.
bool agreed(std::string_view english, std::string_view spanish, std::string_view titleEnglish,
            std::string_view titleSpanish) {
  return msgBoxInLanguage(english, spanish, forms::vbOKCancel | forms::vbExclamation, titleEnglish, titleSpanish) ==
         forms::vbOK;
}

// Only sets the flag; the caller must still return by itself.
void cancelInstall() { win::SaveSetting("Dayloom", "Installer", "doCancel", "1"); }

// An uninstaller the registry names that is not one of our programs is never started (anyone who
// can write the key would choose what runs); the old version then stays, so the installation stops,
// without a question the run could not act on.
bool refusedUninstaller(const std::string& program, int version) {
  // True tells the caller to stop: the flag is then already set.
  if (win::isOurProgram(program)) return false;
  win::logEvent("OfficeBitCheck", "the uninstaller registered for Dayloom version " + std::to_string(version) + ", " +
                                      program + ", is not one of this product's programs: not started, installation cancelled");
  cancelInstall();
  return true;
}

}  // namespace

bool outlook14Is64() { return outlookIs64("14.0"); }
bool outlook15Is64() { return outlookIs64("15.0"); }
bool outlook16Is64() { return outlookIs64("16.0"); }

// An empty factory brings the default back.
void setExcelFactory(ExcelFactory factory) { excelFactory() = factory ? std::move(factory) : ExcelFactory(defaultExcel); }

// Tells the bitness by asking Excel for its instance handle: a 64-bit handle does not fit the
// 32-bit result, and the call fails with an overflow. Other errors count as not 64-bit.
// officeVersion is left as it was when Excel cannot be started.
bool excelIs64(int& officeVersion) {
  std::unique_ptr<excel::Application> app;
  try {
    app = excelFactory()();
  } catch (const std::exception&) {
    app.reset();
  }
  if (!app) return false;
  bool is64 = false;
  try {
    // Two characters are enough: "16.0" gives 16, and "9.0" gives "9.", read as 9.
    officeVersion = std::atoi(app->Version().substr(0, 2).c_str());
    // Office has 64-bit editions only from version 14 on, so older ones are not probed.
    if (officeVersion > 12) {
      app->setVisible(false);
      app->setDisplayAlerts(false);
      try {
        (void)app->hInstance();
      } catch (const vb::Error& e) {
        is64 = e.number() == vb::err::Overflow;
      }
    }
  } catch (const std::exception&) {
    is64 = false;
  }
  // Apart from the probe, so that Excel is asked to quit even when the probe failed, and a failing
  // Quit does not change the answer.
  try {
    app->Quit();
  } catch (const std::exception&) {
  }
  return is64;
}

std::string v2UninstallCommand() {
  // A whole command line, perhaps with arguments, so it cannot be tested as a file the way version
  // 3's path is.
  return trim(setup::regRead("HKEY_LOCAL_MACHINE\\SOFTWARE\\Korvel Works\\Dayloom\\Uninstaller"));
}

std::string v3UninstallerPath() {
  const std::string path = trim(setup::regRead("HKEY_LOCAL_MACHINE\\SOFTWARE\\Korvel Works\\DayloomV3\\Uninstaller"));
  // An entry whose file is gone counts as no version 3.
  return !path.empty() && setup::fileExists(path) ? path : std::string();
}

std::string settingsExportFile() { return win::Environ("TEMP") + "\\daylo_tmp01.reg"; }

bool exportSettings() {
  try {
    removeExport();  // a file left by an earlier run is never taken for this run's
    const auto code = runAndWaitFor({"regedit.exe", {"/s", "/e", settingsExportFile(), kSettingsTree}, win::SW_SHOWMINNOACTIVE, ""},
                                    kOldVersionWait);
    // True needs all three: ended in time, exit code 0, and a file written.
    return code && *code == 0 && fs::is_regular_file(exportHostFile());
  } catch (const std::exception&) {
    return false;
  }
}

void importSettings() {
  try {
    if (setup::fileExists(settingsExportFile()) && onlySettingsTree(exportHostFile()))
      runAndWait({"regedit.exe", {"/s", "/c", settingsExportFile()}, win::SW_SHOWMINNOACTIVE, ""}, kOldVersionWait);
  } catch (const std::exception&) {
  }
  // Outside the try, so the file goes whether it was imported, refused or failed.
  removeExport();
}

// Gives the exit code only of a process that ended within the limit; a timeout of 0 or less waits
// without one. An empty result does not tell a failed start from a process still running.
std::optional<std::uint32_t> runAndWaitFor(const win::Launch& launch, int timeoutSeconds) {
  std::uint32_t pid = 0;
  try {
    pid = win::processRunner().start(launch);
  } catch (const std::exception&) {
    return std::nullopt;  // not started
  }
  // The runner blocks on the process itself: no polling loop, no midnight arithmetic.
  const std::optional<std::chrono::milliseconds> limit =
      timeoutSeconds > 0 ? std::optional<std::chrono::milliseconds>(std::chrono::seconds(timeoutSeconds)) : std::nullopt;
  if (!win::processRunner().wait(pid, limit)) return std::nullopt;  // left running
  const auto status = win::processRunner().status(pid);
  if (!status || status->running) return std::nullopt;
  return status->exitCode;
}

int runAndWait(const win::Launch& launch, int timeoutSeconds) {
  (void)runAndWaitFor(launch, timeoutSeconds);
  // Says nothing of the outcome; Main judges an uninstaller by what is left in the registry or on
  // disk.
  return 0;
}

void setNoticeShower(NoticeShower shower) {
  // Taken on the first call, before the assignment below, so it holds the default that an empty
  // shower restores.
  static const NoticeShower standard = noticeShower();
  noticeShower() = shower ? std::move(shower) : standard;
}

void showNotice(int officeVersion) { noticeShower()(officeVersion); }

void Main() {
  int is64 = 0;
  bool shown = false;
  const std::pair<int, bool (*)()> outlooks[] = {{14, outlook14Is64}, {15, outlook15Is64}, {16, outlook16Is64}};
  for (const auto& [version, check] : outlooks) {
    // Each 64-bit Outlook found shows its own notice.
    if (!check()) continue;
    showNotice(version);
    is64 = 1;
    shown = true;
  }
  int excelVersion = 0;
  // Excel is probed even after an Outlook notice, but then adds none; the flag is already set.
  if (excelIs64(excelVersion) && !shown) {
    showNotice(excelVersion);
    is64 = 1;
  }
  // Written as "0" too, so a "1" from an earlier run does not remain.
  win::SaveSetting("Dayloom", "Dayloom", "is64", is64 ? "1" : "0");

  // From here a failing step is skipped, as the outer setup needs only the flags.
  auto step = [](auto&& body) {
    try {
      body();
    } catch (const std::exception&) {
    }
  };
  // Must come before the first cancelInstall below, or a refusal from an earlier run would stop
  // this one.
  step([] { win::DeleteSetting("Dayloom", "Installer", "doCancel"); });

  const std::string v2 = v2UninstallCommand();
  if (!v2.empty()) {
    // Split first, so that the check sees the program without its arguments.
    const win::Launch v2Launch = win::launchFor(v2, win::SW_SHOWMINNOACTIVE);
    if (refusedUninstaller(v2Launch.program, 2)) return;
    if (!agreed("Dayloom Installer has detected old Dayloom version 2 installed on this PC.\n\n"
                "In order to install this Dayloom (version 3), old version 2 must first be UNinstalled.\n\n"
                "Proceed to UNinstall old Dayloom version 2 and install new Dayloom version 3?",
                "El instalador de Dayloom ha detectado una versión antigua Dayloom 2 instalada en este computador.\n\n"
                "Para poder instalar esta versión de Dayloom (versión 3), la versión 2 antigua debe ser desinstalada primero.\n\n"
                "Proceder a desinstalar la versión 2 antigua de Dayloom e instalar la nueva versión 3 de Dayloom?",
                "Dayloom Version 3 Installer", "Instalador de Dayloom Versión 3")) {
      step(cancelInstall);
      return;
    }
    step([&] {
      // The registered arguments stay, with the silent switch added after them.
      win::Launch launch = v2Launch;
      launch.arguments.push_back("/silent");
      runAndWait(launch, kOldVersionWait);
    });
    // Version 2 that is still registered did not go away.
    if (!v2UninstallCommand().empty()) {
      step(cancelInstall);
      return;
    }
  }

  const std::string v3 = v3UninstallerPath();
  // Reached only when version 2 was absent or is gone. The empty test comes first, so that a PC
  // without version 3 is not logged as a refusal.
  if (v3.empty() || refusedUninstaller(v3, 3)) return;
  if (!agreed("Dayloom Installer has detected old Dayloom version 3 installed on this PC.\n\n"
              "In order to install this Dayloom (version 4), old version 3 must first be UNinstalled.\n\n"
              "Proceed to UNinstall old Dayloom version 3 and install new Dayloom version 4?",
              "El instalador de Dayloom ha detectado una versión antigua Dayloom 3 instalada en este computador.\n\n"
              "Para poder instalar esta versión de Dayloom (versión 4), la versión 3 antigua debe ser desinstalada primero.\n\n"
              "Proceder a desinstalar la versión 3 antigua de Dayloom e instalar la nueva versión 4 de Dayloom?",
              "Dayloom Version 4 Installer", "Instalador de Dayloom Versión 4")) {
    step(cancelInstall);
    return;
  }
  // Read before the uninstaller runs, which may delete the key; the last check needs it.
  const std::string folder = setup::regRead("HKEY_CURRENT_USER\\Software\\Korvel Works\\DayloomV3\\Directory");
  bool exported = false;
  // A failed export does not stop the removal; the settings are then just not brought back.
  step([&] { exported = exportSettings(); });
  step([&] { runAndWait({v3, {"/silent"}, win::SW_SHOWMINNOACTIVE, ""}, kOldVersionWait); });
  // The import must wait for the uninstaller, which could otherwise delete what was restored.
  if (exported) step(importSettings);
  else step(removeExport);
  // A folder still there means version 3 was not fully removed. Without a registered folder there
  // is nothing to check, and the installation goes on.
  if (!folder.empty() && setup::pathExists(folder)) step(cancelInstall);
}

}  // namespace dayloom::bitcheck
