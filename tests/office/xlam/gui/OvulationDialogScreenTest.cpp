// "xlhost ovulation" on a real screen: the add-in's dialog shows in a window of its own, a picture of
// it is left in build/screenshots, and a click on its OK saves the cycle for xlhost's session.
#include <gtest/gtest.h>

#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdint>
#include <filesystem>
#include <functional>
#include <string>
#include <thread>

#include "platform/forms/Render.h"
#include "platform/vb/Convert.h"
#include "platform/vb/DateTime.h"
#include "platform/win/Input.h"
#include "platform/win/Prefix.h"
#include "platform/win/VbSettings.h"
#include "tools/install/Install.h"

// X11 last: its macros clash with the model's names.
#include <X11/Xlib.h>
#include <X11/Xutil.h>
#include <X11/extensions/XTest.h>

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

// The person at the screen, on a connection of its own.
class Person {
 public:
  Person() : d_(XOpenDisplay(nullptr)) {}
  ~Person() {
    if (d_) XCloseDisplay(d_);
  }
  Display* display() const { return d_; }
  Window findWindow(const std::string& windowClass) {
    Window root, parent, *children = nullptr;
    unsigned n = 0;
    Window found = 0;
    XQueryTree(d_, DefaultRootWindow(d_), &root, &parent, &children, &n);
    for (unsigned i = 0; i < n && !found; ++i) {
      XWindowAttributes a;
      XClassHint hint{};
      if (XGetWindowAttributes(d_, children[i], &a) && a.map_state == IsViewable && XGetClassHint(d_, children[i], &hint)) {
        if (hint.res_class && windowClass == hint.res_class) found = children[i];
        if (hint.res_name) XFree(hint.res_name);
        if (hint.res_class) XFree(hint.res_class);
      }
    }
    if (children) XFree(children);
    return found;
  }
  win::Picture picture(Window w) {
    XWindowAttributes a;
    XGetWindowAttributes(d_, w, &a);
    win::Picture p;
    XImage* image = XGetImage(d_, w, 0, 0, static_cast<unsigned>(a.width), static_cast<unsigned>(a.height), AllPlanes, ZPixmap);
    if (!image) return p;
    p.width = a.width;
    p.height = a.height;
    for (int y = 0; y < a.height; ++y)
      for (int x = 0; x < a.width; ++x) p.pixels.push_back(0xFF000000u | (XGetPixel(image, x, y) & 0xFFFFFF));
    XDestroyImage(image);
    return p;
  }
  void clickAt(Window w, int x, int y) {
    int rx = 0, ry = 0;
    Window child;
    XTranslateCoordinates(d_, w, DefaultRootWindow(d_), x, y, &rx, &ry, &child);
    XTestFakeMotionEvent(d_, -1, rx, ry, 0);
    XTestFakeButtonEvent(d_, 1, True, 0);
    XTestFakeButtonEvent(d_, 1, False, 0);
    XSync(d_, False);
  }

 private:
  Display* d_;
};

bool until(const std::function<bool()>& done) {
  const auto end = std::chrono::steady_clock::now() + std::chrono::seconds(5);
  while (std::chrono::steady_clock::now() < end) {
    if (done()) return true;
    std::this_thread::sleep_for(std::chrono::milliseconds(20));
  }
  return false;
}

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
  ASSERT_TRUE(until([&] { return (w = person.findWindow("FormOvulation")) != 0; })) << "no dialog window";
  // Drawn once the swatches of the two marks show.
  win::Picture shot;
  ASSERT_TRUE(until([&] {
    shot = person.picture(w);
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
