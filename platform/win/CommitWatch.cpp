#include "platform/win/CommitWatch.h"

#include <fcntl.h>
#include <sys/mman.h>
#include <sys/stat.h>
#include <unistd.h>

namespace win {
namespace {
constexpr std::size_t kMapped = 2 * 12 * sizeof(std::uint32_t);
}

CommitWatch::~CommitWatch() { stop(); }

bool CommitWatch::watch(const std::filesystem::path& database) {
  stop();
  const std::string shm = database.string() + "-shm";
  const int fd = ::open(shm.c_str(), O_RDONLY | O_CLOEXEC);
  if (fd < 0) return false;
  struct stat st{};
  if (::fstat(fd, &st) == 0 && st.st_size >= static_cast<off_t>(kMapped)) {
    void* p = ::mmap(nullptr, kMapped, PROT_READ, MAP_SHARED, fd, 0);
    if (p != MAP_FAILED) header_ = static_cast<const std::uint32_t*>(p);
  }
  ::close(fd);
  return usable();
}

void CommitWatch::stop() {
  if (header_) ::munmap(const_cast<std::uint32_t*>(header_), kMapped);
  header_ = nullptr;
  known_ = false;
}

bool CommitWatch::changed() {
  // A writer updates the second copy, then the first; copies that differ mean a commit under way.
  std::array<std::uint32_t, kWords> first{}, second{};
  for (std::size_t i = 0; i < kWords; ++i) first[i] = __atomic_load_n(header_ + i, __ATOMIC_ACQUIRE);
  for (std::size_t i = 0; i < kWords; ++i) second[i] = __atomic_load_n(header_ + kWords + i, __ATOMIC_ACQUIRE);
  const bool steady = first == second;
  const bool same = steady && known_ && first == last_;
  last_ = first;
  known_ = steady;
  return !same;
}

}  // namespace win
