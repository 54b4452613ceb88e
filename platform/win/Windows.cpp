#include "platform/win/Windows.h"

#include <sqlite3.h>
#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <filesystem>
#include <mutex>
#include <stdexcept>

#include "platform/vb/Error.h"
#include "platform/win/FileNameMatch.h"
#include "platform/win/SqliteSetup.h"

namespace fs = std::filesystem;

namespace win {
namespace {

// ---- a little SQLite ----

class Statement {
 public:
  Statement(sqlite3* db, const char* sql) : db_(db) {
    if (sqlite3_prepare_v2(db, sql, -1, &stmt_, nullptr) != SQLITE_OK)
      throw std::runtime_error(std::string("window registry: ") + sqlite3_errmsg(db));
  }
  ~Statement() { sqlite3_finalize(stmt_); }
  Statement(const Statement&) = delete;
  Statement& operator=(const Statement&) = delete;

  Statement& bind(int i, std::int64_t v) {
    sqlite3_bind_int64(stmt_, i, v);
    return *this;
  }
  Statement& bind(int i, const std::string& v) {
    sqlite3_bind_text(stmt_, i, v.data(), static_cast<int>(v.size()), SQLITE_TRANSIENT);
    return *this;
  }
  // True while there is a row.
  bool step() {
    const int rc = sqlite3_step(stmt_);
    if (rc == SQLITE_ROW) return true;
    if (rc == SQLITE_DONE) return false;
    throw std::runtime_error(std::string("window registry: ") + sqlite3_errmsg(db_));
  }
  std::int64_t integer(int col) const { return sqlite3_column_int64(stmt_, col); }
  std::string text(int col) const {
    const auto* p = reinterpret_cast<const char*>(sqlite3_column_text(stmt_, col));
    return p ? std::string(p, static_cast<std::size_t>(sqlite3_column_bytes(stmt_, col))) : std::string();
  }

