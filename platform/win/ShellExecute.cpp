#include "platform/win/ShellExecute.h"

#include <algorithm>
#include <array>
#include <cctype>
#include <filesystem>
#include <system_error>

#include "platform/vb/Error.h"
#include "platform/win/BrowserAddress.h"
#include "platform/win/CommandLine.h"
#include "platform/win/FileNameMatch.h"
#include "platform/win/Paths.h"
#include "platform/win/Programs.h"
#include "platform/win/Registry.h"

namespace fs = std::filesystem;

namespace win {
namespace {

std::string lower(std::string_view s) {
  std::string out(s);
  std::transform(out.begin(), out.end(), out.begin(), [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
  return out;
}

std::string extensionOf(std::string_view path) {
  const std::string name = fileNameOf(path);
  const auto dot = name.rfind('.');
  return dot == std::string::npos ? std::string() : lower(name.substr(dot));
}

bool isRelative(std::string_view path) {
  return !(path.size() >= 2 && path[1] == ':') && !path.starts_with("\\") && !path.starts_with("/");
}

// The file as a full Windows path, a relative one taken from `directory` when given.
std::string fullPath(std::string_view file, std::string_view directory) {
  std::string path(file);
  if (!directory.empty() && isRelative(file)) path = std::string(directory) + "\\" + path;
  return parseWindowsPath(path).text();
}

bool isProgramExtension(const std::string& ext) {
  return ext == ".exe" || ext == ".com" || ext == ".bat" || ext == ".cmd";
}

// The spreadsheet and the word processor open these when no association says otherwise.
const char* officeProgramFor(const std::string& ext) {
  static constexpr std::array kSheets{".xls", ".xlsx", ".xlsm", ".xlsb", ".xlt", ".xltx", ".xltm", ".xla", ".xlam"};
  static constexpr std::array kDocuments{".doc", ".docx", ".docm", ".dot", ".dotx", ".dotm", ".rtf"};
  if (std::find(kSheets.begin(), kSheets.end(), ext) != kSheets.end()) return "excel.exe";
  if (std::find(kDocuments.begin(), kDocuments.end(), ext) != kDocuments.end()) return "winword.exe";
  return nullptr;
}

std::string defaultValue(Registry& reg, Hive hive, const std::string& path) {
  const auto key = reg.openKey(hive, path);
  if (!key) return {};
  const auto v = reg.value(*key, "");
  return v ? v->text() : std::string();
}

std::string associatedProgram(const std::string& ext) {
  try {
    auto reg = Registry::current();
    if (const std::string cls = defaultValue(*reg, Hive::ClassesRoot, ext); !cls.empty()) {
      const auto command = splitCommandLine(defaultValue(*reg, Hive::ClassesRoot, cls + "\\shell\\open\\command"));
      if (!command.empty() && !command.front().empty()) return command.front();
    }
    if (const char* app = officeProgramFor(ext))
      return defaultValue(*reg, Hive::LocalMachine, std::string("SOFTWARE\\Microsoft\\Windows\\CurrentVersion\\App Paths\\") + app);
  } catch (const std::exception&) {
    // an unreadable registry associates nothing
  }
  return {};
}

std::int64_t execute(SHELLEXECUTEINFO& info) {
  const std::string verb = lower(info.lpVerb);
  const bool open = verb.empty() || verb == "open";
  const std::string& file = info.lpFile;
  if (file.empty()) return SE_ERR_FNF;

  if (hasUrlScheme(file)) {
    if (!open || !browserAddress(file)) return SE_ERR_NOASSOC;
    try {
      processRunner().open(file);
    } catch (const vb::Error&) {
      return SE_ERR_NOASSOC;
    }
    return kShellExecuteOk;
  }

  if (isStartable(file)) {
    if (!open) return SE_ERR_NOASSOC;
    std::string program = file;
    try {
      if (file.find_first_of("\\/") != std::string::npos) program = fullPath(file, info.lpDirectory);
      const auto pid = processRunner().start(Launch{program, splitArguments(info.lpParameters), info.nShow, info.lpDirectory});
      if (info.fMask & SEE_MASK_NOCLOSEPROCESS) info.hProcess = ProcessHandle{pid, {}, true};
    } catch (const vb::Error& e) {
      return e.number() == vb::err::PathNotFound ? SE_ERR_PNF : SE_ERR_FNF;
    }
    return kShellExecuteOk;
  }
  if (isProgramExtension(extensionOf(file))) return SE_ERR_ACCESSDENIED;

  fs::path host;
  try {
    host = windowsToHost(fullPath(file, info.lpDirectory));
  } catch (const vb::Error&) {
    return SE_ERR_PNF;
  }
  std::error_code ec;
  if (!fs::exists(host, ec)) return fs::is_directory(host.parent_path(), ec) ? SE_ERR_FNF : SE_ERR_PNF;
  if (!(open || (verb == "explore" && fs::is_directory(host, ec)))) return SE_ERR_NOASSOC;
  try {
    processRunner().open(host.string());
  } catch (const vb::Error&) {
    return SE_ERR_NOASSOC;
  }
  return kShellExecuteOk;
}

}  // namespace

std::int64_t ShellExecute(HWND owner, std::string_view verb, std::string_view file, std::string_view parameters,
                          std::string_view directory, int showCommand) {
  SHELLEXECUTEINFO info;
  info.hwnd = owner;
  info.lpVerb = verb;
  info.lpFile = file;
  info.lpParameters = parameters;
  info.lpDirectory = directory;
  info.nShow = showCommand;
  return execute(info);
}

bool ShellExecuteEx(SHELLEXECUTEINFO& info) {
  info.hProcess = {};
  info.hInstApp = execute(info);
  return info.hInstApp > 32;
}

std::int64_t FindExecutable(std::string_view file, std::string_view directory, std::string& program) {
  std::string path;
  try {
    path = fullPath(file, directory);
    std::error_code ec;
    if (!fs::is_regular_file(windowsToHost(path), ec)) return SE_ERR_FNF;
  } catch (const vb::Error&) {
    return SE_ERR_FNF;
  }
  const std::string ext = extensionOf(path);
  std::string found = isProgramExtension(ext) ? path : associatedProgram(ext);
  if (found.empty()) return SE_ERR_NOASSOC;
  program = std::move(found);
  return kShellExecuteOk;
}

}  // namespace win
