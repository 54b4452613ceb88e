#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

#include "platform/win/CommandLine.h"
#include "platform/win/Paths.h"
#include "platform/win/Prefix.h"
#include "platform/win/Process.h"

namespace {

struct SplitCase {
  const char* text;
  std::vector<std::string> args;
};

TEST(CommandLine, SplitsArgumentsByWindowsRules) {
  const SplitCase cases[] = {
      {"a b\t c", {"a", "b", "c"}},
      {"  \"a b\" c  ", {"a b", "c"}},
      {"a\"b c\"d", {"ab cd"}},
      {R"(\"a)", {"\"a"}},
      {R"(\\"a b")", {"\\a b"}},
      {R"(\\\"a)", {"\\\"a"}},
      {R"(a\\b\c)", {"a\\\\b\\c"}},
      {R"("a""b")", {"a\"b"}},
      {R"("" x)", {"", "x"}},
      {R"("C:\dir\\" next)", {"C:\\dir\\", "next"}},
      {R"("C:\dir\" next)", {"C:\\dir\" next"}},  // the classic trap: \" inside quotes is a quote
      {"", {}},
  };
  for (const auto& c : cases) EXPECT_EQ(win::splitArguments(c.text), c.args) << c.text;
}

TEST(CommandLine, JoinIsUndoneBySplit) {
  const std::vector<std::string> args{"", "plain", "two words", "say \"hi\"", "C:\\dir\\", "x\\\\\"y", "tab\there", "\\"};
  EXPECT_EQ(win::splitArguments(win::joinArguments(args)), args) << win::joinArguments(args);
}

TEST(CommandLine, ProgramEndsAtQuoteOrBlankWithoutBackslashRules) {
  EXPECT_EQ(win::splitCommandLine(R"("C:\Program Files\a\" /x "y z")"),
            (std::vector<std::string>{"C:\\Program Files\\a\\", "/x", "y z"}));
  EXPECT_EQ(win::splitCommandLine(R"(C:\a\b.exe\"x")"), (std::vector<std::string>{"C:\\a\\b.exe\\\"x\""}));
}

// Unquoted program paths with blanks, as the product writes them, resolve as on Windows.
TEST(CommandLine, ShellFindsTheProgramInAnUnquotedPathWithBlanks) {
  win::ScopedPrefix prefix;
  struct Case {
    const char* line;
    const char* program;
    std::vector<std::string> args;
  } const cases[] = {
      {"C:\\Program Files\\Korvel Works\\Dayloom V4\\Dayloom.exe /U 40678",
       "C:\\Program Files\\Korvel Works\\Dayloom V4\\Dayloom.exe", {"/U", "40678"}},
      {"taskkill /f /im outlook.exe", "taskkill", {"/f", "/im", "outlook.exe"}},
      {"Notepad.exe \"C:\\Users\\me\\my log.log\"", "Notepad.exe", {"C:\\Users\\me\\my log.log"}},
      {"regsvr32.exe /u /s \"C:\\Program Files\\Old\\DayloomV3.dll\"", "regsvr32.exe",
       {"/u", "/s", "C:\\Program Files\\Old\\DayloomV3.dll"}},
      {"HH.EXE ms-its:C:\\Help Files\\Dayloom-Ayuda.chm", "HH.EXE", {"ms-its:C:\\Help", "Files\\Dayloom-Ayuda.chm"}},
      {"C:\\Program Files\\Old App\\unins000.exe /silent", "C:\\Program", {"Files\\Old", "App\\unins000.exe", "/silent"}},
  };
  for (const auto& c : cases) {
    const win::Launch l = win::launchFor(c.line, 1);
    EXPECT_EQ(l.program, c.program) << c.line;
    EXPECT_EQ(l.arguments, c.args) << c.line;
  }

  // A file that exists on the way wins, as it does on Windows.
  const auto early = win::windowsToHost("C:\\Program Files\\Old App\\unins000.exe");
  std::filesystem::create_directories(early.parent_path());
  std::ofstream(early) << "x";
  EXPECT_EQ(win::launchFor("C:\\Program Files\\Old App\\unins000.exe /silent", 1).program,
            "C:\\Program Files\\Old App\\unins000.exe");
}

}  // namespace
