#pragma once
// What the entries hand out as Info: the about box, the clean-up of earlier add-in versions and two
// clipboard tests.
#include <string>

namespace dayloom {

class AboutManager {
 public:
  // Shows the about box modally; returns when it closed.
  void About();
  // Has no effect.
  void Help() {}
  // "RCIP": clears a clipboard that holds a picture and no text. "ISPICB": whether it holds a
  // picture and no text. "ROQVR" / "ROQVRP": removes earlier add-in versions from Excel's start-up
  // lists (the second also the current one), true when every list was cleaned. Compared exactly;
  // anything else gives false.
  bool genericCall(const std::string& inputString);

};

}  // namespace dayloom
