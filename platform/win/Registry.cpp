#include "platform/win/Registry.h"

#include <fcntl.h>
#include <pthread.h>
#include <sqlite3.h>
#include <sys/stat.h>
#include <unistd.h>

#include <array>
#include <atomic>
#include <charconv>
#include <cstdlib>
#include <cstring>
#include <random>

#include "platform/vb/Strings.h"
#include "platform/win/Prefix.h"
#include "platform/win/RegistrySeed.h"
#include "platform/win/SqliteSetup.h"

namespace fs = std::filesystem;

namespace win {
namespace {

constexpr const char* kFormat = "dayloom-registry 1";
constexpr const char* kProfileList = "SOFTWARE\\Microsoft\\Windows NT\\CurrentVersion\\ProfileList";
constexpr std::size_t kCacheLimit = 8192;
constexpr int kBusyTimeoutMs = 20000;

// Bumped in a forked child: a SQLite connection must not be used across fork, so each registry
// notices and opens its own.
std::atomic<unsigned> g_forkGeneration{0};

// Names are nearly always ASCII, which upper-cases without the Unicode tables (and gives what
// vb::foldCase gives).
std::string fold(std::string_view s) {
  std::string out(s);
  for (char& c : out) {
    if (static_cast<unsigned char>(c) >= 0x80) return vb::foldCase(s);
    if (c >= 'a' && c <= 'z') c = static_cast<char>(c - ('a' - 'A'));
  }
  return out;
}

// Components of a relative key path.
std::vector<std::string_view> splitPath(std::string_view path) {
  std::vector<std::string_view> parts;
  if (path.empty()) return parts;
  if (path.front() == '\\') throw RegistryError(ERROR_BAD_PATHNAME, "a key path may not start with \"\\\"");
  if (path.back() == '\\') path.remove_suffix(1);
  while (true) {
    const auto pos = path.find('\\');
    const auto part = path.substr(0, pos);
    if (part.empty()) throw RegistryError(ERROR_BAD_PATHNAME, "empty component in a key path");
    parts.push_back(part);
    if (pos == std::string_view::npos) break;
    path.remove_prefix(pos + 1);
  }
  return parts;
}

std::string lastComponent(std::string_view path) {
  const auto pos = path.find_last_of("\\/");
  return std::string(pos == std::string_view::npos ? path : path.substr(pos + 1));
}

std::string randomMachineSid() {
  std::random_device rd;
  std::uniform_int_distribution<std::uint32_t> d(100000000u, 4000000000u);
  return "S-1-5-21-" + std::to_string(d(rd)) + "-" + std::to_string(d(rd)) + "-" + std::to_string(d(rd));
}

// The environment variables that choose the prefix (see prefixLocation), as last seen.
class PrefixChoice {
 public:
  // The first variable that is set decides, so those after it need not be asked.
  bool isCurrent() const {
    for (std::size_t i = 0; i < kNames.size(); ++i) {
      if (seen_[i] != valueOf(kNames[i])) return false;
      if (!seen_[i].empty()) return true;
    }
    return true;
  }
  void remember() {
    for (std::size_t i = 0; i < kNames.size(); ++i) seen_[i] = valueOf(kNames[i]);
  }

