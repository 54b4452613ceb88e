#include "platform/win/CommandLinePath.h"

#include <cctype>
#include <filesystem>
#include <system_error>

#include "platform/vb/Error.h"
#include "platform/win/Paths.h"

namespace win {

namespace fs = std::filesystem;

namespace {

bool isWindowsForm(std::string_view p) {
  if (p.size() >= 2 && std::isalpha(static_cast<unsigned char>(p[0])) && p[1] == ':') return true;
  return p.rfind("\\\\", 0) == 0;
}

// The folder as the file system resolves it, as far as it exists; the rest as given, which may not
// climb with "..": the file system cannot leave a folder that is not there.
fs::path resolvedFolder(const fs::path& folder, std::string_view given) {
  auto it = folder.begin();
  fs::path done = *it++;  // the root
  for (; it != folder.end(); ++it) {
    if (it->empty() || *it == ".") continue;
    std::error_code ec;
    const fs::path next = fs::canonical(done / *it, ec);
    if (ec) break;
    done = next;
  }
  for (; it != folder.end(); ++it) {
    if (*it == "..") vb::raise(76, "Path not found: " + std::string(given));
    if (!it->empty() && *it != ".") done /= *it;
  }
  return done;
}

}  // namespace

std::string commandLineToWindows(std::string_view given) {
  if (given.empty()) vb::raise(52, "Bad file name: an empty path");
  if (isWindowsForm(given)) return std::string(given);
  if (given.find('\\') != std::string_view::npos)
    vb::raise(52, "Bad file name: '\\' stands in a name of " + std::string(given) +
                      " (a host path is separated by '/'; a Windows path starts with a drive letter, as C:\\)");
  const fs::path absolute = fs::absolute(fs::path(given));
  fs::path folder = absolute.parent_path(), name = absolute.filename();
  // "x/.." and "x/." name folders: all of it is resolved.
  if (name.empty() || name == "." || name == "..") folder = absolute, name.clear();
  const fs::path resolved = resolvedFolder(folder, given);
  return hostToWindows(name.empty() ? resolved : resolved / name);
}

}  // namespace win
