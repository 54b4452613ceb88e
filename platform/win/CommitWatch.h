#pragma once
// Tells, without a system call, whether any connection (of any process) has committed to an SQLite
// database in WAL mode since the last time it was asked.
//
// Every commit rewrites the header of the WAL index (the shared memory that all connections to the
// database map): its change counter, frame count and checksums. The watch reads that header where
// the connection itself has it mapped, and compares it with what it saw last. Asking SQLite instead
// (PRAGMA data_version) takes file locks on every call, which costs more than the cached read it
// guards.
//
// The watch never opens a file of the database itself: closing any descriptor of a file drops every
// POSIX lock the process holds on that file, SQLite's own among them, and another process would then
// believe itself the only user and reset the index under the live readers.
#include <array>
#include <cstdint>

struct sqlite3;

namespace win {

class CommitWatch {
 public:
  CommitWatch() = default;
  CommitWatch(const CommitWatch&) = delete;
  CommitWatch& operator=(const CommitWatch&) = delete;

  // Watches the main database of the connection, which must stay open until stop() or another
  // watch(); false when it has no WAL index mapped (not in WAL mode), and the watch then stays
  // unusable.
  bool watch(sqlite3* db);
  void stop();
  bool usable() const { return header_ != nullptr; }

  // True when a commit may have happened since the last call (always true on the first call, and
  // while a writer is halfway through updating the header).
  bool changed();

 private:
  static constexpr std::size_t kWords = 12;  // one 48-byte header; the index keeps two copies
  const std::uint32_t* header_ = nullptr;     // the connection's mapping: never ours to unmap
  std::array<std::uint32_t, kWords> last_{};
  bool known_ = false;
};

}  // namespace win