 private:
  static constexpr std::array<const char*, 3> kNames = {"DAYLOOM_PREFIX", "XDG_DATA_HOME", "HOME"};
  static std::string_view valueOf(const char* name) {
    const char* v = std::getenv(name);
    return v ? std::string_view(v) : std::string_view();
  }
  std::array<std::string, kNames.size()> seen_;
};

}  // namespace

// ---- roots ----

std::optional<Hive> hiveFromName(std::string_view name, bool allowAbbreviations) {
  struct Entry {
    const char* full;
    const char* abbreviation;
    Hive hive;
  };
  static constexpr Entry kEntries[] = {
      {"HKEY_CLASSES_ROOT", "HKCR", Hive::ClassesRoot},   {"HKEY_CURRENT_USER", "HKCU", Hive::CurrentUser},
      {"HKEY_LOCAL_MACHINE", "HKLM", Hive::LocalMachine}, {"HKEY_USERS", "HKU", Hive::Users},
      {"HKEY_CURRENT_CONFIG", nullptr, Hive::CurrentConfig}, {"HKEY_DYN_DATA", nullptr, Hive::DynData},
  };
  const std::string up = fold(name);
  for (const auto& e : kEntries) {
    if (up == e.full || (allowAbbreviations && e.abbreviation && up == e.abbreviation)) return e.hive;
  }
  return std::nullopt;
}

const char* hiveName(Hive hive) {
  switch (hive) {
    case Hive::ClassesRoot: return "HKEY_CLASSES_ROOT";
    case Hive::CurrentUser: return "HKEY_CURRENT_USER";
    case Hive::LocalMachine: return "HKEY_LOCAL_MACHINE";
    case Hive::Users: return "HKEY_USERS";
    case Hive::CurrentConfig: return "HKEY_CURRENT_CONFIG";
    case Hive::DynData: return "HKEY_DYN_DATA";
  }
  return "";
}

bool isNonAdmin() {
  const char* v = std::getenv("DAYLOOM_NON_ADMIN");
  return v && std::strcmp(v, "1") == 0;
}

// ---- statements ----

namespace {
enum Sql {
  kFindKey,
  kFindRoot,
  kKeyRow,
  kInsertKey,
  kListKeys,
  kHasSubkey,
  kGetValue,
  kListValues,
  kUpsertValue,
  kDeleteValue,
  kDeleteKey,
  kDataVersion,
  kBegin,
  kCommit,
  kRollback,
  kSavepoint,
  kRelease,
  kGetMeta,
  kSetMeta,
  kSqlCount
};

const char* const kSqlText[kSqlCount] = {
    "SELECT id FROM keys WHERE parent=?1 AND fold=?2",
    "SELECT id FROM keys WHERE parent IS NULL AND fold=?1",
    "SELECT name, coalesce(hive, id), parent FROM keys WHERE id=?1",
    "INSERT INTO keys(parent, hive, name, fold) VALUES(?1, ?2, ?3, ?4)",
    "SELECT name FROM keys WHERE parent=?1 ORDER BY fold",
    "SELECT 1 FROM keys WHERE parent=?1 LIMIT 1",
    "SELECT type, data FROM vals WHERE key=?1 AND fold=?2",
    "SELECT name, type, data FROM vals WHERE key=?1 ORDER BY id",
    "INSERT INTO vals(key, name, fold, type, data) VALUES(?1, ?2, ?3, ?4, ?5) "
    "ON CONFLICT(key, fold) DO UPDATE SET type=excluded.type, data=excluded.data",
    "DELETE FROM vals WHERE key=?1 AND fold=?2",
    "DELETE FROM keys WHERE id=?1",
    "PRAGMA data_version",
    "BEGIN IMMEDIATE",
    "COMMIT",
    "ROLLBACK",
    // One name for every level: a savepoint's name stands for the innermost of that name.
    "SAVEPOINT nested",
    "RELEASE nested",
    "SELECT value FROM meta WHERE name=?1",
    "INSERT OR REPLACE INTO meta(name, value) VALUES(?1, ?2)",
};

constexpr const char* kSchema =
    "CREATE TABLE meta(name TEXT PRIMARY KEY, value TEXT NOT NULL);"
    "CREATE TABLE keys("
    "  id INTEGER PRIMARY KEY AUTOINCREMENT,"
    "  parent INTEGER REFERENCES keys(id) ON DELETE CASCADE,"
    "  hive INTEGER,"  // the key whose hive this is; NULL for a hive (or root) itself
    "  name TEXT NOT NULL,"
    "  fold TEXT NOT NULL,"
    "  UNIQUE(parent, fold));"
    "CREATE TABLE vals("
    "  id INTEGER PRIMARY KEY AUTOINCREMENT,"
    "  key INTEGER NOT NULL REFERENCES keys(id) ON DELETE CASCADE,"
    "  name TEXT NOT NULL,"
    "  fold TEXT NOT NULL,"
    "  type INTEGER NOT NULL,"
    "  data BLOB NOT NULL,"
    "  UNIQUE(key, fold));";
}  // namespace

class Registry::Statement {
 public:
  Statement(Registry& owner, const char* sql) : owner_(owner) {
    const int rc = sqlite3_prepare_v3(owner.db_, sql, -1, SQLITE_PREPARE_PERSISTENT, &st_, nullptr);
    if (rc != SQLITE_OK) owner.fail(rc, "preparing a query");
  }
  ~Statement() { sqlite3_finalize(st_); }
  Statement(const Statement&) = delete;
  Statement& operator=(const Statement&) = delete;

