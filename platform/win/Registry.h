#pragma once
// The registry of the emulated machine: registry.sqlite in the prefix, shared by every process of
// ours. Each write is one SQLite transaction (WAL, busy timeout), so the tray, the launcher and the
// library can write at the same time without losing anything. Reads take no transaction of their
// own and are answered from an in-process cache that is dropped whenever another connection has
// committed (seen in the WAL index that all connections share), so a write of another process is
// seen by the next read.
//
// Layout: the real roots are HKEY_LOCAL_MACHINE, HKEY_USERS (one hive per user SID, each listed
// under HKLM\SOFTWARE\Microsoft\Windows NT\CurrentVersion\ProfileList) and HKEY_DYN_DATA (empty and
// read-only). The other roots are views: HKEY_CURRENT_USER is the current user's hive
// (win::userName(), given its SID on first use), HKEY_CLASSES_ROOT is HKLM\SOFTWARE\Classes with
// HKCU\Software\Classes taking precedence on lookup, HKEY_CURRENT_CONFIG is
// HKLM\SYSTEM\CurrentControlSet\Hardware Profiles\Current.
//
// Names of keys and values match without regard to case (Unicode simple upper-casing, as Windows)
// and keep the case they were created with. Subkeys are listed in name order, values in the order
// they were first written (overwriting a value keeps its place).
//
// A non-administrator is modelled by the environment variable DAYLOOM_NON_ADMIN=1: HKLM (and the
// views onto it) and other users' hives become read-only; writes there fail with ERROR_ACCESS_DENIED.
#include <cstdint>
#include <filesystem>
#include <memory>
#include <mutex>
#include <optional>
#include <stdexcept>
#include <string>
#include <string_view>
#include <unordered_map>
#include <utility>
#include <vector>

#include "platform/win/CommitWatch.h"
#include "platform/win/RegValue.h"

struct sqlite3;
struct sqlite3_stmt;

namespace win {

// Win32 error codes of the registry functions.
inline constexpr long ERROR_SUCCESS = 0;
inline constexpr long ERROR_FILE_NOT_FOUND = 2;
inline constexpr long ERROR_ACCESS_DENIED = 5;
inline constexpr long ERROR_INVALID_HANDLE = 6;
inline constexpr long ERROR_INVALID_PARAMETER = 87;
inline constexpr long ERROR_BAD_PATHNAME = 161;
inline constexpr long ERROR_MORE_DATA = 234;
inline constexpr long ERROR_NO_MORE_ITEMS = 259;
inline constexpr long ERROR_BADDB = 1009;
inline constexpr long ERROR_REGISTRY_IO_FAILED = 1016;
inline constexpr long ERROR_KEY_DELETED = 1018;

enum class Hive { ClassesRoot, CurrentUser, LocalMachine, Users, CurrentConfig, DynData };

// "HKEY_CURRENT_USER" ... in any letter case; with abbreviations also HKCU, HKLM, HKCR, HKU.
std::optional<Hive> hiveFromName(std::string_view name, bool allowAbbreviations);
const char* hiveName(Hive hive);  // the full name

// A failure of the registry with its Win32 code. ERROR_BADDB for a file that is not a registry
// database (its text names the file), ERROR_REGISTRY_IO_FAILED for other database failures.
class RegistryError : public std::runtime_error {
 public:
  RegistryError(long code, const std::string& what) : std::runtime_error(what), code_(code) {}
  long code() const noexcept { return code_; }

 private:
  long code_;
};

// True when DAYLOOM_NON_ADMIN is "1".
bool isNonAdmin();

using KeyId = std::int64_t;

class Registry {
 public:
  // The registry of the current prefix, opened on first use in this process (and again after a
  // fork). A new file is created (mode 0600) and seeded; an existing file that is not a registry
  // database raises RegistryError(ERROR_BADDB) naming it, and is left untouched.
  static std::shared_ptr<Registry> current();

  ~Registry();
  Registry(const Registry&) = delete;
  Registry& operator=(const Registry&) = delete;

  const std::filesystem::path& file() const { return file_; }

