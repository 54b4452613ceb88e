#pragma once
// Registry reads, file and folder tests and the per-profile start-up folder list that the setup
// programs share. Each program holds its own copy of the file-system object; nothing here raises.
#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "platform/win/FileSystemObject.h"

namespace dayloom::setup {

// The product's key under HKEY_CURRENT_USER and HKEY_LOCAL_MACHINE.
inline constexpr const char* kProductKey = "SOFTWARE\\Korvel Works\\Dayloom V4";

// The process's file-system object: a new one when `fresh` or when none exists yet.
std::shared_ptr<win::FileSystemObject> sharedFileSystem(bool fresh);
// Dropped at a program's end.
void releaseSharedFileSystem();

// The value at a "HKEY_...\key\value" path as text (a trailing "\" names the key's default value);
// numbers as their digits; "" on any failure. Never creates a key.
std::string regRead(std::string_view path);

// An existing file or folder.
bool pathExists(std::string_view path);
// FileExists of the shared file-system object.
bool fileExistsFso(std::string_view path);
// An existing file that is neither hidden, a system file nor a folder.
bool fileExists(std::string_view path);
// An existing folder (a file of that name is not one).
bool folderExists(std::string_view path);

// LCase; plain ASCII text, the usual path or program name, is lowered byte by byte without LCase's
// UTF-16 round trip, which gives the same.
std::string lowerCase(std::string_view text);

// Every user profile folder registered on the machine, each once, in the registry's order.
std::vector<std::string> profileFolders();

// The given start-up folder (lower-cased) first, then the same folder in every other profile where
// `exists` finds it, each once; profiles of system and help-assistant accounts are left out.
using FolderTest = std::function<bool(const std::string&)>;
std::vector<std::string> startupFoldersOfAllProfiles(std::string_view startupPath, std::string_view userName,
                                                     const FolderTest& exists = folderExists);
// The same over a given list of profile folders.
std::vector<std::string> startupFoldersOfAllProfiles(std::string_view startupPath, std::string_view userName,
                                                     const std::vector<std::string>& profiles,
                                                     const FolderTest& exists = folderExists);

// The folders where Excel of Office `version` looks for add-ins besides its own, in the 32-bit program
// tree: the installer copies into each that exists, the uninstaller deletes from each.
std::vector<std::string> officeStartupFolders(int version);

}  // namespace dayloom::setup
