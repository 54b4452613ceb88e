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

TEST(HostMessageBoxes, ABoxOfTheRunIsOneLineOnTheErrorStream) {
  std::ostringstream err;
  const auto previous = Runtime::instance().setBackend(std::make_shared<excel::HostMessageBoxes>(err));
  const int answer = MsgBox("Error reading iCal Calendar data.\r\nRefer to help.\n", vbYesNo | vbDefaultButton2, "Dayloom");
  Runtime::instance().setBackend(previous);
  EXPECT_EQ(answer, vbNo);
  EXPECT_EQ(err.str(), "Dayloom: Error reading iCal Calendar data. Refer to help.\n");
}

}  // namespace
