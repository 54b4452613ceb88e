#include "platform/win/AtomicFile.h"

#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cctype>
#include <cerrno>
#include <cstdio>
#include <cstdint>
#include <cstring>
#include <limits>
#include <optional>
#include <random>
#include <string>

#include "platform/vb/Error.h"
#include "platform/win/ProcessStamp.h"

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

constexpr char kLetters[] = "abcdefghijklmnopqrstuvwxyzABCDEFGHIJKLMNOPQRSTUVWXYZ0123456789";
constexpr std::size_t kRandomLetters = 6;
constexpr std::size_t kMaxFileName = 255;  // bytes, as Linux file systems allow

// A fresh name beside the target, created exclusively. Unlike mkstemp, the mode is ours to give, so
// the kernel applies the umask (and a folder's default ACL) to a document as to any new file.
int createTemporary(const fs::path& target, mode_t mode, fs::path& created) {
  thread_local std::mt19937_64 random{std::random_device{}()};
  std::uniform_int_distribution<std::size_t> pick(0, sizeof kLetters - 2);
  const std::string stamp = temporaryStamp(::getpid());
  // A long name is cut (never inside a character) so that the temporary name still fits.
  std::string base = target.filename().string();
  const std::size_t room = kMaxFileName - (3 + stamp.size() + kRandomLetters);
  if (base.size() > room) {
    std::size_t cut = room;
    while (cut > 0 && (static_cast<unsigned char>(base[cut]) & 0xC0) == 0x80) --cut;
    base.resize(cut);
  }
  for (int attempt = 0; attempt < 100; ++attempt) {
    std::string name = "." + base + "." + stamp + ".";
    for (std::size_t i = 0; i < kRandomLetters; ++i) name += kLetters[pick(random)];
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

// The fields of a temporary name's stamp; nullopt for a name that is not one of ours.
struct Stamp {
  pid_t pid;
  unsigned long long start;
  std::string boot;
};

std::optional<Stamp> stampOf(const std::string& name) {
  // ".NAME.PID-START-BOOT.XXXXXX"
  if (name.size() < 2 + kRandomLetters || name[0] != '.') return std::nullopt;
  const std::size_t lastDot = name.size() - kRandomLetters - 1;
  if (name[lastDot] != '.') return std::nullopt;
  for (std::size_t i = lastDot + 1; i < name.size(); ++i)
    if (!std::isalnum(static_cast<unsigned char>(name[i]))) return std::nullopt;
  const std::size_t dot = name.rfind('.', lastDot - 1);
  if (dot == std::string::npos || dot == 0) return std::nullopt;
  const std::string stamp = name.substr(dot + 1, lastDot - dot - 1);
  unsigned long long pid = 0, start = 0;
  char boot[17] = {};
  int used = 0;
  if (std::sscanf(stamp.c_str(), "%llu-%llu-%16[0-9a-f]%n", &pid, &start, boot, &used) != 3 ||
      used != static_cast<int>(stamp.size()) || pid == 0 || pid > static_cast<unsigned long long>(std::numeric_limits<pid_t>::max()))
    return std::nullopt;
  return Stamp{static_cast<pid_t>(pid), start, boot};
}

// Temporary files of this user's saves into the folder whose process ended without cleaning up (a
// kill -9, a power cut on a live system). Only files of this machine's current boot are judged: there
// the pid and its start time tell a live writer from a dead one, whatever pids were reused since.
void removeOrphans(const fs::path& folder) noexcept {
  DIR* dir = ::opendir(folder.c_str());
  if (!dir) return;
  const std::string boot = bootId();
  const uid_t me = ::geteuid();
  while (const dirent* e = ::readdir(dir)) {
    const std::string name = e->d_name;
    const auto stamp = stampOf(name);
    if (!stamp || stamp->boot != boot) continue;
    if (const auto start = processStartTime(stamp->pid); start && *start == stamp->start) continue;  // still writing
    struct stat st{};
    if (::fstatat(::dirfd(dir), name.c_str(), &st, AT_SYMLINK_NOFOLLOW) != 0 || !S_ISREG(st.st_mode) || st.st_uid != me) continue;
    ::unlinkat(::dirfd(dir), name.c_str(), 0);
  }
  ::closedir(dir);
}

}  // namespace

std::optional<unsigned long long> processStartTime(pid_t pid) {
  if (pid <= 0) return std::nullopt;
  return startTicksOf(static_cast<std::uint32_t>(pid));
}

std::string bootId() {
  static const std::string id = [] {
    std::string text;
    if (std::FILE* f = std::fopen("/proc/sys/kernel/random/boot_id", "re")) {
      char buffer[64] = {};
      if (std::fgets(buffer, sizeof buffer, f)) text = buffer;
      std::fclose(f);
    }
    std::string hex;
    for (char c : text)
      if (std::isxdigit(static_cast<unsigned char>(c)) && hex.size() < 8) hex += static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    return hex.size() == 8 ? hex : std::string("0");
  }();
  return id;
}

std::string temporaryStamp(pid_t pid) {
  return std::to_string(pid) + "-" + std::to_string(processStartTime(pid).value_or(0)) + "-" + bootId();
}

// A user's link to a document is followed, as other programs follow it; our own state never writes
// through a link someone else may have put at its name.
AtomicFileWriter::AtomicFileWriter(const fs::path& target, FileKind kind)
    : target_(kind == FileKind::Document ? realTarget(fs::absolute(target)) : fs::absolute(target)),
      durable_(kind != FileKind::Scratch) {
  struct stat st{};
  const bool exists = ::stat(target_.c_str(), &st) == 0;
  if (exists && S_ISDIR(st.st_mode)) fail(EISDIR, "is a folder");
  const bool document = kind == FileKind::Document;
  // A document the real user may not write is not replaced, even where the folder would let the
  // rename through (another user's file in a shared folder).
  if (exists && (!(st.st_mode & S_IWUSR) || (document && ::access(target_.c_str(), W_OK) != 0))) fail(EACCES, "is read-only");
  removeOrphans(target_.parent_path());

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
  if (durable_ && ::fsync(fd_) != 0) fail(errno, "flush failed");
  const int fd = fd_;
  fd_ = -1;
  if (::close(fd) != 0) fail(errno, "close failed");
  if (::rename(temp_.c_str(), target_.c_str()) != 0) fail(errno, "rename failed");
  temp_.clear();
  if (!durable_) return;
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

namespace {

// True when the file at the name is our own private regular file with exactly these bytes. A
// picture handed from step to step is the same for every month of a year: rewriting it each time
// leaves megabytes for the next flush of the user's file to wait on.
bool holdsAlready(const fs::path& target, std::string_view bytes) {
  const int fd = ::open(target.c_str(), O_RDONLY | O_NOFOLLOW | O_CLOEXEC);
  if (fd < 0) return false;
  struct stat st{};
  bool same = ::fstat(fd, &st) == 0 && S_ISREG(st.st_mode) && st.st_uid == ::geteuid() && (st.st_mode & 07777) == 0600 &&
              static_cast<std::uint64_t>(st.st_size) == bytes.size();
  char chunk[64 * 1024];
  std::size_t done = 0;
  while (same && done < bytes.size()) {
    const ssize_t n = ::read(fd, chunk, std::min(sizeof chunk, bytes.size() - done));
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0 || std::memcmp(chunk, bytes.data() + done, static_cast<std::size_t>(n)) != 0) same = false;
    else done += static_cast<std::size_t>(n);
  }
  ::close(fd);
  return same;
}

}  // namespace

void writeFileAtomically(const fs::path& target, std::string_view bytes, FileKind kind) {
  if (kind == FileKind::Scratch && holdsAlready(fs::absolute(target), bytes)) return;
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
