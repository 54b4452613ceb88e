// The about box: its captions by language, and the debug switch of Shift or Ctrl at opening.
#include "PickerFixture.h"

#include "addin/entry/AboutD.h"
#include "addin/entry/AboutManager.h"
#include "addin/shared/ErrorsAndLogger.h"
#include "platform/forms/Constants.h"
#include "platform/forms/Runtime.h"
#include "platform/vb/Error.h"
#include "platform/win/Input.h"
#include "platform/win/ProcessRecorder.h"

namespace dayloom::testing {
namespace {

// Drives the about box the way a user opens it: a check is queued on the headless screen, the box
// is opened through AboutManager, and the check runs while it is the active form. The tests vary
// what the box reads at opening, which is the held key, the language options and whether a log
// exists, and then look at its captions, the stored debug setting and the programs it started.
// Keys and options must therefore be set before the box is opened.
class AboutTest : public PickerTest {
 protected:
  // Opens the box through AboutManager and hands it to the check before OK closes it.
  void openAbout(const std::function<void(AboutD&)>& check) {
    // An ASSERT inside the lambda leaves only the lambda, and a step that never runs reports
    // nothing. This flag turns both cases into a failure of the test.
    bool seen = false;
    ui().then([&] {
      auto* box = dynamic_cast<AboutD*>(forms::Screen::activeForm());
      ASSERT_NE(box, nullptr);
      seen = true;
      check(*box);
      ui().click(box->Command1);
    });
    AboutManager().About();
    EXPECT_TRUE(seen);
    EXPECT_EQ(forms::Screen::activeForm(), nullptr);
  }
  // A missing value reads as "absent", so a deleted setting can be told from one stored as "0".
  static std::string debugMode() { return ReadSetting(kSettingsApp, kSettingsApp, "DebugMode", vb::Variant("absent")); }
};

TEST_F(AboutTest, ShiftOrCtrlAtOpeningSwitchesDebugModeOnAndShowsTheLog) {
  auto& keys = dynamic_cast<win::ScriptedInput&>(win::input());
  for (int key : {win::VK_SHIFT, win::VK_CONTROL}) {
    keys.press(key);
    // Nothing has been logged yet, so the label shows "None" instead of a path.
    openAbout([](AboutD& box) {
      EXPECT_TRUE(box.LabelErrorLogfile.visible());
      EXPECT_EQ(box.LabelErrorLogfile.caption(), "None");
    });
    keys.release(key);
    EXPECT_EQ(debugMode(), "1");
  }
  WriteLog("something");
  keys.press(win::VK_SHIFT);
  openAbout([](AboutD& box) { EXPECT_EQ(box.LabelErrorLogfile.caption(), LogFilePath()); });
  keys.release(win::VK_SHIFT);
  // With no key held, the stored value is removed rather than set to "0", which the check below
  // sees as "absent".
  openAbout([](AboutD& box) {
    EXPECT_FALSE(box.LabelErrorLogfile.visible());
    EXPECT_EQ(box.LabelHolidayFile.caption(), UserNotesFile());
  });
  EXPECT_EQ(debugMode(), "absent");
}

// A desktop with no program for the log's kind of file: the shell's open fails.
class NoOpener : public win::ProcessRecorder {
 public:
  // Raises before anything is recorded, so the caller has to take its fallback path.
  void open(const std::string&) override { vb::raise(vb::err::FileNotFound, "no program opens this file"); }
};

TEST_F(AboutTest, TheLogOpensInNotepadWhenTheShellCannotOpenIt) {
  WriteLog("something");
  auto& keys = dynamic_cast<win::ScriptedInput&>(win::input());
  for (bool shellOpens : {true, false}) {
    SCOPED_TRACE(shellOpens ? "the shell opens it" : "no program for it");
    auto recorder = shellOpens ? std::make_shared<win::ProcessRecorder>() : std::make_shared<NoOpener>();
    // Each round installs its own recorder, so the counts below belong to that round alone.
    win::ScopedProcessRunner runner(recorder);
    keys.press(win::VK_SHIFT);
    openAbout([&](AboutD& box) {
      // The key matters only while the box opens, so it is let go before the label is clicked.
      keys.release(win::VK_SHIFT);
      ui().click(box.LabelErrorLogfile);
    });
    // The path reaches the clipboard whether or not the shell could open the log.
    EXPECT_EQ(win::input().clipboardText(), LogFilePath());
    const auto started = recorder->started();
    if (shellOpens) {
      EXPECT_EQ(recorder->opened().size(), 1u);
      EXPECT_TRUE(started.empty());
    } else {
      ASSERT_EQ(started.size(), 1u);
      EXPECT_EQ(started[0].launch.program, "Notepad.exe");
      EXPECT_EQ(started[0].launch.arguments, std::vector<std::string>{LogFilePath()});
    }
  }
}

TEST_F(AboutTest, CaptionsFollowTheLanguageButTheNotesRowStaysEnglish) {
  // Automatic choice is switched off so that LanguageValue decides; "3", for example, gives "Casa"
  // and "Ajuda".
  option("LanguageIsAuto", "False");
  struct Case {
    const char* language;
    const char* version;
    const char* home;
    const char* support;
  };
  for (const Case& c : {Case{"2", "Versión: ", "Inicio", "Ayuda"}, Case{"3", "Versão: ", "Casa", "Ajuda"},
                        Case{"4", "Version:", "Home", "Support"}}) {
    option("LanguageValue", c.language);
    openAbout([&](AboutD& box) {
      EXPECT_EQ(box.LabelVersion.caption(), c.version);
      EXPECT_EQ(box.Label3.caption(), c.home);
      EXPECT_EQ(box.Label9.caption(), c.support);
      EXPECT_EQ(box.Label4.caption(), "User Notes File:");
    });
  }
}

}  // namespace
}  // namespace dayloom::testing
