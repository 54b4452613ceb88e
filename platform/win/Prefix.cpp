#include "platform/win/Prefix.h"

#include "platform/win/Paths.h"

#include <sys/stat.h>
#include <unistd.h>

#include <cstdlib>
#include <stdexcept>
#include <system_error>

namespace fs = std::filesystem;

namespace win {
namespace {

std::string env(const char* name) {
  const char* v = std::getenv(name);
  return v ? std::string(v) : std::string();
}

void makePrivateDir(const fs::path& p) {
  std::error_code ec;
  if (fs::create_directories(p, ec)) ::chmod(p.c_str(), 0700);
  if (!fs::is_directory(p)) throw std::runtime_error("cannot create folder " + p.string());
}

fs::path choosePrefix() {
  std::string p = env("DAYLOOM_PREFIX");
  if (!p.empty()) return p;
  p = env("XDG_DATA_HOME");
  if (!p.empty()) return fs::path(p) / "dayloom";
  std::string home = env("HOME");
  if (home.empty()) throw std::runtime_error("neither DAYLOOM_PREFIX nor HOME is set");
  return fs::path(home) / ".local/share/dayloom";
}

}  // namespace

std::string userName() {
  std::string u = env("USER");
  return u.empty() ? "user" : u;
}

fs::path prefixLocation() { return choosePrefix(); }

fs::path prefixRoot() {
  fs::path root = choosePrefix();
  fs::path c = root / "drive_c";
  if (!fs::is_directory(c)) {
    makePrivateDir(root);
    const std::string user = userName();
    for (const char* sub : {"Program Files", "ProgramData", "Windows", "Windows/Temp"}) makePrivateDir(c / sub);
    makePrivateDir(c / "Users" / user / "AppData/Roaming");
    makePrivateDir(c / "Users" / user / "AppData/Local/Temp");
  }
  return root;
}

fs::path driveC() { return prefixRoot() / "drive_c"; }

ScopedPrefix::ScopedPrefix() {
  const char* prev = std::getenv("DAYLOOM_PREFIX");
  hadPrevious_ = prev != nullptr;
  if (prev) previous_ = prev;
  std::string tmpl = (fs::temp_directory_path() / "dayloom-prefix-XXXXXX").string();
  if (!::mkdtemp(tmpl.data())) throw std::runtime_error("cannot create a temporary prefix");
  root_ = tmpl;
  ::setenv("DAYLOOM_PREFIX", root_.c_str(), 1);
  resetCurrentFolder();
}

ScopedPrefix::~ScopedPrefix() {
  if (hadPrevious_)
    ::setenv("DAYLOOM_PREFIX", previous_.c_str(), 1);
  else
    ::unsetenv("DAYLOOM_PREFIX");
  resetCurrentFolder();
  std::error_code ec;
  fs::remove_all(root_, ec);
}

}  // namespace win
