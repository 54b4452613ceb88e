#include "addin/shared/ClassGetWordHwnd.h"

#include "platform/vb/Strings.h"
#include "platform/win/Windows.h"

namespace dayloom {

namespace {
constexpr int kTitleBuffer = 256;  // titles of at most 255 characters
}

win::HWND ClassGetWordHwnd::FindWordHwnd(const std::string& caption) const {
  win::HWND found = 0;
  try {
    const std::string wanted = vb::UCase(caption);
    for (win::HWND w = win::FindWindowEx(0, 0, "OpusApp", std::nullopt); w != 0;
         w = win::FindWindowEx(0, w, "OpusApp", std::nullopt)) {
      const std::string title = win::GetWindowText(w, kTitleBuffer);
      if (title.empty()) continue;
      found = w;
      if (!wanted.empty() && vb::UCase(title).find(wanted) != std::string::npos) break;
    }
  } catch (...) {
  }
  return found;
}

}  // namespace dayloom
