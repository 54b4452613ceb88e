#pragma once
// The subset of Scripting.FileSystemObject the product uses, on Windows paths (see Paths.h).
// Failures raise vb::Error with the numbers the scripting runtime gives: 53 file not found,
// 76 path not found, 58 file already exists, 70 permission denied, 62 input past end of file.
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "platform/vb/Clock.h"

namespace win {

class FsoFile {
 public:
  explicit FsoFile(std::string path) : path_(std::move(path)) {}
  std::string Name() const;
  const std::string& Path() const { return path_; }
  std::int64_t Size() const;
  vb::Date DateLastModified() const;
  int Attributes() const;

 private:
  std::string path_;
};

class FsoFolder {
 public:
  explicit FsoFolder(std::string path) : path_(std::move(path)) {}
  std::string Name() const;
  const std::string& Path() const { return path_; }
  // The folder's content at the time of the call, in the order Windows lists it; hidden and system
  // entries included, as the scripting runtime gives them.
  std::vector<FsoFile> Files() const;
  std::vector<FsoFolder> SubFolders() const;

 private:
  std::string path_;
};

// A text file opened for reading; the whole file is decoded when it is opened.
class TextStream {
 public:
  explicit TextStream(std::string text) : text_(std::move(text)) {}
  bool AtEndOfStream() const { return pos_ >= text_.size(); }
  std::string ReadAll();   // 62 at the end of the stream, so also for an empty file
  std::string ReadLine();  // without its CR LF, LF or CR; 62 at the end
  void Close() {}

 private:
  std::string text_;
  std::size_t pos_ = 0;
};

class FileSystemObject {
 public:
  enum IOMode { ForReading = 1, ForWriting = 2, ForAppending = 8 };
  enum Tristate { TristateUseDefault = -2, TristateTrue = -1, TristateFalse = 0 };

  // Never raise: a bad path is simply not there. Hidden and system files count.
  bool FileExists(std::string_view path) const;
  bool FolderExists(std::string_view path) const;

  FsoFolder GetFolder(std::string_view path) const;  // 76 when missing
  FsoFolder CreateFolder(std::string_view path) const;  // 58 when it exists, 76 without its parent

  // Wildcards allowed in the last component. 53 when nothing matches; 70 for a read-only file
  // unless force.
  void DeleteFile(std::string_view fileSpec, bool force = false) const;

  // Wildcards allowed in the source's last component; the destination is a file, or a folder when
  // it ends in "\" (or the source has wildcards). 53 missing source, 58 existing destination
  // without overwrite, 70 read-only destination or a folder in the way.
  void CopyFile(std::string_view source, std::string_view destination, bool overwrite = true) const;

  // Reading only, ANSI (Windows-1252) or, with TristateTrue, UTF-16 little-endian text.
  // 53 when the file is missing and create is false; 5 for other modes.
  TextStream OpenTextFile(std::string_view path, int ioMode = ForReading, bool create = false,
                          int format = TristateFalse) const;
};

}  // namespace win
