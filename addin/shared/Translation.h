#pragma once
// The interface language and the choice among a text's language variants.
// Texts are not looked up by key: each stands in the code as English, Spanish, Portuguese and French
// variants, and the variant is chosen at the moment the text is shown.
#include <functional>
#include <string>

#include "platform/vb/Variant.h"

namespace dayloom {

// UILanguage numbers of the interface; any other number shows English texts.
inline constexpr int UILanguage_English = 1;
inline constexpr int UILanguage_Spanish = 2;
inline constexpr int UILanguage_Portuguese = 3;
inline constexpr int UILanguage_French = 4;

// The language in force, worked out afresh on every call (a change in the options applies to the next
// text). Records the result under "SetLanguage". Never fails: anything unreadable means English.
int GetUILanguage();

// The variant of the current language: Portuguese falls back to Spanish, then English; Spanish and
// French fall back to English; an empty variant always falls back.
std::string TranslateText(const std::string& english, const std::string& spanish = "",
                          const std::string& portuguese = "", const std::string& french = "");

// A modal message box (the forms layer's) whose prompt and title are each a text (the English
// variant only) or an array of up to four variants in the order English, Spanish, Portuguese, French.
// buttons is the usual style number (vbOKOnly, vbInformation …), handed on unchanged. Returns the
// button pressed (1 OK, 2 Cancel … 7 No). A prompt or title that is neither text nor array raises
// Type mismatch (13). The forms layer's box has no help button, so helpFile and context (which
// callers leave out) reach only a replacement box.
int MsgBoxLang(const vb::Variant& prompt, int buttons = 0, const vb::Variant& title = vb::Variant(),
               const std::string& helpFile = "", int context = 0);

// The message box MsgBoxLang shows: prompt, buttons, title, help file, context → button pressed.
using MessageBoxFunction =
    std::function<int(const std::string&, int, const std::string&, const std::string&, int)>;
// Replaces the forms layer's box (tests record what would be shown); an empty function restores it.
// Returns the previous replacement.
MessageBoxFunction SetMessageBoxFunction(MessageBoxFunction box);

// HKEY_CURRENT_USER\Control Panel\International\LocaleName ("es-MX"); "" when it cannot be read.
std::string getWindowsLocaleName();

// "[All day]" in the interface language.
std::string AllDayText();

// The maker's home and download pages in the interface language. The site address is the setting
// "SiteAddress" of section "Dayloom" (default DefaultSiteAddress), without a trailing "/".
inline constexpr const char* DefaultSiteAddress = "https://www.dayloom.example";
std::string HomePageUrl();
std::string DownloadPageUrl();

}  // namespace dayloom
