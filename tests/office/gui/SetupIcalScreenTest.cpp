// xlhost setup ical as a person uses it on a desktop: a feed address copied in another program (which
// owns the X clipboard) goes into the first row by the paste button of the address box, and OK
// stores it. Runs under xvfb-run (label gui).
#include <gtest/gtest.h>

#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <csignal>
#include <filesystem>
#include <string>
#include <thread>

#include "platform/win/Prefix.h"
#include "platform/win/VbSettings.h"
#include "platform/win/Windows.h"
#include "tests/support/BackgroundProgram.h"
#include "tests/support/Waits.h"
#include "tools/install/Install.h"

// X11 last: its macros clash with the model's names.
#include "tests/support/XPerson.h"

namespace fs = std::filesystem;

namespace {

using forms::testing::Person;
using forms::testing::waitFor;
using testsupport::BackgroundProgram;

constexpr int kClientWidth = 835, kClientHeight = 187;  // the dialog's 12525 x 2805 twips at 96 dpi
constexpr const char* kFeed = "https://example.org/team/private-5f3a/basic.ics";

// Another program that owns the clipboard with a copied line and answers every request for it
// until it is stopped.
pid_t offerOnClipboard(const std::string& text) {
  const pid_t child = fork();
  if (child != 0) return child;
  Display* d = XOpenDisplay(nullptr);
  const Window w = XCreateSimpleWindow(d, DefaultRootWindow(d), 0, 0, 1, 1, 0, 0, 0);
  XSetSelectionOwner(d, XInternAtom(d, "CLIPBOARD", False), w, CurrentTime);
  XSync(d, False);
  for (;;) {
    XEvent e;
    XNextEvent(d, &e);
    if (e.type != SelectionRequest) continue;
    const XSelectionRequestEvent& r = e.xselectionrequest;
    XChangeProperty(d, r.requestor, r.property, r.target, 8, PropModeReplace, reinterpret_cast<const unsigned char*>(text.data()),
                    static_cast<int>(text.size()));
    XEvent reply{};
    reply.xselection.type = SelectionNotify;
    reply.xselection.requestor = r.requestor;
    reply.xselection.selection = r.selection;
    reply.xselection.target = r.target;
    reply.xselection.property = r.property;
    reply.xselection.time = r.time;
    XSendEvent(d, r.requestor, False, 0, &reply);
    XSync(d, False);
  }
}

class SetupIcalScreen : public ::testing::Test {
 protected:
  void SetUp() override {
    if (!person.display()) GTEST_SKIP() << "no X display: run under xvfb-run";
    ASSERT_GT(dayloom::install::installAddinWorkbook(DAYLOOM_ADDIN_FOLDER), 0);
    dir = prefix.root() / "work";
    fs::create_directories(dir);
  }
  void TearDown() override {
    if (owner > 0) {
      kill(owner, SIGTERM);
      waitpid(owner, nullptr, 0);
    }
  }
  // Moves to a point of the dialog's client area (pixels) and clicks.
  void clickClient(int x, int y) {
    person.moveTo(x0 + x, y0 + y);
    std::this_thread::sleep_for(std::chrono::milliseconds(200));
    person.click();
    std::this_thread::sleep_for(std::chrono::milliseconds(400));
  }

  win::ScopedPrefix prefix;
  Person person;
  fs::path dir;
  pid_t owner = -1;
  int x0 = 0, y0 = 0;
};

TEST_F(SetupIcalScreen, ARowPastedFromTheClipboardIsStoredByOk) {
  owner = offerOnClipboard(std::string(kFeed) + "\n");
  BackgroundProgram xlhost(DAYLOOM_XLHOST, {"setup", "ical"}, dir / "out.txt");
  win::HWND w = 0;
  ASSERT_TRUE(waitFor([&] {
    return (w = win::FindWindow(std::nullopt, "Dayloom - Setup Calendar Import")) != 0 && win::IsWindowVisible(w);
  })) << xlhost.output();
  std::this_thread::sleep_for(std::chrono::milliseconds(400));
  win::RECT r{};
  win::GetWindowRect(w, r);
  const int side = (r.right - r.left - kClientWidth) / 2;
  x0 = r.left + side;
  y0 = r.bottom - side - kClientHeight;
  // The address box (1515, 960, 2595 x 375 twips) widens to the delete button's right edge; the
  // paste button then sits inside its right end (11880, 975, 315 x 315 twips).
  clickClient(101 + 40, 64 + 12);
  clickClient(792 + 10, 65 + 10);
  // OK: (7620, 2160, 1905 x 430 twips).
  clickClient(508 + 63, 144 + 14);
  ASSERT_TRUE(xlhost.ended(std::chrono::seconds(10))) << xlhost.output();
  EXPECT_EQ(xlhost.exitCode(), 0) << xlhost.output();
  EXPECT_EQ(win::GetSetting("Dayloom", "FormGoogleICAL", "Text_URL_or_FilenameE", ""), kFeed);
  EXPECT_EQ(win::GetSetting("Dayloom", "FormGoogleICAL", "CheckDoImportGoogE", ""), "1");
  EXPECT_EQ(win::GetSetting("Dayloom", "FormGoogleICAL", "CheckDoImportGoogE1", ""), "0");
}

}  // namespace
