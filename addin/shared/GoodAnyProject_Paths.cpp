#include "addin/shared/GoodAnyProject_Paths.h"

#include <filesystem>

#include "addin/shared/ErrorsAndLogger.h"
#include "addin/shared/Settings.h"
#include "platform/vb/Error.h"
#include "platform/win/Environment.h"
#include "platform/win/Files.h"
#include "platform/win/Paths.h"
#include "platform/win/Prefix.h"

namespace dayloom {

namespace {

constexpr std::uint32_t kShortPathBuffer = 255;

// Whether the path stays inside the prefix (a "Z:" path or ".." could reach any host folder).
bool insidePrefix(const std::string& path) {
  try {
    namespace fs = std::filesystem;
    // Wildcards can only stand in the last component: the folder decides.
    const std::size_t slash = path.find_last_of('\\');
    const bool wild = path.find_first_of("*?", slash == std::string::npos ? 0 : slash) != std::string::npos;
    const std::string folder = wild && slash != std::string::npos ? path.substr(0, slash + 1) : path;
    std::error_code ec;
    const fs::path host = fs::weakly_canonical(win::windowsToHost(folder), ec);
    if (ec) return false;
    const fs::path root = fs::weakly_canonical(win::prefixRoot(), ec);
    if (ec) return false;
    const auto [r, h] = std::mismatch(root.begin(), root.end(), host.begin(), host.end());
    return r == root.end();
  } catch (...) {
    return false;
  }
}

}  // namespace

std::string TempImportCsvPath() { return win::Environ("temp") + "\\dyltmpimp.csv"; }

bool PathExists(const std::string& path) {
  try {
    // A path that leaves the machine's folders cannot be tested: a failure, not a miss.
    if (!insidePrefix(path)) vb::raise(vb::err::PathFileAccessError, "Path/File access error: " + path);
    std::string shortPath;
    if (win::GetShortPathNameA(path, shortPath, kShortPathBuffer) != 0) return true;
    if (IsDebugMode()) ReportError("This tested path does not exist! " + path, "PathExists");
    return false;
  } catch (...) {
    if (IsDeveloperRun()) throw;
    return false;
  }
}

bool FileExists(const std::string& path) {
  try {
    return insidePrefix(path) && !win::listMatching(path, win::attr::Normal).empty();
  } catch (...) {
    return false;
  }
}

}  // namespace dayloom
