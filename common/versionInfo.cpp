/*
 * Blanks the record before each query, so no numbers survive from an earlier call; the structure
 * size is filled in first because GetVersionEx requires it.
 */
#include "common/versionInfo.h"

namespace dayloom {

void versionInfo::ask() {
  record_ = win::OSVERSIONINFO{};
  record_.dwOSVersionInfoSize = 148;
  record_.szCSDVersion.clear();
  lastResult_ = query_ && query_(&record_);
}

std::string versionInfo::getVersion() {
  ask();
  return std::to_string(record_.dwMajorVersion) + "." + std::to_string(record_.dwMinorVersion);
}

float versionInfo::getVersionAsSingle() {
  ask();
  return static_cast<float>(record_.dwMajorVersion) + static_cast<float>(record_.dwMinorVersion) / 10.0f;
}

}  // namespace dayloom
