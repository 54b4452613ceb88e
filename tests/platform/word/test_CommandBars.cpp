// Word's command bars as templates customise them, and the Normal template's save, which writes only
// what changed and never a user's existing file.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "platform/vb/Error.h"
#include "platform/win/Environment.h"
#include "platform/win/Paths.h"
#include "platform/win/Prefix.h"
#include "platform/word/Application.h"

namespace {

using Captions = std::vector<std::string>;

TEST(WordCommandBars, TemporaryEntriesChangeNoTemplateKeptChangesDoAndResetRestores) {
  // Declared before the application so that it is destroyed after it: the application lives wholly
  // inside the scoped prefix.
  const win::ScopedPrefix prefix;
  word::Application app;
  word::CommandBars& bars = app.CommandBars();
  word::CommandBarControls tools = bars("Menu Bar").Controls()("Tools").Controls();  // "&Tools" by its plain caption
  // Taken before the first change, as the reference for what Reset has to bring back.
  const Captions builtIn = tools.captions();
  // The last argument makes the entry temporary. Neither adding nor deleting such an entry may
  // mark the template as changed.
  tools.Add("&Show Dayloom", false, true);
  EXPECT_TRUE(app.NormalTemplate().Saved());
  tools("&Show Dayloom").Delete();
  EXPECT_TRUE(app.NormalTemplate().Saved());
  EXPECT_THROW(tools("&Show Dayloom"), vb::Error);

  tools("&Options...").Delete();  // a built-in entry: the template keeps that
  EXPECT_FALSE(app.NormalTemplate().Saved());
  // Without the temporary flag this entry is kept, so Reset has two things to undo: this addition
  // and the deleted built-in entry. The same tools handle is read afterwards, so it must show the
  // restored list.
  tools.Add("Kept entry");
  bars("Menu Bar").Reset();
  EXPECT_EQ(tools.captions(), builtIn);
  EXPECT_THROW(bars("No Such Bar"), vb::Error);
  EXPECT_THROW(bars("Text").Controls()("&Copy").Controls(), vb::Error);  // a button has no controls
}

TEST(WordCommandBars, ResettingAnUntouchedBarChangesNothing) {
  const win::ScopedPrefix prefix;
  word::Application app;
  app.CommandBars()("Text").Controls().Add("&Show XXX in Dayloom      Ctrl+Shift+C", false, true);
  app.CommandBars()("Text").Reset();
  app.CommandBars()("Lists").Reset();
  EXPECT_TRUE(app.NormalTemplate().Saved());
  // Back to the three built-in entries: Reset also takes a temporary entry away, yet the template
  // still counts as saved.
  EXPECT_EQ(app.CommandBars()("Text").Controls().Count(), 3);
}

TEST(WordNormalTemplate, SaveWritesOnlyWhenChangedAndNeverRewritesAUsersFile) {
  const win::ScopedPrefix prefix;
  word::Application app;
  // The template's place is worked out from APPDATA as the prefix gives it, then turned into a
  // host path so the test can look at the file directly.
  const std::filesystem::path file = win::windowsToHost(win::Environ("APPDATA") + "\\Microsoft\\Templates\\Normal.dotm");
  app.NormalTemplate().Save();
  EXPECT_FALSE(std::filesystem::exists(file)) << "nothing changed";

  app.CommandBars()("Menu Bar").Controls().Add("Kept");
  app.NormalTemplate().Save();
  EXPECT_TRUE(std::filesystem::exists(file));
  EXPECT_TRUE(app.NormalTemplate().Saved());

  // Stands for a file that came from elsewhere after our own save. The Reset that follows takes
  // the kept entry out again, so Save is called with a change at hand and must still leave these
  // bytes alone.
  std::ofstream(file, std::ios::binary | std::ios::trunc) << "the user's own template";
  app.CommandBars()("Menu Bar").Reset();
  app.NormalTemplate().Save();
  std::ifstream in(file, std::ios::binary);
  EXPECT_EQ(std::string(std::istreambuf_iterator<char>(in), {}), "the user's own template");
}

}  // namespace
