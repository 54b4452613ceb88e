#include "addin/shared/Translation.h"

#include <array>
#include <optional>
#include <string_view>
#include <utility>

#include "addin/shared/Globals.h"
#include "platform/forms/Dialogs.h"
#include "platform/vb/Convert.h"
#include "platform/vb/Error.h"
#include "platform/vb/Strings.h"
#include "platform/win/Registry.h"

namespace dayloom {

namespace {

constexpr const char* kApp = "Dayloom";

// The first entry of the preferred interface languages; nullopt when the value is not there, so
// that the locale name is asked instead.
std::optional<std::string> firstPreferredUILanguage() {
  auto value = win::Registry::current()->read(win::Hive::CurrentUser, "Control Panel\\Desktop",
                                              "PreferredUILanguages");
  if (!value) return std::nullopt;
  if (value->type == win::RegType::MultiSz) {
    auto entries = value->strings();
    return entries.empty() ? std::string() : entries.front();
  }
  return value->text();
}

int languageFromTag(const std::string& tag) {
  const std::string code = vb::LCase(vb::Left(tag, 2));
  if (code == "es") return UILanguage_Spanish;
  if (code == "pt") return UILanguage_Portuguese;
  if (code == "fr") return UILanguage_French;
  return UILanguage_English;
}

int automaticLanguage() {
  std::string tag;
  try {
    auto preferred = firstPreferredUILanguage();
    tag = preferred ? *preferred : getWindowsLocaleName();
  } catch (...) {
    tag.clear();  // an unreadable registry means English
  }
  return languageFromTag(tag);
}

int chosenLanguage() {
  std::string value;
  try {
    value = ReadSetting(kApp, "FormCalOptions", "LanguageValue", "1");
  } catch (...) {
    value = "1";
  }
  return SettingLong(value).value_or(0);  // 0 shows English, as every number outside 1-4 does
}

// The one fall-back rule shared by texts and message boxes.
std::string chooseVariant(int language, const std::string& english, const std::string& spanish,
                          const std::string& portuguese, const std::string& french) {
  switch (language) {
    case UILanguage_Spanish:
      if (!spanish.empty()) return spanish;
      break;
    case UILanguage_Portuguese:
      if (!portuguese.empty()) return portuguese;
      if (!spanish.empty()) return spanish;
      break;
    case UILanguage_French:
      if (!french.empty()) return french;
      break;
    default:
      break;
  }
  return english;
}

// A prompt or title: one text (the English variant) or an array of up to four variants.
std::array<std::string, 4> variantsOf(const vb::Variant& value) {
  std::array<std::string, 4> variants;
  if (value.isArray()) {
    const vb::Array& list = value.array();
    if (list.dimensions() != 1) return variants;
    const long lower = list.LBound();
    for (long i = 0; i < 4 && lower + i <= list.UBound(); ++i) {
      vb::resumeNext([&] { variants[i] = vb::CStr(list(lower + i)); });
    }
    return variants;
  }
  if (value.isEmpty() || value.isMissing()) return variants;
  if (value.isString() || value.isNumber() || value.isDate() || value.isBool()) {
    variants[0] = vb::CStr(value);
    return variants;
  }
  vb::raise(vb::err::TypeMismatch);
}

MessageBoxFunction& messageBoxReplacement() {
  static MessageBoxFunction box;
  return box;
}

std::string siteAddress() {
  std::string site;
  try {
    site = ReadSetting(kApp, kApp, "SiteAddress", DefaultSiteAddress);
  } catch (...) {
    site = DefaultSiteAddress;
  }
  while (!site.empty() && site.back() == '/') site.pop_back();
  return site.empty() ? DefaultSiteAddress : site;
}

}  // namespace

int GetUILanguage() {
  int language = UILanguage_English;
  try {
    // A value that is no boolean counts as "off".
    const bool automatic =
        SettingBool(ReadSetting(kApp, "FormCalOptions", "LanguageIsAuto", "True")).value_or(false);
    language = automatic ? automaticLanguage() : chosenLanguage();
  } catch (...) {
    language = automaticLanguage();  // the store's defaults: automatic choice
  }
  vb::resumeNext([&] { WriteSetting(kApp, kApp, "SetLanguage", std::to_string(language)); });
  return language;
}

std::string TranslateText(const std::string& english, const std::string& spanish, const std::string& portuguese,
                          const std::string& french) {
  return chooseVariant(GetUILanguage(), english, spanish, portuguese, french);
}

int MsgBoxLang(const vb::Variant& prompt, int buttons, const vb::Variant& title, const std::string& helpFile,
               int context) {
  const auto prompts = variantsOf(prompt);
  const auto titles = variantsOf(title);
  const int language = GetUILanguage();
  const std::string chosenPrompt = chooseVariant(language, prompts[0], prompts[1], prompts[2], prompts[3]);
  const std::string chosenTitle = chooseVariant(language, titles[0], titles[1], titles[2], titles[3]);
  if (const MessageBoxFunction& box = messageBoxReplacement()) {
    return box(chosenPrompt, buttons, chosenTitle, helpFile, context);
  }
  return forms::MsgBox(chosenPrompt, buttons, chosenTitle);
}

MessageBoxFunction SetMessageBoxFunction(MessageBoxFunction box) {
  return std::exchange(messageBoxReplacement(), std::move(box));
}

std::string getWindowsLocaleName() {
  try {
    return RegReadShell("HKEY_CURRENT_USER\\Control Panel\\International\\LocaleName");
  } catch (...) {
    return {};
  }
}

std::string AllDayText() { return TranslateText("[All day]", "[Todo Dia]", "[Dia Inteiro]", ""); }

std::string HomePageUrl() {
  const std::string site = siteAddress();
  return TranslateText(site, site + "/es", site + "/pt", "");
}

std::string DownloadPageUrl() {
  const std::string site = siteAddress();
  return TranslateText(site + "/download?s=a", site + "/es/Descargar?s=a", site + "/pt/Baixar?s=a", "");
}

}  // namespace dayloom
