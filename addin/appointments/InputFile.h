#pragma once
// A local file that an appointment reader takes in (an import file, an iCal file): only a regular
// file no larger than the reader's cap, checked on the open file before a byte is read, so that a
// device (/dev/zero), a pipe or a socket never holds up or floods a build.
#include <cstddef>
#include <cstdint>
#include <string>

namespace dayloom {

class InputFile {
 public:
  // Opens the Windows path for reading. Raises vb::Error with a text naming the path and the
  // reason: File not found (53), not a regular file or too large (75), anything else (75).
  InputFile(const std::string& windowsPath, std::uintmax_t maxBytes);
  ~InputFile();
  InputFile(const InputFile&) = delete;
  InputFile& operator=(const InputFile&) = delete;

  std::uintmax_t size() const noexcept { return size_; }
  // Up to n bytes from the current position; 0 at the end. Raises 75 on a read error, or when the
  // file has grown past the cap since it was opened.
  std::size_t read(char* buffer, std::size_t n);
  // Back to the first byte.
  void rewind();

 private:
  std::string path_;
  int fd_ = -1;
  std::uintmax_t size_ = 0, maxBytes_ = 0, readSoFar_ = 0;
};

// Why the file may not be read ("" when it may): the same checks as InputFile, for a reader that
// opens the file itself.
std::string refusedInputFile(const std::string& windowsPath, std::uintmax_t maxBytes);

}  // namespace dayloom
