#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>

#include "TestSupport.h"
#include "platform/win/Paths.h"
#include "platform/win/Prefix.h"
#include "platform/win/ProcessRecorder.h"
#include "platform/win/Programs.h"
#include "platform/win/Registry.h"
#include "platform/win/ShellExecute.h"
#include "platform/win/SystemProcessRunner.h"

namespace {

namespace fs = std::filesystem;

const std::string kFolder = "C:\\Program Files\\Korvel Works\\Dayloom V4";

fs::path makeFile(const std::string& windowsPath, const std::string& text = "x") {
  const fs::path host = win::windowsToHost(windowsPath);
  fs::create_directories(host.parent_path());
  std::ofstream(host) << text;
  return win::windowsToHost(windowsPath);
}

class ShellExecuteTest : public ::testing::Test {
 protected:
  win::ScopedPrefix prefix;
  std::shared_ptr<win::ProcessRecorder> recorder = std::make_shared<win::ProcessRecorder>();
  win::ScopedProcessRunner use{recorder};
};

TEST_F(ShellExecuteTest, OnlyWebAddressesReachTheBrowserEncodedAsOneArgument) {
  struct Case {
    const char* url;
    const char* opened;  // nullptr: refused
  } const cases[] = {
      {"https://example.com/holidays/es", "https://example.com/holidays/es"},
      {"HTTP://Example.com/a b?q=\"x\"&r=1#top", "http://Example.com/a%20b?q=%22x%22&r=1#top"},
      {"https://example.com/%41%zz", "https://example.com/%41%25zz"},
      {"https://example.com/ñ", "https://example.com/%C3%B1"},
      {"https://example.com/x;rm -rf ~", "https://example.com/x;rm%20-rf%20~"},
      {"javascript:alert(1)", nullptr},
      {"file:///etc/passwd", nullptr},
      {"mailto:someone@example.com", nullptr},
      {"http:///no-host", nullptr},
      {"ftp://example.com/", nullptr},
  };
  for (const auto& c : cases) {
    const auto before = recorder->opened().size();
    const auto result = win::ShellExecute(0, "open", c.url, "", "", 3);
    if (c.opened) {
      EXPECT_GT(result, 32) << c.url;
      ASSERT_EQ(recorder->opened().size(), before + 1) << c.url;
      EXPECT_EQ(recorder->opened().back(), c.opened);
    } else {
      EXPECT_EQ(result, win::SE_ERR_NOASSOC) << c.url;
      EXPECT_EQ(recorder->opened().size(), before) << c.url;
    }
  }
  EXPECT_TRUE(recorder->started().empty());
}

TEST_F(ShellExecuteTest, DocumentsOpenWithTheDesktopAndProgramsMustBeOurs) {
  const fs::path log = makeFile("C:\\Users\\Public\\dylv4Log.log");
  EXPECT_GT(win::ShellExecute(0, "", "dylv4Log.log", "", "C:\\Users\\Public", 1), 32);
  EXPECT_EQ(recorder->opened(), std::vector<std::string>{log.string()});
  EXPECT_EQ(win::ShellExecute(0, "open", "C:\\Users\\Public\\missing.log", "", "", 1), win::SE_ERR_FNF);
  EXPECT_EQ(win::ShellExecute(0, "open", "C:\\No Such Folder\\missing.log", "", "", 1), win::SE_ERR_PNF);
  EXPECT_EQ(win::ShellExecute(0, "print", "C:\\Users\\Public\\dylv4Log.log", "", "", 1), win::SE_ERR_NOASSOC);

  makeFile("C:\\Tools\\other.exe");
  EXPECT_EQ(win::ShellExecute(0, "open", "C:\\Tools\\other.exe", "", "", 1), win::SE_ERR_ACCESSDENIED);

  win::SHELLEXECUTEINFO info;
  info.fMask = win::SEE_MASK_NOCLOSEPROCESS;
  info.lpVerb = "open";
  info.lpFile = kFolder + "\\DayloomV4_SysTray.exe";
  info.lpParameters = "/q /c";
  info.lpDirectory = kFolder;
  info.nShow = 2;
  ASSERT_TRUE(win::ShellExecuteEx(info));
  ASSERT_TRUE(info.hProcess);
  const auto started = recorder->started();
  ASSERT_EQ(started.size(), 1u);
  EXPECT_EQ(started[0].pid, info.hProcess.pid);
  EXPECT_EQ(started[0].launch.program, info.lpFile);
  EXPECT_EQ(started[0].launch.arguments, (std::vector<std::string>{"/q", "/c"}));
  EXPECT_EQ(started[0].launch.showCommand, 2);
  EXPECT_EQ(started[0].launch.workingFolder, kFolder);
  EXPECT_EQ(recorder->opened().size(), 1u);
}

// The help viewer and Notepad stand-ins hand their file to the desktop's opener.
TEST_F(ShellExecuteTest, HelpAndNotepadCommandsOpenTheirFiles) {
  const fs::path opened = prefix.root() / "opened.txt";
  win::ScopedProcessRunner real(std::make_shared<win::SystemProcessRunner>(
      std::vector<std::string>{DAYLOOM_TEST_PROGRAM, "opener", opened.string()}));
  const fs::path start = makeFile(kFolder + "\\DayloomHelp\\index.html");
  const fs::path topic = makeFile(kFolder + "\\DayloomHelp\\47.html");
  const fs::path log = makeFile("C:\\Users\\Public\\my log.log");

  win::Shell("HH.EXE -mapid 47 ms-its:" + kFolder + "\\DayloomHelp.chm", win::WindowStyle::NormalFocus);
  win::Shell("HH.EXE -mapid 99 ms-its:" + kFolder + "\\DayloomHelp.chm", win::WindowStyle::NormalFocus);
  win::Shell("HH.EXE ms-its:" + kFolder + "\\dayloomhelp.CHM", win::WindowStyle::NormalFocus);
  win::Shell("Notepad.exe \"C:\\Users\\Public\\my log.log\"", win::WindowStyle::NormalFocus);
  const auto missing = win::Shell("HH.EXE ms-its:C:\\Nowhere\\Help.chm", win::WindowStyle::NormalFocus);

  ASSERT_TRUE(testsupport::eventually([&] { return testsupport::lines(opened).size() >= 4; }));
  auto got = testsupport::lines(opened);
  std::sort(got.begin(), got.end());
  std::vector<std::string> want{topic.string(), start.string(), start.string(), log.string()};
  std::sort(want.begin(), want.end());
  EXPECT_EQ(got, want);
  std::uint32_t code = 0;
  ASSERT_TRUE(win::GetExitCodeProcess(win::OpenProcess(win::PROCESS_QUERY_INFORMATION, false, missing), code));
  EXPECT_EQ(code, 1u);
}

TEST_F(ShellExecuteTest, FindExecutableNamesTheProgramThatOpensAFileType) {
  makeFile("C:\\Users\\Public\\OC_temp.xls");
  makeFile("C:\\Users\\Public\\OC_temp.doc");
  makeFile("C:\\Users\\Public\\notes.txt");
  makeFile("C:\\Users\\Public\\data.zzz");
  std::string program;
  EXPECT_GT(win::FindExecutable("C:\\Users\\Public\\OC_temp.xls", "", program), 32);
  EXPECT_NE(program.find("EXCEL.EXE"), std::string::npos) << program;
  EXPECT_GT(win::FindExecutable("OC_temp.doc", "C:\\Users\\Public", program), 32);
  EXPECT_NE(program.find("WINWORD.EXE"), std::string::npos) << program;
  EXPECT_EQ(win::FindExecutable("C:\\Users\\Public\\data.zzz", "", program), win::SE_ERR_NOASSOC);
  EXPECT_EQ(win::FindExecutable("C:\\Users\\Public\\absent.xls", "", program), win::SE_ERR_FNF);

  // A registered association comes first.
  auto reg = win::Registry::current();
  reg->setValue(reg->createKey(win::Hive::ClassesRoot, ".txt"), "", win::RegValue::sz("txtfile"));
  reg->setValue(reg->createKey(win::Hive::ClassesRoot, "txtfile\\shell\\open\\command"), "",
                win::RegValue::sz("\"C:\\Windows\\notepad.exe\" \"%1\""));
  EXPECT_GT(win::FindExecutable("C:\\Users\\Public\\notes.txt", "", program), 32);
  EXPECT_EQ(program, "C:\\Windows\\notepad.exe");
}

TEST(FindExecutable, NothingOpensWorkbooksWithoutOffice) {
  ::setenv("DAYLOOM_OFFICE_VERSION", "none", 1);
  {
    win::ScopedPrefix prefix;
    makeFile("C:\\Users\\Public\\OC_temp.xlsx");
    std::string program;
    EXPECT_EQ(win::FindExecutable("C:\\Users\\Public\\OC_temp.xlsx", "", program), win::SE_ERR_NOASSOC);
  }
  ::unsetenv("DAYLOOM_OFFICE_VERSION");
}

}  // namespace
