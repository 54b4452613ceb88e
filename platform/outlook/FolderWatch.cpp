#include "platform/outlook/FolderWatch.h"

#include <linux/magic.h>
#include <sys/inotify.h>
#include <sys/stat.h>
#include <sys/vfs.h>
#include <unistd.h>

#include <array>
#include <cerrno>
#include <cstring>
#include <utility>

namespace outlook {

namespace {

// Names of written files remembered a folder between two listings; past it, every file is read.
constexpr std::size_t kMaxWrittenNames = 4096;

constexpr std::uint32_t kEvents = IN_MODIFY | IN_ATTRIB | IN_CLOSE_WRITE | IN_CREATE | IN_DELETE | IN_MOVED_FROM |
                                  IN_MOVED_TO | IN_DELETE_SELF | IN_MOVE_SELF | IN_ONLYDIR;

bool localDisk(int dirFd) {
  struct statfs fs {};
  if (::fstatfs(dirFd, &fs) != 0) return false;
  switch (static_cast<unsigned long>(fs.f_type)) {
    case EXT4_SUPER_MAGIC:  // also ext2 and ext3
    case XFS_SUPER_MAGIC:
    case BTRFS_SUPER_MAGIC:
    case F2FS_SUPER_MAGIC:
    case TMPFS_MAGIC: return true;
    default: return false;
  }
}

}  // namespace

FolderWatch::FolderWatch() : fd_(::inotify_init1(IN_NONBLOCK | IN_CLOEXEC)) {}

FolderWatch::~FolderWatch() {
  if (fd_ >= 0) ::close(fd_);
}

void FolderWatch::takeEvents() {
  alignas(inotify_event) std::array<char, 16 * 1024> buffer;
  for (;;) {
    const ssize_t n = ::read(fd_, buffer.data(), buffer.size());
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) return;  // EAGAIN: none left
    for (ssize_t at = 0; at + static_cast<ssize_t>(sizeof(inotify_event)) <= n;) {
      inotify_event e;
      std::memcpy(&e, buffer.data() + at, sizeof e);
      at += static_cast<ssize_t>(sizeof(inotify_event) + e.len);
      if (e.mask & IN_Q_OVERFLOW) {
        for (auto& [key, w] : folders_) w.dirty = w.allWritten = true;
        continue;
      }
      const auto k = keys_.find(e.wd);
      if (k == keys_.end()) continue;
      auto f = folders_.find(k->second);
      if (f != folders_.end() && f->second.wd == e.wd) {
        Watched& w = f->second;
        w.dirty = true;
        if (e.len > 0 && (e.mask & (IN_MODIFY | IN_ATTRIB | IN_CLOSE_WRITE | IN_CREATE | IN_MOVED_TO))) {
          const char* name = buffer.data() + at - e.len;  // NUL-padded
          if (w.written.size() < kMaxWrittenNames) w.written.emplace(name, ::strnlen(name, e.len));
          else w.allWritten = true;
        }
      }
      if (e.mask & IN_IGNORED) {  // the watch is gone with its folder
        if (f != folders_.end() && f->second.wd == e.wd) folders_.erase(f);
        keys_.erase(k);
      }
    }
  }
}

bool FolderWatch::changed(int key, const std::string& path) {
  if (fd_ < 0) return true;
  takeEvents();
  const auto f = folders_.find(key);
  if (f == folders_.end() || f->second.dirty) return true;
  struct stat st {};
  return ::stat(path.c_str(), &st) != 0 || st.st_dev != f->second.dev || st.st_ino != f->second.ino;
}

bool FolderWatch::watch(int key, int dirFd) {
  if (fd_ < 0) return false;
  struct stat st {};
  if (::fstat(dirFd, &st) != 0 || !localDisk(dirFd)) {
    forget(key);
    return false;
  }
  // By the open descriptor, so the watch is on the folder about to be listed even if its path was
  // just given to another.
  const std::string self = "/proc/self/fd/" + std::to_string(dirFd);
  const int wd = ::inotify_add_watch(fd_, self.c_str(), kEvents);
  if (wd < 0) {  // no /proc, or no watches left
    forget(key);
    return false;
  }
  takeEvents();  // what happened before now is about to be listed anyway
  auto& w = folders_[key];
  if (w.wd >= 0 && w.wd != wd) {
    ::inotify_rm_watch(fd_, w.wd);
    keys_.erase(w.wd);
  }
  w.wd = wd;
  w.dev = st.st_dev;
  w.ino = st.st_ino;
  w.dirty = false;
  keys_[wd] = key;
  return true;
}

std::set<std::string> FolderWatch::takeWritten(int key, bool& all) {
  const auto f = folders_.find(key);
  all = f != folders_.end() && f->second.allWritten;
  if (f == folders_.end()) return {};
  f->second.allWritten = false;
  return std::exchange(f->second.written, {});
}

void FolderWatch::forget(int key) {
  if (auto f = folders_.find(key); f != folders_.end()) f->second.dirty = true;
}

}  // namespace outlook
