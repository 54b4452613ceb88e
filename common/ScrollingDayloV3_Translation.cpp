/*
 * Turns the stored settings, or the Windows display language, into a language number and picks
 * texts by it. GetLanguageNumber is the common source: PickLanguageText and the message boxes call
 * it, so showing a text can also write the SetLanguage setting. Failed setting reads and writes
 * are swallowed, and the choice falls back towards English.
 */
#include "common/ScrollingDayloV3_Translation.h"

#include "platform/forms/Dialogs.h"
#include "platform/vb/Convert.h"
#include "platform/vb/Strings.h"
#include "platform/vb/Variant.h"
#include "platform/win/VbSettings.h"
#include "platform/win/WScriptShell.h"

namespace dayloom {
namespace {

constexpr const char* kApp = "Dayloom";
constexpr const char* kOptions = "FormCalOptions";

std::string setting(const char* section, const char* key, const char* defaultValue) {
  try {
    return win::GetSetting(kApp, section, key, defaultValue);
  } catch (...) {
    return defaultValue;
  }
}

bool languageIsAuto() {
  try {
    // A missing setting reads as "True", so the language follows Windows until the user turns that
    // off.
    return vb::CBool(vb::Variant(setting(kOptions, "LanguageIsAuto", "True")));
  } catch (...) {
    return false;  // a value that is no boolean
  }
}

int windowsLanguage() {
  try {
    const vb::Variant v = win::WScriptShell().RegRead("HKEY_CURRENT_USER\\Control Panel\\Desktop\\PreferredUILanguages");
    std::string first;
    // The value may be a list or a single text; only the first entry counts, so "es-MX" before
    // "en-US" gives 2. An empty list leaves an empty tag and ends at 1.
    if (v.isArray()) {
      if (!v.array().elements().empty()) first = vb::CStr(v.array().elements().front());
    } else {
      first = vb::CStr(v);
    }
    const std::string tag = vb::LCase(first.substr(0, 2));
    if (tag == "es") return 2;
    if (tag == "pt") return 3;
    if (tag == "fr") return 4;
  } catch (...) {
  }
  return 1;
}

}  // namespace

int GetLanguageNumber() {
  int language = 1;
  if (languageIsAuto()) {
    language = windowsLanguage();
  } else {
    try {
      language = vb::CLng(vb::Variant(setting(kOptions, "LanguageValue", "1")));
    } catch (...) {
      // No variant belongs to 0, so texts come out in English.
      language = 0;
    }
  }
  // Every drawn holiday asks for the language: write only a change, not once per call.
  const std::string text = std::to_string(language);
  try {
    // A failed read also skips the write; the number is still returned.
    if (win::GetSetting(kApp, kApp, "SetLanguage") != text) win::SaveSetting(kApp, kApp, "SetLanguage", text);
  } catch (...) {
  }
  return language;
}

std::string PickLanguageText(std::string_view english, std::string_view spanish, std::string_view portuguese,
                             std::string_view french) {
  switch (GetLanguageNumber()) {
    case 2:
      return std::string(spanish.empty() ? english : spanish);
    case 3:
      if (!portuguese.empty()) return std::string(portuguese);
      return std::string(spanish.empty() ? english : spanish);
    case 4:
      return std::string(french.empty() ? english : french);
    default:
      return std::string(english);
  }
}

std::string chooseVariant(const LanguageVariants& variants, int language) {
  const auto at = [&](std::size_t i) { return i < variants.size() ? variants[i] : std::string(); };
  // Language 3 reads index 2; a list too short for it yields an empty text and so the English one.
  if (language >= 2 && language <= 4 && !at(static_cast<std::size_t>(language - 1)).empty())
    return at(static_cast<std::size_t>(language - 1));
  return at(0);
}

int MsgBoxInLanguage(const LanguageVariants& prompt, int buttons, const LanguageVariants& title) {
  // Asked once, so prompt and title are chosen for the same language.
  const int language = GetLanguageNumber();
  return forms::MsgBox(chooseVariant(prompt, language), buttons, chooseVariant(title, language));
}

int MsgBoxInLanguage(std::string_view prompt, int buttons, std::string_view title) {
  return MsgBoxInLanguage(LanguageVariants{std::string(prompt)}, buttons, LanguageVariants{std::string(title)});
}

}  // namespace dayloom
