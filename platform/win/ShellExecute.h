#pragma once
// The shell's "open": web addresses go to the browser (http and https only), our programs are
// started, documents and folders open with the desktop's opener. Everything goes through the process
// runner in use (Process.h), so tests see it in a ProcessRecorder.
#include <cstdint>
#include <string>
#include <string_view>

#include "platform/win/Process.h"
#include "platform/win/WinTypes.h"

namespace win {

// Results at or below 32 are failures, as ShellExecute reports them.
inline constexpr std::int64_t SE_ERR_FNF = 2;            // file not found
inline constexpr std::int64_t SE_ERR_PNF = 3;            // path not found
inline constexpr std::int64_t SE_ERR_ACCESSDENIED = 5;   // a program that is not ours
inline constexpr std::int64_t SE_ERR_NOASSOC = 31;       // nothing opens it (another scheme, another verb)
inline constexpr std::int64_t kShellExecuteOk = 42;

// verb: "" or "open" (any case); "explore" also opens a folder. parameters: the arguments of a
// program (split as a command line). directory: the working folder of a program, and the folder a
// relative file is looked up in (else the current folder). The owner window is accepted and unused.
std::int64_t ShellExecute(HWND owner, std::string_view verb, std::string_view file, std::string_view parameters,
                          std::string_view directory, int showCommand);

inline constexpr std::uint32_t SEE_MASK_NOCLOSEPROCESS = 0x00000040;

struct SHELLEXECUTEINFO {
  std::uint32_t fMask = 0;
  HWND hwnd = 0;
  std::string lpVerb;
  std::string lpFile;
  std::string lpParameters;
  std::string lpDirectory;
  int nShow = 1;
  std::int64_t hInstApp = 0;  // the ShellExecute result
  ProcessHandle hProcess;     // with SEE_MASK_NOCLOSEPROCESS, when a process of ours was started
};
bool ShellExecuteEx(SHELLEXECUTEINFO& info);

// The program that opens a file: the file's own path for our programs, else the file type's
// association (HKEY_CLASSES_ROOT\<.ext> → its class → shell\open\command), else for workbooks and
// documents the spreadsheet and word processor registered under App Paths. Returns a value above 32
// and sets `program`, or SE_ERR_FNF when the file does not exist, SE_ERR_NOASSOC when nothing opens it.
std::int64_t FindExecutable(std::string_view file, std::string_view directory, std::string& program);

}  // namespace win
