// The whole road of the template's macro: wordhost starts on a fresh prefix, registers the built
// modules, loads the template from the user's Word start-up folder with its code, and the macro
// reaches the main library by ProgID to give the document its page background.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "platform/win/Environment.h"
#include "platform/win/Paths.h"
#include "platform/win/Prefix.h"
#include "platform/word/Application.h"
#include "platform/word/Dump.h"
#include "tests/support/RunProgram.h"

namespace fs = std::filesystem;

namespace {


testsupport::ProgramRun wordhost(const std::vector<std::string>& arguments) {
  return testsupport::runProgram(DAYLOOM_WORDHOST, arguments, true);
}

TEST(WordTemplate, ItsMacroGivesTheActiveDocumentThePageBackgroundOnAFreshPrefix) {
  win::ScopedPrefix prefix;
  const fs::path startup = win::windowsToHost(win::expandEnvironmentStrings("%APPDATA%\\Microsoft\\Word\\STARTUP"));
  fs::create_directories(startup);
  for (const char* file : {"Dayloom.dotm", "Dayloom.dotm.so"}) fs::copy_file(fs::path(DAYLOOM_TEMPLATE_FOLDER) / file, startup / file);
  const fs::path doc = win::windowsToHost(win::Environ("USERPROFILE") + "\\calendar.docx");
  {
    word::Application app;
    word::Document d = app.Documents().Add();
    d.Content().setText(vb::Variant(std::string("January")));
    d.SaveAs(win::hostToWindows(doc));
  }
  const auto run = wordhost({"run", "Dayloom_Apply_Customize_Changes", doc.string(), "Happy 2027"});
  ASSERT_EQ(run.exitCode, 0) << run.out;
  word::Application app;
  const std::string dump = word::dumpDocument(app.Documents().Open(win::hostToWindows(doc)));
  EXPECT_NE(dump.find("background texture 478x318\n"), std::string::npos) << dump;
  EXPECT_NE(dump.find("run \"January\""), std::string::npos);
}

TEST(WordTemplate, WithoutTheTemplateItsMacroIsUnknown) {
  win::ScopedPrefix prefix;
  const fs::path doc = win::windowsToHost(win::Environ("USERPROFILE") + "\\plain.docx");
  {
    word::Application app;
    app.Documents().Add().SaveAs(win::hostToWindows(doc));
  }
  const auto run = wordhost({"run", "Dayloom_Apply_Customize_Changes", doc.string()});
  EXPECT_EQ(run.exitCode, 1);
  EXPECT_NE(run.out.find("Unable to run the specified macro"), std::string::npos) << run.out;
}

}  // namespace
