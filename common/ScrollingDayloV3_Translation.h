#pragma once
// The small language helper the scrolling calendar, the tray program and the setup programs compile
// in: the interface language number, the choice among four language variants of a text, and a
// message box whose prompt and title are chosen the same way.
#include <string>
#include <string_view>
#include <vector>

namespace dayloom {

// 1 English, 2 Spanish, 3 Portuguese, 4 French; with "LanguageIsAuto" off, whatever number
// "LanguageValue" holds (0 when it is not a whole number). Read afresh on every call. The number is
// recorded as "SetLanguage" for the other programs, written only when it differs from the one there.
int GetLanguageNumber();

// The variant for the current language; an empty variant falls back (Portuguese to Spanish, then
// English; the others to English).
std::string PickLanguageText(std::string_view english, std::string_view spanish = {},
                             std::string_view portuguese = {}, std::string_view french = {});

// Prompt and title as their four variants (English, Spanish, Portuguese, French; missing entries
// count as empty) or as one English text. Every language falls back straight to English.
using LanguageVariants = std::vector<std::string>;
int MsgBoxInLanguage(const LanguageVariants& prompt, int buttons, const LanguageVariants& title);
int MsgBoxInLanguage(std::string_view prompt, int buttons = 0, std::string_view title = {});

// The variant of a list the message box would show in a language (exposed for tests).
std::string chooseVariant(const LanguageVariants& variants, int language);

}  // namespace dayloom
