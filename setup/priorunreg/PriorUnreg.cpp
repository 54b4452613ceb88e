#include "setup/priorunreg/PriorUnreg.h"

#include <exception>
#include <filesystem>
#include <thread>

#include "platform/win/Messages.h"
#include "platform/win/Paths.h"
#include "platform/win/Process.h"
#include "platform/win/Registry.h"
#include "platform/win/Windows.h"

namespace dayloom::priorunreg {
namespace {

namespace fs = std::filesystem;

// A registration that hangs must not hold up the whole setup.
constexpr std::chrono::seconds kRegistrationWait{30};

// The host folder of a Windows folder, without "." and ".." steps; empty when it is off the machine.
fs::path hostFolder(const std::string& windowsFolder) {
  try {
    return win::windowsToHost(windowsFolder).lexically_normal();
  } catch (const std::exception&) {
    return {};
  }
}

bool isInside(const fs::path& path, const fs::path& folder) {
  if (folder.empty()) return false;
  const auto rel = path.lexically_normal().lexically_relative(folder);
  return !rel.empty() && *rel.begin() != "..";
}

// regsvr32 only ever gets a library inside the version's machine-wide folder (which only an
// administrator can name), as one argument, and is waited for.
void unregisterFrom(const std::string& folder, const Version& version, const fs::path& machineFolder,
                    std::vector<std::string>& handed) {
  for (const char* file : version.files) {
    const std::string library = folder + file;
    try {
      if (!isInside(win::windowsToHost(library), machineFolder)) continue;
      const std::uint32_t pid = win::processRunner().start({"regsvr32.exe", {"/u", "/s", library}, 2, ""});
      handed.push_back(library);
      win::processRunner().wait(pid, kRegistrationWait);
    } catch (const std::exception&) {
      // a library that cannot be unregistered is left; the others still are
    }
  }
}

}  // namespace

const std::vector<Version>& versions() {
  static const std::vector<Version> table = {
      {"SOFTWARE\\Korvel Works\\Dayloom V4",
       {"\\DayloomV4.dll", "\\ScrollingDayloV4.ocx", "\\ScrollingDayloV3.ocx", "\\SharedFolderName.dll", "\\PzHovButton.ocx"}},
      {"SOFTWARE\\Korvel Works\\DayloomV3",
       {"\\DayloomV3.dll", "\\ScrollingDayloV3.ocx", "\\SharedFolderName.dll", "\\PzHovButton.ocx"}},
      {"SOFTWARE\\Korvel Works\\Dayloom", {"\\Dayloom.dll", "\\Brevolar.ocx", "\\SharedFolderName.dll", "\\PzHovButton.ocx"}},
  };
  return table;
}

std::string GetRegistry(std::string_view root, std::string_view path, std::string_view valueName) {
  try {
    const auto hive = win::hiveFromName(root, false);
    if (!hive) return {};
    auto reg = win::Registry::current();
    const auto key = reg->openKey(*hive, path);
    if (!key) return {};
    const auto value = reg->value(*key, valueName);
    return value ? value->text() : std::string();
  } catch (const std::exception&) {
    return {};
  }
}

void removeWinFromSysTray() {
  if (const win::HWND tray = win::FindWindow(std::nullopt, std::string("FormDayloCaller")))
    win::PostMessage(tray, win::WM_CLOSE, 0, 0);
}

std::vector<std::string> Form_Load(std::chrono::milliseconds pause) {
  std::vector<std::string> handed;
  for (const Version& version : versions()) {
    const std::string machine = GetRegistry("HKEY_LOCAL_MACHINE", version.key, "Directory");
    const fs::path machineFolder = machine.empty() ? fs::path() : hostFolder(machine);
    if (!machine.empty()) unregisterFrom(machine, version, machineFolder, handed);
    const std::string user = GetRegistry("HKEY_CURRENT_USER", version.key, "Directory");
    if (!user.empty() && user != machine) unregisterFrom(user, version, machineFolder, handed);
  }
  try {
    removeWinFromSysTray();
  } catch (const std::exception&) {
    // no tray program to ask
  }
  std::this_thread::sleep_for(pause);
  return handed;
}

}  // namespace dayloom::priorunreg
