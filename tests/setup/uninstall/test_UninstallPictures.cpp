// What the person sees while the uninstaller works: its window in English and in Spanish, taken in
// the middle of a run.
#include <gtest/gtest.h>

#include <optional>
#include <string>

#include "platform/forms/Render.h"
#include "setup/uninstall/Form1.h"
#include "setup/uninstall/WordSession.h"
#include "tests/setup/uninstall/UninstallFixture.h"
#include "tests/support/Pictures.h"

namespace dayloom::uninstall {
namespace {

using namespace testing;

class UninstallPictures : public UninstallFixture {};

TEST_F(UninstallPictures, TheWindowWhileTheAddinLeavesWord) {
  for (const auto& [language, name] : {std::pair{"1", "uninstall_window_english"}, std::pair{"2", "uninstall_window_spanish"}}) {
    SCOPED_TRACE(name);
    install();
    setLanguage(language);
    Form1 form;
    std::optional<win::Picture> shot;
    setWordFactory([&]() -> std::unique_ptr<WordSession> {
      shot = forms::renderForm(form);
      return nullptr;
    });
    form.show();
    setWordFactory({});
    ASSERT_TRUE(shot);
    forms::testing::expectMatchesGolden(*shot, name);
  }
}

}  // namespace
}  // namespace dayloom::uninstall