  // Keys. A path is relative to its parent, components separated by "\"; a trailing "\" is
  // ignored, "" names the parent itself; an empty component elsewhere is ERROR_BAD_PATHNAME.
  KeyId root(Hive hive);  // HKCR, HKCU, HKCC: the key the view starts at
  std::optional<KeyId> openKey(Hive hive, std::string_view path);
  std::optional<KeyId> openKey(KeyId parent, std::string_view path);
  // Opens or creates every missing component in one transaction; `created` tells whether the last
  // one is new. ERROR_ACCESS_DENIED where the key may not be written.
  KeyId createKey(Hive hive, std::string_view path, bool* created = nullptr);
  KeyId createKey(KeyId parent, std::string_view path, bool* created = nullptr);
  bool exists(KeyId key);
  bool isWritable(KeyId key);  // false also for a key that no longer exists
  std::string keyName(KeyId key);
  // The full name with its real root ("HKEY_USERS\S-1-5-21-...\Software").
  std::string keyPath(KeyId key);
  std::vector<std::string> subkeyNames(KeyId key);
  // Deletes the subkey at `path` (not `parent` itself). Without `tree` a key that has subkeys is
  // refused with ERROR_ACCESS_DENIED, as on Windows. ERROR_FILE_NOT_FOUND when it is missing.
  void deleteKey(KeyId parent, std::string_view path, bool tree);

  // Values; "" names the key's default value. Missing key: ERROR_KEY_DELETED on reads and writes.
  std::optional<RegValue> value(KeyId key, std::string_view name);
  std::vector<std::pair<std::string, RegValue>> values(KeyId key);
  void setValue(KeyId key, std::string_view name, const RegValue& value);
  bool deleteValue(KeyId key, std::string_view name);  // false when there was none

  // One value by its path, for the settings store: cached, never creates anything.
  std::optional<RegValue> read(Hive hive, std::string_view path, std::string_view name);
  // Creates the key path as needed and writes, in one transaction.
  void write(Hive hive, std::string_view path, std::string_view name, const RegValue& value);

  // Grows with every commit this process sees, its own and other processes' (seen at the latest
  // by this call): an unchanged count means nothing was committed in between. Cheap when nothing was.
  std::uint64_t commitCount();

  // Users. The SID of the current user (its hive is made and seeded on first use) and of another
  // user of the machine, whose hive and profile entry are made when missing.
  std::string currentUserSid();
  std::string addUser(const std::string& name);

  // Groups writes into one transaction (all or nothing), for imports. Holds the registry's lock.
  class Transaction {
   public:
    explicit Transaction(Registry& registry);
    ~Transaction();  // rolls back unless committed
    Transaction(const Transaction&) = delete;
    Transaction& operator=(const Transaction&) = delete;
    void commit();

   private:
    Registry& registry_;
    std::unique_lock<std::recursive_mutex> lock_;
    bool done_ = false;
  };

 private:
  class Statement;
  class Use;
  struct Cache;

  explicit Registry(std::filesystem::path file);
  void openDatabase();
  void createSchema();
  void ensureConnection();
  void validateCache();
  std::optional<KeyId> cachedKey(KeyId parent, std::string_view path);
  std::optional<KeyId> cachedKey(Hive hive, std::string_view path);
  std::optional<RegValue> cachedValue(KeyId key, std::string_view name);
  Statement& statement(int which);
  void begin();
  void commitTransaction();
  void rollback();
  [[noreturn]] void fail(int rc, const char* what) const;
  std::optional<KeyId> child(KeyId parent, std::string_view foldedName);
  KeyId insertKey(KeyId parent, std::string_view name, KeyId hive);
  KeyId hiveOf(KeyId key);
  bool hiveWritable(KeyId hive);
  KeyId userHive(const std::string& name, bool create);
  KeyId createPath(KeyId parent, std::string_view path, bool* created, bool newHive = false);
  void requireKey(KeyId key);

  std::filesystem::path file_;
  sqlite3* db_ = nullptr;
  std::recursive_mutex mutex_;
  int depth_ = 0;         // nesting of transactions
  int unrestricted_ = 0;  // > 0 while the registry writes its own layout and seed
  std::vector<std::unique_ptr<Statement>> statements_;
  std::unique_ptr<Cache> cache_;
  CommitWatch commits_;
  KeyId machine_ = 0, users_ = 0, dynData_ = 0, classes_ = 0, config_ = 0;
  std::unordered_map<std::string, KeyId> userHives_;  // by user name as given
};

}  // namespace win
