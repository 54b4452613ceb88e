/*
 * Reads the foreground window's title afresh on each call; the search words are upper case because
 * the title is upper-cased before the test.
 */
#include "common/ForegroundTitle.h"

#include <string>

#include "platform/vb/Strings.h"
#include "platform/win/Windows.h"

namespace dayloom {

bool foregroundIsOfficeOrDayloom() {
  const std::string title = vb::Trim(vb::UCase(win::GetWindowText(win::GetForegroundWindow(), 261)));
  for (const char* word : {"MICROSOFT EXCEL", "MICROSOFT WORD", "DAYLOOM"})
    if (title.find(word) != std::string::npos) return true;
  return false;
}

}  // namespace dayloom
