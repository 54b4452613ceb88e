#pragma once
// What the entries hand out as Info: the about box, the clean-up of earlier add-in versions, two
// clipboard tests and the toolbar pictures put on the clipboard.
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

  // The picture file "InsertDaylo.gif" / "ShowDaylo.gif" from the library's own folder, added to the
  // clipboard as a picture (nothing there is cleared first), for a toolbar button's face. False on
  // any error, which is otherwise ignored: a missing or damaged file leaves the clipboard as it was.
  bool Icon_InsertCal_ToClipboard();
  bool Icon_ShowCal_ToClipboard();

};

}  // namespace dayloom
