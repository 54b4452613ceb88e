#pragma once
// The progress window of the add-in workbook, as xlhost shows it. On a terminal, once a build has
// run for half a second, one line is redrawn at each report: a bar that moves on with every report,
// the seconds since the build began and the text, cut to the terminal's width by characters.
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
  void close();

  const std::vector<ProgressReport>& reports() const { return reports_; }
  bool open() const { return running_; }

  static constexpr std::uint32_t kQuietMs = 500;  // a short build shows no line at all
  static constexpr int kBarCells = 12;

 private:
  void write(std::string_view bytes);
  int width() const;

  int fd_;
  bool terminal_;
  bool running_ = false;
  bool drawn_ = false;
  std::uint32_t startTick_ = 0;
  int step_ = 0;
  std::vector<ProgressReport> reports_;
};

// The text of one redrawn line (without the carriage return and the erase): exposed for tests.
std::string progressLine(int step, std::uint32_t elapsedMs, std::string_view text, int width);

}  // namespace excel
