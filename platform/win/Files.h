#pragma once
// VB's file statements and functions with their Windows meaning, on Windows paths (see Paths.h).
// Read-only on a file is its write permission; hidden, system and archive (and read-only on a folder)
// live in the attribute table. A file that has no entry there carries the archive bit, as a file
// Windows has just written does.
#include <sys/stat.h>

#include <cstdint>
#include <filesystem>
#include <istream>
#include <string>
#include <string_view>
#include <vector>

#include "platform/vb/Clock.h"

namespace win {

// VB's attribute bits (vbNormal, vbReadOnly ...).
namespace attr {
inline constexpr int Normal = 0;
inline constexpr int ReadOnly = 1;
inline constexpr int Hidden = 2;
inline constexpr int System = 4;
inline constexpr int Volume = 8;
inline constexpr int Directory = 16;
inline constexpr int Archive = 32;
}  // namespace attr

// One entry of a directory listing.
struct DirEntry {
  std::string name;  // as on disk
  std::filesystem::path host;
  int attributes = 0;
};

// What a listing of pattern finds: a file or folder path, or a folder and a last component with
// wildcards ("C:\x\*.txt"; a pattern that ends in "\" lists the whole folder). Entries with hidden,
// system or directory bits come only when include asks for them. Sorted as Windows lists them,
// without "." and "..". A folder that does not exist lists nothing.
std::vector<DirEntry> listMatching(std::string_view pattern, int include = attr::Normal);

// The attribute bits of an existing host file or folder.
int attributesOf(const std::filesystem::path& host, const struct stat& st);

// Dir(pattern, attributes) starts a listing and gives its first name ("" when none); Dir() gives the
// next name, "" at the end, and raises 5 when no listing is under way. With attr::Directory in the
// filter, a listing of a whole folder below the drive root starts with "." and "..". One listing per
// thread, as in VB.
std::string Dir(std::string_view pattern, int attributes = attr::Normal);
std::string Dir();

int GetAttr(std::string_view path);                 // 53 when missing
void SetAttr(std::string_view path, int attributes);  // 53 when missing, 5 for directory/volume bits

// Deletes the files that pattern names (wildcards allowed). Hidden, system and folders are not
// candidates; none found raises 53; a read-only one raises 75 and nothing is deleted.
void Kill(std::string_view pattern);
// The same with FileSystemObject's rules: hidden and system files are candidates, and a read-only
// file raises 70 unless force.
void deleteFiles(std::string_view pattern, bool force);

void MkDir(std::string_view path);  // 75 when it exists, 76 when its parent does not
void RmDir(std::string_view path);  // 76 when missing, 75 when not empty
// Copies content, attributes and file mode; the destination is replaced atomically. 53 for a missing
// source, 75 when the destination is a folder or read-only, 76 when its folder is missing.
void FileCopy(std::string_view source, std::string_view destination);
// Renames or moves a file or folder within a drive: 53 missing, 58 the new name exists, 74 across
// drives. A change of case alone is a rename.
void Name(std::string_view oldPath, std::string_view newPath);

std::int64_t FileLen(std::string_view path);   // 53 when missing; 0 for a folder
vb::Date FileDateTime(std::string_view path);  // last write, local time; 53 when missing

// Our answer to GetShortPathName: the path as given when it names an existing file or folder, ""
// otherwise (never raises).
std::string GetShortPathName(std::string_view longPath);
// The API's form: the length copied (without the terminating zero), the size needed (with it) when
// bufferLength is too small, 0 when the path does not exist.
std::uint32_t GetShortPathNameA(std::string_view longPath, std::string& shortPath, std::uint32_t bufferLength);

// The program folder the installer puts every deliverable in.
std::string programFolder();
// App.Path of a deliverable (its name without extension, "DayloomV4", "Dayloom" ...): the program
// folder. Raises 5 for a name that is no deliverable.
std::string AppPath(std::string_view deliverable);

// What is left of a stream, read in blocks: reading a file character by character through stream
// iterators cost ten instructions a byte, which a year's background pictures paid on every save.
std::string readRest(std::istream& in);

}  // namespace win
