// The add-in out of Excel's start-up folders over Office versions, and Word's menus and templates out
// of every folder and profile.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "common/SetupHelpers.h"
#include "platform/excel/Application.h"
#include "platform/vb/Error.h"
#include "platform/word/Application.h"
#include "platform/word/TemplateCode.h"
#include "platform/win/RegSvr32.h"
#include "platform/win/VbSettings.h"
#include "setup/uninstall/Logger.h"
#include "setup/uninstall/OfficeCleanup.h"
#include "setup/uninstall/UninstallState.h"
#include "setup/uninstall/WordSession.h"
#include "tests/setup/uninstall/UninstallFixture.h"

namespace dayloom::uninstall {
namespace {

using namespace testing;

// Picks one entry from the start-up folders listed for an Office version, so the tests follow the
// installer's own list instead of repeating its paths.
std::string pattern(int index, int version) { return setup::officeStartupFolders(version)[static_cast<std::size_t>(index)]; }

// Runs one step with a log of its own; returns the log.
template <class Step>
std::string logged(Step&& step) {
  // The state holds a bare pointer to this local logger, so it is set back to null before the
  // logger goes out of scope. A new logger empties the file, which means the returned text holds
  // the messages of this one step.
  Logger logger;
  state().logger = &logger;
  step();
  state().logger = nullptr;
  return readLog();
}

TEST(RemoveFromExcelStartup, EveryOfficeVersionsFoldersButNeverVersion13) {
  for (const char* version : {"12", "14", "15", "16", "17", "none"}) {
    SCOPED_TRACE(version);
    // Set before the prefix is built and restored after it is gone, so the whole life of the
    // seeded machine sees the same Office version.
    const win::ScopedEnv office("DAYLOOM_OFFICE_VERSION", version);
    const win::ScopedPrefix prefix;
    const vb::ScopedManualClock clock(46000.5);
    const int v = win::seededOfficeVersion();
    // These folders belong to versions 15, 12 and 17 and are cleared whichever version is
    // installed, even with "none". They cover both extensions, .xlam and .xla.
    std::vector<std::string> gone = {pattern(2, 15) + "\\DayloomV4.xlam", pattern(0, 12) + "\\DayloomV4.xla",
                                     pattern(3, 17) + "\\DayloomV4.xlam"};
    // With "none" the version is 0, and no Excel can name a program folder. The three files above
    // are then the whole list.
    if (v) {
      gone.push_back(win::officeProgramFolder(v) + "\\XLSTART\\DayloomV4.xlam");
      gone.push_back(win::officeProgramFolder(v) + "\\XLSTART\\DayloomV4.xla");
      gone.push_back(win::Environ("APPDATA") + "\\Microsoft\\Excel\\XLSTART\\DayloomV4.xlam");
    }
    // Two files that must survive for different reasons: the first has the add-in's name but lies
    // in a folder of version 13, the second lies in a folder of version 16 but has another name.
    const std::string kept13 = pattern(2, 13) + "\\DayloomV4.xlam";
    const std::string keptOther = pattern(2, 16) + "\\OtherAddin.xlam";
    for (const auto& f : gone) plantFile(f);
    plantFile(kept13);
    plantFile(keptOther);
    const std::string log = logged(Remove_From_Excel_Startup);
    for (const auto& f : gone) EXPECT_FALSE(exists(f)) << f;
    EXPECT_TRUE(exists(kept13));
    EXPECT_TRUE(exists(keptOther));
    EXPECT_NE(log.find("SuccessAtLeastOnce: True"), std::string::npos) << log;
    // The branches tell whether an Excel object was found. The folder comes from that object, and
    // two spaces stand between it and the version in the text.
    if (v)
      EXPECT_NE(log.find("Get startup path from Excel object: " + win::officeProgramFolder(v) + "\\XLSTART  version:" +
                         std::to_string(v)),
                std::string::npos)
          << log;
    else
      EXPECT_NE(log.find("Excel Object could not be created (for startup path determination). Excel not installed?"),
                std::string::npos)
          << log;
  }
}

TEST(RemoveFromExcelStartup, WithoutAnExcelObjectTheProgramsRegisteredFolderIsUsed) {
  const win::ScopedPrefix prefix;
  const vb::ScopedManualClock clock(46000.5);
  const std::string addin = win::officeProgramFolder(16) + "\\XLSTART\\DayloomV4.xlam";
  plantFile(addin);
  // A factory that gives null for each ProgID acts as a machine where Excel cannot be started. The
  // add-in in the program folder must go all the same, so the folder has to be found without the
  // object.
  setExcelFactory([](std::string_view) { return std::unique_ptr<excel::Application>(); });
  const std::string log = logged(Remove_From_Excel_Startup);
  // The factory outlives the test, so an empty one is put back. Otherwise the tests that follow
  // would get no Excel either.
  setExcelFactory({});
  EXPECT_FALSE(exists(addin));
  EXPECT_NE(log.find("Excel not installed?"), std::string::npos);
  EXPECT_NE(log.find("SuccessAtLeastOnce: True"), std::string::npos);
}

TEST(RemoveFromExcelStartup, ProgIdsAreTriedInOrderUntilOneGivesAnExcel) {
  const win::ScopedPrefix prefix;
  const vb::ScopedManualClock clock(46000.5);
  std::vector<std::string> tried;
  setExcelFactory([&](std::string_view progId) {
    tried.emplace_back(progId);
    // Null sends the search on to the next ProgID. The name without a version comes first, then
    // 12, 14 and 15; the search ends at 15, so no later one shows up in the list.
    if (progId != "Excel.Application.15") return std::unique_ptr<excel::Application>();
    auto app = std::make_unique<excel::Application>();
    app->setVersion("15.0");
    // The first path is Excel's program folder, and XLSTART is added to it: "C:\Office15" leads to
    // the add-in planted in "C:\Office15\XLSTART". The version "15.0" appears in the log as 15.
    app->setPaths("C:\\Office15", "C:\\Users\\Me\\XLSTART");
    return app;
  });
  plantFile("C:\\Office15\\XLSTART\\DayloomV4.xlam");
  const std::string log = logged(Remove_From_Excel_Startup);
  // The lambda refers to the local list of tried names, so it must be taken out before the test
  // returns.
  setExcelFactory({});
  const std::vector<std::string> expected = {"Excel.Application", "Excel.Application.12", "Excel.Application.14",
                                             "Excel.Application.15"};
  EXPECT_EQ(tried, expected);
  EXPECT_FALSE(exists("C:\\Office15\\XLSTART\\DayloomV4.xlam"));
  EXPECT_NE(log.find("C:\\Office15\\XLSTART  version:15"), std::string::npos) << log;
}

TEST(UNRegisterExcelRegistry_All_Users, TheMainLibraryTakesTheAddinOutOfEveryUsersList) {
  const win::ScopedPrefix prefix;
  const vb::ScopedManualClock clock(46000.5);
  auto reg = win::Registry::current();
  // Adding a user returns the SID, which is the name of that user's key under the Users hive. The
  // current user is in the list as well.
  const std::vector<std::string> sids = {reg->currentUserSid(), reg->addUser("alice"), reg->addUser("bob")};
  const std::string options = "\\Software\\Microsoft\\Office\\16.0\\Excel\\Options";
  for (const auto& sid : sids) {
    const auto key = reg->createKey(win::Hive::Users, sid + options);
    // The add-in stands first and a foreign one second, so that its removal leaves a gap to close.
    reg->setValue(key, "OPEN", win::RegValue::sz("/R \"C:\\Program Files\\Korvel Works\\Dayloom V4\\DayloomV4.xlam\""));
    reg->setValue(key, "OPEN1", win::RegValue::sz("/R \"C:\\Addins\\Other.xlam\""));
  }
  // Run once before the library is registered: the step then logs a line that starts with its own
  // name, which is how its failure shows. The second run starts a new log, so the absence of that
  // line speaks for the second run alone.
  std::string log = logged(UNRegisterExcelRegistry_All_Users);
  EXPECT_NE(log.find("UNRegisterExcelRegistry_All_Users: "), std::string::npos) << "not registered yet: " << log;
  win::registerBuiltModules();
  log = logged(UNRegisterExcelRegistry_All_Users);
  EXPECT_EQ(log.find("UNRegisterExcelRegistry_All_Users: "), std::string::npos) << log;
  for (const auto& sid : sids) {
    const auto key = reg->openKey(win::Hive::Users, sid + options);
    ASSERT_TRUE(key);
    const auto first = reg->value(*key, "OPEN");
    ASSERT_TRUE(first) << sid;
    // The foreign add-in has moved from OPEN1 up to OPEN, and OPEN1 is gone. Clearing OPEN alone
    // would leave the numbering with a hole at its start.
    EXPECT_EQ(first->text(), "/R \"C:\\Addins\\Other.xlam\"") << sid;
    EXPECT_FALSE(reg->value(*key, "OPEN1")) << sid;
  }
}

// A Word whose command bars and macros are recorded.
class RecordingWord : public WordSession {
 public:
  // The session belongs to whoever asked the factory for it, so the calls go to a list owned by
  // the test, which can still be read when the session is gone.
  explicit RecordingWord(std::vector<std::string>& calls) : calls_(calls) {}
  std::string startupPath() override { return win::Environ("APPDATA") + "\\Microsoft\\Word\\STARTUP"; }
  std::string path() override { return "C:\\Program Files\\Word"; }
  std::string userName() override { return win::userName(); }
  void run(const std::string& macro) override { calls_.push_back("run " + macro); }
  void resetBar(const std::string& bar) override { calls_.push_back("reset " + bar); }
  void deleteControl(const std::string& bar, const std::string& popup, const std::string& caption) override {
    calls_.push_back("delete " + bar + "/" + popup + "/" + caption);
    // Thrown after the call is recorded, so the attempt still shows in the list. The "save" and
    // "quit" that follow it prove that a missing control does not stop the run.
    if (bar == "Lists") throw std::runtime_error("no such control");  // skipped
  }
  void saveNormalTemplate() override { calls_.push_back("save"); }
  void quit() override { calls_.push_back("quit"); }