 private:
  sqlite3* db_;
  sqlite3_stmt* stmt_ = nullptr;
};

void exec(sqlite3* db, const char* sql) {
  char* error = nullptr;
  if (sqlite3_exec(db, sql, nullptr, nullptr, &error) != SQLITE_OK) {
    std::string text = error ? error : "unknown error";
    sqlite3_free(error);
    throw std::runtime_error("window registry: " + text);
  }
}

constexpr const char* kSchema = R"sql(
CREATE TABLE IF NOT EXISTS windows(
  hwnd INTEGER PRIMARY KEY AUTOINCREMENT,
  pid INTEGER NOT NULL, start INTEGER NOT NULL,
  title TEXT NOT NULL, title_key TEXT NOT NULL,
  class TEXT NOT NULL, class_key TEXT NOT NULL,
  owner INTEGER NOT NULL DEFAULT 0,
  topmost INTEGER NOT NULL DEFAULT 0,
  exstyle INTEGER NOT NULL DEFAULT 0,
  left INTEGER NOT NULL, top INTEGER NOT NULL, right INTEGER NOT NULL, bottom INTEGER NOT NULL,
  visible INTEGER NOT NULL DEFAULT 0,
  show_state INTEGER NOT NULL DEFAULT 1,
  z INTEGER NOT NULL);
CREATE TABLE IF NOT EXISTS state(name TEXT PRIMARY KEY, value INTEGER NOT NULL);
-- Handles start high, so that they never look like the special values 0, 1, -1 and -2.
INSERT INTO sqlite_sequence(name, seq)
  SELECT 'windows', 65536 WHERE NOT EXISTS (SELECT 1 FROM sqlite_sequence WHERE name = 'windows');
)sql";

enum ShowState { kNormal = 1, kMinimized = 2, kMaximized = 3 };

struct Row {
  HWND hwnd = 0;
  ProcessStamp process;
  std::string title;
  std::string className;
  HWND owner = 0;
  bool topmost = false;
  std::int32_t exStyle = 0;
  RECT rect;
  bool visible = false;
  int showState = kNormal;
  std::int64_t z = 0;
};

constexpr const char* kColumns =
    "hwnd, pid, start, title, class, owner, topmost, exstyle, left, top, right, bottom, visible, show_state, z";

Row readRow(const Statement& s) {
  Row r;
  r.hwnd = static_cast<HWND>(s.integer(0));
  r.process = {static_cast<std::uint32_t>(s.integer(1)), static_cast<std::uint64_t>(s.integer(2))};
  r.title = s.text(3);
  r.className = s.text(4);
  r.owner = static_cast<HWND>(s.integer(5));
  r.topmost = s.integer(6) != 0;
  r.exStyle = static_cast<std::int32_t>(s.integer(7));
  r.rect = {static_cast<std::int32_t>(s.integer(8)), static_cast<std::int32_t>(s.integer(9)),
            static_cast<std::int32_t>(s.integer(10)), static_cast<std::int32_t>(s.integer(11))};
  r.visible = s.integer(12) != 0;
  r.showState = static_cast<int>(s.integer(13));
  r.z = s.integer(14);
  return r;
}

// One connection per process, reopened when the prefix changes (tests).
struct Store {
  std::mutex mutex;
  sqlite3* db = nullptr;
  fs::path path;
};

Store& store() {
  static Store s;
  return s;
}

sqlite3* openLocked(Store& s) {
  const fs::path folder = runFolder("windows");
  const fs::path path = folder / "windows.sqlite";
  if (s.db && s.path == path) return s.db;
  // Processes opening it together take turns until its tables exist.
  const FileLock setup(folder / "setup.lock");
  if (s.db) sqlite3_close(s.db);
  s.db = nullptr;
  sqlite3* db = nullptr;
  if (sqlite3_open_v2(path.c_str(), &db, SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE, nullptr) != SQLITE_OK) {
    const std::string error = db ? sqlite3_errmsg(db) : "out of memory";
    sqlite3_close(db);
    throw std::runtime_error("cannot open the window registry " + path.string() + ": " + error);
  }
  ::chmod(path.c_str(), 0600);
  sqlite3_busy_timeout(db, 10000);
  try {
    if (enableWal(db, path) != SQLITE_OK) throw std::runtime_error("cannot set up the window registry " + path.string());
    // The table dies with the processes whose windows it lists: a crash of the machine may lose
    // it whole, so no commit waits for the disk.
    exec(db, "PRAGMA synchronous=OFF");
    exec(db, "BEGIN IMMEDIATE");
    exec(db, kSchema);
    exec(db, "COMMIT");
  } catch (...) {
    sqlite3_close(db);
    throw;
  }
  s.db = db;
  s.path = path;
  return db;
}

// Runs fn(db) under the store's lock, inside a write transaction when asked.
template <typename Fn>
auto withDb(bool write, Fn&& fn) {
  auto& s = store();
  std::lock_guard lock(s.mutex);
  sqlite3* db = openLocked(s);
  if (!write) return fn(db);
  exec(db, "BEGIN IMMEDIATE");
  try {
    if constexpr (std::is_void_v<decltype(fn(db))>) {
      fn(db);
      exec(db, "COMMIT");
    } else {
      auto result = fn(db);
      exec(db, "COMMIT");
      return result;
    }
  } catch (...) {
    sqlite3_exec(db, "ROLLBACK", nullptr, nullptr, nullptr);
    throw;
  }
}

// Drops the windows of processes that have ended.
void pruneLocked(sqlite3* db) {
  std::vector<ProcessStamp> dead;
  {
    Statement s(db, "SELECT DISTINCT pid, start FROM windows");
    while (s.step()) {
      const ProcessStamp p{static_cast<std::uint32_t>(s.integer(0)), static_cast<std::uint64_t>(s.integer(1))};
      if (!isAlive(p)) dead.push_back(p);
    }
  }
  for (const auto& p : dead)
    Statement(db, "DELETE FROM windows WHERE pid = ? AND start = ?").bind(1, p.pid).bind(2, static_cast<std::int64_t>(p.startTicks)).step();
}

std::optional<Row> rowLocked(sqlite3* db, HWND hwnd) {
  Row r;
  {
    // Done reading before any delete: a read that turns into a write cannot wait for the lock.
    Statement s(db, (std::string("SELECT ") + kColumns + " FROM windows WHERE hwnd = ?").c_str());
    s.bind(1, hwnd);
    if (!s.step()) return std::nullopt;
    r = readRow(s);
  }
  if (isAlive(r.process)) return r;
  Statement(db, "DELETE FROM windows WHERE pid = ? AND start = ?").bind(1, r.process.pid).bind(2, static_cast<std::int64_t>(r.process.startTicks)).step();
  return std::nullopt;
}

std::optional<Row> row(HWND hwnd) {
  if (hwnd == 0) return std::nullopt;
  return withDb(false, [&](sqlite3* db) { return rowLocked(db, hwnd); });
}

// Front to back: topmost windows first, then by Z.
std::vector<Row> orderedLocked(sqlite3* db) {
  pruneLocked(db);
  Statement s(db, (std::string("SELECT ") + kColumns + " FROM windows ORDER BY topmost DESC, z DESC").c_str());
  std::vector<Row> rows;
  while (s.step()) rows.push_back(readRow(s));
  return rows;
}

std::int64_t topZLocked(sqlite3* db) {
  Statement s(db, "SELECT COALESCE(MAX(z), 0) FROM windows");
  s.step();
  return s.integer(0) + 1;
}

void saveLocked(sqlite3* db, const Row& r) {
  Statement(db,
            "UPDATE windows SET title = ?, title_key = ?, owner = ?, topmost = ?, exstyle = ?, left = ?, top = ?, "
            "right = ?, bottom = ?, visible = ?, show_state = ?, z = ? WHERE hwnd = ?")
      .bind(1, r.title)
      .bind(2, foldFileName(r.title))
      .bind(3, r.owner)
      .bind(4, r.topmost)
      .bind(5, r.exStyle)
      .bind(6, r.rect.left)
      .bind(7, r.rect.top)
      .bind(8, r.rect.right)
      .bind(9, r.rect.bottom)
      .bind(10, r.visible)
      .bind(11, r.showState)
      .bind(12, r.z)
      .bind(13, r.hwnd)
      .step();
}

// Loads a window, lets change() alter it, saves it; false when the window does not exist.
template <typename Change>
bool update(HWND hwnd, Change&& change) {
  if (hwnd == 0) return false;
  return withDb(true, [&](sqlite3* db) {
    auto r = rowLocked(db, hwnd);
    if (!r) return false;
    change(db, *r);
    saveLocked(db, *r);
    return true;
  });
}

void setForegroundLocked(sqlite3* db, HWND hwnd) {
  Statement(db, "INSERT OR REPLACE INTO state(name, value) VALUES('foreground', ?)").bind(1, hwnd).step();
}

HWND foregroundLocked(sqlite3* db) {
  Statement s(db, "SELECT value FROM state WHERE name = 'foreground'");
  if (!s.step()) return 0;
  const auto hwnd = static_cast<HWND>(s.integer(0));
  return rowLocked(db, hwnd) ? hwnd : 0;
}

bool matches(const Row& r, const std::optional<std::string>& className, const std::optional<std::string>& title) {
  return (!className || sameFileName(*className, r.className)) && (!title || sameFileName(*title, r.title));
}

// At most n - 1 characters of UTF-8 text, never cutting a character.
std::string truncated(const std::string& text, int maxCount) {
  if (maxCount <= 0) return {};
  std::size_t chars = 0;
  for (std::size_t i = 0; i < text.size(); ++i) {
    if ((static_cast<unsigned char>(text[i]) & 0xC0) == 0x80) continue;
    if (chars++ == static_cast<std::size_t>(maxCount - 1)) return text.substr(0, i);
  }
  return text;
}

std::int32_t styleOf(const Row& r) {
  return (r.visible ? WS_VISIBLE : 0) | (r.showState == kMinimized ? WS_MINIMIZE : 0) |
         (r.showState == kMaximized ? WS_MAXIMIZE : 0);
}

void notifyMoved(HWND hwnd) { PostMessage(hwnd, WM_WINDOWPOSCHANGED, 0, 0); }

}  // namespace

