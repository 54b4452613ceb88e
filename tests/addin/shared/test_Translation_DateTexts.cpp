#include "addin/shared/Translation_DateTexts.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <fstream>
#include <optional>
#include <sstream>
#include <string>
#include <vector>

#include "addin/shared/ErrorsAndLogger.h"
#include "addin/shared/Settings.h"
#include "addin/shared/Translation.h"
#include "platform/vb/DateTime.h"
#include "platform/vb/Locale.h"
#include "platform/win/Paths.h"
#include "platform/win/Environment.h"
#include "platform/win/Prefix.h"

namespace dayloom {
namespace {

using win::ScopedEnv;

const vb::Date kTue5Mar2024 = vb::DateSerial(2024, 3, 5);
const vb::Date kWed24Dec2025 = vb::DateSerial(2025, 12, 24);

class DateTextsTest : public ::testing::Test {
 protected:
  static void useLanguage(int language) {
    WriteSetting("Dayloom", "FormCalOptions", "LanguageIsAuto", "0");
    WriteSetting("Dayloom", "FormCalOptions", "LanguageValue", std::to_string(language));
  }
  static std::string logText() {
    std::ifstream in(win::windowsToHost(LogFilePath()), std::ios::binary);
    std::stringstream bytes;
    bytes << in.rdbuf();
    return bytes.str();
  }

