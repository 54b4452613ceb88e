// VB's GetSetting, SaveSetting and DeleteSetting over the shared settings tree, and the settings a run holds.
#include <gtest/gtest.h>
#include <sys/wait.h>
#include <unistd.h>

#include <functional>

#include "platform/vb/Error.h"
#include "platform/win/Prefix.h"
#include "platform/win/Registry.h"
#include "platform/win/RunSettings.h"
#include "platform/win/VbSettings.h"

namespace {

int errorOf(const std::function<void()>& f) {
  try {
    f();
  } catch (const vb::Error& e) {
    return e.number();
  }
  return 0;
}

TEST(VbSettings, ValuesLiveInTheSharedTreeAndMissingOnesGiveTheDefault) {
  win::ScopedPrefix prefix;
  EXPECT_EQ(win::GetSetting("Dayloom", "FormCalOptions", "LanguageValue", "1"), "1");
  win::SaveSetting("Dayloom", "FormCalOptions", "LanguageValue", "3");
  EXPECT_EQ(win::GetSetting("dayloom", "formcaloptions", "languagevalue", "1"), "3");
  const auto raw = win::Registry::current()->read(
      win::Hive::CurrentUser, "Software\\VB and VBA Program Settings\\Dayloom\\FormCalOptions", "LanguageValue");
  ASSERT_TRUE(raw);
  EXPECT_EQ(raw->text(), "3");

  // A value of another type is not a setting.
  win::Registry::current()->write(win::Hive::CurrentUser, "Software\\VB and VBA Program Settings\\Dayloom\\FormCalOptions",
                                  "Count", win::RegValue::dword(7));
  EXPECT_EQ(win::GetSetting("Dayloom", "FormCalOptions", "Count", "none"), "none");
  EXPECT_EQ(win::GetSetting("", "FormCalOptions", "LanguageValue", "d"), "d");
}

TEST(VbSettings, DeleteRemovesKeySectionOrApplicationAndRefusesWhatIsMissing) {
  win::ScopedPrefix prefix;
  win::SaveSetting("App", "S1", "a", "1");
  win::SaveSetting("App", "S1", "b", "2");
  win::SaveSetting("App", "S2", "c", "3");
  win::DeleteSetting("App", "S1", "a");
  EXPECT_EQ(win::GetSetting("App", "S1", "a", "gone"), "gone");
  EXPECT_EQ(win::GetSetting("App", "S1", "b"), "2");
  EXPECT_EQ(errorOf([] { win::DeleteSetting("App", "S1", "a"); }), vb::err::InvalidProcedureCall);
  win::DeleteSetting("App", "S1");
  EXPECT_EQ(win::GetSetting("App", "S1", "b", "gone"), "gone");
  win::DeleteSetting("App");
  EXPECT_EQ(win::GetSetting("App", "S2", "c", "gone"), "gone");
  EXPECT_EQ(errorOf([] { win::DeleteSetting("App"); }), vb::err::InvalidProcedureCall);
  EXPECT_EQ(errorOf([] { win::SaveSetting("App", "", "k", "v"); }), vb::err::InvalidProcedureCall);
}

// What the store holds (a forked child is a copy of this process, the run included).
std::string stored(const std::string& section, const std::string& key) {
  const auto v = win::Registry::current()->read(win::Hive::CurrentUser, win::settingsKeyPath("Dayloom", section), key);
  return v ? v->text() : "<none>";
}

// Runs child code in a process of its own (its own registry connection); its result is the exit code.
int inChild(const std::function<bool()>& f) {
  const pid_t pid = ::fork();
  if (pid == 0) {
    bool ok = false;
    try {
      ok = f();
    } catch (...) {
    }
    ::_exit(ok ? 0 : 1);
  }
  int status = 0;
  ::waitpid(pid, &status, 0);
  return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

// A run keeps what it saved and what was stored when it saved, whatever another process saves
// meanwhile; its own later writes reach both it and the store; the store ends with the last writer's.
TEST(RunSettings, ARunHoldsItsSettingsWhileAnotherProcessSaves) {
  win::ScopedPrefix prefix;
  win::SaveSetting("Dayloom", "FormGoogleICAL", "Text_URL_or_FilenameE", "C:\\old.ics");
  win::SaveSetting("Dayloom", "FormInsertCalendar", "CheckShowHolidays", "True");
  {
    const win::RunSettings run("Dayloom", {{"FormGoogleICAL", "Text_URL_or_FilenameE", "C:\\mine.ics"},
                                           {"FormGoogleICAL", "CheckDoImportGoogE", "True"}});
    ASSERT_EQ(inChild([] {
                if (stored("FormGoogleICAL", "Text_URL_or_FilenameE") != "C:\\mine.ics") return false;
                win::SaveSetting("Dayloom", "FormGoogleICAL", "Text_URL_or_FilenameE", "C:\\theirs.ics");
                win::SaveSetting("Dayloom", "FormInsertCalendar", "CheckShowHolidays", "False");
                win::SaveSetting("Dayloom", "FormInsertCalendar", "CheckShowUserNotes", "True");
                return true;
              }),
              0);
    EXPECT_EQ(win::GetSetting("dayloom", "formgoogleical", "text_url_or_filenamee"), "C:\\mine.ics");
    EXPECT_EQ(win::GetSetting("Dayloom", "FormGoogleICAL", "CheckDoImportGoogE"), "True");
    EXPECT_EQ(win::GetSetting("Dayloom", "FormInsertCalendar", "CheckShowHolidays"), "True");
    EXPECT_EQ(win::GetSetting("Dayloom", "FormInsertCalendar", "CheckShowUserNotes", "False"), "False");
    // Other applications are not held.
    win::SaveSetting("Other", "S", "k", "v");
    EXPECT_EQ(win::GetSetting("Other", "S", "k"), "v");

    win::SaveSetting("Dayloom", "Dayloom", "LastTimePost", "later");
    EXPECT_EQ(win::GetSetting("Dayloom", "Dayloom", "LastTimePost"), "later");
    win::DeleteSetting("Dayloom", "FormInsertCalendar");
    EXPECT_EQ(win::GetSetting("Dayloom", "FormInsertCalendar", "CheckShowHolidays", "gone"), "gone");
  }
  EXPECT_EQ(win::GetSetting("Dayloom", "FormGoogleICAL", "Text_URL_or_FilenameE"), "C:\\theirs.ics");
  EXPECT_EQ(win::GetSetting("Dayloom", "Dayloom", "LastTimePost"), "later");
  EXPECT_EQ(win::GetSetting("Dayloom", "FormInsertCalendar", "CheckShowUserNotes", "gone"), "gone");
}

// Values for the run alone (a command's sources for one call) are seen by the run and never stored.
TEST(RunSettings, ValuesForTheRunAloneNeverReachTheStore) {
  win::ScopedPrefix prefix;
  win::SaveSetting("Dayloom", "FormImportFrom", "Text_ImportFileName", "C:\\users.csv");
  {
    win::RunSettings run("Dayloom");
    run.set("FormImportFrom", "Text_ImportFileName", "C:\\call.csv");
    run.set("FormImportFrom", "OptionFromFile", "True");
    EXPECT_EQ(win::GetSetting("Dayloom", "FormImportFrom", "Text_ImportFileName"), "C:\\call.csv");
    EXPECT_EQ(inChild([] {
                return stored("FormImportFrom", "Text_ImportFileName") == "C:\\users.csv" &&
                       stored("FormImportFrom", "OptionFromFile") == "<none>";
              }),
              0);
    run.set("FormImportFrom", "OptionFromFile", std::nullopt);
    EXPECT_EQ(win::GetSetting("Dayloom", "FormImportFrom", "OptionFromFile", "none"), "none");
  }
  EXPECT_EQ(win::GetSetting("Dayloom", "FormImportFrom", "Text_ImportFileName"), "C:\\users.csv");
}

}  // namespace
