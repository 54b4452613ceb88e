#include <gtest/gtest.h>
#include <signal.h>
#include <spawn.h>
#include <sys/stat.h>
#include <sys/wait.h>

#include <filesystem>
#include <fstream>

#include "TestSupport.h"
#include "platform/vb/Error.h"
#include "platform/win/Paths.h"
#include "platform/win/Prefix.h"
#include "platform/win/Process.h"
#include "platform/win/ProcessRecorder.h"
#include "platform/win/ProcessTable.h"
#include "platform/win/Programs.h"
#include "platform/win/TaskKill.h"
#include "platform/win/Toolhelp.h"
#include "platform/win/WmiProcess.h"

extern char** environ;

namespace {

namespace fs = std::filesystem;
using testsupport::lines;

const std::string kFolder = "C:\\Program Files\\Korvel Works\\Dayloom V4";
const std::string kLauncher = kFolder + "\\Dayloom.exe";

class ProcessTest : public ::testing::Test {
 protected:
  void SetUp() override { win::setProgramBinary("Dayloom.exe", DAYLOOM_TEST_PROGRAM); }
  void TearDown() override { win::clearProgramBinaries(); }

  static std::uint32_t exitCodeAfterWait(std::uint32_t pid) {
    const auto h = win::OpenProcess(win::PROCESS_QUERY_INFORMATION, false, pid);
    EXPECT_TRUE(h);
    EXPECT_EQ(win::WaitForSingleObject(h, 10000), win::WAIT_OBJECT_0);
    std::uint32_t code = 12345;
    EXPECT_TRUE(win::GetExitCodeProcess(h, code));
    return code;
  }

