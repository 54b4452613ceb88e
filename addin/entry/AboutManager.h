#pragma once
// What the entries hand out as Info: the about box.
namespace dayloom {

class AboutManager {
 public:
  // Shows the about box modally; returns when it closed.
  void About();
  // Has no effect.
  void Help() {}

};

}  // namespace dayloom
