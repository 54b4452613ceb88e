/*
 * Removes add-in entries of earlier versions from Excel's Options keys of all users found under
 * HKEY_USERS, and closes the gaps this leaves in the OPEN, OPEN1, OPEN2 numbering. The user keys
 * are listed first, then probed for each Office version in a fixed range, and the paths found are
 * cleaned one at a time. Each key is changed in a transaction of its own, so a failure in one does
 * not undo another. Errors do not leave the two removing methods: they are logged and turned into
 * a false result.
 */
#include "common/Class_Unreg_legacyDaylo.h"

#include <algorithm>
#include <charconv>
#include <optional>
#include <stdexcept>
#include <utility>

#include "platform/vb/Error.h"
#include "platform/vb/Strings.h"
#include "platform/win/Registry.h"
#include "platform/win/WScriptShell.h"
#include "platform/win/WmiRegistry.h"

namespace dayloom {
namespace {

constexpr std::string_view kUsersPrefix = "HKEY_USERS\\";
constexpr int kFirstOfficeVersion = 12;
constexpr int kLastOfficeVersion = 17;

bool endsWith(std::string_view s, std::string_view tail) {
  // The size test comes first because the subtraction is unsigned and would wrap for a string
  // shorter than the tail.
  return s.size() >= tail.size() && s.substr(s.size() - tail.size()) == tail;
}

bool isEarlierVersion(const win::RegValue& value, bool currentToo) {
  if (value.type != win::RegType::Sz && value.type != win::RegType::ExpandSz) return false;
  // Quotes go first, since a quoted path would otherwise end in a quote and match nothing. The
  // value may hold switches before the path, as only its end is compared.
  const std::string path = vb::LCase(vb::Replace(value.text(), "\"", ""));
  // "dayloomv4.xla" does not match a value ending in ".xlam", so the current add-in stays unless
  // currentToo is set.
  return endsWith(path, "dayloomv4.xla") || endsWith(path, "dayloomv3.xla") ||
         (currentToo && endsWith(path, "dayloomv4.xlam"));
}

// The number of a name Excel itself writes ("OPEN", "OPEN1" ...); other names holding "open" are
// never moved, so no move can land on them.
std::optional<long> listPosition(std::string_view name) {
  const std::string lower = vb::LCase(name);
  if (lower.rfind("open", 0) != 0) return std::nullopt;
  const std::string_view digits = std::string_view(lower).substr(4);
  if (digits.empty()) return 0;
  // "OPEN03" would parse as 3, but openName(3) gives "OPEN3", a different name, so a leading zero
  // is refused.
  if (digits.front() == '0') return std::nullopt;
  long n = 0;
  const auto [end, ec] = std::from_chars(digits.data(), digits.data() + digits.size(), n);
  // The whole rest must be a number that fits a long: "OPEN1x" and an overflowing number both give
  // no position.
  if (ec != std::errc() || end != digits.data() + digits.size()) return std::nullopt;
  return n;
}

std::string openName(long position) { return position == 0 ? "OPEN" : "OPEN" + std::to_string(position); }

}  // namespace

// "OPEN12" gives 12. The result 0 is ambiguous: it stands for plain "OPEN" as well as for a rest
// that is not entirely a number.
long Class_Unreg_legacyDaylo::openEntryNumber(std::string_view valueName) {
  const std::string rest = vb::Replace(valueName, "open", "", 1, -1, vb::Compare::Text);
  long n = 0;
  const auto [end, ec] = std::from_chars(rest.data(), rest.data() + rest.size(), n);
  if (rest.empty() || ec != std::errc() || end != rest.data() + rest.size()) return 0;
  return n;
}

bool Class_Unreg_legacyDaylo::RemoveLegacyDayloomFrom_HKEY_USERS(bool currentToo) {
  try {
    const win::StdRegProv provider;
    std::vector<std::string> users;
    const auto rc = provider.EnumKey(win::StdRegProv::HKEY_USERS, "", users);
    // The throw lands in this method's own catch, so a failed listing gives false, while a listing
    // that leads to no Options key gives true.
    if (rc != win::StdRegProv::Success) throw vb::Error(vb::err::InvalidProcedureCall, "EnumKey failed with " + std::to_string(rc));
    std::vector<std::string> keys;
    for (const std::string& user : users) findExcelOptionsKeys(user, keys);
    log("Count of Found Excel Addins Registry Option locations: " + std::to_string(keys.size()),
             "RemoveDayloomFrom_HKEY_USERS");
    bool allCleaned = true;
    // The call stands left of && so that the remaining keys are still cleaned after one has
    // failed.
    for (const std::string& key : keys) allCleaned = Remove_DayloExcelOpenKey(key, currentToo) && allCleaned;
    return allCleaned;
  } catch (const std::exception& e) {
    const auto* error = dynamic_cast<const vb::Error*>(&e);
    log("Error running RemoveDayloomFrom_HKEY_USERS: " + (error ? error->description() : std::string(e.what())));
    return false;
  }
}

void Class_Unreg_legacyDaylo::findExcelOptionsKeys(const std::string& userKey, std::vector<std::string>& keys) {
  const win::WScriptShell shell;
  for (int version = kFirstOfficeVersion; version <= kLastOfficeVersion; ++version) {
    // The closing backslash makes RegRead ask for the key's default value rather than a named
    // value. Remove_DayloExcelOpenKey relies on it too, both to cut it off and to join value names
    // in its log.
    const std::string path = std::string(kUsersPrefix) + userKey + "\\Software\\Microsoft\\Office\\" +
                             std::to_string(version) + ".0\\Excel\\Options\\";
    bool present = true;
    try {
      shell.RegRead(path);
    } catch (const vb::Error& e) {
      // The key exists but has no default value.
      present = vb::InStr(e.description(), "Unable to open registry key", vb::Compare::Text) > 0;
    } catch (const std::exception&) {
      present = false;
    }
    if (!present) continue;
    log("Found a registry Excel Addins Option Keys at Registry: " + path);
    keys.push_back(path);
  }
}

bool Class_Unreg_legacyDaylo::Remove_DayloExcelOpenKey(const std::string& optionsKeyPath, bool currentToo) {
  try {
    if (optionsKeyPath.empty()) throw vb::Error(vb::err::InvalidProcedureCall, "The key path is empty");
    // "HKEY_USERS\X\Software\" becomes "X\Software": the last character is dropped unchecked, so
    // the path must end in a backslash, and the hive is passed separately below.
    std::string below = vb::Replace(optionsKeyPath.substr(0, optionsKeyPath.size() - 1), kUsersPrefix, "", 1, -1,
                                    vb::Compare::Text);
    auto registry = win::Registry::current();
    const auto key = registry->openKey(win::Hive::Users, below);
    if (!key) throw vb::Error(vb::err::InvalidProcedureCall, "Unable to open registry key \"" + optionsKeyPath + "\"");

    // Removals and moves form one change: a key is either cleaned and renumbered, or left as it was.
    win::Registry::Transaction change(*registry);
    std::vector<std::pair<long, std::string>> remaining;  // list position, name
    bool removed = false;
    for (const auto& [name, value] : registry->values(*key)) {
      // This test is wider than listPosition: a matching value is removed under any name holding
      // "open", but only names with a list position are renumbered.
      if (vb::InStr(name, "open", vb::Compare::Text) == 0) continue;
      if (isEarlierVersion(value, currentToo)) {
        log("Found Legacy Dayloom Open Registry key (removing), keyname: " + optionsKeyPath + name + "\t KeyValue: " +
                 vb::Replace(value.text(), "\"", ""));
        registry->deleteValue(*key, name);
        removed = true;
      } else if (const auto position = listPosition(name)) {
        remaining.emplace_back(*position, name);
      }
    }
    // Without a removal, gaps that were already there stay as they are.
    if (removed) {
      // Lowest first: every name a move lands on was either removed or has already moved lower.
      std::sort(remaining.begin(), remaining.end());
      // If OPEN1 was removed from OPEN to OPEN3, OPEN stays, OPEN2 moves to OPEN1, and OPEN3 then
      // moves to the freed OPEN2.
      for (long target = 0; target < static_cast<long>(remaining.size()); ++target) {
        const auto& [position, name] = remaining[static_cast<std::size_t>(target)];
        if (position == target) continue;
        const std::string targetName = openName(target);
        // Checked before writing, so that no other entry is overwritten. The throw skips the
        // commit, and with it the removals made above.
        if (registry->value(*key, targetName)) throw vb::Error(vb::err::InvalidProcedureCall, targetName + " is taken");
        const auto data = registry->value(*key, name);
        if (!data) throw vb::Error(vb::err::InvalidProcedureCall, name + " has gone");
        registry->setValue(*key, targetName, *data);
        registry->deleteValue(*key, name);
      }
    }
    change.commit();
    return true;
  } catch (const std::exception& e) {
    const auto* error = dynamic_cast<const vb::Error*>(&e);
    log("Error running Remove_DayloExcelOpenKey: " + (error ? error->description() : std::string(e.what())),
             "Remove_DayloExcelOpenKey");
    return false;
  }
}

}  // namespace dayloom
