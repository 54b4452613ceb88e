// Message boxes, input boxes and the colour dialog, answered by the script.
#include <gtest/gtest.h>

#include <algorithm>
#include <array>

#include "platform/forms/Dialogs.h"
#include "platform/forms/Headless.h"
#include "platform/forms/Runtime.h"
#include "platform/vb/Error.h"

namespace forms {
namespace {

class DialogsTest : public ::testing::Test {
 protected:
  void TearDown() override { EXPECT_TRUE(ui->failures().empty()) << ui->failures().front(); }
  ScopedHeadless ui;
};

TEST_F(DialogsTest, MessageBoxesOfferVbsButtonsAndAnswers) {
  struct Case {
    int buttons;
    std::vector<int> answers;
    std::optional<int> dismissal;
  };
  const Case cases[] = {
      {vbOKOnly | vbInformation, {vbOK}, vbOK},
      {vbOKCancel, {vbOK, vbCancel}, vbCancel},
      {vbAbortRetryIgnore | vbCritical, {vbAbort, vbRetry, vbIgnore}, std::nullopt},
      {vbYesNoCancel | vbDefaultButton3, {vbYes, vbNo, vbCancel}, vbCancel},
      {vbYesNo | vbQuestion, {vbYes, vbNo}, std::nullopt},
      {vbRetryCancel | vbExclamation, {vbRetry, vbCancel}, vbCancel},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.buttons);
    EXPECT_EQ(msgBoxAnswers(c.buttons), c.answers);
    EXPECT_EQ(msgBoxDismissal(c.buttons), c.dismissal);
    ui->answerMsgBox(c.answers.back());
    EXPECT_EQ(MsgBox("Continue?", c.buttons), c.answers.back());
  }
  for (int bad : {6, vbYesNo | 80, vbOKOnly | 1024}) EXPECT_THROW(MsgBox("x", bad), vb::Error) << bad;
}

TEST_F(DialogsTest, BoxesWithoutATitleShowTheApplicationsTitle) {
  Runtime::instance().setAppTitle("Korvel Works Dayloom");
  ui->dismissMsgBox();
  EXPECT_EQ(MsgBox("Saved."), vbOK);
  EXPECT_EQ(ui->messageBoxes().back().title, "Korvel Works Dayloom");
  Runtime::instance().setAppTitle("Dayloom");
}

TEST_F(DialogsTest, AnAnswerABoxDoesNotOfferFailsLoudly) {
  ui->answerMsgBox(vbCancel);
  EXPECT_THROW(MsgBox("Delete?", vbYesNo), ScriptError);
  ui->dismissMsgBox();
  EXPECT_THROW(MsgBox("Delete?", vbYesNo), ScriptError);  // no way to close it without a button
  ui->answerMsgBox(vbOK, "Saved");
  EXPECT_THROW(MsgBox("Unable to save data to file: C:\\x"), ScriptError);  // not the expected box
  EXPECT_THROW(MsgBox("Nobody expects this box"), ScriptError);
  EXPECT_EQ(ui->takeFailures().size(), 4u);
}

TEST_F(DialogsTest, InputBoxGivesTheTypedTextOrEmptyOnCancel) {
  ui->answerInputBox("15/03/2024");
  ui->cancelInputBox();
  EXPECT_EQ(InputBox("Enter goto date in any date format:", "Korvel Works Dayloom", "01/01/2024"), "15/03/2024");
  EXPECT_EQ(InputBox("Enter goto date in any date format:"), "");
  ASSERT_EQ(ui->inputBoxes().size(), 2u);
  EXPECT_EQ(ui->inputBoxes()[0].defaultText, "01/01/2024");
  EXPECT_EQ(ui->inputBoxes()[1].answer, std::nullopt);
}

TEST_F(DialogsTest, ColourDialogReturnsTheChoiceAndAlwaysTheCustomColours) {
  std::array<OleColor, 16> edited{};
  edited[0] = RGB(1, 2, 3);
  ColorDialog d;
  d.color = vbWhite;
  d.flags = cdlCCRGBInit | cdlCCFullOpen;
  ui->cancelColor(edited);
  EXPECT_FALSE(ChooseColor(d));
  EXPECT_EQ(d.color, vbWhite);
  EXPECT_EQ(d.customColors[0], RGB(1, 2, 3));  // kept even when cancelled
  ui->answerColor(RGB(85, 133, 204));
  EXPECT_TRUE(ChooseColor(d));
  EXPECT_EQ(d.color, RGB(85, 133, 204));
}

TEST_F(DialogsTest, SystemColoursTranslateAndOtherValuesAreRefused) {
  EXPECT_EQ(translateColor(vbWindowBackground), vbWhite);
  EXPECT_EQ(translateColor(vbButtonFace), RGB(240, 240, 240));
  EXPECT_EQ(translateColor(RGB(247, 250, 252)), RGB(247, 250, 252));
  for (OleColor bad : {0x80000040u, 0x01000000u}) EXPECT_THROW(translateColor(bad), vb::Error) << bad;
}

TEST_F(DialogsTest, FontFamiliesAreThoseTheMetricsKnow) {
  const auto families = EnumFontFamilies();
  EXPECT_NE(std::find(families.begin(), families.end(), "Arial"), families.end());
}

}  // namespace
}  // namespace forms
