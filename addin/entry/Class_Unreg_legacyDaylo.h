#pragma once
// Takes the start-up entries of earlier add-in workbooks out of Excel's per-user lists (the values
// OPEN, OPEN1, OPEN2 ... of each Office version's Excel\Options key, in every loaded user hive) and
// closes the numbering again.
#include <string>
#include <string_view>
#include <vector>

namespace dayloom {

class Class_Unreg_legacyDaylo {
 public:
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
};

}  // namespace dayloom
