#include "platform/win/AtomicFile.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <random>
#include <string>

#include "platform/vb/Error.h"

namespace fs = std::filesystem;

namespace win {
namespace {

int errorNumberFor(int e) {
  switch (e) {
    case ENOENT: case ENOTDIR: return vb::err::PathNotFound;
    case EACCES: case EPERM: case EROFS: return vb::err::PermissionDenied;
    case ENOSPC: case EDQUOT: case EFBIG: return vb::err::DiskFull;
    default: return vb::err::PathFileAccessError;
  }
}

// The file a symbolic link names is the one replaced, so the link survives.
fs::path realTarget(const fs::path& target) {
  std::error_code ec;
  if (fs::is_symlink(target, ec)) {
    fs::path resolved = fs::canonical(target, ec);
    if (!ec) return resolved;
  }
  return target;
}

// A fresh name beside the target, created exclusively. Unlike mkstemp, the mode is ours to give, so
// the kernel applies the umask (and a folder's default ACL) to a document as to any new file.
int createTemporary(const fs::path& target, mode_t mode, fs::path& created) {
  static constexpr char kLetters[] = "abcdefghijklmnopqrstuvwxyzABCDEFGHIJKLMNOPQRSTUVWXYZ0123456789";
  thread_local std::mt19937_64 random{std::random_device{}()};
  std::uniform_int_distribution<std::size_t> pick(0, sizeof kLetters - 2);
  for (int attempt = 0; attempt < 100; ++attempt) {
    std::string name = "." + target.filename().string() + ".";
    for (int i = 0; i < 6; ++i) name += kLetters[pick(random)];
    const fs::path candidate = target.parent_path() / name;
    const int fd = ::open(candidate.c_str(), O_RDWR | O_CREAT | O_EXCL | O_CLOEXEC, mode);
    if (fd >= 0) {
      created = candidate;
      return fd;
    }
    if (errno != EEXIST) return -1;
  }
  errno = EEXIST;
  return -1;
}

}  // namespace

// A user's link to a document is followed, as other programs follow it; our own state never writes
// through a link someone else may have put at its name.
AtomicFileWriter::AtomicFileWriter(const fs::path& target, FileKind kind)
    : target_(kind == FileKind::Document ? realTarget(fs::absolute(target)) : fs::absolute(target)) {
  struct stat st{};
  const bool exists = ::stat(target_.c_str(), &st) == 0;
  if (exists && S_ISDIR(st.st_mode)) fail(EISDIR, "is a folder");
  if (exists && !(st.st_mode & S_IWUSR)) fail(EACCES, "is read-only");

  const bool document = kind == FileKind::Document;
  fd_ = createTemporary(target_, document ? 0666 : 0600, temp_);
  if (fd_ < 0) fail(errno, "cannot create a temporary file beside it");
  // State is the owner's alone even under a umask that would leave it less (0277) or an old file
  // that was more open.
  int set = 0;
  if (!document) set = ::fchmod(fd_, 0600);
  else if (exists) set = ::fchmod(fd_, st.st_mode & 07777);
  if (set != 0) fail(errno, "cannot set the file mode");
}

AtomicFileWriter::~AtomicFileWriter() { discard(); }

void AtomicFileWriter::write(std::string_view bytes) {
  while (!bytes.empty()) {
    const ssize_t n = ::write(fd_, bytes.data(), bytes.size());
    if (n < 0) {
      if (errno == EINTR) continue;
      fail(errno, "write failed");
    }
    bytes.remove_prefix(static_cast<std::size_t>(n));
  }
}

void AtomicFileWriter::commit() {
  if (::fsync(fd_) != 0) fail(errno, "flush failed");
  const int fd = fd_;
  fd_ = -1;
  if (::close(fd) != 0) fail(errno, "close failed");
  if (::rename(temp_.c_str(), target_.c_str()) != 0) fail(errno, "rename failed");
  temp_.clear();
  // The rename itself is durable only once the folder is flushed.
  const int dir = ::open(target_.parent_path().c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  if (dir >= 0) {
    ::fsync(dir);
    ::close(dir);
  }
}

void AtomicFileWriter::discard() noexcept {
  if (fd_ >= 0) ::close(fd_);
  fd_ = -1;
  if (!temp_.empty()) ::unlink(temp_.c_str());
  temp_.clear();
}

void AtomicFileWriter::fail(int errnoValue, const char* what) {
  discard();
  vb::raise(errorNumberFor(errnoValue), vb::errorText(errorNumberFor(errnoValue)) + ": " + target_.string() + " " +
                                            what + " (" + std::strerror(errnoValue) + ")");
}

void writeFileAtomically(const fs::path& target, std::string_view bytes, FileKind kind) {
  AtomicFileWriter writer(target, kind);
  writer.write(bytes);
  writer.commit();
}

bool appendInOneWrite(const fs::path& file, std::string_view bytes) {
  const int fd = ::open(file.c_str(), O_WRONLY | O_APPEND | O_CREAT | O_CLOEXEC, 0600);
  if (fd < 0) return false;
  std::size_t done = 0;
  while (done < bytes.size()) {
    const ssize_t n = ::write(fd, bytes.data() + done, bytes.size() - done);
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) break;
    done += static_cast<std::size_t>(n);
  }
  ::close(fd);
  return done == bytes.size();
}

}  // namespace win
