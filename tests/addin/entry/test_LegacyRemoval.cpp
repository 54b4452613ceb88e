// Removing earlier add-in versions from Excel's start-up lists in every user's hive, and the
// clipboard tests, all through AboutManager.genericCall.
#include <gtest/gtest.h>

#include <map>
#include <string>
#include <utility>
#include <vector>

#include "addin/entry/AboutManager.h"
#include "common/Class_Unreg_legacyDaylo.h"
#include "addin/entry/EntryDispatch.h"
#include "platform/com/Dispatch.h"
#include "platform/vb/Convert.h"
#include "platform/win/Environment.h"
#include "platform/win/Input.h"
#include "platform/win/Prefix.h"
#include "platform/win/Registry.h"

namespace dayloom::testing {
namespace {

using Entries = std::vector<std::pair<std::string, std::string>>;  // in the order written

// Tests write start-up lists under two users' keys with seed, run a command through AboutManager
// and compare what valuesOf reads back. Paths are relative to the Users hive and begin with the
// user's own key.
class LegacyRemovalTest : public ::testing::Test {
 protected:
  static std::string optionsKey(const std::string& user, const char* version) {
    return user + "\\Software\\Microsoft\\Office\\" + version + "\\Excel\\Options";
  }
  // Made below the user's own key: the hive's root is not writable.
  void seed(const std::string& key, const Entries& entries) {
    auto reg = win::Registry::current();
    const auto cut = key.find('\\');
    // The path is split at its first backslash: the part before it is the user's key, which must
    // already exist because the result of openKey is dereferenced, and the rest is created below
    // it.
    const win::KeyId options = reg->createKey(*reg->openKey(win::Hive::Users, key.substr(0, cut)), key.substr(cut + 1));
    // An unrelated value in the same key, which every removal has to leave as it was.
    reg->setValue(options, "Font", win::RegValue::sz("Calibri,11"));
    // Entries are written in the order given, not sorted by name; the case that lists OPEN2 before
    // OPEN depends on this.
    for (const auto& [name, data] : entries) reg->setValue(options, name, win::RegValue::sz(data));
  }
  // The map sorts by name, so comparisons see which number holds which command and not the order
  // in which the registry lists them.
  std::map<std::string, std::string> valuesOf(const std::string& key) {
    auto reg = win::Registry::current();
    std::map<std::string, std::string> out;
    for (const auto& [name, value] : reg->values(*reg->openKey(win::Hive::Users, key))) out[name] = value.text();
    return out;
  }

