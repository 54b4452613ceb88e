// The installer in process: the tray choice, the 64-bit stop, the install log, the delete routine,
// the user's running Excel and the clean-up of earlier add-in entries.
#include <gtest/gtest.h>
#include <unistd.h>

#include <deque>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <memory>
#include <string>
#include <vector>

#include "platform/forms/Constants.h"
#include "platform/vb/Clock.h"
#include "platform/vb/DateTime.h"
#include "platform/win/Environment.h"
#include "platform/win/Files.h"
#include "platform/win/Paths.h"
#include "platform/win/Prefix.h"
#include "platform/win/ProcessRecorder.h"
#include "platform/win/ProcessTable.h"
#include "platform/win/Registry.h"
#include "platform/win/SystemInfo.h"
#include "platform/win/VbSettings.h"
#include "setup/install/ModuleInstallCode.h"
#include "tests/setup/install/InstallFixture.h"

namespace dayloom::install {
namespace {

namespace fs = std::filesystem;

TEST_F(InstallTest, TrayChoiceIsSavedAndTheTrayStartsEitherWay) {
  // A "1" anywhere in the command line switches the tray choice on: "/silent x1y" and "  10  "
  // both save "1", while an empty line and "0" save "0".
  const std::pair<const char*, const char*> cases[] = {{"", "0"}, {"0", "0"}, {"1", "1"}, {"/silent x1y", "1"}, {"  10  ", "1"}};
  for (const auto& [commandLine, saved] : cases) {
    SCOPED_TRACE(commandLine);
    // recorder_ keeps the starts of all cases, so each one is measured from the count before it.
    const auto before = recorder_->started().size();
    startTrayProgram(commandLine);
    EXPECT_EQ(win::GetSetting("Dayloom", "FormCalOptions", "CheckShowInSystemTray"), saved);
    const auto started = recorder_->started();
    ASSERT_EQ(started.size(), before + 1);
    EXPECT_EQ(started.back().launch.program, programFolder() + "\\DayloomV4_SysTray.exe");
    EXPECT_EQ(started.back().launch.arguments, (std::vector<std::string>{"/q", "/c"}));
  }
}

TEST_F(InstallTest, SixtyFourBitOfficeGetsTheBoxAndTheLogLineOnly) {
  // nullptr stands for a machine where the check never wrote is64; it must install just as "0"
  // does.
  for (const char* is64 : std::vector<const char*>{"1", "0", nullptr}) {
    SCOPED_TRACE(is64 ? is64 : "absent");
    resetRun();
    if (is64) win::SaveSetting("Dayloom", "Dayloom", "is64", is64);  // else absent on the fresh machine
    // The result is kDone even when the 64-bit stop applies, so callers cannot tell the two
    // outcomes apart by the exit code.
    EXPECT_EQ(Main("1"), kDone);
    const bool stopped = is64 && std::string(is64) == "1";
    EXPECT_EQ(win::GetSetting("Dayloom", "FormCalOptions", "CheckShowInSystemTray"), "1");
    // The tray program starts before the stop, so it is in both lists. The task kill belongs to
    // the add-in part and is missing when that part is skipped.
    const std::vector<std::string> expected =
        stopped ? std::vector<std::string>{"DayloomV4_SysTray.exe"} : std::vector<std::string>{"DayloomV4_SysTray.exe", "taskkill"};
    EXPECT_EQ(startedPrograms(), expected);
    // The add-in workbook reaches Excel's XLSTART folder exactly when the run was not stopped.
    EXPECT_EQ(fs::exists(host(excelOwnStartup() + "\\DayloomV4.xlam")), !stopped);
    EXPECT_EQ(win::GetSetting("Dayloom", "Installer", "RemeberWordPathForUninstall", "absent") == "absent", stopped);
    EXPECT_EQ(logText().find("64 BIT Office Dectected\t1") != std::string::npos, stopped);
    if (stopped) {
      ASSERT_EQ(boxes_.size(), 1u);
      EXPECT_EQ(boxes_[0].title, "Dayloom");
      EXPECT_EQ(boxes_[0].buttons, forms::vbOKOnly | forms::vbInformation);
      EXPECT_EQ(boxes_[0].prompt,
                "Only the stand-alone Windows pop-up calendar feature is being installed as Dayloom calendar maker features "
                "are NOT compatible with 64 bit Microsoft Office.\r\n\r\nPlease note: Calendar Maker features are compatible "
                "with 64 bit Windows running 32 bit Office (most common setup).  If you later install 32 bit Office, rerun "
                "this setup to install calendar maker features.");
    } else {
      EXPECT_TRUE(boxes_.empty());
    }
  }
}

TEST_F(InstallTest, LogHasThreeHeaderLinesOnceAndNoLineEndAfterTheLastEntry) {
  // The three values feed the header lines, so they must be saved before the first entry creates
  // the log.
  win::SaveSetting("Dayloom", "Dayloom", "WordVersion", "16.0");
  win::SaveSetting("Dayloom", "Dayloom", "ExcelVersion", "16.0");
  win::SaveSetting("Dayloom", "Dayloom", "ExcelBuild", "4266");
  // The first entry has to make the folder itself, or the log would be lost without a message.
  fs::remove_all(host(win::Environ("TEMP")));  // a machine whose temporary folder is not made yet
  writeInstallLog("Überprüfung", "1");
  writeInstallLog("second", "deleteFile");
  const std::string text = logText();
  // splitCrLf also returns what follows the last CR LF. Three header lines and two entries make 5;
  // a line end after the last entry would add an empty sixth, and a repeated header would give 8.
  const std::vector<std::string> lines = splitCrLf(text);
  ASSERT_EQ(lines.size(), 5u) << text;
  EXPECT_EQ(lines[0], "Word Version: 16.0");
  EXPECT_EQ(lines[1], "Excel Version: 16.0 Build:4266");
  EXPECT_EQ(lines[2], "PC Locale: " + localeInfo(win::LOCALE_SENGCOUNTRY) + " (" + localeInfo(win::LOCALE_SNATIVECTRYNAME) +
                          "), and PC Language: " + localeInfo(win::LOCALE_SENGLANGUAGE) + " (" +
                          localeInfo(win::LOCALE_SNATIVELANGNAME) + ").");
  EXPECT_FALSE(localeInfo(win::LOCALE_SENGCOUNTRY).empty());
  // The fixture's clock stands still, so Now() here equals the time written into the entry.
  const vb::Date now = vb::Now();
  EXPECT_EQ(lines[3], vb::ShortDateText(now) + " " + vb::LongTimeText(now) + "\tÜberprüfung\t1");
  // Compares from the first tab on, leaving out the date and time already checked in the line
  // above.
  EXPECT_EQ(lines[4].substr(lines[4].find('\t')), "\tsecond\tdeleteFile");
  EXPECT_NE(text.substr(text.size() - 2), "\r\n");
  EXPECT_EQ(text.find('\n'), text.find("\r\n") + 1) << "lines end in CR LF";
  // The library's log keeps its own clock: the installer leaves it alone.
  EXPECT_EQ(win::GetSetting("Dayloom", "ErrorsAndLogger", "LastTimePost", "absent"), "absent");
}

TEST_F(InstallTest, DeleteFileTriesThreeWaysAndLogsOnlyAFileItCouldNotRemove) {
  const std::string folder = "C:\\Scratch";
  fs::create_directories(host(folder));
  const auto plant = [&](const std::string& name) {
    std::ofstream(host(folder + "\\" + name)) << "x";
    return folder + "\\" + name;
  };
  EXPECT_TRUE(deleteFile(plant("plain.xla")));
  // The read-only and hidden files check that an attribute does not keep deleteFile from removing
  // a file.
  const std::string readOnly = plant("readonly.xla");
  win::SetAttr(readOnly, win::attr::ReadOnly);
  EXPECT_TRUE(deleteFile(readOnly));
  const std::string hidden = plant("hidden.xla");
  win::SetAttr(hidden, win::attr::Hidden);
  EXPECT_TRUE(deleteFile(hidden));
  // A missing file gives false, the same answer as a file that could not be removed. Only the log
  // tells them apart, and it must stay empty here.
  EXPECT_FALSE(deleteFile(folder + "\\missing.xla"));
  for (const char* name : {"plain.xla", "readonly.xla", "hidden.xla"}) EXPECT_FALSE(fs::exists(host(folder + "\\" + name))) << name;
  EXPECT_EQ(logText(), "") << "nothing to report";

  // Root passes over folder permissions, so the failure below could not be brought about.
  if (::geteuid() == 0) GTEST_SKIP() << "root removes files from folders it may not write";
  const std::string stuck = plant("stuck.xla");
  // Removing a file needs write permission on its folder, not on the file. Taking it away makes
  // each attempt fail while the file can still be seen.
  fs::permissions(host(folder), fs::perms::owner_read | fs::perms::owner_exec);
  EXPECT_FALSE(deleteFile(stuck));
  // Given back at once, as the folder must be writable again for the prefix to be cleared away.
  fs::permissions(host(folder), fs::perms::owner_all);
  EXPECT_TRUE(fs::exists(host(stuck)));
  EXPECT_NE(logText().find("Error 'deleteFile' Failed to delete Existing file:  " + stuck + "  Response:"), std::string::npos);
  EXPECT_NE(logText().find("\tdeleteFile"), std::string::npos);
}

// The user's Excel (this test process, listed as the user's EXCEL.EXE) is asked for, never quit.
TEST_F(InstallTest, ARunningExcelIsTheUsersToClose) {
  struct Case {
    const char* name;
    std::vector<int> answers;  // the user's answers, in turn
    bool closesAfterFirstOk;
    int exitCode;
    std::size_t questions;
    bool startedByProduct = false;
  };
  // A cancel ends the run after one question. OK with Excel still open asks again, and after the
  // eighth OK the run gives up with kCancelled. An Excel marked as started by the product raises
  // no question at all.
  const Case cases[] = {{"cancel", {forms::vbCancel}, false, kCancelled, 1},
                        {"closed, then OK", {forms::vbOK}, true, kDone, 1},
                        {"OK without closing", std::vector<int>(8, forms::vbOK), false, kCancelled, 8},
                        {"one the product started is left to the task kill", {}, false, kDone, 0, true}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    resetRun();
    // The test's own process id is used because it belongs to a process that is certainly alive.
    // The recorder keeps the task kill from being carried out.
    win::recordProcess({win::currentProcess(), 0, "EXCEL.EXE", "C:\\Program Files\\Microsoft Office\\root\\Office16\\EXCEL.EXE",
                        "EXCEL.EXE Budget.xlsx", c.startedByProduct});
    answers_.assign(c.answers.begin(), c.answers.end());
    // The fixture calls onBox_ before it returns the answer, so Excel is already gone when the
    // installer receives the OK and looks again.
    onBox_ = [&] {
      if (c.closesAfterFirstOk) win::forgetProcess(win::currentProcess());
    };
    EXPECT_EQ(Main(""), c.exitCode);
    // The function refers to this pass's case, so it must not outlive the pass. The process entry
    // is dropped next, for the cases that did not do so themselves.
    onBox_ = nullptr;
    win::forgetProcess(win::currentProcess());
    ASSERT_EQ(boxes_.size(), c.questions);
    if (c.questions) {
      EXPECT_EQ(boxes_[0].title, "Dayloom Installer");
      // The second button, Cancel, is the default, so pressing Enter without reading does not
      // count as having closed Excel.
      EXPECT_EQ(boxes_[0].buttons, forms::vbOKCancel | forms::vbExclamation | forms::vbDefaultButton2);
    }
    const bool installed = c.exitCode == kDone;
    EXPECT_EQ(fs::exists(host(excelOwnStartup() + "\\DayloomV4.xlam")), installed);
    // The stand-in task kill runs only once the user's Excel is gone.
    EXPECT_EQ(startedPrograms().size(), installed ? 2u : 1u);
    // The log explains both ways of being cancelled, by the user's Cancel and by running out of
    // questions.
    EXPECT_EQ(logText().find("Excel is still open") != std::string::npos, !installed);
  }
}

TEST_F(InstallTest, TaskKillIsForcedOnExcelByImageNameHidden) {
  EXPECT_EQ(Main(""), kDone);
  const auto started = recorder_->started();
  // The tray program comes first, so the task kill is entry 1.
  ASSERT_EQ(started.size(), 2u);
  EXPECT_EQ(started[1].launch.program, "taskkill");
  EXPECT_EQ(started[1].launch.arguments, (std::vector<std::string>{"/F", "/IM", "excel.exe"}));
  // 0 is SW_HIDE, so no console window flashes up.
  EXPECT_EQ(started[1].launch.showCommand, 0);
}

TEST_F(InstallTest, EarlierAddinsLeaveEveryUsersExcelAndTheProgramFolder) {
  auto reg = win::Registry::current();
  // The current user and two more, as the clean-up has to go through the hives under Users and not
  // only the one of the person installing.
  std::vector<std::string> hives = {reg->currentUserSid(), reg->addUser("ana"), reg->addUser("ben")};
  for (const std::string& sid : hives) {
    const auto key = reg->createKey(win::Hive::Users, sid + "\\Software\\Microsoft\\Office\\16.0\\Excel\\Options");
    // The old entry is in capitals, so it is found only if case is ignored. Removing it closes the
    // gap: OPEN1 moves to OPEN, OPEN2 to OPEN1, and OPEN2 disappears. Another maker's add-in must
    // come through unchanged.
    reg->setValue(key, "OPEN", win::RegValue::sz("\"C:\\Old\\DAYLOOMV4.XLA\""));
    reg->setValue(key, "OPEN1", win::RegValue::sz("\"C:\\Tools\\other.xlam\""));
    reg->setValue(key, "OPEN2", win::RegValue::sz("\"C:\\Program Files\\Korvel Works\\Dayloom V4\\DayloomV4.xlam\""));
  }
  // Two files of earlier add-ins beside the current workbook, which the fixture planted and which
  // must survive the clean-up.
  for (const char* old : {"DayloomV4.xla", "DayloomMenuV4.xlam"}) std::ofstream(host(programFolder() + "\\" + old)) << "old";

  EXPECT_EQ(Main(""), kDone);
  for (const std::string& sid : hives) {
    SCOPED_TRACE(sid);
    const auto key = reg->openKey(win::Hive::Users, sid + "\\Software\\Microsoft\\Office\\16.0\\Excel\\Options");
    // Stops here if the key is gone, since the lines below dereference it.
    ASSERT_TRUE(key);
    EXPECT_EQ(reg->value(*key, "OPEN")->text(), "\"C:\\Tools\\other.xlam\"");
    EXPECT_EQ(reg->value(*key, "OPEN1")->text(), "\"C:\\Program Files\\Korvel Works\\Dayloom V4\\DayloomV4.xlam\"");
    EXPECT_FALSE(reg->value(*key, "OPEN2"));
  }
  EXPECT_NE(logText().find("Found Legacy Dayloom Open Registry key (removing), keyname: "), std::string::npos);
  for (const char* old : {"DayloomV4.xla", "DayloomMenuV4.xlam"}) EXPECT_FALSE(fs::exists(host(programFolder() + "\\" + old))) << old;
  EXPECT_TRUE(fs::exists(host(programFolder() + "\\DayloomV4.xlam")));
}

}  // namespace
}  // namespace dayloom::install