HWND createWindow(const WindowSpec& spec) {
  messageFd();  // listen before anyone can find the window
  const ProcessStamp me = currentProcess();
  return withDb(true, [&](sqlite3* db) {
    const std::int64_t z = topZLocked(db);
    Statement(db,
              "INSERT INTO windows(pid, start, title, title_key, class, class_key, owner, topmost, exstyle, left, top, "
              "right, bottom, visible, show_state, z) VALUES(?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, 1, ?)")
        .bind(1, me.pid)
        .bind(2, static_cast<std::int64_t>(me.startTicks))
        .bind(3, spec.title)
        .bind(4, foldFileName(spec.title))
        .bind(5, spec.className)
        .bind(6, foldFileName(spec.className))
        .bind(7, spec.owner)
        .bind(8, spec.topmost)
        .bind(9, spec.exStyle & ~WS_EX_TOPMOST)
        .bind(10, spec.rect.left)
        .bind(11, spec.rect.top)
        .bind(12, spec.rect.right)
        .bind(13, spec.rect.bottom)
        .bind(14, spec.visible)
        .bind(15, z)
        .step();
    return static_cast<HWND>(sqlite3_last_insert_rowid(db));
  });
}

bool noteWindowRect(HWND hwnd, const RECT& rect) {
  return update(hwnd, [&](sqlite3*, Row& r) { r.rect = rect; });
}