  // Members are built in this order, so the prefix is in place before the two users below are
  // looked up or added in its registry.
  win::ScopedPrefix prefix_;
  std::string me_ = win::Registry::current()->currentUserSid();
  std::string other_ = win::Registry::current()->addUser("other");
};

constexpr const char* kOther = R"(C:\Tools\Other.xlam)";
constexpr const char* kThird = R"("C:\Tools\Third.xla")";
constexpr const char* kFourth = R"(C:\Tools\Fourth.xlam)";
constexpr const char* kCurrent = R"("C:\Program Files\Dayloom\DayloomV4.xlam")";

TEST_F(LegacyRemovalTest, CleansEveryUsersListsAndKeepsTheRestInOrderWithoutGaps) {
  struct Case {
    const char* name;
    const char* command;
    Entries before;
    std::map<std::string, std::string> after;  // besides "Font"
  };
  // "ROQVR" removes dayloomv3.xla and dayloomv4.xla but keeps the current DayloomV4.xlam, which
  // only "ROQVRP" takes out too. The remaining entries are renumbered from OPEN: when OPEN1 and
  // OPEN3 go out of five, OPEN2 becomes OPEN1 and OPEN4 becomes OPEN2.
  const Case cases[] = {
      {"the current add-in stays, a later entry closes the gap",
       "ROQVR",
       {{"OPEN", kCurrent}, {"OPEN1", R"(C:\Old\dayloomv3.xla)"}, {"OPEN2", kOther}},
       {{"OPEN", kCurrent}, {"OPEN1", kOther}}},
      {"the first entry goes, two others move up in order",
       "ROQVR",
       {{"OPEN", R"(C:\Old\dayloomv4.xla)"}, {"OPEN1", kOther}, {"OPEN2", kThird}},
       {{"OPEN", kOther}, {"OPEN1", kThird}}},
      {"the current add-in goes on request",
       "ROQVRP",
       {{"OPEN", kOther}, {"OPEN1", kCurrent}, {"OPEN2", kThird}},
       {{"OPEN", kOther}, {"OPEN1", kThird}}},
      {"capitals and quotes still name the earlier workbook",
       "ROQVR",
       {{"OPEN", R"("C:\OLD\DAYLOOMV4.XLA")"}, {"OPEN1", kOther}},
       {{"OPEN", kOther}}},
      {"a further extension is another file",
       "ROQVRP",
       {{"OPEN", R"(C:\Old\dayloomv4.xla.bak)"}, {"OPEN1", kOther}},
       {{"OPEN", R"(C:\Old\dayloomv4.xla.bak)"}, {"OPEN1", kOther}}},
      {"two removed entries leave no gap",
       "ROQVR",
       {{"OPEN", kOther}, {"OPEN1", R"(C:\Old\dayloomv3.xla)"}, {"OPEN2", kThird},
        {"OPEN3", R"(C:\Old\dayloomv4.xla)"}, {"OPEN4", kFourth}},
       {{"OPEN", kOther}, {"OPEN1", kThird}, {"OPEN2", kFourth}}},
      {"a higher number listed first overwrites nothing",
       "ROQVR",
       {{"OPEN2", kThird}, {"OPEN", R"(C:\Old\dayloomv4.xla)"}, {"OPEN1", kOther}},
       {{"OPEN", kOther}, {"OPEN1", kThird}}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // The two lists differ in both user and Office version, so a removal that looked only at the
    // current user or at one version would fail.
    const std::string mine = optionsKey(me_, "16.0"), theirs = optionsKey(other_, "12.0");
    auto reg = win::Registry::current();
    for (const auto& key : {mine, theirs})
      if (auto k = reg->openKey(win::Hive::Users, key)) {
        // The cases share these keys, and an OPEN2 left over from one would turn up as an extra
        // entry in the next.
        for (const auto& [name, value] : reg->values(*k)) reg->deleteValue(*k, name);
      }
    seed(mine, c.before);
    seed(theirs, c.before);
    EXPECT_TRUE(AboutManager().genericCall(c.command));
    auto expected = c.after;
    expected["Font"] = "Calibri,11";
    EXPECT_EQ(valuesOf(mine), expected);
    EXPECT_EQ(valuesOf(theirs), expected);
  }
}

TEST_F(LegacyRemovalTest, AKeyThatCannotBeWrittenStaysWholeAndTheCallSaysSo) {
  const std::string mine = optionsKey(me_, "15.0"), theirs = optionsKey(other_, "15.0");
  const Entries before = {{"OPEN", R"(C:\Old\dayloomv4.xla)"}, {"OPEN1", kOther}};
  seed(mine, before);
  seed(theirs, before);
  const auto untouched = valuesOf(theirs);
  // Another user's hive is read-only to a non-administrator.
  win::ScopedEnv nonAdmin("DAYLOOM_NON_ADMIN", "1");
  // False does not mean that nothing was done: one key failed, yet the user's own list below has
  // been cleaned and its OPEN1 moved up to OPEN.
  EXPECT_FALSE(AboutManager().genericCall("ROQVR"));
  EXPECT_EQ(valuesOf(theirs), untouched);
  EXPECT_EQ(valuesOf(mine), (std::map<std::string, std::string>{{"Font", "Calibri,11"}, {"OPEN", kOther}}));
}

TEST_F(LegacyRemovalTest, UsersWithoutOfficeAndUnknownCommands) {
  win::Registry::current()->addUser("no office");
  // A user without any Excel options key is nothing to clean, not a failure.
  EXPECT_TRUE(AboutManager().genericCall("ROQVRP"));
  seed(optionsKey(me_, "14.0"), {{"OPEN", R"(C:\Old\dayloomv4.xla)"}});
  // Commands match exactly, so other capitals or a trailing space make them unknown.
  for (const char* command : {"roqvr", "Roqvrp", "", "ROQVR "}) {
    SCOPED_TRACE(command);
    EXPECT_FALSE(AboutManager().genericCall(command));
  }
  // The entry is still there, so the refused commands did not remove it before returning false.
  EXPECT_EQ(valuesOf(optionsKey(me_, "14.0")).count("OPEN"), 1u);

  // The uninstaller's way in: late-bound, by name.
  const auto about = AboutManagerCoClass().create();
  EXPECT_TRUE(vb::CBool(about->call("genericCall", {vb::Variant("ROQVRP")})));
  EXPECT_EQ(valuesOf(optionsKey(me_, "14.0")).count("OPEN"), 0u);
}

TEST(OpenEntryNumber, ReadsTheRestOfTheNameOrGivesZero) {
  // Capitals do not matter, and reading stops at the first character that is not a digit, so
  // "OPEN1open" gives 1. Zero is ambiguous: a plain "OPEN" gives it, and so do "OPENx" and
  // "xOPEN", so a caller has to tell these apart by the name itself.
  const std::pair<const char*, long> cases[] = {{"OPEN", 0},  {"OPEN1", 1},    {"open12", 12}, {"OpEn3", 3},
                                                {"OPENx", 0}, {"OPEN1open", 1}, {"xOPEN", 0},  {"OPEN-", 0}};
  for (const auto& [name, number] : cases) EXPECT_EQ(Class_Unreg_legacyDaylo::openEntryNumber(name), number) << name;
}

TEST(ClipboardCalls, APictureWithoutTextIsTestedAndCleared) {
  struct Case {
    bool text, picture, isPicture;
  };
  // Only a picture without text counts. With both present the answer is false and the picture must
  // survive the clearing call.
  const Case cases[] = {{false, false, false}, {true, false, false}, {false, true, true}, {true, true, false}};
  for (const Case& c : cases) {
    SCOPED_TRACE(std::to_string(c.text) + std::to_string(c.picture));
    auto setUp = [&] {
      win::input().clearClipboard();
      if (c.text) win::input().setClipboardText("2015-03-18");
      if (c.picture) win::input().setClipboardPicture(win::Picture{1, 1, {0xFF000000u}});
    };
    setUp();
    // Asking must not change the clipboard: the clearing call on the next line still has to find
    // the picture and answer the same.
    EXPECT_EQ(AboutManager().genericCall("ISPICB"), c.isPicture);
    EXPECT_EQ(AboutManager().genericCall("RCIP"), c.isPicture);
    EXPECT_EQ(win::input().clipboardPicture().has_value(), c.picture && !c.isPicture);
    EXPECT_EQ(win::input().clipboardText().has_value(), c.text);
  }
  // The clipboard is shared by the whole process, and there is no fixture here to empty it for
  // later tests.
  win::input().clearClipboard();
}

}  // namespace
}  // namespace dayloom::testing
