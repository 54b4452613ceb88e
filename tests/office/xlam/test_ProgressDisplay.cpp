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
using excel::progressBar;
using excel::progressLine;

// A run's builds fill the bar; each report steps the mark on inside the running build's share and
// round again. A run of unknown length has the whole bar as its one share.
TEST(ProgressBar, FillsWithTheBuildsDoneAndMovesWithTheReportsOfTheRunningOne) {
  struct Case {
    int step, number, count;
    std::string bar;
  };
  const std::string none(24, '-');
  const Case cases[] = {
      {0, 0, 0, ">" + none.substr(1)},
      {25, 0, 0, "->" + none.substr(2)},  // round the whole bar and on
      {0, 1, 12, ">" + none.substr(1)},
      {1, 1, 12, "->" + none.substr(2)},
      {2, 1, 12, ">" + none.substr(1)},  // a month's share is two cells
      {0, 4, 12, "######>" + none.substr(7)},
      {3, 12, 12, std::string(22, '#') + "->"},
      {0, 13, 12, std::string(22, '#') + ">-"},  // a build past the count stays in the last share
      {7, 72, 72, std::string(23, '#') + ">"},
      {1, 5, 72, "#>" + none.substr(2)},  // builds narrower than a cell keep the mark on one
      {30, 1, 1, "------>" + none.substr(7)},
  };
  for (const Case& c : cases) EXPECT_EQ(progressBar(c.step, c.number, c.count), c.bar) << c.step << " " << c.number << "/" << c.count;
}

TEST(ProgressLine, TheTextIsCutByCharactersToTheWidth) {
  struct Case {
    std::uint32_t elapsedMs;
    std::string text;
    int width;
    std::string line;
  };
  const std::string bar = progressBar(0, 0, 0);
  const Case cases[] = {
      {600, "Month 1", 80, "[" + bar + "]   0.6s Month 1"},
      {61000, "x", 80, "[" + bar + "]  61.0s x"},
      // 42 columns: 34 taken by bar and time, the last one left free, so 7 characters of text.
      {500, "Año nuevo en marzo", 42, "[" + bar + "]   0.5s Año nue"},
      {500, "Año nuevo", 32, "[" + bar + "]   0.5s "},
  };
  for (const Case& c : cases) EXPECT_EQ(progressLine(bar, c.elapsedMs, c.text, c.width), c.line) << c.text;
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

TEST(ProgressDisplay, OnATerminalOneLineIsRedrawnOnceTheRunHasGoneOnHalfASecond) {
  const int master = ::posix_openpt(O_RDWR | O_NOCTTY);
  ASSERT_GE(master, 0);
  ASSERT_EQ(::grantpt(master), 0);
  ASSERT_EQ(::unlockpt(master), 0);
  const int terminal = ::open(::ptsname(master), O_RDWR | O_NOCTTY);
  ASSERT_GE(terminal, 0);
  winsize size{};
  size.ws_col = 48;
  size.ws_row = 24;
  ASSERT_EQ(::ioctl(terminal, TIOCSWINSZ, &size), 0);

  vb::ScopedManualClock clock(46000.0);
  ProgressDisplay display(terminal);
  display.build(1, 2);
  display.report("Starting");
  EXPECT_EQ(drain(master), "");  // a short run shows nothing
  clock->advanceMs(700);
  display.report("Building the weekly calendar", "[Book1]Week");
  EXPECT_EQ(drain(master), "\r\033[K[->----------------------]   0.7s Building the ");
  clock->advanceMs(800);
  display.build(2, 2);
  display.report("Styles");
  EXPECT_EQ(drain(master), "\r\033[K[############>-----------]   1.5s Styles");
  display.close();
  EXPECT_EQ(drain(master), "\r\033[K");
  EXPECT_FALSE(display.open());
  // The next run starts afresh, of unknown length until it says otherwise.
  display.report("Again");
  clock->advanceMs(600);
  display.report("Again");
  EXPECT_EQ(drain(master), "\r\033[K[->----------------------]   0.6s Again");
  display.close();
  drain(master);

  ASSERT_EQ(display.reports().size(), 5u);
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
