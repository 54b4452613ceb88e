// A small program that the process, window and running-object tests start as one of our programs.
//   record FILE          writes its arguments, show command, program path and folder to FILE
//   exit N               ends with exit code N
//   window TITLE CLASS   opens a window and runs its messages until the window is closed
//   running CLSID TITLE  registers an object as running for CLSID, then runs as "window"
//   opener FILE TARGET   stands in for the desktop's opener: appends TARGET to FILE
//   registry-writer ID N PEERS  N transactions on the registry, each adding one to a shared count and
//                        setting its own progress, with a read of a peer's progress after each
//   registry-reader PEERS N  reads every peer's progress until all have reached N (a minute at most)
#include <unistd.h>

#include <chrono>
#include <cstdint>
#include <cstdlib>
#include <fstream>
#include <iostream>
#include <memory>
#include <string>
#include <thread>
#include <vector>

#include "platform/com/AutomationObject.h"
#include "platform/com/RunningObjectTable.h"
#include "platform/win/Process.h"
#include "platform/win/Registry.h"
#include "platform/win/Windows.h"

namespace {

int runWindow(const std::string& title, const std::string& className) {
  const win::HWND hwnd = win::createWindow({title, className, 0, {10, 10, 110, 60}, false, false, 0});
  while (win::IsWindow(hwnd)) {
    win::waitForMessage(std::nullopt);
    win::pumpMessages();
  }
  return 0;
}

using win::Hive;
using win::RegValue;

std::uint32_t progressOf(win::Registry& reg, int peer) {
  const auto v = reg.read(Hive::CurrentUser, "Software\\Stress\\" + std::to_string(peer), "done");
  return v ? v->dword() : 0;
}

// Exit codes: 0 done; 3 a peer's progress went back; 4 a registry failure; 5 peers never finished.
int registryWriter(int id, std::uint32_t count, int peers) {
  try {
    auto reg = win::Registry::current();
    std::vector<std::uint32_t> seen(static_cast<std::size_t>(peers), 0);
    for (std::uint32_t i = 1; i <= count; ++i) {
      {
        win::Registry::Transaction t(*reg);
        const auto total = reg->read(Hive::CurrentUser, "Software\\Stress", "total");
        reg->write(Hive::CurrentUser, "Software\\Stress", "total", RegValue::dword((total ? total->dword() : 0) + 1));
        reg->write(Hive::CurrentUser, "Software\\Stress\\" + std::to_string(id), "done", RegValue::dword(i));
        t.commit();
      }
      const int peer = static_cast<int>((static_cast<std::uint32_t>(id) + i) % static_cast<std::uint32_t>(peers));
      const std::uint32_t now = progressOf(*reg, peer);
      if (now < seen[static_cast<std::size_t>(peer)]) return 3;
      seen[static_cast<std::size_t>(peer)] = now;
    }
    return 0;
  } catch (const std::exception& e) {
    std::cerr << "registry-writer " << id << ": " << e.what() << "\n";
    return 4;
  }
}

int registryReader(int peers, std::uint32_t count) {
  try {
    auto reg = win::Registry::current();
    std::vector<std::uint32_t> seen(static_cast<std::size_t>(peers), 0);
    const auto giveUp = std::chrono::steady_clock::now() + std::chrono::minutes(1);
    for (bool all = false; !all;) {
      if (std::chrono::steady_clock::now() > giveUp) return 5;
      std::this_thread::sleep_for(std::chrono::milliseconds(1));
      all = true;
      for (int p = 0; p < peers; ++p) {
        const std::uint32_t now = progressOf(*reg, p);
        if (now < seen[static_cast<std::size_t>(p)]) return 3;
        seen[static_cast<std::size_t>(p)] = now;
        all = all && now >= count;
      }
    }
    return 0;
  } catch (const std::exception& e) {
    std::cerr << "registry-reader: " << e.what() << "\n";
    return 4;
  }
}

class Running : public com::AutomationObject {
 public:
  Running() : AutomationObject("Running") {}
};

}  // namespace

int main(int argc, char** argv) {
  const std::string mode = argc > 1 ? argv[1] : "";
  if (mode == "record" && argc > 2) {
    std::ofstream out(argv[2]);
    for (int i = 3; i < argc; ++i) out << "arg=" << argv[i] << '\n';
    const char* program = std::getenv(win::kProgramPathVariable);
    char cwd[4096] = "";
    if (!::getcwd(cwd, sizeof cwd)) cwd[0] = '\0';
    out << "show=" << win::startupShowCommand() << '\n'
        << "program=" << (program ? program : "") << '\n'
        << "folder=" << cwd << '\n';
    return 0;
  }
  if (mode == "exit" && argc > 2) return std::atoi(argv[2]);
  if (mode == "window" && argc > 3) return runWindow(argv[2], argv[3]);
  if (mode == "running" && argc > 3) {
    com::ActiveObjectRegistration registration(std::make_shared<Running>(), argv[2]);
    if (!registration) return 2;
    return runWindow(argv[3], "RunningHost");
  }
  if (mode == "registry-writer" && argc > 4)
    return registryWriter(std::atoi(argv[2]), static_cast<std::uint32_t>(std::atol(argv[3])), std::atoi(argv[4]));
  if (mode == "registry-reader" && argc > 3) return registryReader(std::atoi(argv[2]), static_cast<std::uint32_t>(std::atol(argv[3])));
  if (mode == "opener" && argc > 3) {
    std::ofstream(argv[2], std::ios::app) << argv[3] << '\n';
    return 0;
  }
  std::cerr << "dayloom_test_program: unknown command line\n";
  return 64;
}
