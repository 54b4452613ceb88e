// What the person sees: the 64-bit notice in English (a later Office) and in Spanish (Office 2010),
// and the question about version 3.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <memory>
#include <string>

#include "platform/forms/Constants.h"
#include "platform/forms/Headless.h"
#include "platform/forms/MessageBoxForm.h"
#include "platform/forms/Render.h"
#include "platform/excel/Application.h"
#include "platform/win/Paths.h"
#include "platform/win/Prefix.h"
#include "platform/win/Registry.h"
#include "platform/win/VbSettings.h"
#include "setup/bitcheck/Form64BitCheck.h"
#include "setup/bitcheck/Module1.h"
#include "tests/support/Pictures.h"
#include "platform/win/Environment.h"
#include "platform/win/Programs.h"

namespace dayloom::bitcheck {
namespace {

// Only the machine and the display are replaced here. There is no process recorder and there are
// no hooks, so a test that runs Main() must set its hooks and take them back itself.
class BitCheckPictures : public ::testing::Test {
 protected:
  win::ScopedEnv noOffice_{"DAYLOOM_OFFICE_VERSION", "none"};
  win::ScopedPrefix prefix_;
  forms::ScopedHeadless ui_;
};

TEST_F(BitCheckPictures, NoticeInEnglishAndSpanish) {
  struct Case {
    const char* language;
    int version;
    const char* name;
  };
  // The two cases differ in language and version together, so they cover both texts and both
  // addresses with two pictures.
  for (const Case& c : {Case{"1", 16, "bitcheck_notice_english"}, Case{"2", 14, "bitcheck_notice_spanish"}}) {
    SCOPED_TRACE(c.name);
    win::SaveSetting("Dayloom", "FormCalOptions", "LanguageIsAuto", "False");
    win::SaveSetting("Dayloom", "FormCalOptions", "LanguageValue", c.language);
    Form64BitCheck form;
    form.load();
    form.init(c.version);
    forms::testing::expectMatchesGolden(forms::renderForm(form), c.name);
  }
}

TEST_F(BitCheckPictures, Version3QuestionAsTheRunAsksIt) {
  const std::string uninstaller = "C:\\Old\\unins000.exe";
  // The uninstaller must exist on disk, or version 3 counts as absent and no question is asked.
  std::filesystem::create_directories(win::windowsToHost("C:\\Old"));
  std::ofstream(win::windowsToHost(uninstaller)) << "old";
  auto reg = win::Registry::current();
  reg->setValue(reg->createKey(win::Hive::LocalMachine, "SOFTWARE\\Korvel Works\\DayloomV3"), "Uninstaller",
                win::RegValue::sz(uninstaller));
  win::setProgramBinary("unins000.exe", "/bin/true");  // the old version's uninstaller, as its setup planted it
  // Swallows notices and offers no Excel, so the question about version 3 is the only box the run
  // can show.
  setNoticeShower([](int) {});
  setExcelFactory([] { return std::unique_ptr<excel::Application>(); });
  ui_->answerMsgBox(forms::vbCancel);
  Main();
  // The hooks are taken back before the ASSERT, which leaves the function on failure and would
  // otherwise pass them on to later tests.
  setNoticeShower({});
  setExcelFactory({});
  win::clearProgramBinaries();
  ASSERT_EQ(ui_->messageBoxes().size(), 1u);
  const auto& shown = ui_->messageBoxes()[0];
  // The headless run only records the question, so the box is built again from the recorded
  // prompt, buttons and title to have something to draw.
  forms::MessageBoxForm box({shown.prompt, shown.buttons, shown.title});
  forms::testing::expectMatchesGolden(forms::renderForm(box), "bitcheck_version3_question");
}

}  // namespace
}  // namespace dayloom::bitcheck
