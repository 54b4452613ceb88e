/*
 * Turns progress reports into output on a descriptor and a list kept in memory. The first report
 * or build starts the clock, and later ones share it until close(), so the seconds run on across
 * builds while the step count restarts with each. Drawing is split into functions that only make
 * text and a class that holds the state and writes.
 */
#include "platform/excel/host/ProgressDisplay.h"

#include <sys/ioctl.h>
#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "platform/vb/Clock.h"

namespace excel {

namespace {

constexpr int kDefaultWidth = 80;

// The first `count` characters (code points) of UTF-8 text.
std::string_view firstCharacters(std::string_view text, std::size_t count) {
  std::size_t i = 0;
  for (std::size_t seen = 0; i < text.size() && seen < count; ++seen) {
    // Steps over a lead byte and then its continuation bytes (10xxxxxx), so a cut never splits a
    // character.
    ++i;
    while (i < text.size() && (static_cast<unsigned char>(text[i]) & 0xC0) == 0x80) ++i;
  }
  return text.substr(0, i);
}

}  // namespace

std::string progressBar(int step, int number, int count) {
  constexpr int cells = ProgressDisplay::kBarCells;
  std::string bar(cells, '-');
  // No build knows how many reports it makes, so the mark goes round its share and starts again.
  int done = 0, share = cells;
  if (count > 0 && number > 0) {
    number = std::min(number, count);
    // Build 3 of 12 has done = 24 * 2 / 12 = 4 and share = 6 - 4 = 2; at step 3 the mark stands in
    // cell 4 + 3 % 2 = 5. With more builds than cells a share can round to 0, and the max keeps
    // the remainder below defined.
    done = cells * (number - 1) / count;
    share = std::max(1, cells * number / count - done);
  }
  std::fill(bar.begin(), bar.begin() + done, '#');
  bar[static_cast<std::size_t>(done + step % share)] = '>';
  return bar;
}

std::string progressLine(const std::string& bar, std::uint32_t elapsedMs, std::string_view text, int width) {
  char seconds[32];
  std::snprintf(seconds, sizeof seconds, "%5.1fs ", elapsedMs / 1000.0);
  std::string line = "[" + bar + "] " + seconds;
  const int room = width - 1 - static_cast<int>(line.size());  // the last column would wrap
  if (room > 0) line += firstCharacters(text, static_cast<std::size_t>(room));
  return line;
}

namespace {

std::uint32_t quietPeriod() {
  const char* v = std::getenv("DAYLOOM_PROGRESS_QUIET_MS");
  // Six digits at most, so the value fits 32 bits; a sign, a blank or a letter brings back the
  // default.
  if (!v || !*v || std::strlen(v) > 6 || std::strspn(v, "0123456789") != std::strlen(v)) return ProgressDisplay::kQuietMs;
  return static_cast<std::uint32_t>(std::strtoul(v, nullptr, 10));
}

}  // namespace

ProgressDisplay::ProgressDisplay(int fd) : fd_(fd), terminal_(::isatty(fd) == 1), quietMs_(quietPeriod()) {}

int ProgressDisplay::width() const {
  winsize size{};
  if (::ioctl(fd_, TIOCGWINSZ, &size) == 0 && size.ws_col > 0) return size.ws_col;
  return kDefaultWidth;
}

void ProgressDisplay::write(std::string_view bytes) {
  while (!bytes.empty()) {
    const ssize_t n = ::write(fd_, bytes.data(), bytes.size());
    if (n <= 0) return;  // a closed terminal loses the line, never the build
    bytes.remove_prefix(static_cast<std::size_t>(n));
  }
}

void ProgressDisplay::begin(std::uint32_t now) {
  if (running_) return;
  running_ = true;
  startTick_ = now;
  step_ = 0;
}

void ProgressDisplay::build(int number, int count) {
  begin(vb::timeGetTime());
  build_ = number;
  builds_ = count;
  step_ = 0;
}

void ProgressDisplay::report(std::string_view text, std::string_view context) {
  const std::uint32_t now = vb::timeGetTime();
  begin(now);
  // Unsigned subtraction stays right when the tick count wraps: from FFFFFF00 to 00000100 is 512
  // ms.
  const std::uint32_t elapsed = now - startTick_;
  reports_.push_back({std::string(text), std::string(context), elapsed});
  if (!terminal_) {
    write(std::string(text) + "\n");
    return;
  }
  // Steps count during the quiet period too, so the first line drawn may show the mark already
  // under way.
  const int step = step_++;
  if (elapsed < quietMs_) return;
  write("\r\033[K" + progressLine(progressBar(step, build_, builds_), elapsed, text, width()));
  drawn_ = true;
}

void ProgressDisplay::close() {
  // Erases only a line that was drawn; the kept reports outlive the close.
  if (terminal_ && drawn_) write("\r\033[K");
  drawn_ = false;
  running_ = false;
  build_ = builds_ = 0;
}

}  // namespace excel