bool noteWindowVisible(HWND hwnd, bool visible) {
  return update(hwnd, [&](sqlite3*, Row& r) { r.visible = visible; });
}

bool noteForeground(HWND hwnd) {
  return update(hwnd, [&](sqlite3* db, Row& r) {
    r.z = topZLocked(db);
    setForegroundLocked(db, hwnd);
  });
}

std::optional<ProcessStamp> windowOwner(HWND hwnd) {
  const auto r = row(hwnd);
  if (!r) return std::nullopt;
  return r->process;
}

std::vector<HWND> windowsOfProcess(std::uint32_t pid) {
  std::vector<HWND> out;
  for (const auto& r : withDb(false, orderedLocked))
    if (r.process.pid == pid) out.push_back(r.hwnd);
  return out;
}

std::vector<HWND> topLevelWindows() {
  std::vector<HWND> out;
  for (const auto& r : withDb(false, orderedLocked)) out.push_back(r.hwnd);
  return out;
}

bool DestroyWindow(HWND hwnd) {
  const auto r = row(hwnd);
  if (!r || r->process != currentProcess()) return false;
  dispatchNow(hwnd, WM_DESTROY, 0, 0);
  withDb(true, [&](sqlite3* db) {
    Statement(db, "DELETE FROM windows WHERE hwnd = ?").bind(1, hwnd).step();
    Statement(db, "DELETE FROM state WHERE name = 'foreground' AND value = ?").bind(1, hwnd).step();
  });
  forgetWindowProc(hwnd);
  return true;
}

bool IsWindow(HWND hwnd) { return row(hwnd).has_value(); }

bool IsWindowVisible(HWND hwnd) {
  const auto r = row(hwnd);
  return r && r->visible;
}

bool IsIconic(HWND hwnd) {
  const auto r = row(hwnd);
  return r && r->showState == kMinimized;
}

bool IsZoomed(HWND hwnd) {
  const auto r = row(hwnd);
  return r && r->showState == kMaximized;
}

