#pragma once
// Windows paths as the product writes them, mapped onto the host.
// C: is <prefix>/drive_c; Z: is the host's own root, so files the user names on a command line
// stay reachable. Every other drive, and network (UNC) paths, are refused. Failures raise vb::Error
// with VB's numbers: 52 bad file name, 76 path not found.
#include <filesystem>
#include <string>
#include <string_view>
#include <vector>

namespace win {

// A Windows path made absolute: the drive and its components below the root, with "." and ".."
// resolved and the case kept as given.
struct WindowsPath {
  char drive = 'C';  // 'C' or 'Z'
  std::vector<std::string> components;

  std::string text() const;  // "C:\Users\me", "C:\" for the root
  bool isRoot() const { return components.empty(); }
};

// Parses and makes absolute: "\" and "/" both separate, doubled separators are accepted, a relative
// path starts from the current folder, "\x" from the root of the current folder's drive. Raises 76
// when ".." would climb above drive C:'s root, for a drive other than C: and Z: and for UNC paths; 52
// for a character Windows forbids in a name. With allowWildcards, "*" and "?" may stand in the last
// component.
WindowsPath parseWindowsPath(std::string_view path, bool allowWildcards = false);

// The host location: each component matched without regard to case against what exists (an exact
// match first, then the first match in name order); the components from the first missing one on
// keep the case given.
std::filesystem::path toHost(const WindowsPath& path);

// Whether toHost's location is a folder (or a link to one), as std::filesystem::is_directory answers,
// with fewer look-ups: the usual path, spelled in the disk's own case, costs one.
bool isFolder(const WindowsPath& path);

// parseWindowsPath then toHost.
std::filesystem::path windowsToHost(std::string_view path);

// The Windows form of a host path: "C:\..." inside drive_c, "Z:\..." for anything else.
std::string hostToWindows(const std::filesystem::path& host);

// A name inside a folder with one separator between them, also at a drive's root ("Z:\\" and "a.xlsx"
// make "Z:\\a.xlsx"). As the FileSystemObject's BuildPath: a drive alone ("C:") takes the name
// without a separator, and an empty folder leaves the name as it is.
std::string joinWindowsPath(std::string_view folder, std::string_view name);

// The current folder (a Windows path) that relative paths start from; the user's folder
// C:\Users\<user> until changed. setCurrentFolder raises 76 unless the folder exists.
std::string currentFolder();
void setCurrentFolder(std::string_view windowsPath);
void resetCurrentFolder();

// The user's folder, C:\Users\<user>.
std::string userFolder();

}  // namespace win
