// "xlhost ovulation" on a real screen: the add-in's dialog shows in a window of its own, a picture of
// it is left in build/screenshots, and a click on its OK saves the cycle for xlhost's session.
#include <gtest/gtest.h>

#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdint>
#include <filesystem>
#include <string>
#include <thread>

#include "platform/forms/Render.h"
#include "platform/vb/Convert.h"
#include "platform/vb/DateTime.h"
#include "platform/win/Input.h"
#include "platform/win/Prefix.h"
#include "platform/win/VbSettings.h"
#include "tests/support/Waits.h"
#include "tools/install/Install.h"

// X11 last: its macros clash with the model's names.
#include "tests/support/XPerson.h"

namespace {

namespace fs = std::filesystem;

// xlhost in a child process, its standard output kept.
class Child {
 public:
  explicit Child(const std::vector<std::string>& arguments) {
    int fds[2];
    if (::pipe(fds) != 0) return;
    pid_ = ::fork();
    if (pid_ == 0) {
      ::dup2(fds[1], STDOUT_FILENO);
      ::close(fds[0]);
      ::close(fds[1]);
      std::vector<char*> argv{const_cast<char*>(DAYLOOM_XLHOST)};
      for (const auto& a : arguments) argv.push_back(const_cast<char*>(a.c_str()));
      argv.push_back(nullptr);
      ::execv(DAYLOOM_XLHOST, argv.data());
      ::_exit(127);
    }
    ::close(fds[1]);
    out_ = fds[0];
  }
  ~Child() {
    if (pid_ > 0 && !ended_) {
      ::kill(pid_, SIGKILL);
      ::waitpid(pid_, nullptr, 0);
    }
    if (out_ >= 0) ::close(out_);
  }
  pid_t pid() const { return pid_; }
  // The exit code once it ends by itself within five seconds; -1 otherwise.
  int wait(std::string& out) {
    const auto end = std::chrono::steady_clock::now() + std::chrono::seconds(5);
    int status = 0;
    while (::waitpid(pid_, &status, WNOHANG) == 0) {
      if (std::chrono::steady_clock::now() > end) return -1;
      std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
    ended_ = true;
    char buf[4096];
    for (ssize_t n; (n = ::read(out_, buf, sizeof buf)) > 0;) out.append(buf, static_cast<std::size_t>(n));
    return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
  }

 private:
  pid_t pid_ = -1;
  int out_ = -1;
  bool ended_ = false;
};

using forms::testing::Person;
// The dialog is xlhost's: waiting here runs no loop of this one.
using forms::testing::waitFor;

long pixelsOf(const win::Picture& p, std::uint32_t rgb) {
  long n = 0;
  for (std::uint32_t px : p.pixels) n += (px & 0xFFFFFF) == rgb;
  return n;
}

TEST(OvulationDialogOnScreen, ShowsAndItsOkSavesTheCycleForXlhostsSession) {
  win::ScopedPrefix prefix;
  ASSERT_GT(dayloom::install::installAddinWorkbook(DAYLOOM_ADDIN_FOLDER), 0);
  const std::string march = vb::CStr(vb::Variant::date(vb::DateSerial(2027, 3, 1)));
  win::SaveSetting("Dayloom", "FormOvulation", "LabelLastODateV", march);  // a date: OK is enabled
  win::SaveSetting("Dayloom", "FormOvulation", "TextDuration", "31");

  Person person;
  ASSERT_NE(person.display(), nullptr) << "run under xvfb-run";
  Child xlhost({"ovulation"});
  Window w = 0;
  ASSERT_TRUE(waitFor([&] { return (w = person.findWindow("FormOvulation", true)) != 0; })) << "no dialog window";
  // Drawn once the swatches of the two marks show.
  win::Picture shot;
  ASSERT_TRUE(waitFor([&] {
    shot = person.grab(w);
    return pixelsOf(shot, 0xFAB0BC) > 100 && pixelsOf(shot, 0xE4B9FF) > 100;
  })) << "the dialog's colour swatches never showed";
  forms::savePng(shot, fs::path(DAYLOOM_SCREENSHOTS) / "ovulation-dialog-screen.png");

  // OK: 36, 234 points, 90 x 24, at 96 dots an inch.
  person.clickAt(w, (36 + 45) * 4 / 3, (234 + 12) * 4 / 3);
  std::string out;
  ASSERT_EQ(xlhost.wait(out), 0) << out;
  EXPECT_EQ(out, "ovulation: last period " + march + ", cycle 31 days, flow 5 days, luteal phase 14 days\n");
  EXPECT_EQ(win::GetSetting("Dayloom", "FormOvulation", "sessionID", ""), std::to_string(xlhost.pid()));
  EXPECT_EQ(win::GetSetting("Dayloom", "FormOvulation", "LabelLastODate", ""), march);
}

}  // namespace