HWND FindWindow(const std::optional<std::string>& className, const std::optional<std::string>& title) {
  return FindWindowEx(0, 0, className, title);
}

HWND FindWindowEx(HWND parent, HWND childAfter, const std::optional<std::string>& className,
                  const std::optional<std::string>& title) {
  if (parent != 0) return 0;
  const auto rows = withDb(false, orderedLocked);
  auto it = rows.begin();
  if (childAfter != 0) {
    it = std::find_if(rows.begin(), rows.end(), [&](const Row& r) { return r.hwnd == childAfter; });
    if (it == rows.end()) return 0;
    ++it;
  }
  for (; it != rows.end(); ++it)
    if (matches(*it, className, title)) return it->hwnd;
  return 0;
}

std::string GetWindowText(HWND hwnd, int maxCount) {
  const auto r = row(hwnd);
  return r ? truncated(r->title, maxCount) : std::string();
}

bool SetWindowText(HWND hwnd, std::string_view text) {
  const bool ok = update(hwnd, [&](sqlite3*, Row& r) { r.title = std::string(text); });
  if (ok) notifyMoved(hwnd);
  return ok;
}

std::string GetClassName(HWND hwnd, int maxCount) {
  const auto r = row(hwnd);
  return r ? truncated(r->className, maxCount) : std::string();
}

std::uint32_t GetWindowThreadProcessId(HWND hwnd, std::uint32_t* processId) {
  const auto r = row(hwnd);
  if (processId) *processId = r ? r->process.pid : 0;
  return r ? r->process.pid : 0;  // each of our programs keeps its windows on its main thread
}

HWND GetForegroundWindow() { return withDb(false, foregroundLocked); }

bool SetForegroundWindow(HWND hwnd) {
  HWND previous = 0;
  const bool ok = update(hwnd, [&](sqlite3* db, Row& r) {
    previous = foregroundLocked(db);
    r.z = topZLocked(db);
    setForegroundLocked(db, hwnd);
  });
  if (!ok) return false;
  if (previous != 0 && previous != hwnd) PostMessage(previous, WM_ACTIVATE, 0, hwnd);
  PostMessage(hwnd, WM_ACTIVATE, 1, previous);
  return true;
}

void AppActivate(std::string_view title) {
  const auto rows = withDb(false, orderedLocked);
  const std::string key = foldFileName(title);
  auto it = std::find_if(rows.begin(), rows.end(), [&](const Row& r) { return foldFileName(r.title) == key; });
  if (it == rows.end())
    it = std::find_if(rows.begin(), rows.end(), [&](const Row& r) { return foldFileName(r.title).starts_with(key); });
  if (it == rows.end() || key.empty()) vb::raise(vb::err::InvalidProcedureCall);
  SetForegroundWindow(it->hwnd);
}

