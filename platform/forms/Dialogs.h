#pragma once
// VB's MsgBox and InputBox, the standard colour dialog and font enumeration. They block until the
// user answers, through whatever backend shows them.
#include <array>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "platform/forms/Color.h"
#include "platform/forms/Constants.h"
#include "platform/win/WinTypes.h"

namespace forms {

// Returns vbOK .. vbNo. An empty title is the application's title. Raises Invalid procedure call
// (5) for a buttons code VB does not know.
int MsgBox(std::string_view prompt, int buttons = vbOKOnly, std::string_view title = {});

// The answers a box with that buttons code offers, left to right.
std::vector<int> msgBoxAnswers(int buttons);
// What closing the box without a button gives (Escape or the close box): Cancel where the box has
// it, OK for an OK-only box; nullopt when the box cannot be closed that way (Yes/No, Abort/Retry/Ignore).
std::optional<int> msgBoxDismissal(int buttons);

// The text the user typed, or "" when the user cancelled. x and y place the box (screen twips).
std::string InputBox(std::string_view prompt, std::string_view title = {}, std::string_view defaultText = {},
                     std::optional<double> x = {}, std::optional<double> y = {});

// The standard colour dialog. On confirmation `color` holds the chosen RGB colour; the custom
// colours are updated whether or not the user confirmed.
struct ColorDialog {
  win::HWND owner = 0;
  OleColor color = 0;
  std::array<OleColor, 16> customColors{};
  int flags = 0;  // cdlCC... flags
};
bool ChooseColor(ColorDialog& dialog);

// The font families text can be measured and shown in.
std::vector<std::string> EnumFontFamilies();

}  // namespace forms