  win::ScopedPrefix prefix_;
  vb::ScopedLocale locale_{"en-US"};
  ScopedEnv developer_{"isTovRunning", nullptr};
  ScopedEnv temp_{"TEMP", nullptr}, tempMixed_{"Temp", nullptr}, tmp_{"TMP", nullptr};
};

TEST_F(DateTextsTest, FormatLangWritesNamesOfEachInterfaceLanguage) {
  struct Case {
    vb::Date date;
    const char* format;
    int language;
    const char* expected;
  };
  const Case cases[] = {
      {kTue5Mar2024, "dddd d Mmmm YYYY", 1, "Tuesday 5 March 2024"},
      {kTue5Mar2024, "dddd d Mmmm YYYY", 2, "Martes 5 Marzo 2024"},
      {kTue5Mar2024, "dddd d Mmmm YYYY", 3, "Terça-feira 5 Março 2024"},
      {kTue5Mar2024, "dddd d Mmmm YYYY", 4, "Mardi 5 Mars 2024"},
      {kTue5Mar2024, "Mmmm d, YYYY", 1, "March 5, 2024"},
      {kTue5Mar2024, "Mmmm yyyy", 2, "Marzo 2024"},
      {kTue5Mar2024, "ddd d Mmm", 3, "Ter 5 Mar"},
      {kTue5Mar2024, "dddd", 4, "Mardi"},
      {kTue5Mar2024, "Mmmm Mmm", 1, "March Mar"},
      {kTue5Mar2024, "MMMM DDDD", 1, "March Tuesday"},
      {kTue5Mar2024 + 0.99, "Mmmm d", 1, "March 5"},  // the time of day is ignored
      {kWed24Dec2025, "d dddd", 1, "24 Wednesday"},   // the name's own d's stay letters
      {kWed24Dec2025, "ddd d Mmm", 2, "Mié 24 Dic"},
      {kWed24Dec2025, "ddd d Mmm", 4, "Mer 24 Déc"},
      {vb::DateSerial(2024, 2, 1), "Mmm", 4, "Fév"},
      {vb::DateSerial(2024, 8, 15), "Mmmm", 4, "Août"},
  };
  for (const auto& c : cases) {
    int language = c.language;
    EXPECT_EQ(FormatLang(c.date, c.format, language), c.expected) << c.format << " / " << c.language;
    EXPECT_EQ(language, c.language);
  }
}

TEST_F(DateTextsTest, FormatLangTakesALoneDOnlyWhereItStandsAsTheDay) {
  struct Case {
    const char* format;
    const char* expected;
  };
  const Case cases[] = {
      {"d Mmmm", "5 March"},    {"D Mmmm", "D March"},  // leading "d " in lower case only
      {"Mmmm d", "March 5"},    {"Mmmm D", "March D"},  // trailing " d" likewise
      {"x D y", "x 5 y"},       {"x d, y", "x 5, y"},   // inner positions in any case
      {"dd Mmmm", "dd March"},  {"Mmmm dd", "March dd"},
      {"hh:mm", "hh:mm"},
  };
  for (const auto& c : cases) EXPECT_EQ(FormatLang(kTue5Mar2024, c.format, 1), c.expected) << c.format;
}

TEST_F(DateTextsTest, FormatLangLanguageZeroMeansTheInterfaceLanguageAndIsHandedBack) {
  useLanguage(3);
  int language = 0;
  EXPECT_EQ(FormatLang(kTue5Mar2024, "Mmmm yyyy", language), "Março 2024");
  EXPECT_EQ(language, 3);
  EXPECT_EQ(logText().find("FormatLang"), std::string::npos);
}

TEST_F(DateTextsTest, FormatLangReportsALanguageWithoutNamesAndWritesEnglish) {
  EXPECT_EQ(FormatLang(kTue5Mar2024, "dddd Mmmm", 9), "Tuesday March");
  EXPECT_NE(logText().find("FormatLang Error: invalid languageTrue 9"), std::string::npos) << logText();

  useLanguage(9);
  int language = 0;
  EXPECT_EQ(FormatLang(kTue5Mar2024, "Mmmm", language), "March");
  EXPECT_EQ(language, 9);
  EXPECT_NE(logText().find("FormatLang Error: invalid languageFalse 9"), std::string::npos) << logText();
}

TEST_F(DateTextsTest, FormatLangFailureIsReportedAndGivesEmptyText) {
  const vb::Date beyondYear9999 = 3e6;
  EXPECT_EQ(FormatLang(beyondYear9999, "Mmmm", 2), "");
  EXPECT_NE(logText().find("FormatLang Error : Overflow info: True 2\tformatLang"), std::string::npos) << logText();
}

TEST_F(DateTextsTest, FormatLangWarnsOfATimeFormatInDeveloperModeOnly) {
  std::vector<std::string> shown;
  const auto previous = SetMessageBoxFunction(
      [&shown](const std::string& prompt, int, const std::string&, const std::string&, int) {
        shown.push_back(prompt);
        return 1;
      });

  EXPECT_EQ(FormatLang(kTue5Mar2024, "hh:mm Mmm", 1), "hh:mm Mar");
  EXPECT_TRUE(shown.empty());
  {
    ScopedEnv developer{"isTovRunning", "1"};
    EXPECT_EQ(FormatLang(kTue5Mar2024, "hh:mm Mmm", 1), "hh:mm Mar");
    EXPECT_EQ(FormatLang(kTue5Mar2024, "Mmm", 1), "Mar");
  }
  EXPECT_EQ(shown, std::vector<std::string>{"Error: timeformat calling FormatLang"});
  SetMessageBoxFunction(previous);
}

TEST_F(DateTextsTest, FormatDateTokensWritesEnglishPartsWhateverTheLanguage) {
  useLanguage(2);
  struct Case {
    vb::Date date;
    const char* pattern;
    const char* expected;
  };
  const Case cases[] = {
      {kTue5Mar2024, "YYYYMMDD", "20240305"},
      {kTue5Mar2024, "D Mmmm YY", "5 March 24"},
      {kTue5Mar2024, "Dddd", "Tuesday"},
      {kTue5Mar2024, "DDDD", "Tuesday"},
      {kTue5Mar2024, "Ddd d", "Tue 5"},
      {kTue5Mar2024, "MMM", "Mar"},
      {kTue5Mar2024, "Due D", "5ue 5"},  // every d left over is the day, also inside words
      {kWed24Dec2025, "Ddd, Mmm dd", "Wed, Dec 24"},
      {kWed24Dec2025, "Mmmm", "December"},
      {kWed24Dec2025, "dddd d", "Wednesday 24"},
      {vb::DateSerial(2005, 1, 9), "dd/mm/yy", "09/01/05"},
  };
  for (const auto& c : cases) EXPECT_EQ(formatDateTokens(c.date, c.pattern), c.expected) << c.pattern;
}

TEST_F(DateTextsTest, ExcelLocalePrefixFollowsTheInterfaceLanguage) {
  struct Case {
    int language;
    const char* prefix;
  };
  const Case cases[] = {
      {1, "[$-0409]"},  {2, "[$-580a]"},  {3, "[$-0416]"},  {4, "[$-040c]"}, {9, "[$-0407]"},
      {14, "[$-0406]"}, {15, "[$-0413]"}, {18, "[$-0425]"}, {19, "[$-040B]"}, {20, "[$-410]"},
      {21, "[$-0814]"}, {22, "[$-041D]"}, {25, "[$-0419]"}, {5, ""},         {10, ""},
      {16, ""},         {0, ""},
  };
  for (const auto& c : cases) {
    useLanguage(c.language);
    EXPECT_EQ(ExcelLocalePrefix(), c.prefix) << c.language;
  }
}

}  // namespace
}  // namespace dayloom
