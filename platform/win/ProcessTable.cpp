#include "platform/win/ProcessTable.h"

#include <dirent.h>
#include <fcntl.h>
#include <unistd.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <random>
#include <system_error>

#include "platform/win/Programs.h"

namespace fs = std::filesystem;

namespace win {
namespace {

fs::path folder() { return runFolder("processes"); }

std::string fileNameFor(const ProcessStamp& s) { return std::to_string(s.pid) + "-" + std::to_string(s.startTicks); }

std::string oneLine(std::string s) {
  std::replace(s.begin(), s.end(), '\n', ' ');
  std::replace(s.begin(), s.end(), '\r', ' ');
  return s;
}

// The whole of a small file, read by its name inside an open folder.
std::optional<std::string> readAt(int folder, const char* name) {
  const int fd = ::openat(folder, name, O_RDONLY | O_CLOEXEC);
  if (fd < 0) return std::nullopt;
  std::string text;
  char buffer[1024];
  for (;;) {
    const ssize_t n = ::read(fd, buffer, sizeof buffer);
    if (n < 0 && errno == EINTR) continue;
    if (n < 0) {
      ::close(fd);
      return std::nullopt;
    }
    if (n == 0) break;
    text.append(buffer, static_cast<std::size_t>(n));
  }
  ::close(fd);
  return text;
}

// The next line of text from `at` on, as std::getline gives it: false at the end of the text.
bool nextLine(std::string_view text, std::size_t& at, std::string& line) {
  if (at >= text.size()) return false;
  const auto end = text.find('\n', at);
  const std::size_t stop = end == std::string_view::npos ? text.size() : end;
  line.assign(text.substr(at, stop - at));
  at = end == std::string_view::npos ? text.size() : end + 1;
  return true;
}

std::optional<ProcessRecord> readRecord(int folder, const std::string& name) {
  const auto dash = name.find('-');
  if (dash == std::string::npos) return std::nullopt;
  ProcessRecord r;
  try {
    r.stamp.pid = static_cast<std::uint32_t>(std::stoul(name.substr(0, dash)));
    r.stamp.startTicks = std::stoull(name.substr(dash + 1));
  } catch (const std::exception&) {
    return std::nullopt;
  }
  const auto text = readAt(folder, name.c_str());
  if (!text) return std::nullopt;
  std::size_t at = 0;
  std::string parent, startedBy;
  if (!nextLine(*text, at, parent) || !nextLine(*text, at, r.imageName) || !nextLine(*text, at, r.executablePath) ||
      !nextLine(*text, at, r.commandLine) || !nextLine(*text, at, startedBy))
    return std::nullopt;
  r.startedByProduct = startedBy == "product";
  try {
    r.parentPid = static_cast<std::uint32_t>(std::stoul(parent));
  } catch (const std::exception&) {
    return std::nullopt;
  }
  return r;
}

// Written beside and then put in place, so a reader never sees half a record. With replace false an
// existing record stays (link fails on it), which settles the race between a program recording itself
// and its launcher recording it: the launcher's record wins either way.
fs::path writeRecord(const ProcessRecord& r, bool replace) {
  const fs::path dir = folder();
  const fs::path target = dir / fileNameFor(r.stamp);
  const fs::path temp = dir / (".new-" + std::to_string(::getpid()) + "-" + std::to_string(std::random_device{}()));
  {
    std::ofstream out(temp, std::ios::trunc);
    out << r.parentPid << '\n'
        << oneLine(r.imageName) << '\n'
        << oneLine(r.executablePath) << '\n'
        << oneLine(r.commandLine) << '\n'
        << (r.startedByProduct ? "product" : "other") << '\n';
    if (!out.flush()) throw std::system_error(errno, std::generic_category(), "cannot write " + temp.string());
  }
  std::error_code ec;
  if (replace) {
    fs::rename(temp, target, ec);
  } else if (::link(temp.c_str(), target.c_str()) != 0 && errno != EEXIST) {
    ec.assign(errno, std::generic_category());
  }
  std::error_code ignored;
  if (ec || !replace) fs::remove(temp, ignored);
  if (ec) throw std::system_error(ec, "cannot record process " + target.string());
  return target;
}

}  // namespace

fs::path recordProcess(const ProcessRecord& r) { return writeRecord(r, true); }

void recordCurrentProcess(const std::string& executablePath, const std::string& commandLine) {
  writeRecord({currentProcess(), static_cast<std::uint32_t>(::getppid()), fileNameOf(executablePath), executablePath,
               commandLine, false},
              false);
}

void forgetProcess(const ProcessStamp& stamp) {
  std::error_code ec;
  fs::remove(folder() / fileNameFor(stamp), ec);
}

std::vector<ProcessRecord> runningProcesses() {
  std::vector<ProcessRecord> out;
  const fs::path dir = folder();
  DIR* listing = ::opendir(dir.c_str());
  if (!listing) return out;
  // Each record is opened by its name in the open folder: no path to build or walk per process.
  const int fd = ::dirfd(listing);
  std::string name;
  while (const dirent* entry = ::readdir(listing)) {
    name.assign(entry->d_name);
    if (name.starts_with(".")) continue;  // a record being written, and the folder's own entries
    auto r = readRecord(fd, name);
    if (r && isAlive(r->stamp)) {
      out.push_back(std::move(*r));
    } else {
      std::error_code ec;
      fs::remove(dir / name, ec);
    }
  }
  ::closedir(listing);
  std::sort(out.begin(), out.end(), [](const auto& a, const auto& b) { return a.stamp.startTicks < b.stamp.startTicks; });
  return out;
}

std::optional<ProcessRecord> findProcess(std::uint32_t pid) {
  for (auto& r : runningProcesses())
    if (r.stamp.pid == pid) return r;
  return std::nullopt;
}

}  // namespace win
