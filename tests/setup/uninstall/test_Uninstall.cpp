// The uninstaller's sequence in process: what it removes for every user, what it leaves, the
// questions it asks and the exit code it ends with.
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <optional>
#include <string>
#include <vector>

#include "platform/forms/Constants.h"
#include "platform/win/Messages.h"
#include "platform/win/ProcessStamp.h"
#include "platform/win/ProcessTable.h"
#include "platform/win/Programs.h"
#include "platform/win/RegSvr32.h"
#include "platform/win/Windows.h"
#include "setup/uninstall/Form1.h"
#include "setup/uninstall/LogdInUsers.h"
#include "setup/uninstall/UninstallState.h"
#include "common/SetupLanguage.h"
#include "tests/setup/uninstall/UninstallFixture.h"

namespace dayloom::uninstall {
namespace {

using namespace testing;

// Fixture for runs in which the form works inside the test process itself. Answers to questions
// are queued on ui_, time comes from clock_, and the programs the run starts are noted by
// recorder_.
class UninstallTest : public UninstallFixture {
 protected:
  // The session source and the process table entry are set outside the fixture's own members, so
  // both are taken back here; otherwise a later test in this program would begin with them.
  ~UninstallTest() override {
    setSessionSource({});
    win::forgetProcess(win::currentProcess());
  }
  // show() comes back only when the whole sequence is over, which is why the exit code can be read
  // right after it. Each call builds a new form, so two calls in one test share files, registry
  // and log but no form state.
  int run() {
    Form1 form;
    form.show();
    EXPECT_FALSE(form.isLoaded()) << "the window is gone at the end";
    return form.exitCode();
  }
  // The programs started, as "name args…".
  std::vector<std::string> started() const {
    std::vector<std::string> out;
    for (const auto& s : recorder_->started()) {
      std::string line = win::fileNameOf(s.launch.program);
      for (const auto& a : s.launch.arguments) line += " " + a;
      // Listing the programs also checks them: a start with a visible window fails the test that
      // asks for the list.
      EXPECT_EQ(s.launch.showCommand, win::SW_HIDE) << line;
      out.push_back(line);
    }
    return out;
  }
  static void sessions(std::vector<win::WTS_SESSION_INFO> list) {
    // The lambda keeps its own copy of the list, so the source stays valid after this call
    // returns. Its true means that the enumeration worked; a false is tried in the failed-list
    // test.
    setSessionSource([list](std::vector<win::WTS_SESSION_INFO>& out) {
      out = list;
      return true;
    });
  }
  // This test process stands in for a program the user started.
  static void userRuns(const std::string& image) {
    // Dropping the old entry first lets a second call replace the name instead of adding another
    // entry for the same process.
    win::forgetProcess(win::currentProcess());
    // The closing false marks a program the product did not start. The stamp is that of this live
    // process, so a run that ended it by force would take the test program down with it.
    win::recordProcess({win::currentProcess(), 0, image, "C:\\Office\\" + image, image, false});
  }
};

TEST_F(UninstallTest, RemovesEverythingForEveryUserAndLeavesOlderVersionsAlone) {
  const Installation installed = install();
  std::vector<std::string> unregistered;
  // Only the unregister half is offered, and it notes the path and returns 0 for success. The
  // lambda refers to a local vector, so the offer has to be withdrawn after the run, before that
  // vector goes away.
  win::offerServerRegistration("DayloomV4.dll", {nullptr, [&](const std::string& path) {
                                                   unregistered.push_back(path);
                                                   return 0;
                                                 }});
  EXPECT_EQ(run(), kDone);
  win::offerServerRegistration("DayloomV4.dll", {});
  for (const auto& f : installed.all()) EXPECT_FALSE(exists(f)) << f;
  // Comparing the whole vector demands exactly one call, with the full path in the program folder.
  EXPECT_EQ(unregistered, std::vector<std::string>{win::programFolder() + "\\DayloomV4.dll"});
  EXPECT_FALSE(keyExists(win::Hive::CurrentUser, setup::kProductKey));
  EXPECT_FALSE(keyExists(win::Hive::LocalMachine, setup::kProductKey));
  EXPECT_FALSE(keyExists(win::Hive::CurrentUser, win::settingsKeyPath("Dayloom", "")));
  // These keys sit beside the product's own under the same parent, so a removal that took the
  // parent key along would show up here.
  EXPECT_TRUE(keyExists(win::Hive::LocalMachine, "SOFTWARE\\Korvel Works\\DayloomV3"));
  EXPECT_TRUE(keyExists(win::Hive::LocalMachine, "SOFTWARE\\Korvel Works\\Dayloom"));
  EXPECT_TRUE(ui_->messageBoxes().empty());
  // The comparison fixes the order too: the check program comes first, then the three taskkill
  // calls, and nothing else is started.
  const std::vector<std::string> expected = {"OfficeRunCheck.exe", "taskkill /F /IM winword.exe", "taskkill /F /IM excel.exe",
                                             "taskkill /F /IM Dayloom.exe"};
  EXPECT_EQ(started(), expected);
  const std::string log = readLog();
  // rfind with position 0 can match only at the very start, so this is a "begins with" test.
  EXPECT_EQ(log.rfind("\n0,00", 0), 0u) << log;
  for (const char* line : {"Ran OfficeRunCheck ", ": 1", "Done Remove_From_Excel_Startup, SuccessAtLeastOnce: True",
                           "Done removeDayloomFromWord ", "6", "15, Uninstall completed"})
    EXPECT_NE(log.find(line), std::string::npos) << line << "\n" << log;
  EXPECT_TRUE(log.ends_with("15, Uninstall completed")) << log;
}

TEST_F(UninstallTest, ASecondRunFindsNothingAndStillCompletes) {
  install();
  EXPECT_EQ(run(), kDone);
  // The second run meets an installation that is already gone. Items that are missing must count
  // as removed, not as failures, or this would end with kFailed.
  EXPECT_EQ(run(), kDone);
  EXPECT_TRUE(readLog().ends_with("Uninstall completed"));
}

TEST_F(UninstallTest, OtherUsersSessionsInAnyStateStopTheFirstRunAndAskInTheSecond) {
  using S = win::WTS_SESSION_INFO;
  struct Case {
    const char* name;
    std::vector<S> list;
    bool others;
  };
  // Session 0, the user's own session 1 and a session in the listen state do not count as other
  // people. Sessions 2 and 3 do, whether disconnected or active: {0, 1, 65536} goes straight
  // through, while {0, 1, 2} gets the notice.
  const Case cases[] = {
      {"services and our console", {S{0, "Services", win::WTSDisconnected}, S{1, "Console", win::WTSActive}}, false},
      {"a listener holds nobody", {S{0, "Services", win::WTSDisconnected}, S{1, "Console", win::WTSActive}, S{65536, "RDP-Tcp", win::WTSListen}}, false},
      {"another user disconnected", {S{0, "Services", win::WTSDisconnected}, S{1, "Console", win::WTSActive}, S{2, "", win::WTSDisconnected}}, true},
      {"another user active", {S{0, "Services", win::WTSDisconnected}, S{1, "Console", win::WTSActive}, S{3, "RDP-Tcp#1", win::WTSActive}}, true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const Installation installed = install();
    // The loop shares one registry, and the case before may have left the time of its notice here.
    // With a recent time the first run would ask its question instead of giving the notice.
    win::SaveSetting("Dayloom", "uninstaller", "lastmultiuserlogincheck", "");
    sessions(c.list);
    if (!c.others) {
      EXPECT_EQ(run(), kDone);
      EXPECT_TRUE(ui_->messageBoxes().empty());
      continue;
    }
    ui_->answerMsgBox(forms::vbOK, "must be logged off of this PC");
    // OK is the only answer this box offers, and it still ends the run: the first notice never
    // leads on to the removal.
    EXPECT_EQ(run(), kCancelled);
    EXPECT_EQ(ui_->messageBoxes().back().buttons, forms::vbCritical);
    EXPECT_TRUE(readLog().ends_with("Uninstall Canceled"));
    for (const auto& f : installed.all()) EXPECT_TRUE(exists(f)) << f;

    // The notice is now 30 seconds old, recent enough for the next run to ask whether to continue.
    // Cancel stops that run; at 60 seconds the question comes again, and OK lets the removal go
    // ahead.
    clock_->advanceSeconds(30);
    ui_->answerMsgBox(forms::vbCancel, "Are you sure you want to continue ?");
    EXPECT_EQ(run(), kCancelled);

    clock_->advanceSeconds(30);
    ui_->answerMsgBox(forms::vbOK, "Are you sure you want to continue ?");
    EXPECT_EQ(run(), kDone);
    for (const auto& f : installed.all()) EXPECT_FALSE(exists(f)) << f;
  }
}

TEST_F(UninstallTest, AnOldOrUnreadableLastWarningGivesTheNoticeAgain) {
  install();
  sessions({{0, "Services", win::WTSDisconnected}, {1, "Console", win::WTSActive}, {2, "", win::WTSIdle}});
  for (const char* last : {"1/1/2000 10:00:00 AM", "not a date"}) {
    // Written anew before each run, because a run that gives the notice stores a time of its own,
    // which would make the next one ask instead. A text that is no date is treated like a time
    // long past.
    win::SaveSetting("Dayloom", "uninstaller", "lastmultiuserlogincheck", last);
    ui_->answerMsgBox(forms::vbOK, "Uninstaller will now cancel.");
    EXPECT_EQ(run(), kCancelled) << last;
  }
}

TEST_F(UninstallTest, AFailedSessionListIsNamedAndCountsAsOneUser) {
  install();
  // Returning false plays a failed enumeration. The user is told about it once and the run then
  // goes on as if nobody else were logged in, so it ends with kDone.
  setSessionSource([](std::vector<win::WTS_SESSION_INFO>&) { return false; });
  ui_->answerMsgBox(forms::vbOK, "An error occurred calling WTSEnumerateProcesses.");
  EXPECT_EQ(run(), kDone);
  EXPECT_EQ(ui_->messageBoxes()[0].title.rfind("ERROR ", 0), 0u);
}

TEST_F(UninstallTest, ExcelOpenIsLeftToTheUserAndCancelRemovesNothing) {
  const Installation installed = install();
  userRuns("EXCEL.EXE");
  ui_->answerMsgBox(forms::vbCancel, "of Excel.  All Excel instances must be closed");
  // Cancel brings up a second box that only reports the cancellation, so two answers have to be
  // waiting, in this order.
  ui_->answerMsgBox(forms::vbOK, "UNinstalled of Dayloom has been canceled.");
  EXPECT_EQ(run(), kCancelled);
  EXPECT_EQ(ui_->messageBoxes()[0].buttons, forms::vbOKCancel | forms::vbExclamation);
  EXPECT_EQ(ui_->messageBoxes()[0].title, "Dayloom Un-installer:");
  EXPECT_EQ(ui_->messageBoxes()[1].buttons, forms::vbInformation);
  for (const auto& f : installed.all()) EXPECT_TRUE(exists(f)) << f;
  EXPECT_TRUE(keyExists(win::Hive::LocalMachine, setup::kProductKey));
  EXPECT_TRUE(readLog().ends_with("Uninstall Canceled"));
  EXPECT_TRUE(win::findProcess(win::currentProcess().pid));
}

TEST_F(UninstallTest, ExcelStillOpenAfterEveryLookIsAskedAboutThenTheRunGoesOn) {
  install();
  userRuns("excel.exe");
  // The table entry never goes away, so each of the 11 looks finds Excel and takes one OK. After
  // the last one the run carries on and still ends with kDone: an open Excel is logged but, unlike
  // an open Word, does not fail the run.
  for (int look = 0; look < 11; ++look) ui_->answerMsgBox(forms::vbOK, "of Excel.");
  EXPECT_EQ(run(), kDone);
  EXPECT_EQ(ui_->messageBoxes().size(), 11u);
  EXPECT_TRUE(win::findProcess(win::currentProcess().pid)) << "a user's Excel is never ended";
  EXPECT_NE(readLog().find("Excel still open"), std::string::npos);
}

TEST_F(UninstallTest, AnExcelWindowWithoutItsProcessIsAskedAboutToo) {
  install();
  // No process is recorded here, so the window of class XLMAIN is the only sign of Excel, and that
  // alone must bring the question.
  const win::HWND excel = win::createWindow({"Book1 - Excel", "XLMAIN", 0, {}, true, false, 0});
  ui_->answerMsgBox(forms::vbCancel, "of Excel.");
  ui_->answerMsgBox(forms::vbOK, "has been canceled");
  EXPECT_EQ(run(), kCancelled);
  // The window must still be there after the run; the test then destroys it itself.
  EXPECT_TRUE(win::IsWindow(excel));
  win::DestroyWindow(excel);
}

TEST_F(UninstallTest, WordOpenAsksEachLookAndAfterFiveTellsTheUserToCleanUp) {
  install();
  // The check the run starts is recorded, not run: the flag stays as it is.
  win::Registry::current()->write(win::Hive::CurrentUser, setup::kProductKey, "WordRunning", win::RegValue::sz("1"));
  for (int look = 0; look < 5; ++look) ui_->answerMsgBox(forms::vbOK, "of Word.");
  ui_->answerMsgBox(forms::vbOK, "Unable to un-install Dayloom from Word.");
  // Nobody pressed Cancel, so this is no cancellation: the run goes to its end and fails because
  // of what it had to leave in Word.
  EXPECT_EQ(run(), kFailed);
  EXPECT_EQ(ui_->messageBoxes()[0].buttons, forms::vbOKCancel);
  EXPECT_EQ(ui_->messageBoxes()[5].title, "Dayloom Un-install:");
  const std::string log = readLog();
  EXPECT_NE(log.find("Not removed: Word still open"), std::string::npos) << log;
  EXPECT_TRUE(log.ends_with("Uninstall not completed")) << log;
  // The check ran again after each look, and was waited for.
  int checks = 0;
  for (const auto& s : started()) checks += s == "OfficeRunCheck.exe";
  // One check before the first look and one after each of the 5 looks make 6.
  EXPECT_EQ(checks, 6);
}

TEST_F(UninstallTest, WordOpenAndCancelEndsTheRunWithNothingRemoved) {
  const Installation installed = install();
  win::Registry::current()->write(win::Hive::CurrentUser, setup::kProductKey, "WordRunning", win::RegValue::sz("1"));
  ui_->answerMsgBox(forms::vbCancel, "of Word.");
  ui_->answerMsgBox(forms::vbOK, "canceled");
  EXPECT_EQ(run(), kCancelled);
  for (const auto& f : installed.all()) EXPECT_TRUE(exists(f)) << f;
}

TEST_F(UninstallTest, ACheckThatDoesNotEndIsNotWaitedForWithoutLimitAndIsLogged) {
  install();
  // Makes the recorded check program look as if it never finished. The run must give up waiting,
  // note that in the log and still end with kDone.
  recorder_->keepRunning("OfficeRunCheck.exe");
  EXPECT_EQ(run(), kDone);
  EXPECT_NE(readLog().find("Ran OfficeRunCheck OfficeRunCheck did not end"), std::string::npos) << readLog();
}

TEST_F(UninstallTest, TheTrayProgramIsAskedToCloseAndNothingIsForced) {
  install();
  bool closed = false;
  const win::HWND tray = win::createWindow({"FormDayloCaller", "ThunderRT6FormDC", 0, {}, false, false, 0});
  // Only WM_CLOSE is taken, and the window destroys itself on it, as a well-behaved tray program
  // would. The flag shows that the window was asked and not simply removed.
  win::setWindowProc(tray, [&](win::HWND hwnd, win::UINT message, win::WPARAM, win::LPARAM) {
    if (message != win::WM_CLOSE) return false;
    closed = true;
    win::DestroyWindow(hwnd);
    return true;
  });
  // The process stays listed after its window is gone, so the run has to wait for it in vain.
  userRuns("DayloomV4_SysTray.exe");
  // The state outlives the form, so the shorter limit is put back to 10 seconds after the run for
  // the tests that follow.
  state().helperLimit = std::chrono::seconds(2);
  EXPECT_EQ(run(), kDone);
  state().helperLimit = std::chrono::seconds(10);
  EXPECT_TRUE(closed);
  EXPECT_FALSE(win::IsWindow(tray));
  EXPECT_TRUE(win::findProcess(win::currentProcess().pid)) << "the user's tray program is not ended";
  EXPECT_NE(readLog().find("DayloomV4_SysTray still running, started by the user"), std::string::npos);
}

// What the product itself started and that stays (a tray program that does not take its WM_CLOSE,
// a Word it opened) is ended by force, unlike the user's own.
TEST_F(UninstallTest, ATrayOrWordTheProductStartedIsEndedWhenItStays) {
  struct Case {
    const char* image;
    bool wordOpen;
    const char* logged;
  };
  // The Word case also needs the flag and six queued answers, five for the looks and one for the
  // closing message; the tray case raises no question.
  for (const Case& c : {Case{"DayloomV4_SysTray.exe", false, "Found DayloomV4_SysTray and terminated"},
                        Case{"WINWORD.EXE", true, "Found winword and terminated"}}) {
    SCOPED_TRACE(c.image);
    install();
    if (c.wordOpen) {
      win::Registry::current()->write(win::Hive::CurrentUser, setup::kProductKey, "WordRunning", win::RegValue::sz("1"));
      for (int look = 0; look < 5; ++look) ui_->answerMsgBox(forms::vbOK, "of Word.");
      ui_->answerMsgBox(forms::vbOK, "Unable to un-install Dayloom from Word.");
    }
    // A real child is needed, since the test looks at the signal that ended it. Its 30 seconds of
    // sleep are longer than the waits below, so it does not end by itself in time to be mistaken
    // for a success.
    const pid_t child = ::fork();
    if (child == 0) {
      ::execl("/bin/sleep", "sleep", "30", static_cast<char*>(nullptr));
      ::_exit(127);
    }
    ASSERT_GT(child, 0);
    std::optional<win::ProcessStamp> stamp;
    // The stamp may not be readable right after the fork, so it is tried up to 100 times, 10 ms
    // apart, about one second in all.
    for (int i = 0; i < 100 && !stamp; ++i) {
      stamp = win::stampOf(static_cast<std::uint32_t>(child));
      if (!stamp) ::usleep(10000);
    }
    ASSERT_TRUE(stamp);
    // The closing true marks the process as started by the product, and this is what permits the
    // forced end.
    win::recordProcess({*stamp, 0, c.image, win::programFolder() + "\\" + c.image, c.image, true});
    // Long enough for the check program to run on a busy machine; the stubborn process costs it once.
    state().helperLimit = std::chrono::seconds(2);
    run();
    state().helperLimit = std::chrono::seconds(10);
    int status = 0;
    pid_t ended = 0;
    // waitpid with WNOHANG gives 0 while the child lives; 200 rounds of 10 ms allow about two
    // seconds for the signal to take effect.
    for (int i = 0; i < 200 && ended == 0; ++i) {
      ended = ::waitpid(child, &status, WNOHANG);
      if (ended == 0) ::usleep(10000);
    }
    if (ended == 0) {
      ::kill(child, SIGKILL);  // ours: this test started it
      ::waitpid(child, nullptr, 0);
    }
    EXPECT_EQ(ended, child) << "still running";
    // The status means something only when the child was really reaped. SIGKILL tells a forced end
    // apart from an ordinary exit.
    EXPECT_TRUE(ended == child && WIFSIGNALED(status) && WTERMSIG(status) == SIGKILL);
    EXPECT_NE(readLog().find(c.logged), std::string::npos) << readLog();
    EXPECT_EQ(readLog().find("Terminate failed"), std::string::npos) << readLog();
  }
}

TEST_F(UninstallTest, AKeyANonAdministratorCannotDeleteIsNamedAndTheRunFails) {
  const Installation installed = install();
  // Holds until the end of the test, so the run below meets a machine-wide key it may not delete.
  const win::ScopedEnv nonAdmin("DAYLOOM_NON_ADMIN", "1");
  EXPECT_EQ(run(), kFailed);
  EXPECT_TRUE(keyExists(win::Hive::LocalMachine, setup::kProductKey));
  // The user's own key is gone all the same: one refused key must not stop the rest of the
  // removal.
  EXPECT_FALSE(keyExists(win::Hive::CurrentUser, setup::kProductKey));
  const std::string log = readLog();
  EXPECT_NE(log.find(std::string("Not removed: HKEY_LOCAL_MACHINE\\") + setup::kProductKey + "\\"), std::string::npos) << log;
  EXPECT_TRUE(log.ends_with("Uninstall not completed")) << log;
}

TEST_F(UninstallTest, WindowAndQuestionsInTheUsersLanguage) {
  struct Case {
    const char* language;
    const char* caption;
    const char* status;
    const char* question;
  };
  // Language 2 gives the Spanish texts; 3 gives the same English ones as 1.
  for (const Case& c : {Case{"1", "Dayloom Un-Installer", "Removing Dayloom files && registry entries . . .", "of Excel.  All Excel"},
                        Case{"2", "Dayloom Des-Instalador", "Removiendo los archivos y registros . . .", "de Excel. Todas las"},
                        Case{"3", "Dayloom Un-Installer", "Removing Dayloom files && registry entries . . .", "of Excel.  All Excel"}}) {
    SCOPED_TRACE(c.language);
    install();
    setLanguage(c.language);
    const win::HWND excel = win::createWindow({"Book1 - Excel", "XLMAIN", 0, {}, true, false, 0});
    // The user closes Excel, then presses OK.
    std::vector<std::string> asked;
    // This answers in place of the queue because closing Excel has to happen while the question is
    // open. The next look then finds no window, so exactly one question is expected.
    setup::setMessageBoxFunction([&](const std::string& prompt, int, const std::string&) {
      asked.push_back(prompt);
      win::DestroyWindow(excel);
      return forms::vbOK;
    });
    Form1 form;
    form.show();
    // The function refers to locals of this round, so it is removed before the ASSERT below, which
    // leaves the test at once when it fails.
    setup::setMessageBoxFunction({});
    ASSERT_EQ(asked.size(), 1u);
    EXPECT_NE(asked[0].find(c.question), std::string::npos) << asked[0];
    EXPECT_EQ(form.exitCode(), kDone);
    // The texts are read after the window has gone; the form object still holds them.
    EXPECT_EQ(form.caption(), c.caption);
    EXPECT_EQ(form.Label1.caption(), c.status);
    EXPECT_EQ(form.Label1.foreColor(), forms::RGB(128, 0, 0));
  }
}

}  // namespace
}  // namespace dayloom::uninstall
