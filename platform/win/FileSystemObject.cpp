#include "platform/win/FileSystemObject.h"

#include <sys/stat.h>

#include <fstream>
#include <iterator>

#include "platform/vb/Codepage.h"
#include "platform/vb/Error.h"
#include "platform/win/AtomicFile.h"
#include "platform/win/FileNameMatch.h"
#include "platform/win/Files.h"
#include "platform/win/Paths.h"

namespace fs = std::filesystem;

namespace win {
namespace {

[[noreturn]] void raiseFor(int number, std::string_view path) {
  vb::raise(number, vb::errorText(number) + ": " + std::string(path));
}

std::string lastComponent(const std::string& path) {
  const auto sep = path.find_last_of('\\');
  return sep == std::string::npos ? path : path.substr(sep + 1);
}

std::string withSeparator(std::string folder) {
  if (folder.empty() || (folder.back() != '\\' && folder.back() != '/')) folder += '\\';
  return folder;
}

bool isFolderSpec(std::string_view path) { return !path.empty() && (path.back() == '\\' || path.back() == '/'); }

std::string decodeUtf16le(std::string_view bytes) {
  if (bytes.starts_with("\xFF\xFE")) bytes.remove_prefix(2);
  std::u16string units(bytes.size() / 2, u'\0');
  for (std::size_t i = 0; i < units.size(); ++i)
    units[i] = static_cast<char16_t>(static_cast<unsigned char>(bytes[2 * i]) |
                                     (static_cast<unsigned char>(bytes[2 * i + 1]) << 8));
  return vb::toUtf8(units);
}

}  // namespace

std::string FsoFile::Name() const { return lastComponent(path_); }
std::int64_t FsoFile::Size() const { return FileLen(path_); }
vb::Date FsoFile::DateLastModified() const { return FileDateTime(path_); }
int FsoFile::Attributes() const { return GetAttr(path_); }

std::string FsoFolder::Name() const { return lastComponent(path_); }

std::vector<FsoFile> FsoFolder::Files() const {
  std::vector<FsoFile> out;
  for (const auto& e : listMatching(withSeparator(path_), attr::Hidden | attr::System))
    if (!(e.attributes & attr::Directory)) out.emplace_back(withSeparator(path_) + e.name);
  return out;
}

std::vector<FsoFolder> FsoFolder::SubFolders() const {
  std::vector<FsoFolder> out;
  for (const auto& e : listMatching(withSeparator(path_), attr::Hidden | attr::System | attr::Directory))
    if (e.attributes & attr::Directory) out.emplace_back(withSeparator(path_) + e.name);
  return out;
}

std::string TextStream::ReadAll() {
  if (AtEndOfStream()) vb::raise(vb::err::InputPastEnd);
  std::string rest = text_.substr(pos_);
  pos_ = text_.size();
  return rest;
}

std::string TextStream::ReadLine() {
  if (AtEndOfStream()) vb::raise(vb::err::InputPastEnd);
  const auto end = text_.find_first_of("\r\n", pos_);
  if (end == std::string::npos) return ReadAll();
  std::string line = text_.substr(pos_, end - pos_);
  pos_ = end + ((text_[end] == '\r' && end + 1 < text_.size() && text_[end + 1] == '\n') ? 2 : 1);
  return line;
}

bool FileSystemObject::FileExists(std::string_view path) const {
  try {
    struct stat st{};
    return !path.empty() && ::stat(windowsToHost(path).c_str(), &st) == 0 && !S_ISDIR(st.st_mode);
  } catch (const vb::Error&) {
    return false;
  }
}

bool FileSystemObject::FolderExists(std::string_view path) const {
  try {
    return !path.empty() && isFolder(parseWindowsPath(path));
  } catch (const vb::Error&) {
    return false;
  }
}

FsoFolder FileSystemObject::GetFolder(std::string_view path) const {
  const fs::path host = windowsToHost(path);
  std::error_code ec;
  if (!fs::is_directory(host, ec)) raiseFor(vb::err::PathNotFound, path);
  return FsoFolder(hostToWindows(host));
}

FsoFolder FileSystemObject::CreateFolder(std::string_view path) const {
  const fs::path host = windowsToHost(path);
  std::error_code ec;
  if (fs::exists(fs::symlink_status(host, ec))) raiseFor(vb::err::FileAlreadyExists, path);
  MkDir(path);
  return FsoFolder(hostToWindows(host));
}

void FileSystemObject::DeleteFile(std::string_view fileSpec, bool force) const { deleteFiles(fileSpec, force); }

void FileSystemObject::CopyFile(std::string_view source, std::string_view destination, bool overwrite) const {
  std::vector<DirEntry> sources = listMatching(source, attr::Hidden | attr::System);
  std::erase_if(sources, [](const DirEntry& e) { return e.attributes & attr::Directory; });
  if (sources.empty()) raiseFor(vb::err::FileNotFound, source);

  const WindowsPath sourceParsed = parseWindowsPath(source, true);
  const bool toFolder = isFolderSpec(destination) ||
                        (!sourceParsed.isRoot() && hasWildcards(sourceParsed.components.back()));
  if (toFolder && !FolderExists(destination)) raiseFor(vb::err::PathNotFound, destination);

  for (const auto& s : sources) {
    const std::string target = toFolder ? withSeparator(std::string(destination)) + s.name : std::string(destination);
    const fs::path targetHost = windowsToHost(target);
    struct stat st{};
    if (::stat(targetHost.c_str(), &st) == 0) {
      if (S_ISDIR(st.st_mode) || !(st.st_mode & S_IWUSR)) raiseFor(vb::err::PermissionDenied, target);
      if (!overwrite) raiseFor(vb::err::FileAlreadyExists, target);
    }
    FileCopy(hostToWindows(s.host), target);
  }
}

TextStream FileSystemObject::OpenTextFile(std::string_view path, int ioMode, bool create, int format) const {
  if (ioMode != ForReading)
    vb::raise(vb::err::InvalidProcedureCall, "Invalid procedure call or argument: only reading is supported");
  const fs::path host = windowsToHost(path);
  struct stat st{};
  if (::stat(host.c_str(), &st) != 0) {
    if (!create) raiseFor(vb::err::FileNotFound, path);
    std::error_code ec;
    if (!fs::is_directory(host.parent_path(), ec)) raiseFor(vb::err::PathNotFound, path);
    writeFileAtomically(host, {}, FileKind::Document);
  } else if (S_ISDIR(st.st_mode)) {
    raiseFor(vb::err::PermissionDenied, path);
  }
  std::ifstream in(host, std::ios::binary);
  if (!in) raiseFor(vb::err::PermissionDenied, path);
  const std::string bytes = readRest(in);
  if (in.bad()) raiseFor(vb::err::PathFileAccessError, path);
  return TextStream(format == TristateTrue ? decodeUtf16le(bytes) : vb::decodeCp1252(bytes));
}

}  // namespace win