  Statement& bind(int i, std::int64_t v) {
    sqlite3_bind_int64(st_, i, v);
    return *this;
  }
  Statement& bindNull(int i) {
    sqlite3_bind_null(st_, i);
    return *this;
  }
  Statement& bind(int i, std::string_view text) {
    sqlite3_bind_text(st_, i, text.data(), static_cast<int>(text.size()), SQLITE_TRANSIENT);
    return *this;
  }
  Statement& bindBlob(int i, std::string_view bytes) {
    sqlite3_bind_blob(st_, i, bytes.data(), static_cast<int>(bytes.size()), SQLITE_TRANSIENT);
    return *this;
  }
  bool step() {
    const int rc = sqlite3_step(st_);
    if (rc == SQLITE_ROW) return true;
    if (rc == SQLITE_DONE) return false;
    sqlite3_reset(st_);
    owner_.fail(rc, "reading or writing");
  }
  void run() {
    step();
    reset();
  }
  void reset() {
    sqlite3_reset(st_);
    sqlite3_clear_bindings(st_);
  }
  std::int64_t integer(int col) const { return sqlite3_column_int64(st_, col); }
  bool isNull(int col) const { return sqlite3_column_type(st_, col) == SQLITE_NULL; }
  std::string text(int col) const {
    const auto* p = sqlite3_column_blob(st_, col);
    return p ? std::string(static_cast<const char*>(p), static_cast<std::size_t>(sqlite3_column_bytes(st_, col))) : std::string();
  }
  // Forgets the statement without finalizing it: in a forked child, the parent's connection must
  // not be touched.
  void abandon() { st_ = nullptr; }

 private:
  Registry& owner_;
  sqlite3_stmt* st_ = nullptr;
};

// Resets a statement when the scope ends, however it ends.
class Registry::Use {
 public:
  explicit Use(Statement& s) : s_(s) {}
  ~Use() { s_.reset(); }
  Statement* operator->() { return &s_; }

