#pragma once
// Word's main window by its caption, for making the date picker an owned window of Word.
#include <string>

#include "platform/win/WinTypes.h"

namespace dayloom {

class ClassGetWordHwnd {
 public:
  // Among Word's main windows (class "OpusApp") in Windows' order: the first whose title contains
  // the caption (without regard to case); with an empty caption or no such title, the last one that
  // has a title; 0 when none has.
  win::HWND FindWordHwnd(const std::string& caption) const;
};

}  // namespace dayloom
