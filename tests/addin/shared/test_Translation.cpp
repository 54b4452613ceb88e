#include "addin/shared/Translation.h"

#include <gtest/gtest.h>

#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "addin/shared/Globals.h"
#include "platform/forms/Headless.h"
#include "platform/forms/Runtime.h"
#include "platform/vb/Error.h"
#include "platform/win/Prefix.h"
#include "platform/win/Registry.h"

namespace dayloom {
namespace {

constexpr const char* kDesktop = "Control Panel\\Desktop";
constexpr const char* kInternational = "Control Panel\\International";

void setUserValue(const char* path, const char* name, const std::optional<win::RegValue>& value) {
  auto reg = win::Registry::current();
  if (value) {
    reg->write(win::Hive::CurrentUser, path, name, *value);
  } else if (auto key = reg->openKey(win::Hive::CurrentUser, path)) {
    reg->deleteValue(*key, name);
  }
}

class TranslationTest : public ::testing::Test {
 protected:
  // A machine with neither Windows language value, so each test says what the user has.
  void SetUp() override {
    setUserValue(kDesktop, "PreferredUILanguages", std::nullopt);
    setUserValue(kInternational, "LocaleName", std::nullopt);
  }
  void TearDown() override {
    SetMessageBoxFunction(nullptr);
    forms::Runtime::instance().setBackend(previousBackend_);
  }

  static void chooseLanguage(int language) {
    WriteSetting("Dayloom", "FormCalOptions", "LanguageIsAuto", "0");
    WriteSetting("Dayloom", "FormCalOptions", "LanguageValue", std::to_string(language));
  }

