// What the person sees: the installer's boxes as the run shows them.
#include <gtest/gtest.h>

#include <string>

#include "platform/forms/Headless.h"
#include "platform/forms/MessageBoxForm.h"
#include "platform/forms/Render.h"
#include "platform/win/ProcessTable.h"
#include "platform/win/VbSettings.h"
#include "tests/setup/install/InstallFixture.h"
#include "tests/support/Pictures.h"

namespace dayloom::install {
namespace {

// Sets up three test machines in turn, runs Main on each and compares a picture of the first box
// it raised with a golden picture named after the case. The picture is not taken from a screen:
// the recorded prompt, buttons and title go into a new form, and that form is rendered.
TEST_F(InstallTest, BoxesAsTheRunShowsThem) {
  forms::ScopedHeadless ui;
  struct Case {
    const char* name;
    const char* version;
    bool is64;
    bool excelRunning;
  };
  const Case cases[] = {{"install_64bit_office", "16", true, false},
                        {"install_old_office", "11", false, false},
                        {"install_close_excel", "16", false, true}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    machine(c.version);
    if (c.is64) win::SaveSetting("Dayloom", "Dayloom", "is64", "1");
    if (c.excelRunning) win::recordCurrentProcess("C:\\Program Files\\Microsoft Office\\root\\Office16\\EXCEL.EXE", "EXCEL.EXE");
    answers_ = {forms::vbCancel};
    Main("");
    // Done in every round and ahead of the assertion, so an Excel recorded for one case does not
    // stay listed when the test ends early.
    win::forgetProcess(win::currentProcess());
    ASSERT_FALSE(boxes_.empty());
    forms::MessageBoxForm box({boxes_[0].prompt, boxes_[0].buttons, boxes_[0].title});
    forms::testing::expectMatchesGolden(forms::renderForm(box), c.name);
  }
}

}  // namespace
}  // namespace dayloom::install