 private:
  std::vector<std::string>& calls_;
};

TEST(RemoveDayloomFromWord, MenusByTheirCaptionsAndTemplatesFromEveryFolderAndProfile) {
  const win::ScopedPrefix prefix;
  const vb::ScopedManualClock clock(46000.5);
  auto reg = win::Registry::current();
  reg->addUser("alice");
  reg->addUser("bob");
  win::SaveSetting("Dayloom", "Installer", "RemeberWordPathForUninstall", "C:\\Saved\\Startup");
  const std::string appdata = win::Environ("APPDATA");
  // One file for each way to find a folder: Word's start-up path, STARTUP below Word's program
  // path, the user's APPDATA, the path saved by the installer, and the VirtualStore copies for
  // Office9 and Office16.
  const std::vector<std::string> gone = {
      appdata + "\\Microsoft\\Word\\STARTUP\\Dayloom.dot", "C:\\Program Files\\Word\\STARTUP\\Dayloom.dot",
      appdata + "\\microsoft\\word\\startup\\Dayloom.dotm", "C:\\Saved\\Startup\\Dayloom.dotm",
      win::Environ("LOCALAPPDATA") + "\\VirtualStore\\Program Files\\Microsoft Office\\Office9\\Startup\\Dayloom.dot",
      win::Environ("LOCALAPPDATA") + "\\VirtualStore\\Program Files\\Microsoft Office\\Office16\\Startup\\Dayloom.dotm"};
  for (const auto& f : gone) plantFile(f);
  // Other profiles are found from the user's own start-up folder as Word gives it.
  const std::string alice = "C:\\Users\\alice\\AppData\\Roaming\\Microsoft\\Word\\STARTUP\\Dayloom.dotm";
  plantFile(alice);
  // Lies in a start-up folder that is searched, but under another name, so it has to stay.
  const std::string bobsOther = "C:\\Users\\bob\\AppData\\Roaming\\Microsoft\\Word\\STARTUP\\Normal.dotm";
  plantFile(bobsOther);

  std::vector<std::string> calls;
  setWordFactory([&] { return std::make_unique<RecordingWord>(calls); });
  const std::string log = logged(removeDayloomFromWord);
  setWordFactory({});

  // The order is part of the check: the template's macro runs first, then each bar is reset before
  // its entries are deleted, and Word quits after the save. An empty popup name leaves two slashes
  // in a row, as in "Menu Bar//Dayloom". The entries under Tools are asked for twice each, and
  // captions must match to the character, with their ampersands, spaces and the single ellipsis
  // character.
  const std::vector<std::string> expected = {
      "run uninstallDayloom",
      "reset Menu Bar",
      "delete Menu Bar//Dayloom",
      "delete Menu Bar/Tools/&Show Dayloom",
      "delete Menu Bar/Tools/&Show Dayloom",
      "delete Menu Bar/Tools/&Insert Dayloom\u2026",
      "delete Menu Bar/Tools/&Insert Dayloom\u2026",
      "delete Menu Bar/Tools/Dayloom &Help",
      "delete Menu Bar/Tools/Dayloom &Help",
      "reset Text",
      "delete Text//&Show XXX in Dayloom      Ctrl+Shift+C",
      "reset Lists",
      "delete Lists//&Show XXX in Dayloom      Ctrl+Shift+C",
      "save",
      "quit"};
  EXPECT_EQ(calls, expected);
  for (const auto& f : gone) EXPECT_FALSE(exists(f)) << f;
  EXPECT_FALSE(exists(alice));
  EXPECT_TRUE(exists(bobsOther));
  // The default comes back, so the setting itself is gone and not merely emptied.
  EXPECT_EQ(win::GetSetting("Dayloom", "Installer", "RemeberWordPathForUninstall", "absent"), "absent");
  EXPECT_NE(log.find("Before Remove From Word"), std::string::npos);
  EXPECT_TRUE(log.ends_with("Done removeDayloomFromWord ")) << log;
}

TEST(RemoveDayloomFromWord, WithoutWordTheKnownFoldersAreStillCleared) {
  const win::ScopedEnv office("DAYLOOM_OFFICE_VERSION", "none");
  const win::ScopedPrefix prefix;
  const vb::ScopedManualClock clock(46000.5);
  win::Registry::current()->addUser("carol");
  // The current user gets the .dotm and carol the .dot, so both extensions are covered along with
  // both kinds of profile, with no Word to say where its folders are.
  const std::string own = win::Environ("APPDATA") + "\\Microsoft\\Word\\STARTUP\\Dayloom.dotm";
  const std::string carol = "C:\\Users\\carol\\AppData\\Roaming\\Microsoft\\Word\\STARTUP\\Dayloom.dot";
  plantFile(own);
  plantFile(carol);
  const std::string log = logged(removeDayloomFromWord);
  EXPECT_FALSE(exists(own));
  EXPECT_FALSE(exists(carol));
  EXPECT_NE(log.find("After Remove QV Menu From Word "), std::string::npos);
}

// The built template in the user's start-up folder, as the installer puts it there with its code.
void plantWordTemplate() {
  const fs::path folder = win::windowsToHost(win::Environ("APPDATA") + "\\Microsoft\\Word\\STARTUP");
  fs::create_directories(folder);
  // Copying throws if the target exists, so this can be called once per prefix. The code file must
  // lie beside the template and carry its full name plus ".so".
  fs::copy_file(DAYLOOM_WORD_TEMPLATE, folder / "Dayloom.dotm");
  fs::copy_file(std::string(DAYLOOM_WORD_TEMPLATE) + ".so", folder / "Dayloom.dotm.so");
}

TEST(RemoveDayloomFromWord, TheTemplatesOwnMacroTakesItsMenusOut) {
  const win::ScopedPrefix prefix;
  plantWordTemplate();
  word::Application app;
  std::vector<std::string> errors;
  word::loadStartupTemplates(app, &errors);
  // The message is evaluated only when the check fails, so the first error is not read from an
  // empty list.
  ASSERT_TRUE(errors.empty()) << errors[0];
  word::CommandBarControls tools = app.CommandBars()("Menu Bar").Controls()("Tools").Controls();
  // Looking up a missing caption throws. Finding the entries here first shows that the captions
  // are spelled correctly, so the same lookup throwing later means removal.
  ASSERT_NO_THROW(tools("&Insert Dayloom\u2026"));
  ASSERT_NO_THROW(app.CommandBars()("Lists").Controls()("&Show XXX in Dayloom      Ctrl+Shift+C"));
  app.Run("uninstallDayloom");
  // The collection was fetched before the macro ran and is asked again here, so it has to reflect
  // the bar as it is now.
  EXPECT_THROW(tools("&Insert Dayloom\u2026"), vb::Error);
  EXPECT_THROW(app.CommandBars()("Menu Bar").Controls()("Dayloom"), vb::Error);
  EXPECT_THROW(app.CommandBars()("Text").Controls()("&Show XXX in Dayloom      Ctrl+Shift+C"), vb::Error);
  EXPECT_TRUE(app.NormalTemplate().Saved()) << "the entries were the session's only";
}

TEST(RemoveDayloomFromWord, TheInstalledTemplateGoesAndTheUsersNormalTemplateIsNotWritten) {
  const win::ScopedPrefix prefix;
  const vb::ScopedManualClock clock(46000.5);
  // No factory is set in this test, so the step uses its default Word session and the real
  // template instead of the recording one.
  plantWordTemplate();
  const std::string log = logged(removeDayloomFromWord);
  EXPECT_NE(log.find("After Remove QV Menu From Word "), std::string::npos) << log;
  // The message would mean that the template's macro could not be started, so its absence shows
  // that the code was loaded with the template.
  EXPECT_EQ(log.find("Unable to run the specified macro"), std::string::npos) << log;
  EXPECT_FALSE(exists(win::Environ("APPDATA") + "\\Microsoft\\Word\\STARTUP\\Dayloom.dotm"));
  // No Normal.dotm was planted, so one found here could only come from the run itself.
  EXPECT_FALSE(exists(win::Environ("APPDATA") + "\\Microsoft\\Templates\\Normal.dotm"));
}

}  // namespace
}  // namespace dayloom::uninstall
