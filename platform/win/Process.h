#pragma once
// Starting processes. Only our own programs (see Programs.h) and the stand-ins for the Windows
// commands the product runs (taskkill, regsvr32, HH.EXE, Notepad) are ever started, always with an
// argument vector, never through a shell. Product code goes through the functions below; they reach
// the machine through one ProcessRunner, which tests replace with a ProcessRecorder.
#include <chrono>
#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "platform/win/ProcessStamp.h"

namespace win {

// VB's window styles for Shell; the same numbers are the show commands (SW_...) a program gets.
enum class WindowStyle : int {
  Hide = 0,              // vbHide
  NormalFocus = 1,       // vbNormalFocus
  MinimizedFocus = 2,    // vbMinimizedFocus
  MaximizedFocus = 3,    // vbMaximizedFocus
  NormalNoFocus = 4,     // vbNormalNoFocus
  MinimizedNoFocus = 6,  // vbMinimizedNoFocus
};

// A started program finds the show command its starter asked for in this variable; the forms layer
// shows the program's first window with it (startupShowCommand gives 1, normal, when it is unset).
inline constexpr const char* kShowWindowVariable = "DAYLOOM_SHOW_WINDOW";
// ... and the Windows path it was started by in this one (App.Path comes from it).
inline constexpr const char* kProgramPathVariable = "DAYLOOM_PROGRAM";
int startupShowCommand();

// One program start: the program as the command named it (a Windows path or a bare name), the
// arguments it receives, how its window is to show, and its working folder (a Windows path; empty:
// inherited).
struct Launch {
  std::string program;
  std::vector<std::string> arguments;
  int showCommand = 1;
  std::string workingFolder;
};

// Whether a program name may be started at all: one of our programs or a command stand-in.
bool isStartable(std::string_view program);

// What the desktop's opener may be given: the address ready for the browser (see browserAddress),
// or an existing host file or folder given by its absolute path; nullopt for anything else.
std::optional<std::string> openableTarget(const std::string& target);

struct ProcessStatus {
  bool running = true;
  std::uint32_t exitCode = 0;  // meaningful once running is false
};

class ProcessRunner {
 public:
  virtual ~ProcessRunner() = default;
  // Starts a program and returns its process id. Raises vb::Error 53 (file not found) when the
  // program is not startable or has no binary, 76 when the working folder does not exist.
  virtual std::uint32_t start(const Launch& launch) = 0;
  // Hands an http(s) address or an existing host file to the desktop's opener. Raises vb::Error 5
  // for anything else.
  virtual void open(const std::string& target) = 0;
  // The state of a process this runner started; nullopt for any other pid.
  virtual std::optional<ProcessStatus> status(std::uint32_t pid) = 0;
  // Waits for a process this runner started to end; nullopt timeout waits without limit.
  // True when it has ended.
  virtual bool wait(std::uint32_t pid, std::optional<std::chrono::milliseconds> timeout) = 0;
};

// The runner in use: the system's unless a test installed another.
ProcessRunner& processRunner();
// Installs a runner; nullptr restores the system's. Returns the previous one.
std::shared_ptr<ProcessRunner> setProcessRunner(std::shared_ptr<ProcessRunner> runner);

// RAII for tests: installs a runner for the scope.
class ScopedProcessRunner {
 public:
  explicit ScopedProcessRunner(std::shared_ptr<ProcessRunner> runner);
  ~ScopedProcessRunner();
  ScopedProcessRunner(const ScopedProcessRunner&) = delete;
  ScopedProcessRunner& operator=(const ScopedProcessRunner&) = delete;

 private:
  std::shared_ptr<ProcessRunner> previous_;
};

// VB's Shell: splits the command line (an unquoted program path may hold blanks, as on Windows) and
// starts the program; returns its process id. Raises 53 when the program is not startable, 5 for a
// window style VB does not know.
std::uint32_t Shell(std::string_view commandLine, WindowStyle style = WindowStyle::MinimizedFocus);
std::uint32_t Shell(std::string_view commandLine, int windowStyle);

// The parts of a command line as Shell starts it (exposed for ShellExecute and tests).
Launch launchFor(std::string_view commandLine, int showCommand);

// Process handles and waits in their Windows shape. A handle opens only on a process this process
// started or on one of our running programs; any other pid gives an empty handle.
inline constexpr std::uint32_t PROCESS_TERMINATE = 0x0001;
inline constexpr std::uint32_t PROCESS_QUERY_INFORMATION = 0x0400;
inline constexpr std::uint32_t SYNCHRONIZE = 0x00100000;
inline constexpr std::uint32_t STILL_ACTIVE = 259;
inline constexpr std::uint32_t WAIT_OBJECT_0 = 0;
inline constexpr std::uint32_t WAIT_TIMEOUT = 258;
inline constexpr std::uint32_t WAIT_FAILED = 0xFFFFFFFF;
inline constexpr std::uint32_t INFINITE = 0xFFFFFFFF;

struct ProcessHandle {
  std::uint32_t pid = 0;
  ProcessStamp stamp;        // for our programs that the runner did not start
  bool startedHere = false;  // the runner knows it (and its exit code)
  explicit operator bool() const { return pid != 0; }
};

ProcessHandle OpenProcess(std::uint32_t access, bool inheritHandle, std::uint32_t pid);
std::uint32_t WaitForSingleObject(const ProcessHandle& process, std::uint32_t milliseconds);
// STILL_ACTIVE while it runs. The exit code of one of our programs that this process did not start
// is not known here; it reads 0 once the program has ended.
bool GetExitCodeProcess(const ProcessHandle& process, std::uint32_t& exitCode);
bool CloseHandle(ProcessHandle& process);

}  // namespace win
