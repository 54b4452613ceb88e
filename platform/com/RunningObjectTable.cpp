#include "platform/com/RunningObjectTable.h"

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <map>
#include <mutex>
#include <system_error>

#include "platform/com/Creation.h"
#include "platform/win/ProcessStamp.h"

namespace fs = std::filesystem;

namespace com {
namespace {

struct Entry {
  std::string clsid;
  std::shared_ptr<Dispatch> object;
  fs::path published;
};

struct Table {
  std::mutex mutex;
  std::map<RotCookie, Entry> entries;  // in registration order
  RotCookie next = 1;
};

Table& table() {
  static Table t;
  return t;
}

std::optional<std::string> resolve(std::string_view classId) {
  if (classId.starts_with("{")) return normalizeClsid(classId);
  return CLSIDFromProgID(classId);
}

// "{CLSID}@pid-start-cookie": the class, the process and the registration.
std::string publishedName(const std::string& clsid, const win::ProcessStamp& p, RotCookie cookie) {
  return clsid + "@" + std::to_string(p.pid) + "-" + std::to_string(p.startTicks) + "-" + std::to_string(cookie);
}

std::optional<win::ProcessStamp> processOf(const std::string& name) {
  const auto at = name.find('@');
  if (at == std::string::npos) return std::nullopt;
  const std::string rest = name.substr(at + 1);
  const auto d1 = rest.find('-');
  const auto d2 = rest.find('-', d1 == std::string::npos ? d1 : d1 + 1);
  if (d1 == std::string::npos || d2 == std::string::npos) return std::nullopt;
  try {
    return win::ProcessStamp{static_cast<std::uint32_t>(std::stoul(rest.substr(0, d1))),
                             std::stoull(rest.substr(d1 + 1, d2 - d1 - 1))};
  } catch (const std::exception&) {
    return std::nullopt;
  }
}

}  // namespace

RotCookie RegisterActiveObject(std::shared_ptr<Dispatch> object, std::string_view classId) {
  if (!object) return 0;
  const auto clsid = resolve(classId);
  if (!clsid) return 0;
  auto& t = table();
  std::lock_guard lock(t.mutex);
  const RotCookie cookie = t.next++;
  fs::path published;
  try {
    published = win::runFolder("objects") / publishedName(*clsid, win::currentProcess(), cookie);
    std::ofstream(published) << std::string(classId) << '\n';
  } catch (const std::exception&) {
    published.clear();  // still running here; only the other processes will not know
  }
  t.entries[cookie] = Entry{*clsid, std::move(object), published};
  return cookie;
}

HRESULT RevokeActiveObject(RotCookie cookie) {
  Entry entry;
  {
    auto& t = table();
    std::lock_guard lock(t.mutex);
    const auto it = t.entries.find(cookie);
    if (it == t.entries.end()) return E_FAIL;
    entry = std::move(it->second);
    t.entries.erase(it);
  }
  std::error_code ec;
  if (!entry.published.empty()) fs::remove(entry.published, ec);
  return S_OK;  // the object is released here, outside the table's lock
}

std::shared_ptr<Dispatch> GetActiveObject(std::string_view classId) {
  const auto clsid = resolve(classId);
  if (!clsid) return nullptr;
  auto& t = table();
  std::lock_guard lock(t.mutex);
  for (const auto& [cookie, entry] : t.entries)
    if (entry.clsid == *clsid) return entry.object;
  return nullptr;
}

std::optional<std::uint32_t> runningInOtherProcess(std::string_view classId) {
  const auto clsid = resolve(classId);
  if (!clsid) return std::nullopt;
  const win::ProcessStamp me = win::currentProcess();
  std::optional<win::ProcessStamp> oldest;
  std::error_code ec;
  for (const auto& e : fs::directory_iterator(win::runFolder("objects"), ec)) {
    const std::string name = e.path().filename().string();
    const auto p = processOf(name);
    if (!p) continue;
    if (!win::isAlive(*p)) {
      fs::remove(e.path(), ec);  // left by a process that ended without revoking
      continue;
    }
    if (*p == me || !name.starts_with(*clsid + "@")) continue;
    if (!oldest || p->startTicks < oldest->startTicks) oldest = p;
  }
  if (!oldest) return std::nullopt;
  return oldest->pid;
}

}  // namespace com