  win::ScopedPrefix prefix;
};

TEST_F(ProcessTest, OurProgramGetsItsArgumentsWindowStyleAndPathWithoutAShell) {
  const fs::path out = prefix.root() / "record.txt";
  const auto pid = win::Shell(kLauncher + " record " + out.string() + R"( "two words" a\"b $HOME;touch)",
                              win::WindowStyle::MinimizedNoFocus);
  EXPECT_EQ(exitCodeAfterWait(pid), 0u);
  const auto got = lines(out);
  ASSERT_GE(got.size(), 5u);
  EXPECT_EQ(got[0], "arg=two words");
  EXPECT_EQ(got[1], "arg=a\"b");
  EXPECT_EQ(got[2], "arg=$HOME;touch");  // no shell ever saw it
  EXPECT_EQ(got[3], "show=6");
  EXPECT_EQ(got[4], "program=" + kLauncher);
}

TEST_F(ProcessTest, ExitCodesStillActiveAndTimedWaits) {
  EXPECT_EQ(exitCodeAfterWait(win::Shell(kLauncher + " exit 7", win::WindowStyle::Hide)), 7u);

  const auto pid = win::Shell(kLauncher + " window Waiting Probe", win::WindowStyle::Hide);
  auto h = win::OpenProcess(win::SYNCHRONIZE | win::PROCESS_QUERY_INFORMATION, false, pid);
  ASSERT_TRUE(h);
  std::uint32_t code = 0;
  ASSERT_TRUE(win::GetExitCodeProcess(h, code));
  EXPECT_EQ(code, win::STILL_ACTIVE);
  EXPECT_EQ(win::WaitForSingleObject(h, 50), win::WAIT_TIMEOUT);
  EXPECT_EQ(win::taskkill({"/F", "/PID", std::to_string(pid)}), 0u);
  EXPECT_EQ(win::WaitForSingleObject(h, 10000), win::WAIT_OBJECT_0);
  ASSERT_TRUE(win::GetExitCodeProcess(h, code));
  EXPECT_EQ(code, 1u);  // a forced end, as on Windows
  EXPECT_TRUE(win::CloseHandle(h));
  EXPECT_FALSE(h);
}

TEST_F(ProcessTest, OnlyOurProgramsStartWhateverTheDiskHolds) {
  // An executable under a Windows name that is not ours is refused even though it exists.
  const fs::path cmd = win::windowsToHost("C:\\Windows\\System32\\cmd.exe");
  fs::create_directories(cmd.parent_path());
  const fs::path marker = prefix.root() / "ran";
  std::ofstream(cmd) << "#!/bin/sh\ntouch '" << marker.string() << "'\n";
  fs::permissions(cmd, fs::perms::owner_all);
  EXPECT_EQ(vb::errorNumberOf([] { win::Shell("C:\\Windows\\System32\\cmd.exe /c echo", win::WindowStyle::Hide); }),
            vb::err::FileNotFound);
  EXPECT_EQ(vb::errorNumberOf([] { win::Shell("C:\\Old Version\\unins000.exe /silent", win::WindowStyle::Hide); }),
            vb::err::FileNotFound);
  EXPECT_EQ(vb::errorNumberOf([] { win::Shell(kLauncher + " /U 1", 5); }), vb::err::InvalidProcedureCall);  // no such style
  EXPECT_FALSE(fs::exists(marker));
}

TEST_F(ProcessTest, SnapshotWmiAndTaskkillSeeOurRunningPrograms) {
  const auto pid = win::Shell(kLauncher + " window Listed Probe", win::WindowStyle::Hide);

  auto snapshot = win::CreateToolhelp32Snapshot(win::TH32CS_SNAPPROCESS, 0);
  win::PROCESSENTRY32 entry;
  entry.dwSize = win::kProcessEntrySize;
  std::vector<std::pair<std::uint32_t, std::string>> listed;
  for (bool more = win::Process32First(snapshot, entry); more; more = win::Process32Next(snapshot, entry)) {
    listed.emplace_back(entry.th32ProcessID, entry.szExeFile);
    EXPECT_EQ(entry.th32ParentProcessID, static_cast<std::uint32_t>(::getpid()));
  }
  EXPECT_EQ(listed, (std::vector<std::pair<std::uint32_t, std::string>>{{pid, "Dayloom.exe"}}));
  win::PROCESSENTRY32 unsized;  // dwSize left 0, as a caller that forgot it
  EXPECT_FALSE(win::Process32First(snapshot, unsized));

  EXPECT_TRUE(win::queryWin32Process("Select Name from Win32_Process Where Name = 'winword.exe'").empty());
  const auto found = win::queryWin32Process("SELECT * FROM Win32_Process WHERE Name = 'DAYLOOM.EXE'");
  ASSERT_EQ(found.size(), 1u);
  EXPECT_EQ(found[0].ProcessId, pid);
  EXPECT_EQ(found[0].ExecutablePath, kLauncher);
  EXPECT_EQ(found[0].Terminate(), 0u);
  EXPECT_EQ(exitCodeAfterWait(pid), 1u);
  EXPECT_TRUE(win::runningProcesses().empty());
  EXPECT_EQ(found[0].Terminate(), 8u);  // gone already
  EXPECT_EQ(win::taskkill({"/f", "/im", "Dayloom.exe"}), 128u);
}

// Our programs started by the user or the session put themselves in the table: they are listed, but
// nothing ends them by force. taskkill runs inside its caller and never picks the caller itself.
TEST_F(ProcessTest, ProgramsTheProductDidNotStartAreListedNotKilled) {
  win::recordCurrentProcess(kLauncher, "/U 40678");
  auto self = win::runningProcesses();
  ASSERT_EQ(self.size(), 1u);
  EXPECT_EQ(self[0].stamp, win::currentProcess());
  EXPECT_EQ(self[0].imageName, "Dayloom.exe");
  EXPECT_FALSE(self[0].startedByProduct);
  EXPECT_EQ(win::taskkill({"/f", "/im", "Dayloom.exe"}), 128u);
  // A launcher's record is never replaced by the program recording itself.
  self[0].startedByProduct = true;
  win::recordProcess(self[0]);
  win::recordCurrentProcess(kLauncher, "/U 40678");
  EXPECT_TRUE(win::findProcess(self[0].stamp.pid)->startedByProduct);
  win::forgetProcess(win::currentProcess());

  // A program of ours that the user started (recorded so here): listed, never ended by force.
  const auto pid = win::Shell(kLauncher + " window UsersOwn Probe", win::WindowStyle::Hide);
  auto record = win::findProcess(pid);
  ASSERT_TRUE(record);
  EXPECT_TRUE(record->startedByProduct);
  record->startedByProduct = false;
  win::recordProcess(*record);
  const auto users = win::queryWin32Process("SELECT * FROM Win32_Process WHERE ProcessId = " + std::to_string(pid));
  ASSERT_EQ(users.size(), 1u);
  EXPECT_EQ(users[0].Terminate(), 2u);
  EXPECT_EQ(win::taskkill({"/f", "/pid", std::to_string(pid)}), 1u);
  const auto h = win::OpenProcess(win::SYNCHRONIZE, false, pid);
  EXPECT_EQ(win::WaitForSingleObject(h, 100), win::WAIT_TIMEOUT);  // still running

  record->startedByProduct = true;  // back as it was, so that the test ends what it started
  win::recordProcess(*record);
  EXPECT_EQ(win::taskkill({"/f", "/pid", std::to_string(pid)}), 0u);
  EXPECT_EQ(win::WaitForSingleObject(h, 10000), win::WAIT_OBJECT_0);
}

TEST_F(ProcessTest, WmiRefusesQueriesItDoesNotAnswer) {
  for (const char* q : {"SELECT * FROM Win32_Service", "SELECT Bogus FROM Win32_Process",
                        "SELECT * FROM Win32_Process WHERE Name = 'x' OR Name = 'y'",
                        "SELECT * FROM Win32_Process WHERE Name = 'unterminated", "DELETE FROM Win32_Process"})
    EXPECT_EQ(vb::errorNumberOf([&] { win::queryWin32Process(q); }), win::kWbemInvalidQuery) << q;
}

TEST_F(ProcessTest, NothingReachesAProcessThatIsNotOurs) {
  pid_t pid = 0;
  std::string sleepName = "sleep", seconds = "30";
  char* argv[] = {sleepName.data(), seconds.data(), nullptr};
  ASSERT_EQ(::posix_spawnp(&pid, "sleep", nullptr, nullptr, argv, environ), 0);
  const auto upid = static_cast<std::uint32_t>(pid);
  const auto stamp = win::stampOf(upid);
  ASSERT_TRUE(stamp);
  // A record for that pid from an earlier process (the pid since reused) is not believed either.
  win::recordProcess({{upid, stamp->startTicks + 1}, 0, "sleep.exe", "C:\\sleep.exe", "sleep"});

  EXPECT_EQ(win::taskkill({"/f", "/pid", std::to_string(pid)}), 128u);
  EXPECT_EQ(win::taskkill({"/f", "/im", "sleep*"}), 128u);
  EXPECT_TRUE(win::queryWin32Process("SELECT * FROM Win32_Process WHERE ProcessId = " + std::to_string(pid)).empty());
  EXPECT_FALSE(win::OpenProcess(win::PROCESS_TERMINATE, false, upid));
  EXPECT_FALSE(win::signalProcess({upid, stamp->startTicks + 1}, SIGKILL));
  EXPECT_TRUE(win::runningProcesses().empty());

  int status = 0;
  EXPECT_EQ(::waitpid(pid, &status, WNOHANG), 0) << "the process was signalled";
  ::kill(pid, SIGKILL);
  ::waitpid(pid, &status, 0);
}

// The kernel prints the command name in parentheses, and the name may hold both; the start time is
// read from the fields after it. A process that has ended but is not yet reaped counts as gone.
TEST_F(ProcessTest, StampsReadTheStartTimeWhateverTheCommandName) {
  const fs::path odd = fs::temp_directory_path() / ("stamp-" + std::to_string(::getpid()) + ") (x y");
  fs::create_symlink("/usr/bin/sleep", odd);
  const auto uptimeTicks = [] {
    double seconds = 0;
    std::ifstream("/proc/uptime") >> seconds;
    return seconds * static_cast<double>(::sysconf(_SC_CLK_TCK));
  };
  const double before = uptimeTicks();
  pid_t pid = 0;
  std::string name = odd.string(), seconds = "30";
  char* argv[] = {name.data(), seconds.data(), nullptr};
  ASSERT_EQ(::posix_spawn(&pid, odd.c_str(), nullptr, nullptr, argv, environ), 0);
  const auto upid = static_cast<std::uint32_t>(pid);
  const auto stamp = win::stampOf(upid);
  const double after = uptimeTicks();
  ASSERT_TRUE(stamp);
  EXPECT_EQ(stamp->pid, upid);
  const double ticks = static_cast<double>(stamp->startTicks);
  EXPECT_GE(ticks, before - 2);  // /proc/uptime is rounded to hundredths of a second
  EXPECT_LE(ticks, after + 2);
  EXPECT_TRUE(win::isAlive(*stamp));

  ::kill(pid, SIGKILL);
  siginfo_t info{};
  ASSERT_EQ(::waitid(P_PID, static_cast<id_t>(pid), &info, WEXITED | WNOWAIT), 0);  // a zombie now
  EXPECT_FALSE(win::stampOf(upid));
  EXPECT_FALSE(win::isAlive(*stamp));
  ::waitpid(pid, nullptr, 0);
  fs::remove(odd);
}

// A record holds five lines; empty ones stand, a record cut short is dropped and its file removed.
TEST_F(ProcessTest, TableRecordsKeepEmptyLinesAndLoseDamagedOnes) {
  const win::ProcessStamp me = win::currentProcess();
  win::recordProcess({me, 7, "Dayloom.exe", "", "", true});
  auto listed = win::runningProcesses();
  ASSERT_EQ(listed.size(), 1u);
  EXPECT_EQ(listed[0].parentPid, 7u);
  EXPECT_EQ(listed[0].imageName, "Dayloom.exe");
  EXPECT_EQ(listed[0].executablePath, "");
  EXPECT_EQ(listed[0].commandLine, "");
  EXPECT_TRUE(listed[0].startedByProduct);

  const fs::path file = win::recordProcess({me, 7, "Dayloom.exe", "C:\\Dayloom.exe", "/U", false});
  for (const char* damaged : {"7\nDayloom.exe\nC:\\Dayloom.exe\n/U", "x\nDayloom.exe\nC:\\Dayloom.exe\n/U\nother\n", ""}) {
    std::ofstream(file, std::ios::trunc) << damaged;
    EXPECT_TRUE(win::runningProcesses().empty()) << damaged;
    EXPECT_FALSE(fs::exists(file)) << damaged;
  }
}

TEST_F(ProcessTest, RecorderRecordsAndScriptsWithoutStartingAnything) {
  auto recorder = std::make_shared<win::ProcessRecorder>();
  win::ScopedProcessRunner use(recorder);
  recorder->setExitCode("uninstalldayloom.EXE", 1);
  recorder->keepRunning("DayloomV4_SysTray.exe");

  win::Shell(kFolder + "\\Dayloom.exe /H 40678", win::WindowStyle::MinimizedFocus);
  const auto tray = win::Shell(kFolder + "\\DayloomV4_SysTray.exe /q /c", win::WindowStyle::MinimizedFocus);
  const auto uninstaller = win::Shell(kFolder + "\\UNinstallDayloom.exe", win::WindowStyle::Hide);
  win::Shell("taskkill /F /IM excel.exe", win::WindowStyle::Hide);
  EXPECT_EQ(vb::errorNumberOf([] { win::Shell("C:\\Old Version\\unins000.exe /silent"); }), vb::err::FileNotFound);

  const auto started = recorder->started();
  ASSERT_EQ(started.size(), 4u);
  EXPECT_EQ(started[0].launch.program, kLauncher);
  EXPECT_EQ(started[0].launch.arguments, (std::vector<std::string>{"/H", "40678"}));
  EXPECT_EQ(started[0].launch.showCommand, 2);
  EXPECT_EQ(started[1].launch.arguments, (std::vector<std::string>{"/q", "/c"}));
  EXPECT_EQ(started[2].launch.showCommand, 0);
  EXPECT_EQ(started[3].launch.program, "taskkill");
  EXPECT_EQ(started[3].launch.arguments, (std::vector<std::string>{"/F", "/IM", "excel.exe"}));
  EXPECT_TRUE(win::runningProcesses().empty());

  std::uint32_t code = 0;
  ASSERT_TRUE(win::GetExitCodeProcess(win::OpenProcess(win::PROCESS_QUERY_INFORMATION, false, uninstaller), code));
  EXPECT_EQ(code, 1u);
  const auto trayHandle = win::OpenProcess(win::PROCESS_QUERY_INFORMATION, false, tray);
  ASSERT_TRUE(win::GetExitCodeProcess(trayHandle, code));
  EXPECT_EQ(code, win::STILL_ACTIVE);
  EXPECT_EQ(win::WaitForSingleObject(trayHandle, 10), win::WAIT_TIMEOUT);
  recorder->finish(tray, 0);
  EXPECT_EQ(win::WaitForSingleObject(trayHandle, win::INFINITE), win::WAIT_OBJECT_0);
}

}  // namespace
