#include "platform/win/SqliteSetup.h"

#include <fcntl.h>
#include <sys/file.h>
#include <unistd.h>

#include <cstring>

namespace win {

FileLock::FileLock(const std::filesystem::path& path) : fd_(::open(path.c_str(), O_RDWR | O_CREAT | O_CLOEXEC, 0600)) {
  if (fd_ >= 0) ::flock(fd_, LOCK_EX);
}

FileLock::~FileLock() {
  if (fd_ >= 0) ::close(fd_);
}

int enableWal(sqlite3* db, const std::filesystem::path& file) {
  auto mode = [db](const char* sql, int& rc) {
    sqlite3_stmt* st = nullptr;
    rc = sqlite3_prepare_v2(db, sql, -1, &st, nullptr);
    bool wal = false;
    if (rc == SQLITE_OK) {
      rc = sqlite3_step(st);
      if (rc == SQLITE_ROW) {
        const auto* text = reinterpret_cast<const char*>(sqlite3_column_text(st, 0));
        wal = text && std::strcmp(text, "wal") == 0;
        rc = SQLITE_OK;
      }
    }
    sqlite3_finalize(st);
    return wal;
  };
  int rc = SQLITE_OK;
  if (mode("PRAGMA journal_mode", rc) || rc != SQLITE_OK) return rc;
  const FileLock turn(file.string() + ".lock");
  if (mode("PRAGMA journal_mode=WAL", rc) || rc != SQLITE_OK) return rc;
  return SQLITE_ERROR;
}

}  // namespace win
