// The bitness and old-version check: which notices show for which Office, what `is64` and
// `doCancel` say afterwards, and what the old uninstallers and the registry editor are given.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "platform/excel/Application.h"
#include "platform/forms/Constants.h"
#include "platform/forms/Headless.h"
#include "platform/win/Paths.h"
#include "platform/win/Prefix.h"
#include "platform/win/ProcessRecorder.h"
#include "platform/win/Programs.h"
#include "platform/win/Registry.h"
#include "platform/win/VbSettings.h"
#include "setup/bitcheck/Form64BitCheck.h"
#include "setup/bitcheck/Module1.h"
#include "platform/win/Environment.h"
#include "platform/win/EventLog.h"

namespace dayloom::bitcheck {
namespace {

namespace fs = std::filesystem;
using win::ScopedEnv;

// Both keys are written under LocalMachine for the Uninstaller value; version 3's is used under
// CurrentUser too, for its Directory.
constexpr const char* kV2 = "SOFTWARE\\Korvel Works\\Dayloom";
constexpr const char* kV3 = "SOFTWARE\\Korvel Works\\DayloomV3";
// Lies in "DayloomV3 Setup", beside kV3Folder and not inside it, so planting the uninstaller does
// not create the program folder whose presence decides the version 3 test.
const std::string kV3Uninstaller = "C:\\Program Files\\Korvel Works\\DayloomV3 Setup\\unins000.exe";
const std::string kV3Folder = "C:\\Program Files\\Korvel Works\\DayloomV3";

// Asks for the current registry on each call instead of keeping one, because tests open a fresh
// prefix inside the fixture's own and the value must land in that one.
void setText(win::Hive hive, const std::string& key, const char* name, const std::string& value) {
  auto reg = win::Registry::current();
  reg->setValue(reg->createKey(hive, key), name, win::RegValue::sz(value));
}

// The parent folders come first: an ofstream does not make them and would fail without a word,
// leaving no file.
void plantFile(const std::string& windowsPath) {
  const fs::path host = win::windowsToHost(windowsPath);
  fs::create_directories(host.parent_path());
  std::ofstream(host) << "a program";
}

// Turns the automatic choice off as well, so that the number decides. In these tests 2 gives
// Spanish, while 1, 3 and 4 give English.
void setLanguage(int language) {
  win::SaveSetting("Dayloom", "FormCalOptions", "LanguageIsAuto", "False");
  win::SaveSetting("Dayloom", "FormCalOptions", "LanguageValue", std::to_string(language));
}

// Runs Main() with its outside effects caught: notices go to notices_, Excel comes from
// excelVersion_, started programs go to recorder_ and questions to ui_. The hooks are global, so
// the constructor sets them and the destructor takes them back.
class BitCheckTest : public ::testing::Test {
 protected:
  BitCheckTest() {
    setNoticeShower([this](int version) { notices_.push_back(version); });
    // An empty excelVersion_ stands for a machine without Excel, and the factory then hands out
    // null. The bitness is not set here; tests give it through DAYLOOM_OFFICE_BITNESS.
    setExcelFactory([this]() -> std::unique_ptr<excel::Application> {
      if (!excelVersion_) return nullptr;
      auto app = std::make_unique<excel::Application>();
      app->setVersion(*excelVersion_);
      return app;
    });
    win::setProgramBinary("unins000.exe", "/bin/true");
  }
  // The hooks hold this, so they must go before the members they write to. A destructor's body
  // runs before its members are destroyed, which gives that order.
  ~BitCheckTest() override {
    setNoticeShower({});
    setExcelFactory({});
    win::clearProgramBinaries();
  }
  // The default "absent" tells a value that was never written, or was deleted, from a stored "0"
  // or empty text.
  static std::string setting(const char* section, const char* key) {
    return win::GetSetting("Dayloom", section, key, "absent");
  }
  // Version 3 registered, its uninstaller on disk; its program folder there or not after the
  // (recorded, so powerless) uninstaller ran.
  static void plantVersion3(bool folderStays) {
    // The file must exist on disk, as a registered version 3 whose uninstaller is missing counts
    // as not installed.
    const fs::path uninstaller = win::windowsToHost(kV3Uninstaller);
    fs::create_directories(uninstaller.parent_path());
    std::ofstream(uninstaller) << "old uninstaller";
    if (folderStays) fs::create_directories(win::windowsToHost(kV3Folder));
    // The blanks around the path are deliberate: the tests expect the started program to equal
    // kV3Uninstaller without them, so the value has to be trimmed on the way.
    setText(win::Hive::LocalMachine, kV3, "Uninstaller", "  " + kV3Uninstaller + " ");
    // The folder is named in the registry in both cases; only its presence on disk differs.
    setText(win::Hive::CurrentUser, kV3, "Directory", kV3Folder);
  }
  std::vector<win::ProcessRecorder::Started> started() const { return recorder_->started(); }

