#include "platform/excel/host/ProgressDisplay.h"

#include <fcntl.h>
#include <gtest/gtest.h>
#include <poll.h>
#include <sys/ioctl.h>
#include <unistd.h>

#include <cstdlib>
#include <string>

#include "platform/vb/Clock.h"

namespace {

using excel::ProgressDisplay;
using excel::progressLine;

TEST(ProgressLine, BarMovesWithEachReportAndTheTextIsCutByCharacters) {
  struct Case {
    int step;
    std::uint32_t elapsedMs;
    std::string text;
    int width;
    std::string line;
  };
  const Case cases[] = {
      {0, 600, "Month 1", 80, "[#-----------]   0.6s Month 1"},
      {1, 1250, "Month 2", 80, "[-#----------]   1.2s Month 2"},
      {13, 61000, "x", 80, "[-#----------]  61.0s x"},
      // 30 columns: 22 taken by bar and time, the last one left free, so 7 characters of text.
      {2, 500, "Año nuevo en marzo", 30, "[--#---------]   0.5s Año nue"},
      {2, 500, "Año nuevo", 20, "[--#---------]   0.5s "},
  };
  for (const Case& c : cases) EXPECT_EQ(progressLine(c.step, c.elapsedMs, c.text, c.width), c.line) << c.text;
}

// Everything the terminal received so far.
std::string drain(int fd) {
  std::string out;
  char buf[512];
  pollfd p{fd, POLLIN, 0};
  while (::poll(&p, 1, 50) > 0 && (p.revents & POLLIN)) {
    const ssize_t n = ::read(fd, buf, sizeof buf);
    if (n <= 0) break;
    out.append(buf, static_cast<std::size_t>(n));
  }
  return out;
}

TEST(ProgressDisplay, OnATerminalOneLineIsRedrawnOnceTheBuildHasRunHalfASecond) {
  const int master = ::posix_openpt(O_RDWR | O_NOCTTY);
  ASSERT_GE(master, 0);
  ASSERT_EQ(::grantpt(master), 0);
  ASSERT_EQ(::unlockpt(master), 0);
  const int terminal = ::open(::ptsname(master), O_RDWR | O_NOCTTY);
  ASSERT_GE(terminal, 0);
  winsize size{};
  size.ws_col = 36;
  size.ws_row = 24;
  ASSERT_EQ(::ioctl(terminal, TIOCSWINSZ, &size), 0);

  vb::ScopedManualClock clock(46000.0);
  ProgressDisplay display(terminal);
  display.report("Starting");
  EXPECT_EQ(drain(master), "");  // a short build shows nothing
  clock->advanceMs(700);
  display.report("Building the weekly calendar", "[Book1]Week");
  EXPECT_EQ(drain(master), "\r\033[K[-#----------]   0.7s Building the ");
  clock->advanceMs(800);
  display.report("Styles");
  EXPECT_EQ(drain(master), "\r\033[K[--#---------]   1.5s Styles");
  display.close();
  EXPECT_EQ(drain(master), "\r\033[K");
  EXPECT_FALSE(display.open());

  ASSERT_EQ(display.reports().size(), 3u);
  EXPECT_EQ(display.reports()[1].text, "Building the weekly calendar");
  EXPECT_EQ(display.reports()[1].context, "[Book1]Week");
  EXPECT_EQ(display.reports()[1].elapsedMs, 700u);
  EXPECT_EQ(display.reports()[2].elapsedMs, 1500u);
  ::close(terminal);
  ::close(master);
}

TEST(ProgressDisplay, ElsewhereEachTextIsAPlainLine) {
  int fds[2];
  ASSERT_EQ(::pipe(fds), 0);
  vb::ScopedManualClock clock(46000.0);
  ProgressDisplay display(fds[1]);
  display.report("Month 1");
  clock->advanceMs(2000);
  display.report("Month 2");
  display.close();
  ::close(fds[1]);
  EXPECT_EQ(drain(fds[0]), "Month 1\nMonth 2\n");
  ::close(fds[0]);
}

}  // namespace
