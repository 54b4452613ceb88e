#include "addin/shared/FormClipboardConform.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>

#include "addin/shared/Settings.h"
#include "platform/forms/Constants.h"
#include "platform/forms/Headless.h"
#include "platform/forms/Render.h"
#include "platform/vb/Error.h"
#include "platform/win/Environment.h"
#include "platform/win/Prefix.h"
#include "tests/support/Pictures.h"
#include "tests/support/GoldenText.h"

namespace fs = std::filesystem;

namespace dayloom {
namespace {

class NoticeTest : public ::testing::Test {
 protected:
  void useLanguage(int language) {
    WriteSetting("Dayloom", "FormCalOptions", "LanguageIsAuto", "0");
    WriteSetting("Dayloom", "FormCalOptions", "LanguageValue", std::to_string(language));
  }
  std::string stored() { return ReadSetting("Dayloom", "FormCalOptions", "DontShowCopyConfirm", ""); }

  // What the person sees while the notice is up, then the given way of leaving it.
  std::string showAndLeave(FormClipboardConform& notice, bool tick, bool withOk, win::Picture* picture = nullptr) {
    std::string seen;
    ui->then([&] {
      seen = ui->describe(notice);
      if (picture) *picture = forms::renderForm(notice);
      for (const std::string& line : notice.Label1.lines()) seen += "  | " + line + "\n";
      if (tick) ui->click(notice.Check1);
      if (withOk) ui->click(notice.ComandOK);
      else ui->closeBox(notice);
    });
    notice.show(forms::vbModal);
    return seen;
  }

  win::ScopedEnv notDeveloper{"isTovRunning", nullptr};
  win::ScopedPrefix prefix;
  forms::ScopedHeadless ui;
};

// The dumps are golden files; DAYLOOM_UPDATE_GOLDEN=1 writes them afresh.
TEST_F(NoticeTest, EachLanguageShowsItsTextsAndTheUntranslatedTitleAndButton) {
  for (int language = 1; language <= 4; ++language) {
    useLanguage(language);
    FormClipboardConform notice;
    notice.init("Thursday, December 17, 2026");
    win::Picture picture;
    const std::string seen = showAndLeave(notice, false, true, &picture);
    // A picture for a person to look at; the dump below is what is checked.
    ASSERT_GT(picture.width, 0);
    forms::testing::saveScreenshot(picture, "clipboard-notice-" + std::to_string(language));
    const fs::path golden = fs::path(DAYLOOM_GOLDEN_FOLDER) / ("clipboard-notice-" + std::to_string(language) + ".txt");
    testsupport::expectGoldenText(golden, seen);
  }
}

TEST_F(NoticeTest, PortugueseJoinsItsThreePiecesWithTheirSpaces) {
  useLanguage(3);
  FormClipboardConform notice;
  notice.load();
  EXPECT_EQ(notice.Label1.caption(),
            "A data abaixo foi copiada para a área de transferência no formato mostrado. (Use Ctr-V para colá-lo em "
            "um programa). Você pode alterar o formato de data em 'opções de personalização'");
  EXPECT_EQ(notice.ComandOK.caption(), "OK");
  EXPECT_EQ(notice.caption(), "Dayloom");
  notice.unload();
}

TEST_F(NoticeTest, OnlyOkWithTheBoxTickedStopsTheNotice) {
  struct Case {
    bool tick;
    bool withOk;
    const char* stored;
  };
  const Case cases[] = {{true, true, "1"}, {false, true, ""}, {true, false, ""}, {false, false, ""}};
  for (const Case& c : cases) {
    vb::resumeNext([] { RemoveSetting("Dayloom", "FormCalOptions", "DontShowCopyConfirm"); });
    FormClipboardConform notice;
    notice.init("12/17/2026");
    showAndLeave(notice, c.tick, c.withOk);
    EXPECT_FALSE(notice.isLoaded());
    EXPECT_EQ(stored(), c.stored) << c.tick << c.withOk;
  }
}

TEST_F(NoticeTest, OkClosesTheNoticeEvenWhenTheChoiceCannotBeSaved) {
  win::ScopedPrefix damaged;  // a settings store that refuses every write
  std::ofstream(win::prefixRoot() / "registry.sqlite") << std::string(200, 'x');
  FormClipboardConform notice;
  notice.init("12/17/2026");
  bool closedByOk = false;
  ui->then([&] {
    ui->click(notice.Check1);
    ui->click(notice.ComandOK);
    closedByOk = !notice.isLoaded();
    if (notice.isLoaded()) ui->closeBox(notice);
  });
  notice.show(forms::vbModal);
  EXPECT_TRUE(closedByOk);
}

}  // namespace
}  // namespace dayloom
