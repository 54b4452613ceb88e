#include "platform/win/CommitWatch.h"

#include <sqlite3.h>

namespace win {
namespace {
// The size SQLite maps the WAL index in; asking for another size of an index already mapped fails.
constexpr int kIndexRegion = 32768;
}  // namespace

bool CommitWatch::watch(sqlite3* db) {
  stop();
  sqlite3_file* file = nullptr;
  if (sqlite3_file_control(db, "main", SQLITE_FCNTL_FILE_POINTER, &file) != SQLITE_OK || !file || !file->pMethods)
    return false;
  const sqlite3_io_methods* io = file->pMethods;
  if (io->iVersion < 2 || !io->xShmMap) return false;
  // The first region holds the header. Once the connection has read in WAL mode it is mapped, and
  // asking again (without extending) only hands back its address.
  void volatile* region = nullptr;
  if (io->xShmMap(file, 0, kIndexRegion, 0, &region) != SQLITE_OK || !region) return false;
  header_ = static_cast<const std::uint32_t*>(const_cast<const void*>(region));
  return true;
}

void CommitWatch::stop() {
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
