// xlhost's message boxes: one line on the error stream each, answered by the default button.
#include <gtest/gtest.h>

#include <memory>
#include <sstream>

#include "platform/excel/host/HostMessageBoxes.h"
#include "platform/forms/Constants.h"
#include "platform/forms/Dialogs.h"
#include "platform/forms/Runtime.h"

namespace {

using namespace forms;

TEST(HostMessageBoxes, TheDefaultButtonAnswers) {
  const struct {
    int buttons, answer;
  } cases[] = {
      {vbOKOnly, vbOK},
      {vbOKCancel, vbOK},
      {vbOKCancel | vbDefaultButton2, vbCancel},
      {vbYesNo, vbYes},
      {vbYesNo | vbDefaultButton2, vbNo},
      {vbYesNoCancel | vbDefaultButton3, vbCancel},
      {vbAbortRetryIgnore | vbDefaultButton2, vbRetry},
      {vbRetryCancel, vbRetry},
      {vbYesNo | 48 /* an icon */ | vbDefaultButton2, vbNo},
  };
  for (const auto& c : cases) EXPECT_EQ(excel::defaultAnswer(c.buttons), c.answer) << c.buttons;
}

// Nobody attends the run: a question takes its no (a yes might start a program), whatever its
// default; a box without a choice is answered as before.
TEST(HostMessageBoxes, AnUnattendedQuestionTakesItsNo) {
  const struct {
    int buttons, answer;
  } cases[] = {
      {vbOKOnly, vbOK},
      {vbOKCancel, vbCancel},
      {vbYesNo, vbNo},
      {vbYesNoCancel, vbNo},
      {vbRetryCancel, vbCancel},
      {vbAbortRetryIgnore | vbDefaultButton2, vbRetry},
      {vbOKCancel | 48 /* an icon */, vbCancel},
  };
  for (const auto& c : cases) EXPECT_EQ(excel::unattendedAnswer(c.buttons), c.answer) << c.buttons;
  std::ostringstream err;
  const auto previous = Runtime::instance().setBackend(std::make_shared<excel::HostMessageBoxes>(err, false));
  const int answer = MsgBox("Open log file now?", vbOKCancel, "Dayloom");
  const int notice = MsgBox("Saved.", vbOKOnly, "Dayloom");
  Runtime::instance().setBackend(previous);
  EXPECT_EQ(answer, vbCancel);
  EXPECT_EQ(notice, vbOK);
  EXPECT_EQ(err.str(), "Dayloom: Open log file now? [Cancel: nobody to answer]\nDayloom: Saved.\n");
}

TEST(HostMessageBoxes, ABoxOfTheRunIsOneLineOnTheErrorStream) {
  std::ostringstream err;
  const auto previous = Runtime::instance().setBackend(std::make_shared<excel::HostMessageBoxes>(err));
  const int answer = MsgBox("Error reading iCal Calendar data.\r\nRefer to help.\n", vbYesNo | vbDefaultButton2, "Dayloom");
  Runtime::instance().setBackend(previous);
  EXPECT_EQ(answer, vbNo);
  EXPECT_EQ(err.str(), "Dayloom: Error reading iCal Calendar data. Refer to help.\n");
}

}  // namespace
