#include "addin/appointments/InputFile.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>

#include "platform/vb/Error.h"
#include "platform/win/Paths.h"

namespace dayloom {

namespace {

std::string megabytes(std::uintmax_t bytes) { return std::to_string((bytes + (1u << 20) - 1) >> 20) + " MB"; }

[[noreturn]] void refuse(int number, const std::string& text) { vb::raise(number, text); }

}  // namespace

InputFile::InputFile(const std::string& windowsPath, std::uintmax_t maxBytes) : path_(windowsPath), maxBytes_(maxBytes) {
  std::string host;
  try {
    host = win::windowsToHost(windowsPath).string();
  } catch (const vb::Error& e) {
    refuse(vb::err::BadFileNameOrNumber, "'" + windowsPath + "': " + e.description());
  }
  // Not blocking: opening a pipe nobody writes must not wait. A socket does not open at all.
  fd_ = ::open(host.c_str(), O_RDONLY | O_NONBLOCK | O_NOCTTY | O_CLOEXEC);
  if (fd_ < 0) {
    const int error = errno;
    if (error == ENOENT || error == ENOTDIR) refuse(vb::err::FileNotFound, "File not found: '" + windowsPath + "'");
    if (error == ENXIO) refuse(vb::err::PathFileAccessError, "'" + windowsPath + "' is not a regular file and is not read");
    refuse(vb::err::PathFileAccessError, "'" + windowsPath + "': " + std::strerror(error));
  }
  struct stat info {};
  if (::fstat(fd_, &info) != 0 || !S_ISREG(info.st_mode)) {
    ::close(fd_);
    fd_ = -1;
    refuse(vb::err::PathFileAccessError, "'" + windowsPath + "' is not a regular file and is not read");
  }
  size_ = static_cast<std::uintmax_t>(info.st_size);
  if (size_ > maxBytes_) {
    ::close(fd_);
    fd_ = -1;
    refuse(vb::err::PathFileAccessError, "'" + windowsPath + "' is larger than " + megabytes(maxBytes_) + " and is not read");
  }
  ::fcntl(fd_, F_SETFL, ::fcntl(fd_, F_GETFL) & ~O_NONBLOCK);
}

InputFile::~InputFile() {
  if (fd_ >= 0) ::close(fd_);
}

std::size_t InputFile::read(char* buffer, std::size_t n) {
  for (;;) {
    const ssize_t got = ::read(fd_, buffer, n);
    if (got < 0 && errno == EINTR) continue;
    if (got < 0) refuse(vb::err::PathFileAccessError, "'" + path_ + "': " + std::strerror(errno));
    readSoFar_ += static_cast<std::uintmax_t>(got);
    if (readSoFar_ > maxBytes_)
      refuse(vb::err::PathFileAccessError, "'" + path_ + "' is larger than " + megabytes(maxBytes_) + " and is not read");
    return static_cast<std::size_t>(got);
  }
}

void InputFile::rewind() {
  if (::lseek(fd_, 0, SEEK_SET) != 0) refuse(vb::err::PathFileAccessError, "'" + path_ + "': " + std::strerror(errno));
  readSoFar_ = 0;
}

std::string refusedInputFile(const std::string& windowsPath, std::uintmax_t maxBytes) {
  try {
    InputFile file(windowsPath, maxBytes);
    return {};
  } catch (const vb::Error& e) {
    return e.description();
  }
}

}  // namespace dayloom
