#pragma once
// The store behind the object model: a folder of calendars (a vdir, as CalDAV sync tools write
// them), read-only.
//
//   <root>/Calendar/            the default calendar; folders inside it, at any depth, are its folders
//   <root>/Shared/<owner>/      another user's shared default calendar (optional `address` file)
//   <root>/outlook.ini          [Profile] Owner, Address, ExchangeMailboxServerName, Version,
//                               DefaultCalendar; [Categories] name = colour (1-25, -1 none), in
//                               master-list order; [Navigation] group = folder paths, "|" between
//
// In a calendar folder each *.ics file holds items; dotfiles, other files and `*.tmp` are ignored,
// and an optional `displayname` file names the folder. The root is DAYLOOM_OUTLOOK_STORE (a host
// path) or <user folder>\AppData\Local\Microsoft\Outlook\Calendars in the prefix; it existing means
// a profile exists.
//
// Files are parsed once and kept by (path, size, modification time), so each items() call sees what
// a sync changed since the last; a folder the kernel reports unchanged (FolderWatch.h) is not listed
// again. What cannot be read is left out and listed in problems().
#include <cstdint>
#include <filesystem>
#include <map>
#include <memory>
#include <mutex>
#include <optional>
#include <set>
#include <string>
#include <vector>

#include "platform/outlook/FolderWatch.h"
#include "platform/outlook/ItemFile.h"

namespace outlook {

struct Problem {
  std::string file;  // host path of the file or folder
  std::string reason;
};
// "Outlook store: <file>: <reason>", the line a host prints.
std::string problemLine(const Problem& problem);
// Every problem the stores of this process met, each once, in the order met: a host prints them
// when its work is done, also after the application that met them has quit.
std::vector<Problem> storeProblems();

struct CategoryInfo {
  std::string name;
  int color = -1;  // 1-25, or -1 for none
};

struct NavigationGroupInfo {
  std::string name;
  std::vector<int> folders;      // folder indexes
  std::vector<std::string> displayNames;
};

struct FolderInfo {
  std::filesystem::path path;
  std::string name;          // Folder.Name
  std::string owner;         // shared: the owner (the folder's name under Shared/)
  std::string address;       // shared: the owner's address, if given
  bool shared = false;
  int parent = -1;
  std::vector<int> children;  // in name order
  std::string relative;       // "Calendar/Work", as [Navigation] names it
};

class Store {
 public:
  // The root this process would use now; nullopt when it does not exist (no profile).
  static std::optional<std::filesystem::path> locateRoot();
  // Scans the folder tree and reads outlook.ini; raises nothing for bad content.
  explicit Store(std::filesystem::path root);

  const std::filesystem::path& root() const { return root_; }
  const std::string& owner() const { return owner_; }
  const std::string& address() const { return address_; }
  const std::string& exchangeServer() const { return exchangeServer_; }
  // outlook.ini's Version, else the Office version the registry was seeded with ("16.0").
  const std::string& version() const { return version_; }
  const std::vector<CategoryInfo>& categories() const { return categories_; }

  const std::vector<FolderInfo>& folders() const { return folders_; }
  int defaultFolder() const { return defaultFolder_; }   // -1: none
  std::vector<int> sharedFolders() const;
  const std::vector<NavigationGroupInfo>& navigation() const { return navigation_; }

  // The items of one folder as its files hold them now.
  std::vector<std::shared_ptr<const CalendarItem>> items(int folder);

  // Every problem met so far, each once, in the order met.
  std::vector<Problem> problems() const;

 private:
  struct CachedFile {
    std::string name;
    std::uintmax_t size = 0;
    std::int64_t mtime = 0;  // nanoseconds
    std::uint64_t inode = 0;  // a file renamed over the item is another, even at the same size and time
    std::shared_ptr<const ItemFileResult> result;
  };
  void scanFolder(const std::filesystem::path& dir, int parent, bool shared, int depth, const std::string& relative);
  void readIni();
  void buildNavigation(const std::map<std::string, std::string>& groups, const std::vector<std::string>& order);
  void addProblem(const std::filesystem::path& file, const std::string& reason);
  bool insideRoot(const std::filesystem::path& path, std::filesystem::path* canonical = nullptr);

  std::filesystem::path root_, canonicalRoot_;
  std::string owner_, address_, exchangeServer_, version_;
  std::vector<CategoryInfo> categories_;
  std::vector<FolderInfo> folders_;
  std::set<std::filesystem::path> visited_;  // a set: a store of thousands of folders scans in n log n
  int defaultFolder_ = -1;
  std::vector<NavigationGroupInfo> navigation_;

  struct CachedFolder {
    bool listed = false;
    std::vector<CachedFile> files;  // sorted by file name
    std::vector<std::shared_ptr<const CalendarItem>> items;  // as the last listing gave them
  };

  mutable std::mutex mutex_;
  std::map<int, CachedFolder> cache_;  // by folder
  FolderWatch watch_;
  std::vector<Problem> problems_;
  std::map<std::string, bool> seenProblems_;
};

}  // namespace outlook
