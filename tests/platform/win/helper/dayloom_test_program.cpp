// A small program that the process, window and running-object tests start as one of our programs.
//   record FILE          writes its arguments, show command, program path and folder to FILE
//   exit N               ends with exit code N
//   window TITLE CLASS   opens a window and runs its messages until the window is closed
//   running CLSID TITLE  registers an object as running for CLSID, then runs as "window"
//   opener FILE TARGET   stands in for the desktop's opener: appends TARGET to FILE
#include <unistd.h>

#include <cstdlib>
#include <fstream>
#include <iostream>
#include <memory>
#include <string>

#include "platform/com/AutomationObject.h"
#include "platform/com/RunningObjectTable.h"
#include "platform/win/Process.h"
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
  if (mode == "opener" && argc > 3) {
    std::ofstream(argv[2], std::ios::app) << argv[3] << '\n';
    return 0;
  }
  std::cerr << "dayloom_test_program: unknown command line\n";
  return 64;
}
