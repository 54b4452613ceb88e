#pragma once
// Takes the start-up entries of earlier add-in workbooks out of Excel's per-user lists (the values
// OPEN, OPEN1, OPEN2 ... of each Office version's Excel\Options key, in every loaded user hive) and
// closes the numbering again. The main library logs to its own log, the installer to its install log.
#include <functional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace dayloom {

class Class_Unreg_legacyDaylo {
 public:
  // Receives each line with its location ("" when none).
  using Log = std::function<void(const std::string& text, const std::string& location)>;
  explicit Class_Unreg_legacyDaylo(Log log) : log_(std::move(log)) {}

  // With `currentToo` the current add-in workbook's entries go as well. True when every key found
  // was cleaned; a key that fails is left exactly as it was and the others are still cleaned.
  bool RemoveLegacyDayloomFrom_HKEY_USERS(bool currentToo);

  // The number behind "OPEN" in a value name: every "open" (any case) taken out, the rest read as a
  // whole number; anything else gives 0.
  static long openEntryNumber(std::string_view valueName);

 private:
  // Adds the full paths ("HKEY_USERS\<user>\...\Excel\Options\") of one user's Options keys.
  void findExcelOptionsKeys(const std::string& userKey, std::vector<std::string>& keys);
  bool Remove_DayloExcelOpenKey(const std::string& optionsKeyPath, bool currentToo);
  void log(const std::string& text, const std::string& location = "") const {
    if (log_) log_(text, location);
  }

  Log log_;
};

}  // namespace dayloom
