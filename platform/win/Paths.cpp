#include "platform/win/Paths.h"

#include <dirent.h>
#include <sys/stat.h>

#include <algorithm>
#include <mutex>
#include <optional>
#include <system_error>

#include "platform/vb/Error.h"
#include "platform/win/FileNameMatch.h"
#include "platform/win/Prefix.h"

namespace fs = std::filesystem;

namespace win {
namespace {

std::mutex currentMutex;
std::optional<WindowsPath> currentPath;  // unset: the user's folder

WindowsPath userFolderPath() { return WindowsPath{'C', {"Users", userName()}}; }

WindowsPath current() {
  std::lock_guard lock(currentMutex);
  return currentPath ? *currentPath : userFolderPath();
}

bool forbiddenInName(char c, bool wildcardsAllowed) {
  const auto u = static_cast<unsigned char>(c);
  if (u < 0x20) return true;
  switch (c) {
    case '<': case '>': case ':': case '"': case '|': return true;
    case '*': case '?': return !wildcardsAllowed;
    default: return false;
  }
}

// Windows drops trailing dots and spaces from a name ("a." is "a"); the result never ends in a dot,
// so it can never turn into "." or "..".
std::string trimmedName(std::string_view name) {
  const auto end = name.find_last_not_of(". ");
  return end == std::string_view::npos ? std::string() : std::string(name.substr(0, end + 1));
}

bool isUnder(const fs::path& p, const fs::path& base, fs::path& rest) {
  auto pi = p.begin();
  for (auto bi = base.begin(); bi != base.end(); ++bi, ++pi) {
    if (bi->empty()) continue;  // trailing separator of base
    if (pi == p.end() || *pi != *bi) return false;
  }
  rest.clear();
  for (; pi != p.end(); ++pi)
    if (!pi->empty()) rest /= *pi;
  return true;
}

std::string joinBackslash(const fs::path& rel) {
  std::string out;
  for (const auto& part : rel) {
    if (part.empty() || part == "/") continue;
    if (!out.empty()) out += '\\';
    out += part.string();
  }
  return out;
}

// Joins a name on as fs::path's "/=" does: one separator, none doubled at the root.
void appendName(std::string& host, std::string_view name) {
  if (host.empty() || host.back() != '/') host += '/';
  host.append(name);
}

// Whether the first `length` characters of host name something, the last name not followed when a
// link. The character at `length` is ended for the call and put back after.
bool existsAsSpelled(std::string& host, std::size_t length) {
  struct stat st {};
  if (length == host.size()) return ::lstat(host.c_str(), &st) == 0;
  const char kept = host[length];
  host[length] = '\0';
  const bool found = ::lstat(host.c_str(), &st) == 0;
  host[length] = kept;
  return found;
}

// The entry of the folder that matches name without regard to case, the first in name order.
std::optional<std::string> matchInFolder(const std::string& folder, std::string_view name) {
  DIR* dir = ::opendir(folder.c_str());
  if (!dir) return std::nullopt;
  const std::string key = foldFileName(name);
  std::optional<std::string> found;
  while (const dirent* entry = ::readdir(dir)) {
    const std::string_view candidate = entry->d_name;
    if (candidate == "." || candidate == "..") continue;
    if ((candidate == name || foldFileName(candidate) == key) && (!found || candidate < *found)) found = std::string(candidate);
  }
  ::closedir(dir);
  return found;
}

}  // namespace

std::string WindowsPath::text() const {
  std::string out{drive, ':', '\\'};
  for (std::size_t i = 0; i < components.size(); ++i) {
    if (i) out += '\\';
    out += components[i];
  }
  return out;
}

std::string joinWindowsPath(std::string_view folder, std::string_view name) {
  const auto isSeparator = [](char c) { return c == '\\' || c == '/'; };
  if (folder.empty()) return std::string(name);
  while (!name.empty() && isSeparator(name.front())) name.remove_prefix(1);
  const bool driveOnly = folder.size() == 2 && folder[1] == ':';
  std::string out(folder);
  if (!isSeparator(out.back()) && !driveOnly) out += '\\';
  return out.append(name);
}

WindowsPath parseWindowsPath(std::string_view given, bool allowWildcards) {
  if (given.empty()) vb::raise(vb::err::BadFileNameOrNumber, "Bad file name or number: empty path");
  std::string s(given);
  std::replace(s.begin(), s.end(), '/', '\\');
  if (s.starts_with("\\\\"))
    vb::raise(vb::err::PathNotFound, "Path not found: network paths are not supported (" + std::string(given) + ")");

  WindowsPath out;
  std::string_view rest = s;
  const bool hasDrive = s.size() >= 2 && s[1] == ':' &&
                        ((s[0] >= 'A' && s[0] <= 'Z') || (s[0] >= 'a' && s[0] <= 'z'));
  if (hasDrive) {
    const char letter = static_cast<char>(s[0] & ~0x20);
    if (letter != 'C' && letter != 'Z')
      vb::raise(vb::err::PathNotFound, std::string("Path not found: drive ") + letter + ": does not exist (" +
                                           std::string(given) + ")");
    rest.remove_prefix(2);
    // Only a drive-relative path ("c:x") starts from the current folder.
    out = WindowsPath{letter, {}};
    if (!rest.starts_with('\\')) {
      WindowsPath cur = current();
      if (cur.drive == letter) out = std::move(cur);
    }
  } else {
    WindowsPath cur = current();
    out = rest.starts_with('\\') ? WindowsPath{cur.drive, {}} : cur;
  }

  out.components.reserve(out.components.size() + static_cast<std::size_t>(std::count(rest.begin(), rest.end(), '\\')) + 1);
  for (std::size_t start = rest.find_first_not_of('\\'); start != std::string_view::npos;) {
    const std::size_t end = std::min(rest.find('\\', start), rest.size());
    const std::string_view part = rest.substr(start, end - start);
    start = rest.find_first_not_of('\\', end);
    const bool last = start == std::string_view::npos;
    if (part == ".") continue;
    if (part == "..") {
      if (!out.components.empty()) {
        out.components.pop_back();
      } else if (out.drive == 'C') {
        vb::raise(vb::err::PathNotFound, "Path not found: " + std::string(given) + " leaves drive C:");
      }
      continue;
    }
    const bool wild = allowWildcards && last && hasWildcards(part);
    for (char c : part)
      if (forbiddenInName(c, wild))
        vb::raise(vb::err::BadFileNameOrNumber, "Bad file name or number: " + std::string(given));
    std::string name = wild ? std::string(part) : trimmedName(part);
    if (!name.empty()) out.components.push_back(std::move(name));
  }
  return out;
}

namespace {

// The host location of a Windows path and what a look-up that does not follow a last link found there.
struct Resolved {
  enum class State { Present, Missing, Unknown };
  std::string host;
  State state = State::Unknown;
  struct stat st {};  // for Present
};

Resolved resolve(const WindowsPath& path) {
  Resolved r;
  std::string& host = r.host;
  host = path.drive == 'C' ? prefixLocation().native() : std::string("/");
  if (path.drive == 'C') appendName(host, "drive_c");
  const auto& names = path.components;
  std::size_t length = host.size();
  for (const auto& name : names) length += name.size() + 1;
  host.reserve(length);
  // ends[i]: the length of host with the first i names joined on as given.
  std::vector<std::size_t> ends;
  ends.reserve(names.size() + 1);
  ends.push_back(host.size());
  for (const auto& name : names) {
    appendName(host, name);
    ends.push_back(host.size());
  }
  // The usual case: every name in the disk's own letter case. The path runs through drive_c, which is
  // therefore there and needs no check of its own.
  if (!names.empty() && ::lstat(host.c_str(), &r.st) == 0) {
    r.state = Resolved::State::Present;
    return r;
  }
  if (names.empty()) {
    if (path.drive == 'C') driveC();  // made on first use
    return r;
  }

  // The longest leading part that exists as spelled. Any part below a missing one is missing too, so
  // searching back from the end costs a few look-ups when only the last names are new, where a walk
  // from the root costs one per name.
  const auto longestAsSpelled = [&](std::size_t from) {
    while (from > 0 && !existsAsSpelled(host, ends[from])) --from;
    return from;
  };
  std::size_t exact = longestAsSpelled(names.size() - 1);
  if (exact == 0 && path.drive == 'C') {
    // Only here may drive_c itself be missing; made on first use, it holds the user's folders.
    std::error_code ec;
    if (!fs::is_directory(std::string_view(host).substr(0, ends[0]), ec)) {
      driveC();
      exact = longestAsSpelled(names.size());
      if (exact == names.size()) return r;
    }
  }

  host.resize(ends[exact]);
  for (std::size_t i = exact; i < names.size(); ++i) {
    const std::string& name = names[i];
    // names[exact] is known to be missing as spelled; later ones follow a folder found by listing
    if (i > exact) {
      const std::size_t before = host.size();
      appendName(host, name);
      if (existsAsSpelled(host, host.size())) continue;
      host.resize(before);
    }
    if (auto found = matchInFolder(host, name)) {
      appendName(host, *found);
      continue;
    }
    // Nothing of that name in any case: the rest keeps the case given, and nothing is there.
    for (std::size_t k = i; k < names.size(); ++k) appendName(host, names[k]);
    r.state = Resolved::State::Missing;
    return r;
  }
  return r;
}

}  // namespace

fs::path toHost(const WindowsPath& path) { return resolve(path).host; }

bool isFolder(const WindowsPath& path) {
  const Resolved r = resolve(path);
  if (r.state == Resolved::State::Missing) return false;
  if (r.state == Resolved::State::Present && !S_ISLNK(r.st.st_mode)) return S_ISDIR(r.st.st_mode);
  std::error_code ec;
  return fs::is_directory(r.host, ec);
}

fs::path windowsToHost(std::string_view path) { return toHost(parseWindowsPath(path)); }

std::string hostToWindows(const fs::path& host) {
  const fs::path abs = fs::absolute(host).lexically_normal();
  const fs::path c = (prefixLocation() / "drive_c").lexically_normal();
  fs::path rest;
  if (isUnder(abs, c, rest)) return "C:\\" + joinBackslash(rest);
  std::error_code ec1, ec2;
  const fs::path realAbs = fs::weakly_canonical(abs, ec1);
  const fs::path realC = fs::weakly_canonical(c, ec2);
  if (!ec1 && !ec2 && isUnder(realAbs, realC, rest)) return "C:\\" + joinBackslash(rest);
  return "Z:\\" + joinBackslash(abs.relative_path());
}

std::string currentFolder() { return current().text(); }

void setCurrentFolder(std::string_view windowsPath) {
  WindowsPath p = parseWindowsPath(windowsPath);
  if (!fs::is_directory(toHost(p))) vb::raise(vb::err::PathNotFound, "Path not found: " + std::string(windowsPath));
  std::lock_guard lock(currentMutex);
  currentPath = std::move(p);
}

void resetCurrentFolder() {
  std::lock_guard lock(currentMutex);
  currentPath.reset();
}

std::string userFolder() { return userFolderPath().text(); }

}  // namespace win
