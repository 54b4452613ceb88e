#include "addin/shared/GoodAnyProject_ColorDialog.h"

#include <gtest/gtest.h>

#include <array>
#include <memory>
#include <string>
#include <vector>

#include "addin/shared/Settings.h"
#include "platform/forms/Color.h"
#include "platform/forms/Headless.h"
#include "platform/forms/Runtime.h"
#include "platform/win/Prefix.h"

namespace dayloom {
namespace {

// The screenless backend, noting what each colour dialog was opened with.
class RecordingScreen : public forms::Headless {
 public:
  bool chooseColor(forms::ColorRequest& request) override {
    requests.push_back(request);
    return Headless::chooseColor(request);
  }
  std::vector<forms::ColorRequest> requests;
};

class ColorDialogTest : public ::testing::Test {
 protected:
  ColorDialogTest() : previous(forms::Runtime::instance().setBackend(screen)) {}
  ~ColorDialogTest() override { forms::Runtime::instance().setBackend(previous); }

  std::string slot(int n) { return ReadSetting("Dayloom", "ShowColorDialog", "Custom" + std::to_string(n), ""); }
  static std::array<forms::OleColor, 16> palette() {
    std::array<forms::OleColor, 16> colours{};
    for (std::size_t i = 0; i < colours.size(); ++i) colours[i] = static_cast<forms::OleColor>(kCustomColorPalette[i]);
    return colours;
  }

  win::ScopedPrefix prefix;
  std::shared_ptr<RecordingScreen> screen = std::make_shared<RecordingScreen>();
  std::shared_ptr<forms::Backend> previous;
};

TEST_F(ColorDialogTest, TheDialogOpensOnTheInitialColourWithTheFlagsAsked) {
  struct Case {
    std::int32_t initial;
    bool fullOpen;
    forms::OleColor shown;
    int flags;
  };
  const Case cases[] = {
      {0, false, 0, 0x181},                                  // black
      {0x00336699, true, 0x00336699, 0x183},
      {static_cast<std::int32_t>(forms::vbButtonFace), false, forms::translateColor(forms::vbButtonFace), 0x181},
      {static_cast<std::int32_t>(0x80000099u), false, 0xFFFFFFFFu, 0x181},  // no such system colour
  };
  for (const Case& c : cases) {
    screen->answerColor(0x00123456);
    EXPECT_EQ(chooseColorDialog(77, c.fullOpen, c.initial), 0x00123456);
    const forms::ColorRequest& request = screen->requests.back();
    EXPECT_EQ(request.color, c.shown) << c.initial;
    EXPECT_EQ(request.flags, c.flags) << c.initial;
    EXPECT_EQ(request.owner, 77);
    EXPECT_EQ(request.custom, palette()) << c.initial;
  }
}

TEST_F(ColorDialogTest, CancellingGivesMinusOneAndTheSlotsAreStoredEitherWay) {
  std::array<forms::OleColor, 16> edited = palette();
  edited[3] = 0x000000FF;
  screen->cancelColor(edited);
  EXPECT_EQ(chooseColorDialog(0, false, 0), -1);
  EXPECT_EQ(slot(3), "255");
  EXPECT_EQ(slot(0), "14937583");
  EXPECT_EQ(slot(15), "14281213");

  // The next dialog starts from the palette again, and a confirmed edit is stored too.
  edited[3] = 0x00ABCDEF;
  screen->answerColor(0x00FF0000, edited);
  EXPECT_EQ(chooseColorDialog(0, true, 0), 0x00FF0000);
  EXPECT_EQ(screen->requests.back().custom[3], 15593209u);
  EXPECT_EQ(slot(3), std::to_string(0x00ABCDEF));
}

TEST_F(ColorDialogTest, ADialogThatCannotBeShownGivesMinusOne) {
  EXPECT_EQ(chooseColorDialog(0, false, 0), -1);  // the screen refuses a dialog nobody expects
  screen->takeFailures();
  EXPECT_EQ(slot(8), "12835293");
}

}  // namespace
}  // namespace dayloom
