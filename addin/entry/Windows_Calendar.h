#pragma once
// The door of the tray program and the launcher: the stand-alone picker, whose picks go to the
// clipboard.
#include <memory>

#include "addin/entry/AboutManager.h"

namespace dayloom {

class Windows_Calendar {
 public:
  Windows_Calendar();
  ~Windows_Calendar();
  Windows_Calendar(const Windows_Calendar&) = delete;
  Windows_Calendar& operator=(const Windows_Calendar&) = delete;

  void ShowCalendar(int position = 0, bool asModeless = false);
  void LoadOnly();
  void Unload_me();
  std::shared_ptr<AboutManager> Info();
  bool ShowOptions();
};

}  // namespace dayloom
