#include "platform/win/Paths.h"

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

std::vector<std::string_view> split(std::string_view s) {
  std::vector<std::string_view> parts;
  std::size_t start = 0;
  while (start <= s.size()) {
    const auto sep = s.find('\\', start);
    const auto end = sep == std::string_view::npos ? s.size() : sep;
    if (end > start) parts.push_back(s.substr(start, end - start));
    if (sep == std::string_view::npos) break;
    start = sep + 1;
  }
  return parts;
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
    WindowsPath cur = current();
    out = (!rest.starts_with('\\') && cur.drive == letter) ? cur : WindowsPath{letter, {}};
  } else {
    WindowsPath cur = current();
    out = rest.starts_with('\\') ? WindowsPath{cur.drive, {}} : cur;
  }

  const auto parts = split(rest);
  for (std::size_t i = 0; i < parts.size(); ++i) {
    const std::string_view part = parts[i];
    const bool last = i + 1 == parts.size();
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

fs::path toHost(const WindowsPath& path) {
  fs::path host = path.drive == 'C' ? driveC() : fs::path("/");
  bool exploring = true;
  for (const auto& name : path.components) {
    if (exploring) {
      std::error_code ec;
      if (fs::exists(fs::symlink_status(host / name, ec))) {
        host /= name;
        continue;
      }
      std::optional<std::string> found;
      for (fs::directory_iterator it(host, ec), end; !ec && it != end; it.increment(ec)) {
        const std::string candidate = it->path().filename().string();
        if (sameFileName(candidate, name) && (!found || candidate < *found)) found = candidate;
      }
      if (found) {
        host /= *found;
        continue;
      }
      exploring = false;
    }
    host /= name;
  }
  return host;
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
