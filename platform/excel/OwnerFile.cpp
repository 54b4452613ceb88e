#include "platform/excel/OwnerFile.h"

#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <string>
#include <thread>

namespace excel {

namespace fs = std::filesystem;

fs::path OwnerFile::pathFor(const fs::path& workbook) { return workbook.parent_path() / ("~$" + workbook.filename().string()); }

std::unique_ptr<OwnerFile> OwnerFile::take(const fs::path& workbook, std::chrono::milliseconds wait) {
  const fs::path path = pathFor(workbook);
  const auto until = std::chrono::steady_clock::now() + wait;
  for (;;) {
    int fd = ::open(path.c_str(), O_RDWR | O_CREAT | O_CLOEXEC | O_NOFOLLOW, 0644);
    if (fd < 0 && errno == EACCES) fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC | O_NOFOLLOW);  // another user's
    if (fd < 0) {
      if (errno == EACCES || errno == EROFS || errno == ENOENT) return std::unique_ptr<OwnerFile>(new OwnerFile(-1, {}));
      return nullptr;  // a link or something else in the way: not ours to replace
    }
    if (::flock(fd, LOCK_EX | LOCK_NB) == 0) {
      // Held: unless its last holder removed it meanwhile, and a third made a new one to hold.
      struct stat held {}, named {};
      if (::fstat(fd, &held) == 0 && ::stat(path.c_str(), &named) == 0 && held.st_ino == named.st_ino && held.st_dev == named.st_dev) {
        const char* user = std::getenv("USER");
        const std::string owner = std::string(user ? user : "") + " " + std::to_string(::getpid()) + "\n";
        if (::ftruncate(fd, 0) == 0 && ::write(fd, owner.data(), owner.size()) < 0) {
        }
        return std::unique_ptr<OwnerFile>(new OwnerFile(fd, path));
      }
      ::close(fd);
      continue;
    }
    const bool busy = errno == EWOULDBLOCK;
    ::close(fd);
    if (!busy || std::chrono::steady_clock::now() >= until) return nullptr;
    std::this_thread::sleep_for(std::chrono::milliseconds(50));
  }
}

OwnerFile::~OwnerFile() {
  if (fd_ < 0) return;
  ::unlink(path_.c_str());
  ::close(fd_);
}

}  // namespace excel
