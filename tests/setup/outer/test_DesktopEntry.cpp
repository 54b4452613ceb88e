// The desktop entries and the manifest: texts other programs (the desktop, a later removal) read back.
#include <gtest/gtest.h>

#include <string>

#include "platform/win/Environment.h"
#include "setup/outer/DesktopEntry.h"
#include "setup/outer/Manifest.h"

namespace {

using dayloom::outer::execArgument;

// Pins down two texts that must survive being read by others: the desktop entry, whose arguments
// pass through two layers of escaping, and the manifest, which must parse back into the same
// lists. The first test takes the quoting of single arguments alone, the second the whole entry
// with both layers, and the last one writing, parsing and merging manifests.
TEST(DesktopEntry, ExecArgumentsAreQuotedAsTheRulesAsk) {
  struct Case {
    const char* argument;
    const char* exec;
  };
  const Case cases[] = {
      {"/q", "/q"},
      {"/home/me/Program Files/Dayloom.exe", "\"/home/me/Program Files/Dayloom.exe\""},
      {"50%", "50%%"},  // a field code otherwise
      {"a\"b$c`d\\e", "\"a\\\"b\\$c\\`d\\\\e\""},
      {"it's", "\"it's\""},
      {"", "\"\""},
  };
  for (const Case& c : cases) EXPECT_EQ(execArgument(c.argument), c.exec) << c.argument;
}

TEST(DesktopEntry, TheExecLineRunsTheProgramInThisPrefixWithBackslashesEscaped) {
  const win::ScopedEnv prefix("DAYLOOM_PREFIX", "/tmp/my prefix");
  // For C:\x the quoting turns one backslash into two and the value's escaping turns those into
  // four, written as eight in the literal below.
  const std::string text = dayloom::outer::desktopEntry("Dayloom tray", "Today", "/p/Korvel Works/DayloomV4_SysTray.exe",
                                                        {"/q", "C:\\x"}, true);
  // The value's own escaping doubles the backslash that the quoting put before the one in the argument.
  EXPECT_NE(text.find("\nExec=env \"DAYLOOM_PREFIX=/tmp/my prefix\" \"/p/Korvel Works/DayloomV4_SysTray.exe\" /q "
                      "\"C:\\\\\\\\x\"\n"),
            std::string::npos)
      << text;
  EXPECT_EQ(text.rfind("[Desktop Entry]\nType=Application\nName=Dayloom tray\n", 0), 0u) << text;
  EXPECT_NE(text.find("\nNoDisplay=true\n"), std::string::npos);
}

TEST(Manifest, ReadsBackWhatItWroteAndNothingElse) {
  dayloom::outer::Manifest m;
  // The space in the first path shows that an entry runs to the end of its line and is not split
  // at blanks.
  m.files = {"/p/Program Files/a b.txt", "/p/x"};
  m.folders = {"/p/Program Files"};
  m.keys = {"HKEY_LOCAL_MACHINE\\SOFTWARE\\Korvel Works"};
  const auto back = dayloom::outer::Manifest::parse(m.text());
  ASSERT_TRUE(back);
  EXPECT_EQ(back->files, m.files);
  EXPECT_EQ(back->folders, m.folders);
  EXPECT_EQ(back->keys, m.keys);
  // A lone file line is refused outright, so such a text yields no paths at all.
  EXPECT_FALSE(dayloom::outer::Manifest::parse("file /etc/passwd\n"));

  dayloom::outer::Manifest other;
  other.files = {"/p/x", "/p/y"};
  m.merge(other);
  // The shared /p/x is kept once, and new entries follow the old ones in order.
  EXPECT_EQ(m.files, (std::vector<std::filesystem::path>{"/p/Program Files/a b.txt", "/p/x", "/p/y"}));
}

}  // namespace
