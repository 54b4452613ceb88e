#pragma once
// The progress window of the add-in workbook, as xlhost shows it. On a terminal, once a run has
// gone on for half a second, one line is redrawn at each report: the bar, the seconds since the run
// began and the text, cut to the terminal's width by characters. When the run said how many builds
// it makes, the bar fills with the builds done and a mark steps on with each report inside the
// running build's share of it; otherwise the mark travels across the whole bar.
// Anywhere else each text is one plain line. close() clears the line and ends the build. Every
// report is kept, with its context (the sheet or workbook being built) and its time.
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace excel {

struct ProgressReport {
  std::string text;
  std::string context;       // "[Book]Sheet", "[Book]" or ""
  std::uint32_t elapsedMs;   // since the build's first report
};

class ProgressDisplay {
 public:
  // Writes to the descriptor; whether it is a terminal, and its width, are asked of it.
  explicit ProgressDisplay(int fd);

  void report(std::string_view text, std::string_view context = {});
  // Build `number` (from 1) of `count` begins; the reports from now on are its own.
  void build(int number, int count);
  void close();

  const std::vector<ProgressReport>& reports() const { return reports_; }
  bool open() const { return running_; }

  static constexpr std::uint32_t kQuietMs = 500;  // a short build shows no line at all
  // DAYLOOM_PROGRESS_QUIET_MS, when it holds a number of milliseconds, stands for kQuietMs: a test
  // sees the bar whatever the machine's speed.
  static constexpr int kBarCells = 24;  // a year's months take two cells each

 private:
  void begin(std::uint32_t now);
  void write(std::string_view bytes);
  int width() const;

  int fd_;
  bool terminal_;
  std::uint32_t quietMs_;
  bool running_ = false;
  bool drawn_ = false;
  std::uint32_t startTick_ = 0;
  int step_ = 0;  // reports of the running build
  int build_ = 0, builds_ = 0;
  std::vector<ProgressReport> reports_;
};

// The bar after `step` earlier reports of build `number` of `count` (0 of 0: a run of unknown length).
std::string progressBar(int step, int number, int count);
// The text of one redrawn line (without the carriage return and the erase): exposed for tests.
std::string progressLine(const std::string& bar, std::uint32_t elapsedMs, std::string_view text, int width);

}  // namespace excel
