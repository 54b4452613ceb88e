#pragma once
// What the entries hand out as Info: the about box.
#include <functional>

namespace dayloom {

class AboutManager {
 public:
  // Shows the about box modally; returns when it closed.
  void About();
  // Has no effect.
  void Help() {}

  // The about box as this library shows it (set once, at start).
  static void setAboutBox(std::function<void()> show);
};

}  // namespace dayloom
