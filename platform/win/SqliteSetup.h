#pragma once
// Shared set-up of the small SQLite stores in the prefix (registry, window table, file attributes),
// which several of our processes open at the same time.
#include <sqlite3.h>

#include <filesystem>

namespace win {

// Holds an exclusive lock on a file for its lifetime (released on close, and when the process dies).
class FileLock {
 public:
  explicit FileLock(const std::filesystem::path& path);
  ~FileLock();
  FileLock(const FileLock&) = delete;
  FileLock& operator=(const FileLock&) = delete;

 private:
  int fd_;
};

// Switches the database behind db to WAL. Switching does not wait on other connections (SQLite
// answers "database is locked" at once), so processes opening the same file take turns through a
// lock file beside it. Returns an SQLite result code.
int enableWal(sqlite3* db, const std::filesystem::path& file);

}  // namespace win
