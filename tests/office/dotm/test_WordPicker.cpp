// wordhost picker without a person at a screen: bad command lines are refused with one line before
// anything opens, a machine without a display says how to get one, and the document is left alone.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "platform/win/Prefix.h"
#include "tests/support/NoDisplay.h"
#include "tests/support/RunProgram.h"

namespace fs = std::filesystem;

namespace {

TEST(WordPicker, BadCommandLinesAndAMissingDisplayAreOneLine) {
  win::ScopedPrefix prefix;
  testsupport::NoDisplay noDisplay;
  const fs::path doc = prefix.root() / "doc.docx";
  struct Case {
    std::vector<std::string> args;
    int exitCode;
    std::string line;
  } cases[] = {
      {{"picker", "a.docx", "b.docx"}, 2, "wordhost: picker: too many arguments: b.docx\n"},
      {{"picker", "--at"}, 2, "wordhost: picker: unknown argument: --at\n"},
      {{"picker", "--screenshot"}, 2, "wordhost: picker: --screenshot needs a value\n"},
      {{"picker", "notes.txt"}, 2, "wordhost: picker: a new document is saved as .docx, .docm, .dotx or .dotm: notes.txt\n"},
      {{"picker", doc.string()}, 1,
       "wordhost: No X display: DISPLAY is not set; windows need an X server (a desktop, or xvfb-run)\n"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.args.back());
    const auto run = testsupport::runProgram(DAYLOOM_WORDHOST, c.args, true);
    EXPECT_EQ(run.exitCode, c.exitCode);
    EXPECT_EQ(run.out, c.line);
  }
  EXPECT_FALSE(fs::exists(doc));
}

}  // namespace
