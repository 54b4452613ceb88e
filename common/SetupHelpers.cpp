#include "common/SetupHelpers.h"

#include <algorithm>
#include <exception>
#include <unordered_set>

#include "platform/vb/Convert.h"
#include "platform/vb/Strings.h"
#include "platform/win/Environment.h"
#include "platform/win/Files.h"
#include "platform/win/WScriptShell.h"
#include "platform/win/Registry.h"

namespace dayloom::setup {
namespace {

constexpr const char* kProfileList = "SOFTWARE\\Microsoft\\Windows NT\\CurrentVersion\\ProfileList";
constexpr std::uint32_t kShortPathBuffer = 255;

std::shared_ptr<win::FileSystemObject>& fileSystemSlot() {
  static std::shared_ptr<win::FileSystemObject> fso;
  return fso;
}

// A list where each text appears once, in the order first added.
class UniqueList {
 public:
  void add(std::string text) {
    if (seen_.insert(text).second) items_.push_back(std::move(text));
  }
  std::vector<std::string> take() { return std::move(items_); }

 private:
  std::unordered_set<std::string> seen_;
  std::vector<std::string> items_;
};

bool hasWildcard(std::string_view path) { return path.find_first_of("*?") != std::string_view::npos; }

}  // namespace

std::shared_ptr<win::FileSystemObject> sharedFileSystem(bool fresh) {
  auto& fso = fileSystemSlot();
  if (fresh || !fso) fso = std::make_shared<win::FileSystemObject>();
  return fso;
}

void releaseSharedFileSystem() { fileSystemSlot().reset(); }

std::string regRead(std::string_view path) {
  try {
    return vb::CStr(win::WScriptShell().RegRead(path));
  } catch (const std::exception&) {
    return {};
  }
}

bool pathExists(std::string_view path) {
  std::string shortPath;
  return win::GetShortPathNameA(path, shortPath, kShortPathBuffer) != 0;
}

bool fileExistsFso(std::string_view path) {
  try {
    return sharedFileSystem(false)->FileExists(path);
  } catch (const std::exception&) {
    return false;
  }
}

bool fileExists(std::string_view path) {
  // A pattern would answer for some other file.
  if (path.empty() || hasWildcard(path)) return false;
  try {
    return !win::listMatching(path, win::attr::Normal).empty();
  } catch (const std::exception&) {
    return false;
  }
}

bool folderExists(std::string_view path) {
  try {
    return win::FileSystemObject().FolderExists(path);
  } catch (const std::exception&) {
    return false;
  }
}

std::string lowerCase(std::string_view text) {
  if (!std::all_of(text.begin(), text.end(), [](char c) { return static_cast<unsigned char>(c) < 0x80; }))
    return vb::LCase(text);
  std::string out(text);
  for (char& c : out)
    if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
  return out;
}

std::vector<std::string> profileFolders() {
  UniqueList out;
  try {
    // The registry itself rather than its WMI provider: one look-up per profile, not one per step of
    // the key's path.
    auto reg = win::Registry::current();
    const auto list = reg->openKey(win::Hive::LocalMachine, kProfileList);
    if (!list) return {};
    for (const std::string& sid : reg->subkeyNames(*list)) {
      const auto profile = reg->openKey(*list, sid);
      const auto path = profile ? reg->value(*profile, "ProfileImagePath") : std::nullopt;
      if (!path) continue;
      if (path->type == win::RegType::ExpandSz)
        out.add(win::expandEnvironmentStrings(path->text()));
      else if (path->type == win::RegType::Sz)
        out.add(path->text());
    }
  } catch (const std::exception&) {
    // what was found so far stands
  }
  return out.take();
}

std::vector<std::string> startupFoldersOfAllProfiles(std::string_view startupPath, std::string_view userName,
                                                     const FolderTest& exists) {
  return startupFoldersOfAllProfiles(startupPath, userName, profileFolders(), exists);
}

std::vector<std::string> startupFoldersOfAllProfiles(std::string_view startupPath, std::string_view userName,
                                                     const std::vector<std::string>& profiles,
                                                     const FolderTest& exists) {
  UniqueList out;
  try {
    const std::string startup = vb::LCase(startupPath);
    out.add(startup);
    std::string user = vb::LCase(userName);
    auto at = startup.find("\\" + user + "\\");
    if (user.empty() || at == std::string::npos) {
      user = vb::LCase(win::Environ("USERNAME"));
      at = user.empty() ? std::string::npos : startup.find("\\" + user + "\\");
    }
    if (at == std::string::npos) return out.take();
    // Up to and including the user name: the current user's profile folder.
    const std::string root = startup.substr(0, at + 1 + user.size());
    // The folders below the profile as the caller spelled them: a lookup in the disk's own letter
    // case finds each folder at once, where a lower-cased one lists every parent folder.
    const bool sameLength = startup.size() == startupPath.size() && startup.rfind(root, 0) == 0;
    const std::string below = sameLength ? std::string(startupPath.substr(root.size())) : std::string();
    // The path around each spot the profile folder goes, lower-cased once: a candidate is these pieces
    // joined by one profile folder, as replacing every spot in the whole path would give.
    std::vector<std::string> pieces = vb::SplitToVector(startup, root);
    for (std::string& piece : pieces) piece = vb::LCase(piece);
    std::string candidate;
    for (const std::string& profile : profiles) {
      if (vb::Trim(profile).empty()) continue;
      const std::string folder = lowerCase(profile);
      candidate = pieces.front();
      for (std::size_t i = 1; i < pieces.size(); ++i) candidate.append(folder).append(pieces[i]);
      // service and help-assistant accounts
      if (candidate.find("\\system32\\") != std::string::npos || candidate.find("\\helpassistant\\") != std::string::npos)
        continue;
      const bool onlyAtStart = sameLength && candidate.size() == profile.size() + below.size();
      if (!exists(onlyAtStart ? profile + below : candidate)) continue;
      out.add(std::move(candidate));
    }
  } catch (const std::exception&) {
    // what was found so far stands
  }
  return out.take();
}

std::vector<std::string> officeStartupFolders(int version) {
  const std::string v = std::to_string(version);
  return {"C:\\Program Files (x86)\\Microsoft Office\\Office" + v + "\\XLSTART",
          "C:\\Program Files (x86)\\Microsoft Office\\Office " + v + "\\XLSTART",
          "C:\\Program Files (x86)\\Microsoft Office\\root\\Office" + v + "\\XLSTART",
          "C:\\Program Files (x86)\\Microsoft Office\\root\\Office " + v + "\\XLSTART"};
}

}  // namespace dayloom::setup
