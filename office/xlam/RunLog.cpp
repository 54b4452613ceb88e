/*
 * Notes how long the log is when a command starts, reads back what was added, and boils it down to
 * a few lines on stderr. RunReport holds a LogWatch that takes the size on construction, so the
 * report has to exist before the work it covers. Its destructor fetches the new text and hands it
 * to failedSources and loggedErrors, which work on that text alone and never touch the file.
 */
#include "office/xlam/RunLog.h"

#include <fstream>
#include <iostream>
#include <iterator>
#include <string_view>

#include "platform/net/Url.h"
#include "platform/win/Environment.h"
#include "platform/win/Paths.h"
#include "platform/win/Files.h"

namespace addin_workbook {

namespace fs = std::filesystem;

namespace {

std::string trimmed(std::string_view s) {
  const auto b = s.find_first_not_of(" \r\n\t");
  if (b == std::string_view::npos) return {};
  return std::string(s.substr(b, s.find_last_not_of(" \r\n\t") - b + 1));
}

// Cuts before it trims, so a text that begins with a line break gives an empty result.
std::string firstLine(std::string_view s) { return trimmed(s.substr(0, s.find_first_of("\r\n"))); }

// Why the download from a host failed, from the fetch entries logged before the failure: the first
// fetch's answer (the fallback fetch that follows it only repeats it).
std::string fetchReason(std::string_view before, const std::string& source) {
  constexpr std::string_view failed = "HTTP request failed: ";
  const std::string status = " from " + source;
  std::size_t best = std::string_view::npos;
  std::string reason;
  if (const auto p = before.rfind(failed); p != std::string_view::npos) {
    const std::string_view rest = before.substr(p + failed.size());
    const auto end = rest.find(" (" + source + ")");
    // The source in brackets must stand on the same line as the message; otherwise the failure
    // belongs to another fetch and is passed over.
    if (end != std::string_view::npos && end < rest.find('\n')) best = p, reason = std::string(rest.substr(0, end));
  }
  if (const auto p = before.rfind(status); p != std::string_view::npos && (best == std::string_view::npos || p > best)) {
    const auto http = before.rfind("HTTP ", p);
    if (http != std::string_view::npos) reason = std::string(before.substr(http, p - http));
  }
  return reason;
}

}  // namespace

LogWatch::LogWatch() : file_(win::windowsToHost(win::Environ("TEMP") + "\\dylv4Log.log")) {
  std::error_code ec;
  // With no log yet the start is 0, so a log created during the run is read from its first byte.
  start_ = fs::exists(file_, ec) ? fs::file_size(file_, ec) : 0;
}

std::string LogWatch::logged() const {
  // Only what was written since: the log outlives runs and grows with them.
  std::ifstream in(file_, std::ios::binary);
  std::error_code ec;
  const std::uintmax_t size = fs::file_size(file_, ec);
  // A log now shorter than the start was begun afresh. With a start of 5000, a size of 5300 yields
  // the last 300 bytes, while a size of 1200 is read from the top.
  if (!ec && size >= start_) in.seekg(static_cast<std::streamoff>(start_));
  return win::readRest(in);
}

int loggedErrors(const std::string& logged) {
  int count = 0;
  // The step past each hit keeps find from returning the same position for ever.
  for (std::size_t p = 0; (p = logged.find("ERR: ", p)) != std::string::npos; ++p) ++count;
  return count;
}

// Works in two passes, downloads first and then reads, so the lines follow the log's order only
// within each kind. Repeated failures are not merged.
std::vector<std::string> failedSources(const std::string& logged) {
  std::vector<std::string> lines;
  constexpr std::string_view download = "iCal download failed: ", read = "iCal read failed: ";
  constexpr std::string_view webData = "unable to read ical data: ", missing = "File not Found: ";
  std::size_t from = 0;  // fetch entries before this belong to an earlier feed
  for (std::size_t p = 0; (p = logged.find(download, p)) != std::string::npos; from = p) {
    p += download.size();
    // Without the "(tracking" tail the rest of the log is taken, and firstLine cuts it down later.
    const std::size_t end = logged.find(" (tracking ", p);
    const std::string_view what = std::string_view(logged).substr(p, end == std::string::npos ? std::string::npos : end - p);
    if (what.rfind(missing, 0) == 0) {
      lines.push_back("iCal file " + firstLine(what.substr(missing.size())) + ": not found");
    } else if (const auto web = what.find(webData); web != std::string_view::npos) {
      // Trimmed before firstLine, since a source placed on the next line would otherwise come out
      // empty.
      const std::string source = firstLine(trimmed(what.substr(web + webData.size())));
      const std::string reason = fetchReason(std::string_view(logged).substr(from, p - from), source);
      // Logged by scheme and host already; said so again here should the log ever hold more.
      lines.push_back("iCal feed " + net::redactUrl(source) + ": " + (reason.empty() ? "no calendar data could be read" : reason));
    } else {
      lines.push_back("iCal feed: " + firstLine(what));
    }
  }
  // The feed loop names the source on the line after the reader's failure.
  constexpr std::string_view named = "\tiCal source not read: ";
  for (std::size_t p = 0; (p = logged.find(read, p)) != std::string::npos;) {
    p += read.size();
    const std::string why = firstLine(std::string_view(logged).substr(p));
    const std::size_t next = logged.find('\n', p);
    const std::size_t nextEnd = next == std::string::npos ? std::string::npos : logged.find('\n', next + 1);
    // Only the single line after the failure is looked at, so a source named further down is not
    // credited to this one. When that line is absent or names nothing, the general wording is
    // used.
    const std::string_view following =
        next == std::string::npos ? std::string_view() : std::string_view(logged).substr(next + 1, nextEnd == std::string::npos ? std::string::npos : nextEnd - next - 1);
    const std::size_t at = following.find(named);
    std::string source;
    if (at != std::string_view::npos) {
      source = std::string(following.substr(at + named.size()));
      source = source.substr(0, source.find('\t'));
    }
    // Only a source with "://" goes through redactUrl; a file path is printed as logged. Both
    // source and reason end at the first tab.
    lines.push_back((source.empty() ? std::string("an iCal feed or file could not be read") : "iCal " + (source.find("://") != std::string::npos ? net::redactUrl(trimmed(source)) : trimmed(source))) + ": " +
                    why.substr(0, why.find('\t')));
  }
  return lines;
}

RunReport::~RunReport() {
  try {
    // The whole body sits in a try block because an exception leaving a destructor would end the
    // program.
    const std::string logged = log_.logged();  // read once for both
    for (const std::string& line : failedSources(logged)) std::cerr << command_ << ": " << line << "\n";
    if (const int n = loggedErrors(logged))
      std::cerr << command_ << ": " << n << (n == 1 ? " error" : " errors") << " logged in " << log_.file().string() << "\n";
  } catch (...) {
  }
}

}  // namespace addin_workbook
