#include "addin/shared/Globals_Version.h"

#include "addin/shared/GoodAnyProject_Text.h"
#include "addin/shared/Settings.h"
#include "platform/vb/Convert.h"

namespace dayloom {

AppVersion AppVersionParts() { return {DAYLOOM_VERSION_MAJOR, DAYLOOM_VERSION_MINOR, DAYLOOM_VERSION_PATCH}; }

std::string AppVersionText() {
  const AppVersion v = AppVersionParts();
  return std::to_string(v.major) + "." + std::to_string(v.minor) + std::to_string(v.revision);
}

float AppVersionNumber() {
  try {
    // Not the regional reading: a German locale would take "4.00" for 400.
    return parseSingleAnyDecimal(AppVersionText());
  } catch (...) {
    return 0;
  }
}

std::int32_t GetWordVersion() {
  try {
    const std::string text = GetWordVersionText();
    const auto dot = text.find('.');
    return vb::CLng(vb::Variant(dot == std::string::npos ? text : text.substr(0, dot)));
  } catch (...) {
    return 0;
  }
}

}  // namespace dayloom