 private:
  Statement& s_;
};

struct Registry::Cache {
  std::int64_t dataVersion = -1;
  std::uint64_t commits = 0;  // seen by this process, its own and others
  unsigned forkGeneration = 0;
  std::unordered_map<std::string, std::optional<KeyId>> keys;       // "<parent>\<folded path>"
  std::unordered_map<std::string, std::optional<RegValue>> values;  // "<key>\0<folded name>"
  void clear() {
    keys.clear();
    values.clear();
  }
  static std::string valueKey(KeyId key, std::string_view foldedName) {
    std::string k = std::to_string(key);
    k += '\0';
    k += foldedName;
    return k;
  }
  // What this process itself committed needs no new read: the cache takes it as written.
  void stored(KeyId key, std::string_view foldedName, std::optional<RegValue> v) {
    trim();
    values.insert_or_assign(valueKey(key, foldedName), std::move(v));
  }
  // A new key can only turn paths that were missing into present ones.
  void keyAdded() {
    std::erase_if(keys, [](const auto& entry) { return !entry.second; });
  }
  void trim() {
    if (keys.size() + values.size() > kCacheLimit) clear();
  }
};

// ---- opening ----

Registry::Registry(fs::path file) : file_(std::move(file)), cache_(std::make_unique<Cache>()) {
  statements_.resize(kSqlCount);
}

Registry::~Registry() {
  commits_.stop();
  statements_.clear();
  if (db_) sqlite3_close_v2(db_);
}

std::shared_ptr<Registry> Registry::current() {
  static std::mutex m;
  static std::unordered_map<std::string, std::shared_ptr<Registry>> open;
  static std::once_flag atFork;
  std::call_once(atFork, [] { ::pthread_atfork(nullptr, nullptr, [] { ++g_forkGeneration; }); });
  // Asked on nearly every call of the library: the last answer holds while the variables that
  // choose the prefix are the same, which spares building and hashing its path each time.
  static PrefixChoice lastChoice;
  static std::shared_ptr<Registry> last;

  std::lock_guard<std::mutex> lock(m);
  if (last && lastChoice.isCurrent()) return last;
  const fs::path file = prefixLocation() / "registry.sqlite";
  if (auto it = open.find(file.native()); it != open.end()) {
    lastChoice.remember();
    last = it->second;
    return last;
  }
  // Registries of prefixes that are gone (a test's temporary prefix) are closed here.
  std::erase_if(open, [](const auto& entry) { return !fs::exists(entry.second->file_); });
  prefixRoot();  // creates the prefix tree on first use
  std::shared_ptr<Registry> reg(new Registry(file));
  reg->cache_->forkGeneration = g_forkGeneration.load();
  reg->openDatabase();
  open.emplace(file.native(), reg);
  lastChoice.remember();
  last = reg;
  return reg;
}

void Registry::fail(int rc, const char* what) const {
  const std::string detail = db_ ? sqlite3_errmsg(db_) : sqlite3_errstr(rc);
  const int primary = rc & 0xFF;
  if (primary == SQLITE_NOTADB || primary == SQLITE_CORRUPT)
    throw RegistryError(ERROR_BADDB, "the registry file " + file_.string() + " is damaged or not a registry database (" +
                                         detail + "); it was left as it is");
  throw RegistryError(ERROR_REGISTRY_IO_FAILED,
                      "registry file " + file_.string() + ": " + what + " failed (" + detail + ")");
}

void Registry::openDatabase() {
  // Created here, not by SQLite, so that it is private from the first byte; SQLite gives its -wal
  // and -shm files the same mode. A file that is there already is never opened beside SQLite:
  // closing that descriptor would drop the locks this process's connections hold on it.
  if (const int fd = ::open(file_.c_str(), O_RDWR | O_CREAT | O_EXCL | O_CLOEXEC, 0600); fd >= 0) {
    ::close(fd);
  } else if (errno != EEXIST) {
    throw RegistryError(ERROR_REGISTRY_IO_FAILED, "cannot open the registry file " + file_.string() + ": " + std::strerror(errno));
  } else if (struct stat st{}; ::stat(file_.c_str(), &st) == 0 && (st.st_mode & 077) != 0) {
    ::chmod(file_.c_str(), 0600);
  }

  int rc = sqlite3_open_v2(file_.c_str(), &db_, SQLITE_OPEN_READWRITE | SQLITE_OPEN_NOMUTEX, nullptr);
  if (rc != SQLITE_OK) fail(rc, "opening");
  sqlite3_extended_result_codes(db_, 1);
  sqlite3_busy_timeout(db_, kBusyTimeoutMs);
  rc = enableWal(db_, file_);
  if (rc != SQLITE_OK) fail(rc, "opening");
  for (const char* pragma : {"PRAGMA synchronous=NORMAL", "PRAGMA foreign_keys=ON"}) {
    rc = sqlite3_exec(db_, pragma, nullptr, nullptr, nullptr);
    if (rc != SQLITE_OK) fail(rc, "opening");
  }
  createSchema();
  commits_.watch(db_);  // without it, each read asks SQLite
}

void Registry::createSchema() {
  Transaction t(*this);
  auto tableCount = [&] {
    sqlite3_stmt* st = nullptr;
    sqlite3_prepare_v2(db_, "SELECT count(*) FROM sqlite_master WHERE type='table' AND name NOT LIKE 'sqlite_%'", -1, &st,
                       nullptr);
    const int rc = sqlite3_step(st);
    const auto n = rc == SQLITE_ROW ? sqlite3_column_int64(st, 0) : -1;
    sqlite3_finalize(st);
    if (n < 0) fail(rc, "reading the schema");
    return n;
  };
  const bool fresh = tableCount() == 0;
  if (fresh) {
    const int rc = sqlite3_exec(db_, kSchema, nullptr, nullptr, nullptr);
    if (rc != SQLITE_OK) fail(rc, "creating the tables");
    statement(kSetMeta).bind(1, "format").bind(2, kFormat).run();
    statement(kSetMeta).bind(1, "machineSid").bind(2, randomMachineSid()).run();
    for (const char* name : {"HKEY_LOCAL_MACHINE", "HKEY_USERS", "HKEY_DYN_DATA"}) insertKey(0, name, 0);
  } else {
    sqlite3_stmt* st = nullptr;
    std::string format;
    if (sqlite3_prepare_v2(db_, "SELECT value FROM meta WHERE name='format'", -1, &st, nullptr) == SQLITE_OK &&
        sqlite3_step(st) == SQLITE_ROW)
      format = reinterpret_cast<const char*>(sqlite3_column_text(st, 0));
    sqlite3_finalize(st);
    if (format != kFormat)
      throw RegistryError(ERROR_BADDB, "the file " + file_.string() +
                                           " is an SQLite database but not a registry of ours; it was left as it is");
  }
  auto findRoot = [&](const char* name) {
    Use st(statement(kFindRoot));
    st->bind(1, name);
    if (!st->step()) throw RegistryError(ERROR_BADDB, "the registry file " + file_.string() + " has lost its root " + name);
    return st->integer(0);
  };
  machine_ = findRoot("HKEY_LOCAL_MACHINE");
  users_ = findRoot("HKEY_USERS");
  dynData_ = findRoot("HKEY_DYN_DATA");
  ++unrestricted_;
  try {
    classes_ = createPath(machine_, "SOFTWARE\\Classes", nullptr);
    config_ = createPath(machine_, "SYSTEM\\CurrentControlSet\\Hardware Profiles\\Current", nullptr);
    if (fresh) {
      createPath(machine_, kProfileList, nullptr);
      createPath(users_, ".DEFAULT", nullptr, true);
      seedMachine(*this);
    }
  } catch (...) {
    --unrestricted_;
    throw;
  }
  --unrestricted_;
  t.commit();
}

Registry::Statement& Registry::statement(int which) {
  auto& s = statements_[static_cast<std::size_t>(which)];
  if (!s) s = std::make_unique<Statement>(*this, kSqlText[which]);
  return *s;
}

// ---- transactions and the cache ----

void Registry::ensureConnection() {
  const unsigned gen = g_forkGeneration.load(std::memory_order_relaxed);
  if (cache_->forkGeneration == gen) return;
  // In a forked child: leave the parent's connection alone (closing it could disturb the parent's
  // locks) and open one of our own.
  for (auto& s : statements_)
    if (s) s->abandon();
  statements_.clear();
  statements_.resize(kSqlCount);
  db_ = nullptr;
  depth_ = 0;
  commits_.stop();
  cache_->clear();
  cache_->dataVersion = -1;
  cache_->forkGeneration = gen;
  userHives_.clear();
  openDatabase();
}

void Registry::validateCache() {
  ensureConnection();
  // The watch sees every commit, this process's own included; the data version then tells
  // whether any of them came from another connection (it ignores the connection's own commits,
  // which the cache has already taken in). The watch samples first, so a commit made while the
  // version is asked shows up at the next read.
  if (commits_.usable() && !commits_.changed()) return;
  Use st(statement(kDataVersion));
  st->step();
  const auto v = st->integer(0);
  if (v != cache_->dataVersion) {
    cache_->clear();
    cache_->dataVersion = v;
    ++cache_->commits;
  }
}

void Registry::begin() {
  ensureConnection();
  if (depth_ == 0) {
    statement(kBegin).run();
    depth_ = 1;
    try {
      validateCache();
    } catch (...) {
      rollback();  // the Transaction that called us never finishes constructing, so it cannot
      throw;
    }
    return;
  }
  statement(kSavepoint).run();
  ++depth_;
}

void Registry::commitTransaction() {
  if (depth_ == 1) {
    statement(kCommit).run();
    ++cache_->commits;
  } else {
    statement(kRelease).run();
  }
  --depth_;
}

void Registry::rollback() {
  cache_->clear();
  userHives_.clear();
  if (depth_ == 1) {
    sqlite3_exec(db_, "ROLLBACK", nullptr, nullptr, nullptr);
  } else {
    sqlite3_exec(db_, "ROLLBACK TO nested; RELEASE nested", nullptr, nullptr, nullptr);
  }
  --depth_;
}


Registry::Transaction::Transaction(Registry& registry) : registry_(registry), lock_(registry.mutex_) { registry_.begin(); }

Registry::Transaction::~Transaction() {
  if (!done_) registry_.rollback();
}

void Registry::Transaction::commit() {
  registry_.commitTransaction();
  done_ = true;
  lock_.unlock();
}

// ---- keys ----

std::optional<KeyId> Registry::child(KeyId parent, std::string_view foldedName) {
  Use st(statement(kFindKey));
  st->bind(1, parent).bind(2, foldedName);
  if (!st->step()) return std::nullopt;
  return st->integer(0);
}

KeyId Registry::insertKey(KeyId parent, std::string_view name, KeyId hive) {
  auto& st = statement(kInsertKey);
  if (parent) st.bind(1, parent); else st.bindNull(1);
  if (hive) st.bind(2, hive); else st.bindNull(2);
  st.bind(3, name).bind(4, fold(name)).run();
  cache_->keyAdded();
  return sqlite3_last_insert_rowid(db_);
}

KeyId Registry::hiveOf(KeyId key) {
  Use st(statement(kKeyRow));
  st->bind(1, key);
  if (!st->step()) throw RegistryError(ERROR_KEY_DELETED, "the registry key was deleted");
  return st->integer(1);
}

void Registry::requireKey(KeyId key) { (void)hiveOf(key); }

bool Registry::hiveWritable(KeyId hive) {
  if (unrestricted_ > 0) return true;
  if (hive == dynData_ || hive == users_) return false;
  if (!isNonAdmin()) return true;
  return hive != machine_ && hive == root(Hive::CurrentUser);
}

KeyId Registry::createPath(KeyId parent, std::string_view path, bool* created, bool newHive) {
  // A key the cache knows to exist takes no savepoint and no query: ids are never reused for
  // another key, and another process's commit drops the cache.
  validateCache();
  if (const auto known = cachedKey(parent, path)) {
    if (created) *created = false;
    return *known;
  }
  const auto parts = splitPath(path);
  Transaction t(*this);
  const KeyId hive = hiveOf(parent);
  KeyId cur = parent;
  bool made = false;
  for (auto part : parts) {
    if (auto c = child(cur, fold(part))) {
      cur = *c;
      made = false;
      continue;
    }
    if (!hiveWritable(hive))
      throw RegistryError(ERROR_ACCESS_DENIED, "access denied: cannot create the key " + std::string(part));
    cur = insertKey(cur, part, newHive ? 0 : hive);
    made = true;
  }
  t.commit();
  if (created) *created = made;
  return cur;
}

KeyId Registry::userHive(const std::string& name, bool create) {
  if (auto it = userHives_.find(name); it != userHives_.end()) return it->second;
  auto find = [&]() -> std::optional<KeyId> {
    const auto list = openKey(machine_, kProfileList);
    if (!list) return std::nullopt;
    const std::string wanted = fold(name);
    for (const auto& sid : subkeyNames(*list)) {
      const auto profile = openKey(*list, sid);
      const auto path = profile ? value(*profile, "ProfileImagePath") : std::nullopt;
      if (!path || fold(lastComponent(path->text())) != wanted) continue;
      if (auto hive = child(users_, fold(sid))) return hive;
    }
    return std::nullopt;
  };
  std::optional<KeyId> hive = find();
  if (!hive && create) {
    Transaction t(*this);
    hive = find();  // another process may have made it meanwhile
    if (!hive) {
      std::string machineSid;
      {
        Use st(statement(kGetMeta));
        st->bind(1, "machineSid");
        if (st->step()) machineSid = st->text(0);
      }
      const KeyId list = createPath(machine_, kProfileList, nullptr);
      long rid = 1000;
      for (const auto& sid : subkeyNames(list)) {
        if (sid.rfind(machineSid + "-", 0) != 0) continue;
        long n = 0;
        const auto tail = std::string_view(sid).substr(machineSid.size() + 1);
        std::from_chars(tail.data(), tail.data() + tail.size(), n);
        rid = std::max(rid, n);
      }
      const std::string sid = machineSid + "-" + std::to_string(rid + 1);
      ++unrestricted_;
      try {
        hive = createPath(users_, sid, nullptr, true);
        const KeyId profile = createPath(list, sid, nullptr);
        setValue(profile, "ProfileImagePath", RegValue::expandSz("C:\\Users\\" + name));
        seedUser(*this, *hive, name);
      } catch (...) {
        --unrestricted_;
        throw;
      }
      --unrestricted_;
    }
    t.commit();
  }
  if (!hive) throw RegistryError(ERROR_FILE_NOT_FOUND, "no user " + name + " on this machine");
  userHives_[name] = *hive;
  return *hive;
}

KeyId Registry::root(Hive hive) {
  std::lock_guard<std::recursive_mutex> lock(mutex_);
  ensureConnection();
  switch (hive) {
    case Hive::ClassesRoot: return classes_;
    case Hive::CurrentUser: return userHive(userName(), true);
    case Hive::LocalMachine: return machine_;
    case Hive::Users: return users_;
    case Hive::CurrentConfig: return config_;
    case Hive::DynData: return dynData_;
  }
  return machine_;
}

std::optional<KeyId> Registry::openKey(KeyId parent, std::string_view path) {
  std::lock_guard<std::recursive_mutex> lock(mutex_);
  validateCache();
  return cachedKey(parent, path);
}

std::optional<KeyId> Registry::cachedKey(KeyId parent, std::string_view path) {
  std::string cacheKey = std::to_string(parent);
  cacheKey += '\\';
  cacheKey += fold(path);
  if (auto it = cache_->keys.find(cacheKey); it != cache_->keys.end()) return it->second;
  const auto parts = splitPath(path);
  std::optional<KeyId> cur = parent;
  if (parts.empty()) {
    Use st(statement(kKeyRow));
    st->bind(1, parent);
    if (!st->step()) cur.reset();
  }
  for (auto part : parts) {
    cur = child(*cur, fold(part));
    if (!cur) break;
  }
  cache_->trim();
  cache_->keys.emplace(std::move(cacheKey), cur);
  return cur;
}

std::optional<KeyId> Registry::openKey(Hive hive, std::string_view path) {
  std::lock_guard<std::recursive_mutex> lock(mutex_);
  validateCache();
  return cachedKey(hive, path);
}

std::optional<KeyId> Registry::cachedKey(Hive hive, std::string_view path) {
  if (hive == Hive::ClassesRoot) {
    if (auto userClasses = cachedKey(root(Hive::CurrentUser), "Software\\Classes"))
      if (auto k = cachedKey(*userClasses, path)) return k;
  }
  return cachedKey(root(hive), path);
}

KeyId Registry::createKey(KeyId parent, std::string_view path, bool* created) {
  std::lock_guard<std::recursive_mutex> lock(mutex_);
  return createPath(parent, path, created);
}

KeyId Registry::createKey(Hive hive, std::string_view path, bool* created) {
  std::lock_guard<std::recursive_mutex> lock(mutex_);
  if (hive != Hive::ClassesRoot) return createPath(root(hive), path, created);
  Transaction t(*this);
  KeyId k;
  if (auto existing = openKey(Hive::ClassesRoot, path)) {
    if (created) *created = false;
    k = *existing;
  } else if (hiveWritable(machine_)) {
    k = createPath(classes_, path, created);
  } else {
    // A user who may not write the machine's classes registers them for himself.
    const KeyId userClasses = createPath(root(Hive::CurrentUser), "Software\\Classes", nullptr);
    k = createPath(userClasses, path, created);
  }
  t.commit();
  return k;
}

bool Registry::exists(KeyId key) {
  std::lock_guard<std::recursive_mutex> lock(mutex_);
  return openKey(key, "").has_value();
}

bool Registry::isWritable(KeyId key) {
  std::lock_guard<std::recursive_mutex> lock(mutex_);
  ensureConnection();
  Use st(statement(kKeyRow));
  st->bind(1, key);
  if (!st->step()) return false;
  const KeyId hive = st->integer(1);
  return hiveWritable(hive);
}

std::string Registry::keyName(KeyId key) {
  std::lock_guard<std::recursive_mutex> lock(mutex_);
  ensureConnection();
  Use st(statement(kKeyRow));
  st->bind(1, key);
  if (!st->step()) throw RegistryError(ERROR_KEY_DELETED, "the registry key was deleted");
  return st->text(0);
}

std::string Registry::keyPath(KeyId key) {
  std::lock_guard<std::recursive_mutex> lock(mutex_);
  ensureConnection();
  std::string path;
  for (std::optional<KeyId> cur = key; cur;) {
    Use st(statement(kKeyRow));
    st->bind(1, *cur);
    if (!st->step()) throw RegistryError(ERROR_KEY_DELETED, "the registry key was deleted");
    path = path.empty() ? st->text(0) : st->text(0) + "\\" + path;
    cur = st->isNull(2) ? std::nullopt : std::optional<KeyId>(st->integer(2));
  }
  return path;
}

std::vector<std::string> Registry::subkeyNames(KeyId key) {
  std::lock_guard<std::recursive_mutex> lock(mutex_);
  ensureConnection();
  requireKey(key);
  std::vector<std::string> names;
  Use st(statement(kListKeys));
  st->bind(1, key);
  while (st->step()) names.push_back(st->text(0));
  return names;
}

void Registry::deleteKey(KeyId parent, std::string_view path, bool tree) {
  std::lock_guard<std::recursive_mutex> lock(mutex_);
  if (splitPath(path).empty()) throw RegistryError(ERROR_BAD_PATHNAME, "no subkey named to delete");
  Transaction t(*this);
  requireKey(parent);
  const auto target = openKey(parent, path);
  if (!target) throw RegistryError(ERROR_FILE_NOT_FOUND, "the key " + std::string(path) + " does not exist");
  const KeyId hive = hiveOf(*target);
  if (*target == hive || *target == classes_ || *target == config_ || !hiveWritable(hive))
    throw RegistryError(ERROR_ACCESS_DENIED, "access denied: cannot delete the key " + std::string(path));
  if (!tree) {
    Use st(statement(kHasSubkey));
    st->bind(1, *target);
    if (st->step()) throw RegistryError(ERROR_ACCESS_DENIED, "the key " + std::string(path) + " has subkeys");
  }
  statement(kDeleteKey).bind(1, *target).run();
  cache_->clear();  // the whole subtree and its values went with it
  t.commit();
}

// ---- values ----

std::optional<RegValue> Registry::value(KeyId key, std::string_view name) {
  std::lock_guard<std::recursive_mutex> lock(mutex_);
  validateCache();
  return cachedValue(key, name);
}

std::optional<RegValue> Registry::cachedValue(KeyId key, std::string_view name) {
  const std::string folded = fold(name);
  std::string cacheKey = Cache::valueKey(key, folded);
  if (auto it = cache_->values.find(cacheKey); it != cache_->values.end()) return it->second;
  std::optional<RegValue> v;
  {
    Use st(statement(kGetValue));
    st->bind(1, key).bind(2, folded);
    if (st->step()) v = RegValue{static_cast<RegType>(st->integer(0)), st->text(1)};
  }
  if (!v) requireKey(key);
  cache_->trim();
  cache_->values.emplace(std::move(cacheKey), v);
  return v;
}

std::vector<std::pair<std::string, RegValue>> Registry::values(KeyId key) {
  std::lock_guard<std::recursive_mutex> lock(mutex_);
  ensureConnection();
  requireKey(key);
  std::vector<std::pair<std::string, RegValue>> out;
  Use st(statement(kListValues));
  st->bind(1, key);
  while (st->step()) out.emplace_back(st->text(0), RegValue{static_cast<RegType>(st->integer(1)), st->text(2)});
  return out;
}

void Registry::setValue(KeyId key, std::string_view name, const RegValue& v) {
  std::lock_guard<std::recursive_mutex> lock(mutex_);
  Transaction t(*this);
  if (!hiveWritable(hiveOf(key))) throw RegistryError(ERROR_ACCESS_DENIED, "access denied: cannot write " + std::string(name));
  const std::string folded = fold(name);
  statement(kUpsertValue)
      .bind(1, key)
      .bind(2, name)
      .bind(3, folded)
      .bind(4, static_cast<std::int64_t>(v.type))
      .bindBlob(5, v.data)
      .run();
  cache_->stored(key, folded, v);
  t.commit();
}

bool Registry::deleteValue(KeyId key, std::string_view name) {
  std::lock_guard<std::recursive_mutex> lock(mutex_);
  Transaction t(*this);
  if (!hiveWritable(hiveOf(key))) throw RegistryError(ERROR_ACCESS_DENIED, "access denied: cannot delete " + std::string(name));
  const std::string folded = fold(name);
  statement(kDeleteValue).bind(1, key).bind(2, folded).run();
  const bool deleted = sqlite3_changes(db_) > 0;
  cache_->stored(key, folded, std::nullopt);
  t.commit();
  return deleted;
}

std::optional<RegValue> Registry::read(Hive hive, std::string_view path, std::string_view name) {
  std::lock_guard<std::recursive_mutex> lock(mutex_);
  validateCache();
  const auto key = cachedKey(hive, path);
  if (!key) return std::nullopt;
  return cachedValue(*key, name);
}

void Registry::write(Hive hive, std::string_view path, std::string_view name, const RegValue& v) {
  std::lock_guard<std::recursive_mutex> lock(mutex_);
  const KeyId top = root(hive);  // outside the transaction: may make the user's hive
  // Storing what is already there changes nothing another process could see, so it takes no
  // transaction. Only the user's own hive, which is always writable: elsewhere a refused write
  // must still be refused.
  if (hive == Hive::CurrentUser) {
    validateCache();
    if (const auto key = cachedKey(top, path); key && cachedValue(*key, name) == v) return;
  }
  Transaction t(*this);
  const KeyId key = hive == Hive::ClassesRoot ? createKey(hive, path) : createPath(top, path, nullptr);
  setValue(key, name, v);
  t.commit();
}

std::uint64_t Registry::commitCount() {
  std::lock_guard<std::recursive_mutex> lock(mutex_);
  validateCache();
  return cache_->commits;
}

// ---- users ----

std::string Registry::currentUserSid() {
  std::lock_guard<std::recursive_mutex> lock(mutex_);
  return keyName(root(Hive::CurrentUser));
}

std::string Registry::addUser(const std::string& name) {
  std::lock_guard<std::recursive_mutex> lock(mutex_);
  ensureConnection();
  return keyName(userHive(name, true));
}

}  // namespace win
