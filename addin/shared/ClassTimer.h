#pragma once
// A millisecond stopwatch with a running report: builds record each step's time under a label and
// publish the report to the log at the end, in speed-test mode only.
#include <cstdint>
#include <string>

namespace dayloom {

class ClassTimer {
 public:
  // Restarts the stopwatch at the current millisecond tick.
  void StartTimer();
  // Seconds since the last start as regional number text ("1.5", "2"); the stopwatch keeps running.
  // Before any start, the seconds since the tick counter began.
  std::string ElapsedTimer() const;
  // Appends "label: seconds" and a line feed to the report; times are cumulative from the last start.
  void recordTimePerformance(const std::string& label);
  // ElapsedTimer, then StartTimer.
  std::string ElapsedTimer_plus_reset();
  // In speed-test mode only: logs the report (location "publishPerformance"), empties it and
  // restarts. Otherwise the report keeps growing.
  void publishPerformance();

 private:
  std::uint32_t start_ = 0;
  std::string report_;
};

}  // namespace dayloom
