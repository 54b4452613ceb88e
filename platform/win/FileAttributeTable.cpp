#include "platform/win/FileAttributeTable.h"

#include <fcntl.h>
#include <sqlite3.h>
#include <sys/stat.h>

#include <cstring>
#include <memory>
#include <string_view>
#include <system_error>

#include "platform/vb/Error.h"
#include "platform/win/Prefix.h"
#include "platform/win/SqliteSetup.h"

namespace fs = std::filesystem;

namespace win::attribute_table {
namespace {

fs::path tableFile() { return prefixRoot() / "attributes.sqlite"; }

std::string key(const fs::path& host) {
  std::string k = fs::absolute(host).lexically_normal().string();
  while (k.size() > 1 && k.back() == '/') k.pop_back();
  return k;
}

// The range of keys strictly below a folder: "<k>/" up to, not including, "<k>0" ('0' follows '/').
std::string below(const std::string& k) { return k == "/" ? "/" : k + "/"; }
std::string belowEnd(const std::string& k) { return k == "/" ? "0" : k + "0"; }

struct Closer {
  void operator()(sqlite3* db) const { sqlite3_close_v2(db); }
};
struct Finalizer {
  void operator()(sqlite3_stmt* s) const { sqlite3_finalize(s); }
};
using Db = std::unique_ptr<sqlite3, Closer>;
using Statement = std::unique_ptr<sqlite3_stmt, Finalizer>;

[[noreturn]] void failure(sqlite3* db, const fs::path& file) {
  vb::raise(vb::err::PathFileAccessError,
            "Path/File access error: the attribute table " + file.string() + " cannot be used (" +
                (db ? sqlite3_errmsg(db) : "cannot open") + ")");
}

// Device and inode, and the file handle where the file system gives one: the handle carries the
// inode's generation, which changes when a freed inode is reused.
std::string identityOf(const fs::path& host) {
  struct stat st{};
  if (::stat(host.c_str(), &st) != 0) return {};
  std::string id(sizeof st.st_dev + sizeof st.st_ino, '\0');
  std::memcpy(id.data(), &st.st_dev, sizeof st.st_dev);
  std::memcpy(id.data() + sizeof st.st_dev, &st.st_ino, sizeof st.st_ino);
  alignas(struct file_handle) char buffer[sizeof(struct file_handle) + MAX_HANDLE_SZ];
  auto* handle = reinterpret_cast<struct file_handle*>(buffer);
  handle->handle_bytes = MAX_HANDLE_SZ;
  int mountId = 0;
  if (::name_to_handle_at(AT_FDCWD, host.c_str(), handle, &mountId, AT_SYMLINK_FOLLOW) == 0) {
    id.append(reinterpret_cast<const char*>(&handle->handle_type), sizeof handle->handle_type);
    id.append(reinterpret_cast<const char*>(handle->f_handle), handle->handle_bytes);
  }
  return id;
}

// Opens the table; for reading only when it exists (nullptr otherwise), so a look-up never creates it.
Db open(bool forWriting) {
  const fs::path file = tableFile();
  std::error_code ec;
  if (!forWriting && !fs::exists(file, ec)) return nullptr;
  sqlite3* raw = nullptr;
  const int flags = SQLITE_OPEN_READWRITE | (forWriting ? SQLITE_OPEN_CREATE : 0) | SQLITE_OPEN_NOMUTEX;
  const int rc = sqlite3_open_v2(file.c_str(), &raw, flags, nullptr);
  Db db(raw);
  if (rc != SQLITE_OK) failure(db.get(), file);
  sqlite3_busy_timeout(db.get(), 5000);
  if (enableWal(db.get(), file) != SQLITE_OK) failure(db.get(), file);
  const char* schema =
      "CREATE TABLE IF NOT EXISTS attributes(path TEXT PRIMARY KEY, identity BLOB NOT NULL,"
      " bits INTEGER NOT NULL);";
  if (sqlite3_exec(db.get(), schema, nullptr, nullptr, nullptr) != SQLITE_OK) failure(db.get(), file);
  return db;
}

Statement prepare(sqlite3* db, std::string_view sql) {
  sqlite3_stmt* raw = nullptr;
  if (sqlite3_prepare_v2(db, sql.data(), static_cast<int>(sql.size()), &raw, nullptr) != SQLITE_OK)
    failure(db, tableFile());
  return Statement(raw);
}

void bindText(sqlite3_stmt* s, int index, const std::string& text) {
  sqlite3_bind_text(s, index, text.data(), static_cast<int>(text.size()), SQLITE_TRANSIENT);
}

void run(sqlite3* db, sqlite3_stmt* s) {
  const int rc = sqlite3_step(s);
  if (rc != SQLITE_DONE && rc != SQLITE_ROW) failure(db, tableFile());
}

bool sameFile(sqlite3_stmt* s, int identityColumn, const std::string& identity) {
  const auto* blob = static_cast<const char*>(sqlite3_column_blob(s, identityColumn));
  const auto size = static_cast<std::size_t>(sqlite3_column_bytes(s, identityColumn));
  return !identity.empty() && std::string_view(blob ? blob : "", size) == identity;
}

}  // namespace

std::optional<int> lookup(const fs::path& host) {
  Db db = open(false);
  if (!db) return std::nullopt;
  Statement s = prepare(db.get(), "SELECT identity, bits FROM attributes WHERE path = ?1");
  bindText(s.get(), 1, key(host));
  const int rc = sqlite3_step(s.get());
  if (rc == SQLITE_DONE) return std::nullopt;
  if (rc != SQLITE_ROW) failure(db.get(), tableFile());
  if (!sameFile(s.get(), 0, identityOf(host))) return std::nullopt;
  return sqlite3_column_int(s.get(), 1);
}

std::map<std::string, int> lookupFolder(const fs::path& folder) {
  std::map<std::string, int> out;
  Db db = open(false);
  if (!db) return out;
  const std::string k = key(folder);
  Statement s = prepare(db.get(), "SELECT path, identity, bits FROM attributes WHERE path >= ?1 AND path < ?2");
  bindText(s.get(), 1, below(k));
  bindText(s.get(), 2, belowEnd(k));
  int rc;
  while ((rc = sqlite3_step(s.get())) == SQLITE_ROW) {
    const std::string path(reinterpret_cast<const char*>(sqlite3_column_text(s.get(), 0)));
    const std::string name = path.substr(below(k).size());
    if (name.find('/') != std::string::npos) continue;  // deeper down
    if (sameFile(s.get(), 1, identityOf(path))) out[name] = sqlite3_column_int(s.get(), 2);
  }
  if (rc != SQLITE_DONE) failure(db.get(), tableFile());
  return out;
}

void store(const fs::path& host, std::optional<int> bits) {
  Db db = open(bits.has_value());
  if (!db) return;  // nothing to remove from a table that does not exist
  if (!bits) {
    Statement s = prepare(db.get(), "DELETE FROM attributes WHERE path = ?1");
    bindText(s.get(), 1, key(host));
    run(db.get(), s.get());
    return;
  }
  const std::string identity = identityOf(host);
  if (identity.empty()) return;  // the file went away meanwhile
  Statement s = prepare(db.get(), "INSERT OR REPLACE INTO attributes(path, identity, bits) VALUES(?1, ?2, ?3)");
  bindText(s.get(), 1, key(host));
  sqlite3_bind_blob(s.get(), 2, identity.data(), static_cast<int>(identity.size()), SQLITE_TRANSIENT);
  sqlite3_bind_int(s.get(), 3, *bits);
  run(db.get(), s.get());
}

void forget(const fs::path& host) {
  Db db = open(false);
  if (!db) return;
  const std::string k = key(host);
  Statement s = prepare(db.get(), "DELETE FROM attributes WHERE path = ?1 OR (path >= ?2 AND path < ?3)");
  bindText(s.get(), 1, k);
  bindText(s.get(), 2, below(k));
  bindText(s.get(), 3, belowEnd(k));
  run(db.get(), s.get());
}

void move(const fs::path& from, const fs::path& to) {
  Db db = open(false);
  if (!db) return;
  const std::string f = key(from), t = key(to);
  if (sqlite3_exec(db.get(), "BEGIN IMMEDIATE", nullptr, nullptr, nullptr) != SQLITE_OK) failure(db.get(), tableFile());
  // Whatever was recorded at the destination belonged to a file that is gone now.
  Statement clear = prepare(db.get(), "DELETE FROM attributes WHERE path = ?1 OR (path >= ?2 AND path < ?3)");
  bindText(clear.get(), 1, t);
  bindText(clear.get(), 2, below(t));
  bindText(clear.get(), 3, belowEnd(t));
  run(db.get(), clear.get());
  Statement s = prepare(db.get(),
                        "UPDATE attributes SET path = ?1 || substr(path, length(?2) + 1)"
                        " WHERE path = ?2 OR (path >= ?3 AND path < ?4)");
  bindText(s.get(), 1, t);
  bindText(s.get(), 2, f);
  bindText(s.get(), 3, below(f));
  bindText(s.get(), 4, belowEnd(f));
  run(db.get(), s.get());
  if (sqlite3_exec(db.get(), "COMMIT", nullptr, nullptr, nullptr) != SQLITE_OK) failure(db.get(), tableFile());
}

}  // namespace win::attribute_table
