// The whole road of the template's macro: wordhost starts on a fresh prefix, registers the built
// modules, loads the template from the user's Word start-up folder with its code, and the macro
// reaches the main library by ProgID to give the document its page background.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <utility>
#include <vector>

#include "platform/vb/Clock.h"
#include "platform/vb/DateTime.h"
#include "platform/vb/Format.h"
#include "platform/win/Environment.h"
#include "platform/win/Paths.h"
#include "platform/win/Prefix.h"
#include "platform/win/VbSettings.h"
#include "platform/word/Application.h"
#include "platform/word/Dump.h"
#include "tests/support/RunProgram.h"

namespace fs = std::filesystem;

namespace {


testsupport::ProgramRun wordhost(const std::vector<std::string>& arguments) {
  return testsupport::runProgram(DAYLOOM_WORDHOST, arguments, true);
}

// The document travels between two processes as a file: this one writes it, wordhost runs the
// macro on it, and this one opens it again. The background is therefore seen only if wordhost
// saved its change to the same path.
TEST(WordTemplate, ItsMacroGivesTheActiveDocumentThePageBackgroundOnAFreshPrefix) {
  win::ScopedPrefix prefix;
  const fs::path startup = win::windowsToHost(win::expandEnvironmentStrings("%APPDATA%\\Microsoft\\Word\\STARTUP"));
  fs::create_directories(startup);
  // The template and its code library go together; copy_file throws if either is missing from the
  // build.
  for (const char* file : {"Dayloom.dotm", "Dayloom.dotm.so"}) fs::copy_file(fs::path(DAYLOOM_TEMPLATE_FOLDER) / file, startup / file);
  const fs::path doc = win::windowsToHost(win::Environ("USERPROFILE") + "\\calendar.docx");
  {
    // The block ends this Application before wordhost starts on the saved document.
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

// A month table in a document: the template's macro hands its day cells to the library by ProgID,
// which shades the flow and fertile days from the saved cycle (Word's cell shading).
TEST(WordTemplate, ItsOvulationMacroShadesTheDaysOfAMonthTable) {
  win::ScopedPrefix prefix;
  const fs::path startup = win::windowsToHost(win::expandEnvironmentStrings("%APPDATA%\\Microsoft\\Word\\STARTUP"));
  fs::create_directories(startup);
  for (const char* file : {"Dayloom.dotm", "Dayloom.dotm.so"}) fs::copy_file(fs::path(DAYLOOM_TEMPLATE_FOLDER) / file, startup / file);
  // This month from its first day: flow on days 1 to 5, fertile on 11 to 17 (ovulation on the 15th).
  const vb::Date today = vb::Today();
  // The month is taken from today's date, so the layout differs from month to month and the checks
  // below go by day number, not by fixed cells.
  const vb::Date first = vb::DateSerial(vb::Year(today), vb::Month(today), 1);
  // Day 0 of the next month is the last day of this one; in December, month 13 rolls over into
  // January.
  const int lastDay = vb::Day(vb::DateSerial(vb::Year(today), vb::Month(today) + 1, 0));
  // Saved before wordhost starts, because the macro's cycle comes from these settings and not from
  // its arguments. Counting 28 days from the 1st and going back 14 gives 1 + 28 - 14 = 15, the
  // middle of the expected days.
  for (const auto& [key, value] : std::vector<std::pair<const char*, std::string>>{
           {"LabelLastODate", vb::Format(vb::Variant::date(first), "yyyy-mm-dd")}, {"TextDuration", "28"}, {"TextDisDuration", "5"}, {"TextLeteal", "14"}})
    win::SaveSetting("Dayloom", "FormOvulation", key, value);
  const fs::path doc = win::windowsToHost(win::Environ("USERPROFILE") + "\\month.docx");
  {
    word::Application app;
    word::Document d = app.Documents().Add();
    d.Content().setText(vb::Variant(std::string("This month")));
    // Six rows are needed at worst: a month of 31 days that starts on a Saturday has 6 empty cells
    // in front, and 6 + 31 = 37 cells reach into the sixth week.
    const word::Table table = d.Tables().Add(d.Content(), 6, 7);
    const int lead = vb::Weekday(first) - 1;  // Sunday first
    // Day numbers become one-based rows and columns. If the 1st is a Wednesday, lead is 3: day 1
    // goes to row 1, column 4, and day 5 gives 7 / 7 + 1 = row 2, column 1. The added word makes
    // sure a cell with more than its number is still shaded.
    for (int day = 1; day <= lastDay; ++day)
      table.Cell((lead + day - 1) / 7 + 1, (lead + day - 1) % 7 + 1).Range().setText(vb::Variant(std::to_string(day) + " note"));
    d.SaveAs(win::hostToWindows(doc));
  }
  const auto run = wordhost({"run", "Dayloom_OvulationShading", doc.string(), vb::Format(vb::Variant::date(first), "yyyy-mm-dd")});
  ASSERT_EQ(run.exitCode, 0) << run.out;
  word::Application app;
  const word::Table table = app.Documents().Open(win::hostToWindows(doc)).Tables()(1);
  const int lead = vb::Weekday(first) - 1;
  // Must use the same sum as the loop that filled the table, or the colours are read from the
  // wrong days.
  auto shade = [&](int day) { return table.Cell((lead + day - 1) / 7 + 1, (lead + day - 1) % 7 + 1).Shading().BackgroundPatternColor(); };
  const std::int32_t flow[] = {10859493, 10333411, 11451112, 12700397, 14015475};
  // The first entry belongs to day 11, so the 15th is at index 4. The colours are not symmetrical
  // around it: day 16 has that of day 13, and day 17 that of day 11.
  const std::int32_t fertile[] = {16774138, 16771062, 16764396, 16758756, 16753628, 16764396, 16774138};
  for (int day = 1; day <= 5; ++day) EXPECT_EQ(shade(day), flow[day - 1]) << day;
  for (int day = 11; day <= 17; ++day) EXPECT_EQ(shade(day), fertile[day - 11]) << day;
  // The days just outside both spans: 6 follows the flow, 10 and 18 enclose the fertile days. They
  // catch a span that runs one day too long.
  for (int day : {6, 10, 18}) EXPECT_EQ(shade(day), word::wdColorAutomatic) << day;
}

// Nothing is copied to the start-up folder here, so the macro name that works in the first test
// must be refused with status 1.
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

// --help after a command: its usage on stdout, exit 0; after run, the macros the installed
// templates offer, and none without them.
TEST(WordTemplate, HelpTellsEachCommandsUsageAndRunsListsTheTemplatesMacros) {
  // The order matters: the first run needs a prefix without templates, and only then are they
  // installed for the second.
  win::ScopedPrefix prefix;
  const auto bare = testsupport::runProgram(DAYLOOM_WORDHOST, {"run", "--help"});
  EXPECT_EQ(bare.exitCode, 0);
  // rfind with position 0 can match only at the very start, so this tests for a prefix.
  EXPECT_EQ(bare.out.rfind("usage: wordhost run MACRO FILE", 0), 0u) << bare.out;
  EXPECT_NE(bare.out.find("no template with macros"), std::string::npos) << bare.out;

  const fs::path startup = win::windowsToHost(win::expandEnvironmentStrings("%APPDATA%\\Microsoft\\Word\\STARTUP"));
  fs::create_directories(startup);
  for (const char* file : {"Dayloom.dotm", "Dayloom.dotm.so"}) fs::copy_file(fs::path(DAYLOOM_TEMPLATE_FOLDER) / file, startup / file);
  const auto run = testsupport::runProgram(DAYLOOM_WORDHOST, {"run", "-h"});
  EXPECT_EQ(run.exitCode, 0);
  // The line breaks and the indent pin a whole line, so a longer macro name containing this one
  // would not pass.
  EXPECT_NE(run.out.find("\n    Dayloom_Apply_Customize_Changes\n"), std::string::npos) << run.out;
  EXPECT_NE(run.out.find("\n    Dayloom_ShowCalendar\n"), std::string::npos) << run.out;

  // Help wins over the rest of the command line: the insert case with all its arguments names a
  // document that was not created here, and still ends with 0. Plain --help has a usage text that
  // begins with the dump command.
  const struct {
    std::vector<std::string> args;
    std::string starts;
  } cases[] = {
      {{"--help"}, "usage: wordhost dump FILE\n"},
      {{"insert", "--help"}, "usage: wordhost insert FILE TEXT [--at start|end|N] [--out OUT]\n"},
      {{"insert", "x.docx", "text", "-h"}, "usage: wordhost insert FILE TEXT"},
      {{"picker", "--help"}, "usage: wordhost picker [FILE] [--screenshot PNG]\n"},
      {{"dump", "--help"}, "usage: wordhost dump FILE\n"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.args.front() + " " + c.args.back());
    const auto r = testsupport::runProgram(DAYLOOM_WORDHOST, c.args);
    EXPECT_EQ(r.exitCode, 0);
    EXPECT_EQ(r.out.rfind(c.starts, 0), 0u) << r.out;
  }
}

}  // namespace
