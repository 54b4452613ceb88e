#include "platform/win/ProcessTable.h"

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

std::optional<ProcessRecord> readRecord(const fs::path& file) {
  const std::string name = file.filename().string();
  const auto dash = name.find('-');
  if (dash == std::string::npos) return std::nullopt;
  ProcessRecord r;
  try {
    r.stamp.pid = static_cast<std::uint32_t>(std::stoul(name.substr(0, dash)));
    r.stamp.startTicks = std::stoull(name.substr(dash + 1));
  } catch (const std::exception&) {
    return std::nullopt;
  }
  std::ifstream in(file);
  std::string parent, startedBy;
  if (!std::getline(in, parent) || !std::getline(in, r.imageName) || !std::getline(in, r.executablePath) ||
      !std::getline(in, r.commandLine) || !std::getline(in, startedBy))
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
  std::error_code ec;
  for (const auto& entry : fs::directory_iterator(folder(), ec)) {
    if (entry.path().filename().string().starts_with(".")) continue;  // a record being written
    auto r = readRecord(entry.path());
    if (r && isAlive(r->stamp))
      out.push_back(std::move(*r));
    else
      fs::remove(entry.path(), ec);
  }
  std::sort(out.begin(), out.end(), [](const auto& a, const auto& b) { return a.stamp.startTicks < b.stamp.startTicks; });
  return out;
}

std::optional<ProcessRecord> findProcess(std::uint32_t pid) {
  for (auto& r : runningProcesses())
    if (r.stamp.pid == pid) return r;
  return std::nullopt;
}

}  // namespace win
