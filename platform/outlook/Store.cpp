#include "platform/outlook/Store.h"

#include <algorithm>
#include <cstdlib>
#include <fstream>
#include <sstream>
#include <set>
#include <system_error>

#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>

#include <cerrno>
#include <cstring>

#include "platform/ical/ContentLines.h"
#include "platform/outlook/Limits.h"
#include "platform/win/Paths.h"
#include "platform/win/RegistrySeed.h"

namespace outlook {
namespace fs = std::filesystem;

namespace {

std::string trim(std::string_view s) {
  const auto a = s.find_first_not_of(" \t\r\n");
  if (a == std::string_view::npos) return "";
  return std::string(s.substr(a, s.find_last_not_of(" \t\r\n") - a + 1));
}

// The first line of a small text file next to the items (displayname, address); "" when absent.
std::string firstLineOf(const fs::path& file) {
  std::error_code ec;
  if (!fs::is_regular_file(file, ec) || fs::file_size(file, ec) > 4096 || ec) return "";
  std::ifstream in(file, std::ios::binary);
  std::string line;
  std::getline(in, line);
  return trim(line);
}

// A file of known size in one read; false when it cannot be read.
bool readWhole(const std::string& path, std::uintmax_t size, std::string& text) {
  std::ifstream in(path, std::ios::binary);
  if (!in) return false;
  text.resize(size);
  in.read(text.data(), static_cast<std::streamsize>(size));
  text.resize(static_cast<std::size_t>(in.gcount()));
  return !in.bad();
}

bool endsWithIcs(const std::string& name) {
  return name.size() > 4 && ical::upperAscii(name.substr(name.size() - 4)) == ".ICS";
}

std::vector<fs::directory_entry> sortedEntries(const fs::path& dir, std::error_code& ec) {
  std::vector<fs::directory_entry> out;
  fs::directory_iterator it(dir, ec);
  for (; !ec && it != fs::directory_iterator(); it.increment(ec)) out.push_back(*it);
  std::sort(out.begin(), out.end(), [](const auto& a, const auto& b) { return a.path().filename() < b.path().filename(); });
  return out;
}

std::string lowerAscii(std::string s) {
  for (char& c : s)
    if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
  return s;
}

// A child folder by name without regard to case, the exact name first.
std::optional<fs::path> childFolder(const fs::path& dir, const std::string& name) {
  std::error_code ec;
  if (fs::is_directory(dir / name, ec)) return dir / name;
  for (const auto& e : sortedEntries(dir, ec))
    if (ical::equalsAscii(e.path().filename().string(), name) && e.is_directory(ec)) return e.path();
  return std::nullopt;
}

std::mutex g_processMutex;
std::vector<Problem> g_processProblems;
std::map<std::string, bool> g_processSeen;

}  // namespace

std::string problemLine(const Problem& p) { return "Outlook store: " + p.file + ": " + p.reason; }

std::vector<Problem> storeProblems() {
  std::lock_guard lock(g_processMutex);
  return g_processProblems;
}

std::optional<fs::path> Store::locateRoot() {
  fs::path root;
  if (const char* v = std::getenv("DAYLOOM_OUTLOOK_STORE"); v && *v) {
    root = v;
  } else {
    try {
      root = win::windowsToHost(win::userFolder() + "\\AppData\\Local\\Microsoft\\Outlook\\Calendars");
    } catch (const std::exception&) {
      return std::nullopt;
    }
  }
  std::error_code ec;
  if (!fs::is_directory(root, ec)) return std::nullopt;
  return root;
}

Store::Store(fs::path root) : root_(std::move(root)) {
  std::error_code ec;
  canonicalRoot_ = fs::canonical(root_, ec);
  if (ec) canonicalRoot_ = root_;
  const int office = win::seededOfficeVersion();
  version_ = std::to_string(office ? office : 16) + ".0";
  readIni();
}

bool Store::insideRoot(const fs::path& path, fs::path* canonical) {
  std::error_code ec;
  const fs::path c = fs::canonical(path, ec);
  if (ec) return false;
  const auto rel = c.lexically_relative(canonicalRoot_);
  if (rel.empty() || *rel.begin() == "..") return false;
  if (canonical) *canonical = c;
  return true;
}

void Store::addProblem(const fs::path& file, const std::string& reason) {
  std::string key = file.string() + '\n' + reason;
  if (!seenProblems_.emplace(key, true).second) return;
  problems_.push_back({file.string(), reason});
  std::lock_guard lock(g_processMutex);
  if (g_processSeen.emplace(std::move(key), true).second) g_processProblems.push_back(problems_.back());
}

std::vector<Problem> Store::problems() const {
  std::lock_guard lock(mutex_);
  return problems_;
}

std::vector<int> Store::sharedFolders() const {
  std::vector<int> out;
  for (std::size_t i = 0; i < folders_.size(); ++i)
    if (folders_[i].shared) out.push_back(static_cast<int>(i));
  return out;
}

void Store::scanFolder(const fs::path& dir, int parent, bool shared, int depth, const std::string& relative) {
  fs::path canonical;
  std::error_code ec;
  const bool isLink = fs::is_symlink(dir, ec);
  if (!insideRoot(dir, &canonical)) {
    addProblem(dir, fs::exists(dir, ec) || isLink ? "link leaving the store or unreadable, left out" : "missing");
    return;
  }
  if (visited_.count(canonical)) {
    addProblem(dir, "link loop, left out");
    return;
  }
  if (depth > limits::kMaxFolderDepth || folders_.size() >= limits::kMaxFolders) {
    addProblem(dir, "folders nested too deep, left out");
    return;
  }
  visited_.insert(canonical);
  FolderInfo f;
  f.path = dir;
  f.parent = parent;
  f.shared = shared;
  f.relative = relative;
  const std::string own = dir.filename().string();
  f.name = firstLineOf(dir / "displayname");
  if (shared) {
    f.owner = own;
    f.address = firstLineOf(dir / "address");
    if (f.name.empty()) f.name = "Calendar";
  } else if (f.name.empty()) {
    f.name = own;
  }
  const int index = static_cast<int>(folders_.size());
  folders_.push_back(std::move(f));
  if (parent >= 0) folders_[parent].children.push_back(index);
  if (shared) return;
  const auto entries = sortedEntries(dir, ec);
  if (ec) {
    addProblem(dir, "unreadable folder: " + ec.message());
    return;
  }
  for (const auto& e : entries) {
    const std::string name = e.path().filename().string();
    std::error_code dirEc;
    if (name.empty() || name[0] == '.' || !e.is_directory(dirEc)) continue;
    scanFolder(e.path(), index, false, depth + 1, relative + "/" + name);
  }
}

void Store::readIni() {
  std::map<std::string, std::map<std::string, std::string>> sections;
  std::vector<std::string> categoryOrder, groupOrder;
  {
    std::ifstream in(root_ / "outlook.ini", std::ios::binary);
    std::string line, section;
    while (std::getline(in, line)) {
      const std::string t = trim(line);
      if (t.empty() || t[0] == ';' || t[0] == '#') continue;
      if (t.front() == '[' && t.back() == ']') {
        section = lowerAscii(trim(std::string_view(t).substr(1, t.size() - 2)));
        continue;
      }
      const auto eq = t.find('=');
      if (eq == std::string::npos) continue;
      std::string key = trim(std::string_view(t).substr(0, eq));
      const std::string value = trim(std::string_view(t).substr(eq + 1));
      if (section == "categories" && !sections[section].count(key)) categoryOrder.push_back(key);
      if (section == "navigation" && !sections[section].count(key)) groupOrder.push_back(key);
      if (section == "profile") key = lowerAscii(key);
      sections[section].emplace(std::move(key), value);
    }
  }
  auto& profile = sections["profile"];
  owner_ = profile["owner"];
  address_ = profile["address"];
  exchangeServer_ = profile["exchangemailboxservername"];
  if (!profile["version"].empty()) version_ = profile["version"];
  std::string defaultName = profile["defaultcalendar"];
  if (defaultName.empty() || defaultName.find_first_of("/\\") != std::string::npos || defaultName[0] == '.') defaultName = "Calendar";

  for (const std::string& name : categoryOrder) {
    const std::string& text = sections["categories"][name];
    char* end = nullptr;
    const long n = std::strtol(text.c_str(), &end, 10);
    int color = -1;
    if (end && *end == '\0' && !text.empty() && ((n >= 1 && n <= 25) || n == -1)) {
      color = static_cast<int>(n);
    } else {
      addProblem(root_ / "outlook.ini", "category \"" + name + "\": colour \"" + text + "\" is not 1-25 or -1, taken as none");
    }
    categories_.push_back({name, color});
  }

  if (auto dir = childFolder(root_, defaultName)) {
    defaultFolder_ = 0;
    scanFolder(*dir, -1, false, 0, dir->filename().string());
  }
  if (auto sharedRoot = childFolder(root_, "Shared")) {
    std::error_code ec;
    const auto entries = sortedEntries(*sharedRoot, ec);
    if (ec) addProblem(*sharedRoot, "unreadable folder: " + ec.message());
    for (const auto& e : entries) {
      const std::string name = e.path().filename().string();
      std::error_code dirEc;
      if (name.empty() || name[0] == '.' || !e.is_directory(dirEc)) continue;
      scanFolder(e.path(), -1, true, 0, "Shared/" + name);
    }
  }
  buildNavigation(sections["navigation"], groupOrder);
}

void Store::buildNavigation(const std::map<std::string, std::string>& groups, const std::vector<std::string>& order) {
  if (order.empty()) {
    NavigationGroupInfo mine{"My Calendars", {}, {}};
    // The default calendar and its folders, depth first.
    auto walk = [&](const auto& self, int i) -> void {
      mine.folders.push_back(i);
      mine.displayNames.push_back(folders_[i].name);
      for (int c : folders_[i].children) self(self, c);
    };
    if (defaultFolder_ >= 0) walk(walk, defaultFolder_);
    NavigationGroupInfo shared{"Shared Calendars", {}, {}};
    for (int i : sharedFolders()) {
      shared.folders.push_back(i);
      shared.displayNames.push_back(folders_[i].owner);
    }
    navigation_.push_back(std::move(mine));
    navigation_.push_back(std::move(shared));
    return;
  }
  for (const std::string& name : order) {
    NavigationGroupInfo g{name, {}, {}};
    std::string_view list = groups.at(name);
    while (!list.empty()) {
      const auto bar = list.find('|');
      const std::string path = trim(list.substr(0, bar));
      list = bar == std::string_view::npos ? std::string_view() : list.substr(bar + 1);
      if (path.empty()) continue;
      const auto found = std::find_if(folders_.begin(), folders_.end(),
                                      [&](const FolderInfo& f) { return ical::equalsAscii(f.relative, path); });
      if (found == folders_.end()) {
        addProblem(root_ / "outlook.ini", "navigation group \"" + name + "\": no folder \"" + path + "\"");
        continue;
      }
      g.folders.push_back(static_cast<int>(found - folders_.begin()));
      g.displayNames.push_back(found->shared ? found->owner : found->name);
    }
    navigation_.push_back(std::move(g));
  }
}

std::vector<std::shared_ptr<const CalendarItem>> Store::items(int folder) {
  std::vector<std::shared_ptr<const CalendarItem>> out;
  if (folder < 0 || folder >= static_cast<int>(folders_.size())) return out;
  std::lock_guard lock(mutex_);
  const fs::path& dir = folders_[folder].path;
  CachedFolder& cached = cache_[folder];
  if (cached.listed && !watch_.changed(folder, dir.string())) return cached.items;
  // One directory read and one stat a file, relative to the open folder: a sync may have changed
  // any of them.
  DIR* d = ::opendir(dir.c_str());
  if (!d) {
    addProblem(dir, std::string("unreadable folder: ") + std::strerror(errno));
    cached.listed = false;
    return out;
  }
  const bool watched = watch_.watch(folder, ::dirfd(d));
  bool allWritten = false;
  const std::set<std::string> written = watch_.takeWritten(folder, allWritten);
  bool unseen = false;  // a file whose changes need not pass through the folder
  std::vector<std::pair<std::string, struct stat>> files;
  while (const dirent* e = ::readdir(d)) {
    std::string name = e->d_name;
    if (name.empty() || name[0] == '.' || !endsWithIcs(name)) continue;
    struct stat st {};
    if (::fstatat(::dirfd(d), e->d_name, &st, AT_SYMLINK_NOFOLLOW) != 0) continue;  // gone since the listing
    files.emplace_back(std::move(name), st);
  }
  ::closedir(d);
  std::sort(files.begin(), files.end(), [](const auto& a, const auto& b) { return a.first < b.first; });
  const std::string prefix = dir.string() + "/";
  // The folder's cache is sorted by name as the listing is: one pass over both.
  std::vector<CachedFile>& previous = cached.files;
  std::vector<CachedFile> current;
  current.reserve(files.size());
  auto old = previous.begin();
  out.reserve(files.size());
  for (auto& [name, st] : files) {
    if (S_ISLNK(st.st_mode)) {
      unseen = true;
      const std::string path = prefix + name;
      std::error_code ec;
      if (!insideRoot(path)) {
        addProblem(path, fs::exists(path, ec) ? "link leaving the store, left out" : "broken link or link loop, left out");
        continue;
      }
      if (::stat(path.c_str(), &st) != 0) continue;
    }
    if (!S_ISREG(st.st_mode)) continue;
    if (st.st_nlink > 1) unseen = true;
    const auto size = static_cast<std::uintmax_t>(st.st_size);
    const std::int64_t mtime = static_cast<std::int64_t>(st.st_mtim.tv_sec) * 1'000'000'000 + st.st_mtim.tv_nsec;
    while (old != previous.end() && old->name < name) ++old;
    const auto inode = static_cast<std::uint64_t>(st.st_ino);
    if (old != previous.end() && old->name == name && old->size == size && old->mtime == mtime && old->inode == inode &&
        !allWritten && !written.count(name)) {
      current.push_back(std::move(*old));
    } else {
      const std::string path = prefix + name;
      auto result = std::make_shared<ItemFileResult>();
      if (size > limits::kMaxItemFileBytes) {
        result->problems.push_back("larger than " + std::to_string(limits::kMaxItemFileBytes / (1024 * 1024)) + " MB, left out");
      } else if (std::string text; !readWhole(path, size, text)) {
        result->problems.push_back("unreadable");
      } else {
        *result = readItemFile(text);
      }
      for (const std::string& why : result->problems) addProblem(path, why);
      current.push_back({name, size, mtime, inode, std::move(result)});
    }
    const auto& items = current.back().result->items;
    out.insert(out.end(), items.begin(), items.end());
  }
  previous = std::move(current);
  if (watched && unseen) watch_.forget(folder);
  cached.items = out;
  cached.listed = true;
  return out;
}

}  // namespace outlook
