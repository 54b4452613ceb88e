// The message box and the colour dialog as the screen shows them: forms of this layer, answered here
// by the headless person as a person at the screen would.
#include <gtest/gtest.h>

#include <vector>

#include "platform/forms/ColorDialogForm.h"
#include "platform/forms/Headless.h"
#include "platform/forms/MessageBoxForm.h"
#include "platform/win/Prefix.h"

namespace forms {
namespace {

class DialogFormsTest : public ::testing::Test {
 protected:
  win::ScopedPrefix prefix;
  ScopedHeadless ui;
};

TEST_F(DialogFormsTest, MessageBoxesAnswerByButtonDefaultAndEscape) {
  struct Case {
    int buttons;
    int key;          // pressed in the box
    int answer;       // 0: the box stays open
  };
  const std::vector<Case> cases = {
      {vbOKOnly, vbKeyReturn, vbOK},
      {vbOKOnly, vbKeyEscape, vbOK},
      {vbYesNoCancel, vbKeyReturn, vbYes},
      {vbYesNoCancel | vbDefaultButton2, vbKeyReturn, vbNo},
      {vbYesNoCancel | vbDefaultButton3, vbKeyReturn, vbCancel},
      {vbYesNoCancel, vbKeyEscape, vbCancel},
      {vbRetryCancel | vbCritical, vbKeyEscape, vbCancel},
      {vbYesNo, vbKeyEscape, 0},
      {vbAbortRetryIgnore, vbKeyEscape, 0},
  };
  for (const Case& c : cases) {
    MessageBoxForm box({"Delete the note?", c.buttons, "Dayloom"});
    ui->then([&] {
      ui->press(c.key);
      if (box.visible()) {
        ui->closeBox(box);  // still open: the close box does not close it either
        if (box.visible()) box.hide();
      }
    });
    box.show(vbModal);
    EXPECT_EQ(box.answer(), c.answer) << c.buttons << " key " << c.key;
    box.unload();
  }
}

TEST_F(DialogFormsTest, MessageBoxButtonsFollowTheCode) {
  MessageBoxForm box({"Retry?", vbAbortRetryIgnore, "Dayloom"});
  std::vector<std::string> captions;
  for (CommandButton* b : box.buttons()) captions.push_back(b->caption());
  EXPECT_EQ(captions, (std::vector<std::string>{"&Abort", "&Retry", "&Ignore"}));
  ui->then([&] { ui->click(*box.buttons()[2]); });
  box.show(vbModal);
  EXPECT_EQ(box.answer(), vbIgnore);
}

TEST_F(DialogFormsTest, TheColourDialogReturnsTheClickedSwatchOnOk) {
  ColorRequest request;
  request.color = RGB(255, 0, 0);
  request.custom[3] = RGB(1, 2, 3);
  ColorDialogForm dialog(request);
  EXPECT_EQ(dialog.chosen(), RGB(255, 0, 0));
  ASSERT_EQ(dialog.swatches().size(), 64u);
  EXPECT_EQ(dialog.swatches()[48 + 3]->backColor(), RGB(1, 2, 3)) << "the custom colours follow the basic ones";
  ui->then([&] {
    ui->click(*dialog.swatches()[12]);  // cyan
    ui->click(dialog.okButton());
  });
  dialog.show(vbModal);
  EXPECT_TRUE(dialog.confirmed());
  EXPECT_EQ(dialog.chosen(), RGB(0, 255, 255));
  dialog.unload();

  ColorDialogForm cancelled(request);
  ui->then([&] {
    ui->click(*cancelled.swatches()[0]);
    ui->press(vbKeyEscape);
  });
  cancelled.show(vbModal);
  EXPECT_FALSE(cancelled.confirmed());
}

}  // namespace
}  // namespace forms
