#include "platform/win/TaskKill.h"

#include <signal.h>

#include "platform/win/FileNameMatch.h"
#include "platform/win/ProcessTable.h"
#include "platform/win/Windows.h"

namespace win {

std::uint32_t taskkill(const std::vector<std::string>& arguments) {
  bool force = false;
  std::vector<std::string> images;
  std::vector<std::uint32_t> pids;
  for (std::size_t i = 0; i < arguments.size(); ++i) {
    const std::string& a = arguments[i];
    if (sameFileName(a, "/f") || sameFileName(a, "-f")) {
      force = true;
    } else if (sameFileName(a, "/t") || sameFileName(a, "-t")) {
      // our programs start no children of their own that would outlive them
    } else if ((sameFileName(a, "/im") || sameFileName(a, "-im")) && i + 1 < arguments.size()) {
      images.push_back(arguments[++i]);
    } else if ((sameFileName(a, "/pid") || sameFileName(a, "-pid")) && i + 1 < arguments.size()) {
      try {
        pids.push_back(static_cast<std::uint32_t>(std::stoul(arguments[++i])));
      } catch (const std::exception&) {
        return 1;
      }
    } else {
      return 1;
    }
  }
  if (images.empty() && pids.empty()) return 1;

  const ProcessStamp self = currentProcess();
  bool found = false;
  bool failed = false;
  for (const auto& p : runningProcesses()) {
    if (p.stamp == self) continue;
    bool picked = false;
    for (const auto& im : images) picked = picked || matchesWildcard(im, p.imageName);
    for (const auto pid : pids) picked = picked || pid == p.stamp.pid;
    if (!picked) continue;
    found = true;
    if (!p.startedByProduct) {
      failed = true;
    } else if (force) {
      failed = !signalProcess(p.stamp, SIGKILL) || failed;
    } else {
      bool asked = false;
      for (const HWND w : windowsOfProcess(p.stamp.pid)) asked = PostMessage(w, WM_CLOSE, 0, 0) || asked;
      failed = !asked || failed;
    }
  }
  if (!found) return 128;
  return failed ? 1 : 0;
}

}  // namespace win
