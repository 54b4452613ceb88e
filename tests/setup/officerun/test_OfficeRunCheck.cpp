// The Office-running check: whole program names, this user's processes, the values it leaves.
#include <gtest/gtest.h>

#include <chrono>
#include <optional>
#include <string>

#include "common/SetupHelpers.h"
#include "platform/win/Prefix.h"
#include "platform/win/Process.h"
#include "platform/win/ProcessStamp.h"
#include "platform/win/ProcessTable.h"
#include "platform/win/Registry.h"
#include "setup/officerun/OfficeRunCheck.h"

namespace dayloom::officerun {
namespace {

// Lists the test process under a chosen program name, runs the check and reads the two values it
// leaves in the user's product key. The check runs once inside the test through Main and once as
// the built program, which must find the same listing from another process. A missing key or value
// reads as nullopt, so it cannot pass for "0", and a value that is not a string fails the test.
std::optional<std::string> flag(const char* name) {
  auto reg = win::Registry::current();
  const auto key = reg->openKey(win::Hive::CurrentUser, setup::kProductKey);
  if (!key) return std::nullopt;
  const auto value = reg->value(*key, name);
  if (!value) return std::nullopt;
  EXPECT_EQ(value->type, win::RegType::Sz) << name;
  return value->text();
}

// This test process stands in for the program the table lists.
void runningAs(const std::string& imageName) {
  // The old entry goes first, so only one name is listed at a time; an empty name leaves this
  // process unlisted, and both flags must then be "0".
  win::forgetProcess(win::currentProcess());
  if (!imageName.empty())
    win::recordProcess({win::currentProcess(), 0, imageName, "C:\\Office\\" + imageName, imageName});
}

class OfficeRunCheckTest : public ::testing::Test {
 protected:
  win::ScopedPrefix prefix_;
};

TEST_F(OfficeRunCheckTest, WholeProgramNamesInAnyCase) {
  struct Case {
    const char* image;
    const char* excel;
    const char* word;
  };
  // Only the last part of the path counts, after either kind of slash, and it must match whole:
  // "wordpad.exe" and "excel.exe.bak" set nothing.
  for (const Case& c : {Case{"EXCEL.EXE", "1", "0"}, Case{"WINWORD.EXE", "0", "1"}, Case{"winword.exe", "0", "1"},
                        Case{"notexcel.exe", "0", "0"}, Case{"word.exe", "0", "0"}, Case{"wordpad.exe", "0", "0"},
                        Case{"excel.exe.bak", "0", "0"}, Case{"C:\\Office16\\EXCEL.EXE", "1", "0"},
                        Case{"C:/Office16/WinWord.exe", "0", "1"}, Case{"ÉXCEL.EXE", "0", "0"}, Case{"", "0", "0"}}) {
    runningAs(c.image);
    Main();
    EXPECT_EQ(flag("ExcelRunning"), c.excel) << c.image;
    // The values are not cleared between cases, so "0" after an earlier "1" shows that the check
    // writes both each time.
    EXPECT_EQ(flag("WordRunning"), c.word) << c.image;
  }
  win::forgetProcess(win::currentProcess());
}

TEST_F(OfficeRunCheckTest, TheProgramLeavesTheValuesForTheUninstaller) {
  runningAs("WINWORD.EXE");
  const std::uint32_t pid = win::processRunner().start({"OfficeRunCheck.exe", {}, 0, ""});
  ASSERT_TRUE(win::processRunner().wait(pid, std::chrono::seconds(30)));
  EXPECT_EQ(win::processRunner().status(pid)->exitCode, 0u);
  EXPECT_EQ(flag("WordRunning"), "1");
  EXPECT_EQ(flag("ExcelRunning"), "0");
  win::forgetProcess(win::currentProcess());
}

}  // namespace
}  // namespace dayloom::officerun