bool SetWindowPos(HWND hwnd, HWND insertAfter, int x, int y, int cx, int cy, UINT flags) {
  const bool ok = update(hwnd, [&](sqlite3* db, Row& r) {
    if (!(flags & SWP_NOMOVE)) r.rect = {x, y, x + r.rect.width(), y + r.rect.height()};
    if (!(flags & SWP_NOSIZE)) r.rect = {r.rect.left, r.rect.top, r.rect.left + cx, r.rect.top + cy};
    if (flags & SWP_SHOWWINDOW) r.visible = true;
    if (flags & SWP_HIDEWINDOW) r.visible = false;
    if (flags & SWP_NOZORDER) return;
    switch (insertAfter) {
      case HWND_TOPMOST:
        r.topmost = true;
        r.z = topZLocked(db);
        break;
      case HWND_NOTOPMOST:
        if (r.topmost) r.z = topZLocked(db);  // to the front of the ordinary windows
        r.topmost = false;
        break;
      case HWND_TOP:
        r.z = topZLocked(db);
        break;
      case HWND_BOTTOM: {
        Statement s(db, "SELECT COALESCE(MIN(z), 0) FROM windows");
        s.step();
        r.z = s.integer(0) - 1;
        r.topmost = false;
        break;
      }
      default: {
        // Right behind another window: renumber the whole order with this one moved.
        auto rows = orderedLocked(db);
        const auto self = std::find_if(rows.begin(), rows.end(), [&](const Row& o) { return o.hwnd == hwnd; });
        if (self != rows.end()) rows.erase(self);
        const auto after = std::find_if(rows.begin(), rows.end(), [&](const Row& o) { return o.hwnd == insertAfter; });
        if (after == rows.end()) return;
        rows.insert(after + 1, r);
        std::int64_t z = static_cast<std::int64_t>(rows.size());
        for (auto& o : rows) {
          if (o.hwnd == hwnd)
            r.z = z;
          else
            Statement(db, "UPDATE windows SET z = ? WHERE hwnd = ?").bind(1, z).bind(2, o.hwnd).step();
          --z;
        }
      }
    }
  });
  if (ok) notifyMoved(hwnd);
  return ok;
}

namespace {
std::function<std::optional<RECT>(HWND)>& localRects() {
  static std::function<std::optional<RECT>(HWND)> lookup;
  return lookup;
}
}  // namespace

void setLocalWindowRects(std::function<std::optional<RECT>(HWND)> lookup) { localRects() = std::move(lookup); }

bool GetWindowRect(HWND hwnd, RECT& rect) {
  if (const auto& lookup = localRects())
    if (const auto local = lookup(hwnd)) {
      rect = *local;
      return true;
    }
  const auto r = row(hwnd);
  if (r) rect = r->rect;
  return r.has_value();
}

bool ShowWindow(HWND hwnd, int showCommand) {
  bool wasVisible = false;
  bool activate = false;
  const bool ok = update(hwnd, [&](sqlite3* db, Row& r) {
    wasVisible = r.visible;
    r.visible = showCommand != SW_HIDE;
    switch (showCommand) {
      case SW_SHOWNORMAL:
      case SW_RESTORE:
        r.showState = kNormal;
        activate = true;
        break;
      case SW_SHOWMINIMIZED:
      case SW_MINIMIZE:
      case SW_SHOWMINNOACTIVE:
        r.showState = kMinimized;
        break;
      case SW_SHOWMAXIMIZED:
        r.showState = kMaximized;
        activate = true;
        break;
      case SW_SHOW:
        activate = true;
        break;
      default:
        break;
    }
    if (activate) {
      r.z = topZLocked(db);
      setForegroundLocked(db, hwnd);
    }
  });
  if (ok) {
    notifyMoved(hwnd);
    if (activate) PostMessage(hwnd, WM_ACTIVATE, 1, 0);
  }
  return ok && wasVisible;
}

std::int32_t GetWindowLong(HWND hwnd, int index) {
  const auto r = row(hwnd);
  if (!r) return 0;
  switch (index) {
    case GWL_EXSTYLE:
      return r->exStyle | (r->topmost ? WS_EX_TOPMOST : 0);
    case GWL_STYLE:
      return styleOf(*r);
    case GWL_HWNDPARENT:
      return r->owner;
    default:
      return 0;
  }
}

std::int32_t SetWindowLong(HWND hwnd, int index, std::int32_t value) {
  std::int32_t previous = 0;
  update(hwnd, [&](sqlite3*, Row& r) {
    switch (index) {
      case GWL_EXSTYLE:
        previous = r.exStyle | (r.topmost ? WS_EX_TOPMOST : 0);
        r.exStyle = value & ~WS_EX_TOPMOST;
        break;
      case GWL_HWNDPARENT:
        previous = r.owner;
        r.owner = value;
        break;
      case GWL_STYLE:
        previous = styleOf(r);  // read only here
        break;
      default:
        break;
    }
  });
  return previous;
}

}  // namespace win