  win::ScopedPrefix prefix_;
  std::shared_ptr<forms::Headless> ui_ = std::make_shared<forms::Headless>();
  std::shared_ptr<forms::Backend> previousBackend_ = forms::Runtime::instance().setBackend(ui_);
};

TEST_F(TranslationTest, AutomaticLanguageFollowsPreferredLanguagesThenLocaleName) {
  struct Case {
    std::optional<std::vector<std::string>> preferred;
    std::optional<std::string> localeName;
    int expected;
  };
  const std::vector<Case> cases = {
      {std::vector<std::string>{"pt-BR", "en-US"}, "es-MX", 3},  // the first preferred entry wins
      {std::vector<std::string>{"FR-ca"}, std::nullopt, 4},
      {std::vector<std::string>{"de-DE", "es-ES"}, "es-ES", 1},
      {std::vector<std::string>{}, "es-MX", 1},  // present but empty: no locale-name fall-back
      {std::nullopt, "es-MX", 2},
      {std::nullopt, "fr-CA", 4},
      {std::nullopt, "pt-PT", 3},
      {std::nullopt, "de-DE", 1},
      {std::nullopt, std::nullopt, 1},
  };
  for (const auto& c : cases) {
    setUserValue(kDesktop, "PreferredUILanguages",
                 c.preferred ? std::optional(win::RegValue::multiSz(*c.preferred)) : std::nullopt);
    setUserValue(kInternational, "LocaleName",
                 c.localeName ? std::optional(win::RegValue::sz(*c.localeName)) : std::nullopt);
    EXPECT_EQ(GetUILanguage(), c.expected) << (c.localeName ? *c.localeName : "(no locale name)");
  }
}

TEST_F(TranslationTest, LanguageIsAutoReadsAsBooleanAndChoiceByHandAsNumber) {
  setUserValue(kInternational, "LocaleName", win::RegValue::sz("es-MX"));
  struct Case {
    std::optional<std::string> isAuto, value;
    int expected;
  };
  const std::vector<Case> cases = {
      {std::nullopt, "3", 2},  // missing means automatic
      {"True", "3", 2},
      {"-1", "3", 2},
      {"0", std::nullopt, 1},
      {"False", "3", 3},
      {"0", "9", 9},
      {"0", "abc", 0},
      {"maybe", "4", 4},  // a value that is no boolean counts as false
  };
  for (const auto& c : cases) {
    vb::resumeNext([] { RemoveSetting("Dayloom", "FormCalOptions", "LanguageIsAuto"); });
    vb::resumeNext([] { RemoveSetting("Dayloom", "FormCalOptions", "LanguageValue"); });
    if (c.isAuto) WriteSetting("Dayloom", "FormCalOptions", "LanguageIsAuto", *c.isAuto);
    if (c.value) WriteSetting("Dayloom", "FormCalOptions", "LanguageValue", *c.value);
    EXPECT_EQ(GetUILanguage(), c.expected) << c.isAuto.value_or("(missing)") << " " << c.value.value_or("(missing)");
    EXPECT_EQ(ReadSetting("Dayloom", "Dayloom", "SetLanguage", ""), std::to_string(c.expected));
  }
}

TEST_F(TranslationTest, ChangeInTheOptionsAppliesToTheNextText) {
  chooseLanguage(2);
  EXPECT_EQ(TranslateText("Yes", "Sí"), "Sí");
  chooseLanguage(1);
  EXPECT_EQ(TranslateText("Yes", "Sí"), "Yes");
  EXPECT_EQ(ReadSetting("Dayloom", "Dayloom", "SetLanguage", ""), "1");
}

TEST_F(TranslationTest, TranslateTextFallsBackByLanguage) {
  struct Case {
    int language;
    const char *es, *pt, *fr, *expected;
  };
  const Case cases[] = {
      {1, "es", "pt", "fr", "en"}, {2, "es", "pt", "fr", "es"}, {2, "", "pt", "fr", "en"},
      {3, "es", "pt", "fr", "pt"}, {3, "es", "", "fr", "es"},   {3, "", "", "fr", "en"},
      {4, "es", "pt", "fr", "fr"}, {4, "es", "pt", "", "en"},   {9, "es", "pt", "fr", "en"},
      {0, "es", "pt", "fr", "en"},
  };
  for (const auto& c : cases) {
    chooseLanguage(c.language);
    EXPECT_EQ(TranslateText("en", c.es, c.pt, c.fr), c.expected)
        << "language " << c.language << " es=" << c.es << " pt=" << c.pt << " fr=" << c.fr;
  }
}

TEST_F(TranslationTest, MsgBoxLangChoosesPromptAndTitleAndReturnsTheAnswer) {
  const vb::Variant twoPrompts(vb::Array::of({vb::Variant("Go?"), vb::Variant("¿Ir?")}));
  const vb::Variant fourTitles(vb::Array::of({vb::Variant("Title"), vb::Variant("Título"),
                                              vb::Variant("Título pt"), vb::Variant("Titre")}));
  ui_->answerMsgBox(forms::vbCancel);
  ui_->answerMsgBox(forms::vbOK);
  ui_->answerMsgBox(forms::vbOK);
  ui_->answerMsgBox(forms::vbOK);

  chooseLanguage(3);
  EXPECT_EQ(MsgBoxLang(twoPrompts, forms::vbOKCancel | forms::vbQuestion, fourTitles), forms::vbCancel);
  chooseLanguage(4);
  MsgBoxLang(twoPrompts, forms::vbInformation, fourTitles);
  chooseLanguage(2);
  MsgBoxLang("Plain", forms::vbOKOnly, "Plain title");
  chooseLanguage(9);
  MsgBoxLang(twoPrompts, forms::vbOKOnly, fourTitles);

  const auto& shown = ui_->messageBoxes();
  ASSERT_EQ(shown.size(), 4u);
  EXPECT_EQ(shown[0].prompt, "¿Ir?");  // the Portuguese element is missing
  EXPECT_EQ(shown[0].title, "Título pt");
  EXPECT_EQ(shown[0].buttons, forms::vbOKCancel | forms::vbQuestion);
  EXPECT_EQ(shown[1].prompt, "Go?");
  EXPECT_EQ(shown[1].title, "Titre");
  EXPECT_EQ(shown[2].prompt, "Plain");
  EXPECT_EQ(shown[2].title, "Plain title");
  EXPECT_EQ(shown[3].prompt, "Go?");
  EXPECT_EQ(shown[3].title, "Title");
  EXPECT_TRUE(ui_->failures().empty());
}

TEST_F(TranslationTest, MsgBoxLangTakesListsFromTheirOwnLowerBound) {
  vb::Array list(1, 2);
  list(1) = vb::Variant("English");
  list(2) = vb::Variant("Español");
  chooseLanguage(2);
  ui_->answerMsgBox(forms::vbOK);
  MsgBoxLang(vb::Variant(list));
  ASSERT_EQ(ui_->messageBoxes().size(), 1u);
  EXPECT_EQ(ui_->messageBoxes()[0].prompt, "Español");
}

TEST_F(TranslationTest, AReplacementBoxGetsEveryArgument) {
  std::string seen;
  SetMessageBoxFunction([&](const std::string& prompt, int buttons, const std::string& title,
                            const std::string& helpFile, int context) {
    seen = prompt + "|" + std::to_string(buttons) + "|" + title + "|" + helpFile + "|" + std::to_string(context);
    return forms::vbNo;
  });
  chooseLanguage(1);
  EXPECT_EQ(MsgBoxLang("Sure?", forms::vbYesNo, "Ask", "help.chm", 7), forms::vbNo);
  SetMessageBoxFunction(nullptr);
  EXPECT_EQ(seen, "Sure?|4|Ask|help.chm|7");
  EXPECT_TRUE(ui_->messageBoxes().empty());
}

TEST_F(TranslationTest, MsgBoxLangRejectsAPromptThatIsNeitherTextNorList) {
  try {
    MsgBoxLang(vb::Variant::null());
    FAIL() << "no error";
  } catch (const vb::Error& e) {
    EXPECT_EQ(e.number(), vb::err::TypeMismatch);
  }
  EXPECT_TRUE(ui_->messageBoxes().empty());
}

TEST_F(TranslationTest, FixedTextsFollowTheLanguage) {
  WriteSetting("Dayloom", "Dayloom", "SiteAddress", "https://calendar.example.org/");
  struct Case {
    int language;
    const char *allDay, *home, *download;
  };
  const Case cases[] = {
      {1, "[All day]", "https://calendar.example.org", "https://calendar.example.org/download?s=a"},
      {2, "[Todo Dia]", "https://calendar.example.org/es", "https://calendar.example.org/es/Descargar?s=a"},
      {3, "[Dia Inteiro]", "https://calendar.example.org/pt", "https://calendar.example.org/pt/Baixar?s=a"},
      {4, "[All day]", "https://calendar.example.org", "https://calendar.example.org/download?s=a"},
  };
  for (const auto& c : cases) {
    chooseLanguage(c.language);
    EXPECT_EQ(AllDayText(), c.allDay);
    EXPECT_EQ(HomePageUrl(), c.home);
    EXPECT_EQ(DownloadPageUrl(), c.download);
  }
}

TEST_F(TranslationTest, SiteAddressHasADefault) {
  chooseLanguage(2);
  EXPECT_EQ(HomePageUrl(), std::string(DefaultSiteAddress) + "/es");
}

TEST_F(TranslationTest, WindowsLocaleNameIsEmptyWhenUnreadable) {
  EXPECT_EQ(getWindowsLocaleName(), "");
  setUserValue(kInternational, "LocaleName", win::RegValue::sz("es-MX"));
  EXPECT_EQ(getWindowsLocaleName(), "es-MX");
}

}  // namespace
}  // namespace dayloom
