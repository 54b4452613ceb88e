#pragma once
// The language helper as the setup programs compile it: Spanish for Spanish users, English for
// everyone else (Portuguese and French users see English), and message boxes chosen the same way.
#include <functional>
#include <string>
#include <string_view>

namespace dayloom::setup {

std::string pickLanguageText(std::string_view english, std::string_view spanish);

// A message box whose prompt and title are chosen the same way; returns the button pressed.
int msgBoxInLanguage(std::string_view promptEnglish, std::string_view promptSpanish, int buttons,
                     std::string_view titleEnglish, std::string_view titleSpanish);

// Where the boxes go: the forms layer's MsgBox unless a program without a screen installs another.
using MessageBoxFunction = std::function<int(const std::string& prompt, int buttons, const std::string& title)>;
void setMessageBoxFunction(MessageBoxFunction box);  // an empty one restores the forms layer's

// The box of a program without a screen: the title and prompt on stderr ("Dayloom: …"), answered
// with the box's default button (the first unless vbDefaultButton2 … 4 names another), as Enter would.
int stderrMessageBox(const std::string& prompt, int buttons, const std::string& title);

}  // namespace dayloom::setup
