#include "platform/win/Programs.h"

#include <unistd.h>

#include <array>
#include <cstdlib>
#include <map>
#include <mutex>
#include <system_error>

#include "platform/win/FileNameMatch.h"
#include "platform/win/Paths.h"

namespace fs = std::filesystem;

namespace win {
namespace {

struct Deliverable {
  const char* fileName;
  const char* buildOutput;  // relative to the build folder
};

// Where the build puts each program (one CMake target per deliverable, in its source folder).
constexpr std::array kDeliverables{
    Deliverable{"Dayloom.exe", "launcher/Dayloom"},
    Deliverable{"DayloomV4_SysTray.exe", "tray/DayloomV4_SysTray"},
    Deliverable{"InstallDayloom.exe", "setup/install/InstallDayloom"},
    Deliverable{"UNinstallDayloom.exe", "setup/uninstall/UNinstallDayloom"},
    Deliverable{"OfficeBitCheck.exe", "setup/bitcheck/OfficeBitCheck"},
    Deliverable{"PriorUnreg.exe", "setup/priorunreg/PriorUnreg"},
    Deliverable{"OfficeRunCheck.exe", "setup/officerun/OfficeRunCheck"},
    Deliverable{"regedit.exe", "platform/win/regedit/regedit"},
    Deliverable{"EXCEL.EXE", "platform/excel/host/xlhost"},
    Deliverable{"WINWORD.EXE", "platform/word/host/wordhost"},
};

// Where the build puts each loadable module, by its Windows file name.
constexpr std::array kModules{
    Deliverable{"DayloomV4.dll", "addin/DayloomV4.so"},
    Deliverable{"ScrollingDayloV3.ocx", "control/ScrollingDayloV3.so"},
    Deliverable{"SharedFolderName.dll", "outlookhelper/SharedFolderName.so"},
};

struct Overrides {
  std::mutex mutex;
  std::map<std::string, fs::path> binaries;  // by folded file name
};

Overrides& overrides() {
  static Overrides o;
  return o;
}

const Deliverable* findDeliverable(std::string_view fileName) {
  for (const auto& d : kDeliverables)
    if (sameFileName(d.fileName, fileName)) return &d;
  return nullptr;
}

bool isExecutableFile(const fs::path& p) {
  std::error_code ec;
  return fs::is_regular_file(p, ec) && ::access(p.c_str(), X_OK) == 0;
}

}  // namespace

fs::path buildFolder() {
  if (const char* dir = std::getenv("DAYLOOM_BUILD_DIR"); dir && *dir) return dir;
  std::error_code ec;
  fs::path p = fs::read_symlink("/proc/self/exe", ec);
  if (ec) return {};
  for (p = p.parent_path(); !p.empty() && p != p.root_path(); p = p.parent_path())
    if (fs::exists(p / "CMakeCache.txt", ec)) return p;
  return {};
}

std::optional<fs::path> builtModule(std::string_view fileName) {
  for (const auto& m : kModules) {
    if (!sameFileName(m.fileName, fileName)) continue;
    const fs::path build = buildFolder();
    std::error_code ec;
    if (!build.empty() && fs::is_regular_file(build / m.buildOutput, ec)) return build / m.buildOutput;
    return std::nullopt;
  }
  return std::nullopt;
}

std::string fileNameOf(std::string_view windowsPath) {
  const auto slash = windowsPath.find_last_of("\\/");
  return std::string(slash == std::string_view::npos ? windowsPath : windowsPath.substr(slash + 1));
}

bool isOurProgram(std::string_view windowsPath) {
  const std::string name = fileNameOf(windowsPath);
  if (findDeliverable(name)) return true;
  auto& o = overrides();
  std::lock_guard lock(o.mutex);
  return o.binaries.count(foldFileName(name)) > 0;
}

std::optional<fs::path> programBinary(std::string_view windowsPath) {
  const std::string name = fileNameOf(windowsPath);
  {
    auto& o = overrides();
    std::lock_guard lock(o.mutex);
    if (auto it = o.binaries.find(foldFileName(name)); it != o.binaries.end()) return it->second;
  }
  const Deliverable* d = findDeliverable(name);
  if (!d) return std::nullopt;
  if (windowsPath.find_first_of("\\/") != std::string_view::npos) {
    try {
      const fs::path installed = windowsToHost(windowsPath);
      if (isExecutableFile(installed)) return installed;
    } catch (const std::exception&) {
      // a path outside what we map cannot be an installed copy; the build output may still serve
    }
  }
  const fs::path build = buildFolder();
  if (!build.empty() && isExecutableFile(build / d->buildOutput)) return build / d->buildOutput;
  return std::nullopt;
}

std::vector<std::string> builtModuleNames() {
  std::vector<std::string> names;
  for (const auto& m : kModules)
    if (builtModule(m.fileName)) names.emplace_back(m.fileName);
  return names;
}

void setProgramBinary(std::string_view fileName, fs::path binary) {
  auto& o = overrides();
  std::lock_guard lock(o.mutex);
  o.binaries[foldFileName(fileNameOf(fileName))] = std::move(binary);
}

void clearProgramBinaries() {
  auto& o = overrides();
  std::lock_guard lock(o.mutex);
  o.binaries.clear();
}

}  // namespace win
