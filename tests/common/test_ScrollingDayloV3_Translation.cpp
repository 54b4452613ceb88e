// The control library's language helper: where the language comes from, which variant a text
// takes, and the one record of the language it leaves for the other programs.
#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <vector>

#include "common/ScrollingDayloV3_Translation.h"
#include "platform/forms/Headless.h"
#include "platform/win/Prefix.h"
#include "platform/win/Registry.h"
#include "platform/win/VbSettings.h"

namespace dayloom {
namespace {

// Drives the language functions through the registry they read: a temporary prefix holds the
// settings, and the tests write values there before they ask for a number or a text. While
// LanguageIsAuto is unset the number follows the preferred Windows languages; once it is "False"
// the stored LanguageValue decides. The number then selects a text variant, with 1 for English, 2
// for Spanish, 3 for Portuguese and 4 for French.
class LanguageHelperTest : public ::testing::Test {
 protected:
  // An empty optional deletes the value, so a list written by an earlier case cannot carry over
  // into the case without preferences.
  void preferred(std::optional<std::vector<std::string>> tags) {
    auto reg = win::Registry::current();
    if (tags) {
      reg->write(win::Hive::CurrentUser, "Control Panel\\Desktop", "PreferredUILanguages", win::RegValue::multiSz(*tags));
    } else if (auto k = reg->openKey(win::Hive::CurrentUser, "Control Panel\\Desktop")) {
      reg->deleteValue(*k, "PreferredUILanguages");
    }
  }
  void options(const char* key, const char* value) { win::SaveSetting("Dayloom", "FormCalOptions", key, value); }
  win::ScopedPrefix prefix;
};

TEST_F(LanguageHelperTest, AutomaticLanguageFollowsTheFirstPreferredWindowsLanguage) {
  struct Case {
    std::optional<std::vector<std::string>> tags;
    int language;
  };
  const Case cases[] = {
      {std::vector<std::string>{"es-ES", "en-US"}, 2}, {std::vector<std::string>{"pt-BR"}, 3},
      {std::vector<std::string>{"fr-CA"}, 4},           {std::vector<std::string>{"de-DE", "es-ES"}, 1},
      {std::nullopt, 1},
  };
  // The first tag decides even when a later one has a translation: de-DE before es-ES gives 1, not
  // 2. The number is also left in SetLanguage as text.
  for (const auto& c : cases) {
    preferred(c.tags);
    EXPECT_EQ(GetLanguageNumber(), c.language) << (c.tags ? c.tags->front() : "none");
    EXPECT_EQ(win::GetSetting("Dayloom", "Dayloom", "SetLanguage"), std::to_string(c.language));
  }
}

TEST_F(LanguageHelperTest, ChosenLanguageIsTakenAsStoredWhateverWindowsPrefers) {
  preferred(std::vector<std::string>{"es-ES"});
  options("LanguageIsAuto", "False");
  EXPECT_EQ(GetLanguageNumber(), 1);  // LanguageValue missing
  struct Case {
    const char* stored;
    int language;
  };
  // Nothing is clamped to the four translated languages: 7 comes back as 7, and text that is not a
  // number becomes 0.
  for (const auto& c : {Case{"3", 3}, Case{"7", 7}, Case{"x", 0}}) {
    options("LanguageValue", c.stored);
    EXPECT_EQ(GetLanguageNumber(), c.language) << c.stored;
  }
  options("LanguageValue", "7");
  EXPECT_EQ(PickLanguageText("en", "es", "pt", "fr"), "en");
  options("LanguageIsAuto", "maybe");  // not a boolean: counts as off
  options("LanguageValue", "4");
  EXPECT_EQ(GetLanguageNumber(), 4);
}

TEST_F(LanguageHelperTest, ReplacesAnotherProgramsRecordOfADifferentLanguage) {
  options("LanguageIsAuto", "False");
  options("LanguageValue", "2");
  // The record starts out as 1, so reading back 2 shows that an existing entry is overwritten and
  // not just filled in when missing.
  win::SaveSetting("Dayloom", "Dayloom", "SetLanguage", "1");
  EXPECT_EQ(GetLanguageNumber(), 2);
  EXPECT_EQ(win::GetSetting("Dayloom", "Dayloom", "SetLanguage"), "2");
}

TEST_F(LanguageHelperTest, TextVariantsFallBackAsEachFunctionSays) {
  options("LanguageIsAuto", "False");
  struct Case {
    const char* language;
    std::vector<std::string> texts;  // en, es, pt, fr
    std::string picked;              // PickLanguageText
    std::string boxed;               // MsgBoxInLanguage
  };
  const Case cases[] = {
      {"2", {"en", "es", "pt", "fr"}, "es", "es"},
      {"2", {"en", "", "pt", "fr"}, "en", "en"},
      {"3", {"en", "es", "", "fr"}, "es", "en"},  // the box goes straight to English
      {"3", {"en", "", "", ""}, "en", "en"},
      {"4", {"en", "es", "pt", ""}, "en", "en"},
      {"1", {"en", "es", "pt", "fr"}, "en", "en"},
  };
  for (const auto& c : cases) {
    options("LanguageValue", c.language);
    EXPECT_EQ(PickLanguageText(c.texts[0], c.texts[1], c.texts[2], c.texts[3]), c.picked) << c.language;
    EXPECT_EQ(chooseVariant(c.texts, GetLanguageNumber()), c.boxed) << c.language;
  }
  // Language 3 would take the third entry, past the end of this list of two, so the first entry is
  // used.
  EXPECT_EQ(chooseVariant({"en", "es"}, 3), "en");  // a short list
}

TEST_F(LanguageHelperTest, MessageBoxShowsTheChosenPromptAndTitle) {
  forms::ScopedHeadless ui;
  options("LanguageIsAuto", "False");
  options("LanguageValue", "2");
  // The answer is queued before the call, because no person is there to press a button and the
  // call returns this number.
  ui->answerMsgBox(1);
  EXPECT_EQ(MsgBoxInLanguage(LanguageVariants{"Invalid.", "Inválido."}, 48, LanguageVariants{"Title"}), 1);
  ui->answerMsgBox(1);
  // Plain strings carry no variants, so the English prompt appears although Spanish is still
  // selected.
  MsgBoxInLanguage("Only English", 48, "T");
  ASSERT_EQ(ui->messageBoxes().size(), 2u);
  EXPECT_EQ(ui->messageBoxes()[0].prompt, "Inválido.");
  EXPECT_EQ(ui->messageBoxes()[0].title, "Title");
  EXPECT_EQ(ui->messageBoxes()[1].prompt, "Only English");
}

}  // namespace
}  // namespace dayloom
