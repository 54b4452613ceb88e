/*
 * Reads the key setting on each call; a failed read empties the text, so the length test then
 * picks the built-in one.
 */
#include "common/OutlookHelperKey.h"

#include "platform/vb/Strings.h"
#include "platform/win/VbSettings.h"

namespace dayloom {

std::string OutlookHelperKey() {
  std::string key;
  try {
    key = win::GetSetting("Dayloom", "Dayloom", "OutlookHelperKey", kDefaultOutlookHelperKey);
  } catch (...) {
    key.clear();
  }
  return vb::Len(key) == 12 ? key : kDefaultOutlookHelperKey;
}

}  // namespace dayloom