  // The registry carries only what each test plants (no seeded Office and its Bitness values).
  ScopedEnv noOffice_{"DAYLOOM_OFFICE_VERSION", "none"};
  // Declared after noOffice_, since members are built in order and the variable must be set before
  // this prefix's registry is seeded.
  win::ScopedPrefix prefix_;
  forms::ScopedHeadless headless_;
  // Refers into headless_, so it has to stay declared after it.
  forms::Headless& ui_ = *headless_;
  std::shared_ptr<win::ProcessRecorder> recorder_ = std::make_shared<win::ProcessRecorder>();
  // Takes the recorder that recorder_ holds at this moment. A test that puts a new one in
  // recorder_ must also open a new ScopedProcessRunner, or started() would read a recorder that
  // receives nothing.
  win::ScopedProcessRunner runner_{recorder_};
  std::vector<int> notices_;
  std::optional<std::string> excelVersion_;
};

TEST_F(BitCheckTest, NoticesAndIs64OverOutlookValuesAndExcel) {
  struct Case {
    const char* name;
    std::vector<std::pair<const char*, const char*>> bitness;  // Office key, value
    std::optional<std::string> excel;
    const char* excelBits;
    std::vector<int> notices;
    const char* is64;
  };
  // "X64" counts like "x64", so the comparison ignores case. Excel 12.0 gives no notice and is64
  // "0" even with the bitness at 64, while 14.0 under the same setting gives {14} and "1".
  const Case cases[] = {
      {"no Office", {}, std::nullopt, "32", {}, "0"},
      {"32-bit Office 2016", {{"16.0", "x86"}}, "16.0", "32", {}, "0"},
      {"Outlook 2013 64-bit, Excel too: one notice", {{"15.0", "x64"}}, "15.0", "64", {15}, "1"},
      {"capitals count", {{"16.0", "X64"}}, std::nullopt, "32", {16}, "1"},
      {"two Outlook versions, two notices", {{"14.0", "x64"}, {"16.0", "x64"}}, std::nullopt, "32", {14, 16}, "1"},
      {"64-bit Excel 2010 alone", {}, "14.0", "64", {14}, "1"},
      {"Excel 2007 never 64-bit", {}, "12.0", "64", {}, "0"},
      {"64-bit Excel 2019 alone", {}, "16.0", "64", {16}, "1"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // A prefix for each case keeps the Bitness values and is64 of the case before from deciding
    // this one. notices_ belongs to the fixture and is cleared by hand.
    win::ScopedPrefix fresh;
    notices_.clear();
    for (const auto& [version, value] : c.bitness)
      setText(win::Hive::LocalMachine, std::string("SOFTWARE\\Microsoft\\Office\\") + version + "\\Outlook", "Bitness", value);
    excelVersion_ = c.excel;
    const ScopedEnv bits("DAYLOOM_OFFICE_BITNESS", c.excelBits);
    Main();
    EXPECT_EQ(notices_, c.notices);
    EXPECT_EQ(setting("Dayloom", "is64"), c.is64);
    // No old version is registered here, so a 64-bit Office alone must neither cancel the
    // installation nor ask a question.
    EXPECT_EQ(setting("Installer", "doCancel"), "absent");
    EXPECT_TRUE(ui_.messageBoxes().empty());
  }
}

TEST_F(BitCheckTest, ASeeded64BitOfficeIsFoundThroughTheDefaultExcel) {
  // Drops the fixture's factory, so the version and bitness come from the seeded Office and not
  // from excelVersion_.
  setExcelFactory({});
  for (const char* bits : {"64", "32"}) {
    SCOPED_TRACE(bits);
    // Both variables are set before the fresh prefix is made, because its seeding reads them; the
    // version also overrides the fixture's "none" for this pass.
    const ScopedEnv version("DAYLOOM_OFFICE_VERSION", "14");
    const ScopedEnv bitness("DAYLOOM_OFFICE_BITNESS", bits);
    win::ScopedPrefix fresh;
    notices_.clear();
    int excelVersion = 0;
    EXPECT_EQ(excelIs64(excelVersion), std::string(bits) == "64");
    // The version is handed back through the reference for a 32-bit Excel too, not only when the
    // answer is true.
    EXPECT_EQ(excelVersion, 14);
    Main();
    EXPECT_EQ(notices_, std::string(bits) == "64" ? std::vector<int>{14} : std::vector<int>{});
  }
}

TEST_F(BitCheckTest, AnExcelThatCannotBeStartedOrReadIsNot64Bit) {
  int version = 0;
  // The exception must end inside excelIs64 and turn into false; one that escaped would fail the
  // test.
  setExcelFactory([]() -> std::unique_ptr<excel::Application> { throw std::runtime_error("no Excel"); });
  EXPECT_FALSE(excelIs64(version));
  // With the bitness at 64, the unreadable version is the only thing left that can make the answer
  // false.
  const ScopedEnv bits("DAYLOOM_OFFICE_BITNESS", "64");
  setExcelFactory([] {
    auto app = std::make_unique<excel::Application>();
    app->setVersion("");  // a version that cannot be read
    return app;
  });
  EXPECT_FALSE(excelIs64(version));
}

TEST_F(BitCheckTest, ADoCancelLeftByAnEarlierRunIsCleared) {
  // A stale "1" would cancel an installation that has nothing against it, so the run has to remove
  // the value and not merely leave it unwritten.
  win::SaveSetting("Dayloom", "Installer", "doCancel", "1");
  Main();
  EXPECT_EQ(setting("Installer", "doCancel"), "absent");
}

TEST_F(BitCheckTest, Version2DeclinedCancelsWithoutLookingAtVersion3) {
  setText(win::Hive::LocalMachine, kV2, "Uninstaller", "C:\\Old\\unins000.exe");
  // Version 3 is fully planted, so a run that went on after the refusal would ask a second
  // question and break the count of one below.
  plantVersion3(true);
  ui_.answerMsgBox(forms::vbCancel, "old Dayloom version 2");
  Main();
  ASSERT_EQ(ui_.messageBoxes().size(), 1u);
  // 49 is vbOKCancel (1) plus vbExclamation (48).
  EXPECT_EQ(ui_.messageBoxes()[0].buttons, 49);
  EXPECT_EQ(ui_.messageBoxes()[0].title, "Dayloom Version 3 Installer");
  EXPECT_EQ(setting("Installer", "doCancel"), "1");
  EXPECT_TRUE(started().empty());
}

TEST_F(BitCheckTest, Version2ThatStaysRegisteredAfterItsUninstallerCancels) {
  // The recorder only notes the start, so the key is still there afterwards, and that is what
  // cancels. The blanks around the path must be gone from the launched program.
  setText(win::Hive::LocalMachine, kV2, "Uninstaller", " C:\\Old\\unins000.exe ");
  ui_.answerMsgBox(forms::vbOK, "old Dayloom version 2");
  Main();
  const auto runs = started();
  ASSERT_EQ(runs.size(), 1u);
  EXPECT_EQ(runs[0].launch.program, "C:\\Old\\unins000.exe");
  EXPECT_EQ(runs[0].launch.arguments, std::vector<std::string>{"/silent"});
  EXPECT_EQ(setting("Installer", "doCancel"), "1");
}

// An uninstaller the registry names that is not one of our programs (a key anyone could have
// written) is not started nor asked about; the event log says why the installation is cancelled.
TEST_F(BitCheckTest, AnUninstallerNotOfOursIsNeverStartedAndCancels) {
  struct Case {
    const char* key;
    int version;
  };
  for (const Case c : {Case{kV2, 2}, Case{kV3, 3}}) {
    SCOPED_TRACE(c.key);
    win::ScopedPrefix fresh;
    recorder_ = std::make_shared<win::ProcessRecorder>();
    // The new recorder needs its own runner, which stands in for the fixture's until the end of
    // this pass.
    win::ScopedProcessRunner runner{recorder_};
    const std::string foreign = "C:\\Windows\\System32\\cmd.exe";
    // The file is really there, so a missing program cannot be the reason why it is not started.
    plantFile(foreign);
    setText(win::Hive::LocalMachine, c.key, "Uninstaller", foreign);
    // ui_ lasts through both passes, so the count is compared with the one before the run and not
    // with zero.
    const std::size_t asked = ui_.messageBoxes().size();
    Main();
    EXPECT_TRUE(started().empty());
    EXPECT_EQ(ui_.messageBoxes().size(), asked);
    EXPECT_EQ(setting("Installer", "doCancel"), "1");
    std::ifstream in(win::eventLogFile());
    const std::string events((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    EXPECT_NE(events.find("OfficeBitCheck: the uninstaller registered for Dayloom version " + std::to_string(c.version) + ", " +
                          foreign + ", is not one of this product's programs: not started"),
              std::string::npos)
        << events;
  }
}

TEST_F(BitCheckTest, Version3WhoseUninstallerIsMissingCountsAsAbsent) {
  // Registers version 3 by hand instead of through plantVersion3, so that no uninstaller file
  // exists.
  setText(win::Hive::LocalMachine, kV3, "Uninstaller", kV3Uninstaller);
  Main();
  EXPECT_TRUE(ui_.messageBoxes().empty());
  EXPECT_EQ(setting("Installer", "doCancel"), "absent");
}

TEST_F(BitCheckTest, Version3RemovalTheFolderDecides) {
  // The recorded uninstaller leaves the registry key alone in both passes, so only the folder
  // differs: still there gives doCancel "1", gone leaves it absent. Version 2 is judged by its key
  // instead.
  for (const bool folderStays : {true, false}) {
    SCOPED_TRACE(folderStays ? "folder stays" : "folder gone");
    win::ScopedPrefix fresh;
    recorder_ = std::make_shared<win::ProcessRecorder>();
    win::ScopedProcessRunner runner{recorder_};
    plantVersion3(folderStays);
    ui_.answerMsgBox(forms::vbOK, "old Dayloom version 3");
    Main();
    EXPECT_EQ(ui_.messageBoxes().back().title, "Dayloom Version 4 Installer");
    bool ranUninstaller = false;
    // Looks the uninstaller up by its path and does not count on its position, because the run may
    // start other programs around it.
    for (const auto& s : started())
      if (s.launch.program == kV3Uninstaller) {
        ranUninstaller = true;
        EXPECT_EQ(s.launch.arguments, std::vector<std::string>{"/silent"});
      }
    EXPECT_TRUE(ranUninstaller);
    EXPECT_EQ(setting("Installer", "doCancel"), folderStays ? "1" : "absent");
  }
}

TEST_F(BitCheckTest, AStaleExportIsNeverImported) {
  // A file left in the temporary folder (by an earlier run, or by anyone) must not reach regedit
  // when this run's export fails.
  const fs::path stale = win::windowsToHost(settingsExportFile());
  fs::create_directories(stale.parent_path());
  std::ofstream(stale) << "[HKEY_LOCAL_MACHINE\\SOFTWARE\\Microsoft\\Windows\\CurrentVersion\\Run]\n";
  plantVersion3(true);
  ui_.answerMsgBox(forms::vbOK, "old Dayloom version 3");
  Main();
  // "/c" marks an import among the recorded arguments. The old file must also be gone at the end,
  // so that a later run cannot pick it up.
  for (const auto& s : started())
    for (const auto& a : s.launch.arguments) EXPECT_NE(a, "/c") << "an import ran";
  EXPECT_FALSE(fs::exists(stale));
}

// runAndWaitFor gives nullopt both for a process still running at the limit and for one that could
// not be started, and otherwise the exit code. runAndWait turns the first of these into 0, so its
// 0 does not prove that the program ended well.
TEST_F(BitCheckTest, RunAndWaitWaitsOnTheProcessAndGivesUpAtItsLimit) {
  recorder_->keepRunning("unins000.exe");
  EXPECT_EQ(runAndWaitFor({kV3Uninstaller, {"/silent"}, 7, ""}, 5), std::nullopt);  // still running
  EXPECT_EQ(runAndWait({kV3Uninstaller, {"/silent"}, 7, ""}, 5), 0);
  recorder_ = std::make_shared<win::ProcessRecorder>();
  win::ScopedProcessRunner runner{recorder_};
  recorder_->setExitCode("unins000.exe", 3);
  // A limit of 0 still yields the exit code, here 3, of a process that has already ended.
  EXPECT_EQ(runAndWaitFor({kV3Uninstaller, {}, 7, ""}, 0), std::optional<std::uint32_t>(3));
  EXPECT_EQ(runAndWaitFor({"C:\\Nowhere\\unknown.exe", {}, 7, ""}, 0), std::nullopt);  // not started
}

TEST_F(BitCheckTest, QuestionsInSpanishForSpanishUsersOnlyInEnglishOtherwise) {
  setText(win::Hive::LocalMachine, kV2, "Uninstaller", "C:\\Old\\unins000.exe");
  // One prefix serves all three passes: declining leaves version 2 registered, so each Main() asks
  // again and back() is the newest question.
  for (const int language : {2, 3, 4}) {
    setLanguage(language);
    ui_.answerMsgBox(forms::vbCancel);
    Main();
    const auto& box = ui_.messageBoxes().back();
    EXPECT_EQ(box.title, language == 2 ? "Instalador de Dayloom Versión 3" : "Dayloom Version 3 Installer");
    // rfind with position 0 can match only at the start, so a result of 0 means that the prompt
    // begins with this text.
    EXPECT_EQ(box.prompt.rfind(language == 2 ? "El instalador de Dayloom ha detectado" : "Dayloom Installer has detected", 0), 0u)
        << box.prompt;
  }
}

// The address shown in Label2 and the page a click opens are chosen separately, so both are
// checked.
TEST_F(BitCheckTest, NoticeCaptionAddressAndPageByLanguageAndVersion) {
  const std::string site = kSiteAddress;
  struct Case {
    int language;
    int version;
    const char* caption;
    std::string label2;
    std::string page;
  };
  // Versions 15 and 16 share one English address and 14 has its own. In Spanish the page is the
  // same for 14 and 16.
  const Case cases[] = {
      {1, 14, "Korvel Works Installer", site + "/Office_2010_Compatibility.html", site + "/Office_2010_Compatibility.html"},
      {1, 16, "Korvel Works Installer", site + "/Office_365_Compatibility.html", site + "/Office_365_Compatibility.html"},
      {3, 15, "Korvel Works Installer", site + "/Office_365_Compatibility.html", site + "/Office_365_Compatibility.html"},
      {2, 14, "Korvel Works Instalador", site + "/es/Microsoft-Office-64-Bit-Compatibilidad",
       site + "/es/Microsoft-Office-64-Bit-Compatibilidad"},
      // A Spanish user of a later Office reads the English address and opens the Spanish page.
      {2, 16, "Korvel Works Instalador", site + "/Office_365_Compatibility.html",
       site + "/es/Microsoft-Office-64-Bit-Compatibilidad"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::to_string(c.language) + "/" + std::to_string(c.version));
    setLanguage(c.language);
    Form64BitCheck form;
    form.load();
    form.init(c.version);
    EXPECT_EQ(form.caption(), c.caption);
    EXPECT_EQ(form.Label2.caption(), c.label2);
    EXPECT_EQ(form.page(), c.page);
    EXPECT_EQ(form.Label1.caption().rfind(c.language == 2 ? "La instalación ha detectado" : "Install has detected", 0), 0u);
    // recorder_ collects over all cases, so the click must add exactly one address, and that one
    // must be page() and not the caption of Label2.
    const auto before = recorder_->opened().size();
    form.Label2.Click();
    ASSERT_EQ(recorder_->opened().size(), before + 1);
    EXPECT_EQ(recorder_->opened().back(), c.page);
  }
}

}  // namespace
}  // namespace dayloom::bitcheck
