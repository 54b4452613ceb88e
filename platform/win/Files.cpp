#include "platform/win/Files.h"

#include <fcntl.h>
#include <stdio.h>
#include <unistd.h>

#include <algorithm>
#include <array>
#include <cerrno>
#include <chrono>
#include <ctime>
#include <fstream>
#include <optional>

#include "platform/vb/Error.h"
#include "platform/win/AtomicFile.h"
#include "platform/win/FileAttributeTable.h"
#include "platform/win/FileNameMatch.h"
#include "platform/win/Paths.h"

namespace fs = std::filesystem;

namespace win {
namespace {

constexpr int kSideBits = attr::Hidden | attr::System | attr::Archive;
constexpr int kExcludedUnlessAsked = attr::Hidden | attr::System | attr::Directory;

bool statHost(const fs::path& host, struct stat& st) { return ::stat(host.c_str(), &st) == 0; }

int attributesFrom(const struct stat& st, std::optional<int> stored) {
  if (S_ISDIR(st.st_mode)) return attr::Directory | (stored.value_or(0) & (kSideBits | attr::ReadOnly));
  return (stored ? *stored & kSideBits : attr::Archive) | ((st.st_mode & S_IWUSR) ? 0 : attr::ReadOnly);
}

bool wanted(int attributes, int include) { return (attributes & kExcludedUnlessAsked & ~include) == 0; }

[[noreturn]] void raiseFor(int number, std::string_view path) {
  vb::raise(number, vb::errorText(number) + ": " + std::string(path));
}

int numberForErrno(int e) {
  switch (e) {
    case ENOENT: case ENOTDIR: return vb::err::PathNotFound;
    case EACCES: case EPERM: case EROFS: return vb::err::PermissionDenied;
    case ENOSPC: case EDQUOT: return vb::err::DiskFull;
    case EXDEV: return 74;  // Can't rename with different drive
    default: return vb::err::PathFileAccessError;
  }
}

// A listing pattern split into the folder and the name pattern of its last component.
struct Pattern {
  WindowsPath folder;
  std::string name;  // "*" for a whole folder
};

Pattern splitPattern(std::string_view pattern) {
  const bool wholeFolder = pattern.empty() || pattern.back() == '\\' || pattern.back() == '/' ||
                           (pattern.size() == 2 && pattern[1] == ':');
  if (wholeFolder) return {pattern.empty() ? parseWindowsPath(".") : parseWindowsPath(pattern), "*"};
  WindowsPath full = parseWindowsPath(pattern, true);
  if (full.isRoot()) return {full, "*"};
  std::string name = std::move(full.components.back());
  full.components.pop_back();
  return {std::move(full), std::move(name)};
}

struct Listing {
  std::vector<std::string> names;
  std::size_t next = 0;
  bool active = false;
};
thread_local Listing dirListing;

std::vector<DirEntry> filesToDelete(std::string_view pattern, int include, bool force, int readOnlyError) {
  std::vector<DirEntry> victims = listMatching(pattern, include);
  std::erase_if(victims, [](const DirEntry& e) { return e.attributes & attr::Directory; });
  if (victims.empty()) raiseFor(vb::err::FileNotFound, pattern);
  if (!force)
    for (const auto& v : victims)
      if (v.attributes & attr::ReadOnly) raiseFor(readOnlyError, pattern);
  return victims;
}

void removeAll(const std::vector<DirEntry>& victims, std::string_view pattern) {
  for (const auto& v : victims) {
    if (::unlink(v.host.c_str()) != 0) raiseFor(numberForErrno(errno), pattern);
    attribute_table::forget(v.host);
  }
}

vb::Date localSerial(std::time_t t) {
  std::tm tm{};
  localtime_r(&t, &tm);
  using namespace std::chrono;
  const sys_days day{year{tm.tm_year + 1900} / (tm.tm_mon + 1) / tm.tm_mday};
  const sys_days epoch{year{1899} / December / 30};
  const double seconds = tm.tm_hour * 3600.0 + tm.tm_min * 60.0 + tm.tm_sec;
  return static_cast<double>((day - epoch).count()) + seconds / 86400.0;
}

fs::path existingHost(std::string_view path, struct stat& st) {
  const fs::path host = windowsToHost(path);
  if (!statHost(host, st)) raiseFor(vb::err::FileNotFound, path);
  return host;
}

}  // namespace

int attributesOf(const fs::path& host, const struct stat& st) {
  return attributesFrom(st, attribute_table::lookup(host));
}

std::vector<DirEntry> listMatching(std::string_view pattern, int include) {
  const Pattern p = splitPattern(pattern);
  std::vector<DirEntry> out;
  const fs::path folder = toHost(p.folder);
  struct stat st{};
  if (!hasWildcards(p.name)) {
    WindowsPath full = p.folder;
    full.components.push_back(p.name);
    const fs::path host = toHost(full);
    if (!statHost(host, st)) return out;
    const int a = attributesOf(host, st);
    if (wanted(a, include)) out.push_back({host.filename().string(), host, a});
    return out;
  }
  std::error_code ec;
  fs::directory_iterator it(folder, ec);
  if (ec) return out;
  const auto stored = attribute_table::lookupFolder(folder);
  for (fs::directory_iterator end; it != end; it.increment(ec)) {
    if (ec) break;
    std::string name = it->path().filename().string();
    if (!matchesWildcard(p.name, name) || !statHost(it->path(), st)) continue;
    const auto found = stored.find(name);
    const int a = attributesFrom(st, found == stored.end() ? std::nullopt : std::optional<int>(found->second));
    if (wanted(a, include)) out.push_back({std::move(name), it->path(), a});
  }
  std::sort(out.begin(), out.end(), [](const DirEntry& a, const DirEntry& b) {
    const std::string fa = foldFileName(a.name), fb = foldFileName(b.name);
    return fa != fb ? fa < fb : a.name < b.name;
  });
  return out;
}

std::string Dir(std::string_view pattern, int attributes) {
  Listing fresh;
  fresh.active = true;
  const Pattern p = splitPattern(pattern);
  if ((attributes & attr::Directory) && !p.folder.isRoot() && hasWildcards(p.name) &&
      fs::is_directory(toHost(p.folder))) {
    for (const char* dots : {".", ".."})
      if (matchesWildcard(p.name, dots)) fresh.names.emplace_back(dots);
  }
  for (auto& e : listMatching(pattern, attributes)) fresh.names.push_back(std::move(e.name));
  dirListing = std::move(fresh);
  return Dir();
}

std::string Dir() {
  Listing& l = dirListing;
  if (!l.active) vb::raise(vb::err::InvalidProcedureCall, "Invalid procedure call or argument: Dir without a pattern");
  if (l.next < l.names.size()) return l.names[l.next++];
  l = Listing{};
  return {};
}

int GetAttr(std::string_view path) {
  struct stat st{};
  const fs::path host = existingHost(path, st);
  return attributesOf(host, st);
}

void SetAttr(std::string_view path, int attributes) {
  if (attributes & ~(attr::ReadOnly | kSideBits))
    vb::raise(vb::err::InvalidProcedureCall, "Invalid procedure call or argument: SetAttr " + std::to_string(attributes));
  struct stat st{};
  const fs::path host = existingHost(path, st);
  if (S_ISDIR(st.st_mode)) {
    const int bits = attributes & (attr::ReadOnly | kSideBits);
    attribute_table::store(host, bits ? std::optional<int>(bits) : std::nullopt);
    return;
  }
  const mode_t mode = (attributes & attr::ReadOnly) ? (st.st_mode & ~mode_t{0222}) : (st.st_mode | S_IWUSR);
  if (::chmod(host.c_str(), mode & 07777) != 0) raiseFor(numberForErrno(errno), path);
  const int side = attributes & kSideBits;
  attribute_table::store(host, side == attr::Archive ? std::nullopt : std::optional<int>(side));
}

void Kill(std::string_view pattern) {
  removeAll(filesToDelete(pattern, attr::Normal, false, vb::err::PathFileAccessError), pattern);
}

void deleteFiles(std::string_view pattern, bool force) {
  removeAll(filesToDelete(pattern, attr::Hidden | attr::System, force, vb::err::PermissionDenied), pattern);
}

void MkDir(std::string_view path) {
  const fs::path host = windowsToHost(path);
  std::error_code ec;
  if (fs::exists(fs::symlink_status(host, ec))) raiseFor(vb::err::PathFileAccessError, path);
  if (!fs::is_directory(host.parent_path(), ec)) raiseFor(vb::err::PathNotFound, path);
  if (::mkdir(host.c_str(), 0777) != 0) raiseFor(numberForErrno(errno), path);
}

void RmDir(std::string_view path) {
  const fs::path host = windowsToHost(path);
  std::error_code ec;
  if (!fs::is_directory(host, ec) || parseWindowsPath(path).isRoot()) raiseFor(vb::err::PathNotFound, path);
  if (::rmdir(host.c_str()) != 0) {
    raiseFor(errno == ENOTEMPTY || errno == EEXIST ? vb::err::PathFileAccessError : numberForErrno(errno), path);
  }
  attribute_table::forget(host);
}

void FileCopy(std::string_view source, std::string_view destination) {
  struct stat from{};
  const fs::path src = windowsToHost(source);
  if (!statHost(src, from) || S_ISDIR(from.st_mode)) raiseFor(vb::err::FileNotFound, source);
  const fs::path dst = windowsToHost(destination);
  struct stat to{};
  std::error_code ec;
  if (statHost(dst, to) && (S_ISDIR(to.st_mode) || !(to.st_mode & S_IWUSR)))
    raiseFor(vb::err::PathFileAccessError, destination);
  if (!fs::is_directory(dst.parent_path(), ec)) raiseFor(vb::err::PathNotFound, destination);
  const int sourceAttributes = attributesOf(src, from);

  std::ifstream in(src, std::ios::binary);
  if (!in) raiseFor(vb::err::PermissionDenied, source);
  AtomicFileWriter out(dst, FileKind::Document);
  std::array<char, 1 << 16> buffer;
  while (in) {
    in.read(buffer.data(), buffer.size());
    out.write(std::string_view(buffer.data(), static_cast<std::size_t>(in.gcount())));
  }
  if (in.bad()) raiseFor(vb::err::PathFileAccessError, source);
  out.commit();

  if (::chmod(dst.c_str(), from.st_mode & 07777) != 0) raiseFor(numberForErrno(errno), destination);
  const int side = sourceAttributes & kSideBits;
  attribute_table::store(dst, side == attr::Archive ? std::nullopt : std::optional<int>(side));
}

void Name(std::string_view oldPath, std::string_view newPath) {
  const WindowsPath oldWin = parseWindowsPath(oldPath);
  const WindowsPath newWin = parseWindowsPath(newPath);
  const fs::path from = toHost(oldWin);
  struct stat fromSt{};
  if (::lstat(from.c_str(), &fromSt) != 0 || oldWin.isRoot()) raiseFor(vb::err::FileNotFound, oldPath);
  if (oldWin.drive != newWin.drive || newWin.isRoot()) raiseFor(74, newPath);

  fs::path to = toHost(newWin);
  struct stat toSt{};
  if (::lstat(to.c_str(), &toSt) == 0) {
    const bool sameFile = toSt.st_dev == fromSt.st_dev && toSt.st_ino == fromSt.st_ino;
    if (!sameFile) raiseFor(vb::err::FileAlreadyExists, newPath);
    // The same file under another case: rename it to the case given.
    to = to.parent_path() / newWin.components.back();
    if (to == from) return;
  }
  std::error_code ec;
  if (!fs::is_directory(to.parent_path(), ec)) raiseFor(vb::err::PathNotFound, newPath);
  int rc = ::renameat2(AT_FDCWD, from.c_str(), AT_FDCWD, to.c_str(), RENAME_NOREPLACE);
  if (rc != 0 && errno == EINVAL && !fs::exists(fs::symlink_status(to, ec)))
    rc = ::rename(from.c_str(), to.c_str());  // a file system without RENAME_NOREPLACE
  if (rc != 0) raiseFor(errno == EEXIST ? vb::err::FileAlreadyExists : numberForErrno(errno), newPath);
  attribute_table::move(from, to);
}

std::int64_t FileLen(std::string_view path) {
  struct stat st{};
  existingHost(path, st);
  return S_ISDIR(st.st_mode) ? 0 : static_cast<std::int64_t>(st.st_size);
}

vb::Date FileDateTime(std::string_view path) {
  struct stat st{};
  existingHost(path, st);
  return localSerial(st.st_mtime);
}

std::string GetShortPathName(std::string_view longPath) {
  try {
    struct stat st{};
    if (!longPath.empty() && statHost(windowsToHost(longPath), st)) return std::string(longPath);
  } catch (const vb::Error&) {
  }
  return {};
}

std::uint32_t GetShortPathNameA(std::string_view longPath, std::string& shortPath, std::uint32_t bufferLength) {
  const std::string found = GetShortPathName(longPath);
  if (found.empty()) return 0;
  const auto length = static_cast<std::uint32_t>(found.size());
  if (bufferLength <= length) return length + 1;
  shortPath = found;
  return length;
}

std::string programFolder() { return "C:\\Program Files\\Korvel Works\\Dayloom V4"; }

std::string AppPath(std::string_view deliverable) {
  static constexpr std::array<std::string_view, 10> kDeliverables{
      "DayloomV4",     "ScrollingDayloV3", "SharedFolderName", "DayloomV4_SysTray", "Dayloom",
      "UNinstallDayloom", "InstallDayloom", "OfficeBitCheck",   "PriorUnreg",        "OfficeRunCheck"};
  for (auto d : kDeliverables)
    if (sameFileName(d, deliverable)) return programFolder();
  vb::raise(vb::err::InvalidProcedureCall, "Invalid procedure call or argument: no deliverable " + std::string(deliverable));
}

std::string readRest(std::istream& in) {
  std::string out;
  char block[1 << 16];
  while (in.read(block, sizeof block) || in.gcount() > 0) out.append(block, static_cast<std::size_t>(in.gcount()));
  return out;
}

}  // namespace win
