#pragma once
// Tells, without a system call, whether any connection (of any process) has committed to an SQLite
// database in WAL mode since the last time it was asked.
//
// Every commit rewrites the header of the WAL index (the database's -shm file, which all
// connections share): its change counter, frame count and checksums. The watch maps that header
// read-only and compares it with what it saw last. Asking SQLite instead (PRAGMA data_version)
// takes file locks on every call, which costs more than the cached read it guards.
#include <array>
#include <cstdint>
#include <filesystem>

namespace win {

class CommitWatch {
 public:
  CommitWatch() = default;
  ~CommitWatch();
  CommitWatch(const CommitWatch&) = delete;
  CommitWatch& operator=(const CommitWatch&) = delete;

  // Maps the WAL index of the database file; false when there is none to map (not in WAL mode,
  // or no connection open yet), and the watch then stays unusable.
  bool watch(const std::filesystem::path& database);
  void stop();
  bool usable() const { return header_ != nullptr; }

  // True when a commit may have happened since the last call (always true on the first call, and
  // while a writer is halfway through updating the header).
  bool changed();

 private:
  static constexpr std::size_t kWords = 12;  // one 48-byte header; the index keeps two copies
  const std::uint32_t* header_ = nullptr;
  std::array<std::uint32_t, kWords> last_{};
  bool known_ = false;
};

}  // namespace win
