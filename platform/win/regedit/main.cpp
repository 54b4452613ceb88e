// regedit: exports and imports .reg files of the prefix's registry.
//
// The command lines Windows programs give it:
//   regedit /s /e <file> [<key>]   export (version 5, UTF-16); /a instead of /e: REGEDIT4 (ANSI)
//   regedit /s [/c] <file>         import
// and for a person:
//   regedit list [<key>]           the key's values and subkeys (the roots without a key)
//   regedit export <file> [<key>] [--ansi]
//   regedit import <file>
// Files may be Windows paths (C:\..., mapped into the prefix) or host paths. Exit code 0 when done,
// 1 on failure with the reason on standard error.
#include <cctype>
#include <exception>
#include <iostream>
#include <optional>
#include <string>
#include <vector>

#include "platform/win/Paths.h"
#include "platform/win/RegFile.h"
#include "platform/win/Registry.h"

namespace {

constexpr const char* kUsage =
    "usage: regedit /s /e <file> [<key>]   export (Windows Registry Editor Version 5.00)\n"
    "       regedit /s /a <file> [<key>]   export as REGEDIT4\n"
    "       regedit /s <file>              import\n"
    "       regedit list [<key>]\n"
    "       regedit export <file> [<key>] [--ansi]\n"
    "       regedit import <file>\n"
    "Keys start with their root: HKEY_CURRENT_USER\\Software\\... (HKCU, HKLM, HKCR, HKU also).\n";

std::filesystem::path hostPath(const std::string& file) {
  const bool windows = (file.size() >= 2 && std::isalpha(static_cast<unsigned char>(file[0])) && file[1] == ':') ||
                       (!file.empty() && file[0] == '\\');
  return windows ? win::windowsToHost(file) : std::filesystem::path(file);
}

std::string lower(std::string s) {
  for (auto& c : s) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
  return s;
}

int list(const std::string& key) {
  if (key.empty()) {
    for (const char* root : {"HKEY_CLASSES_ROOT", "HKEY_CURRENT_USER", "HKEY_LOCAL_MACHINE", "HKEY_USERS",
                             "HKEY_CURRENT_CONFIG"})
      std::cout << root << "\\\n";
    return 0;
  }
  std::string text = win::exportRegistryText(key, win::RegFileFormat::Version5, false);
  text = text.substr(text.find('['));
  for (char c : text)
    if (c != '\r') std::cout << c;
  const auto slash = key.find('\\');
  const auto hive = win::hiveFromName(key.substr(0, slash), true);
  auto reg = win::Registry::current();
  const auto id = reg->openKey(*hive, slash == std::string::npos ? std::string() : key.substr(slash + 1));
  for (const auto& sub : reg->subkeyNames(*id)) std::cout << sub << "\\\n";
  return 0;
}

int run(const std::vector<std::string>& args) {
  if (args.empty() || args[0] == "help" || args[0] == "--help" || args[0] == "/?") {
    std::cout << kUsage;
    return args.empty() ? 1 : 0;
  }
  const std::string command = lower(args[0]);
  if (command == "list") return list(args.size() > 1 ? args[1] : std::string());
  if (command == "export" && args.size() >= 2) {
    bool ansi = false;
    std::string key;
    for (std::size_t i = 2; i < args.size(); ++i) {
      if (args[i] == "--ansi") ansi = true;
      else key = args[i];
    }
    win::exportRegistryFile(hostPath(args[1]), key, ansi ? win::RegFileFormat::Regedit4 : win::RegFileFormat::Version5);
    return 0;
  }
  if (command == "import" && args.size() == 2) {
    win::importRegistryFile(hostPath(args[1]));
    return 0;
  }

  // Windows switches.
  std::optional<win::RegFileFormat> exportFormat;
  std::vector<std::string> operands;
  for (const auto& a : args) {
    const std::string s = lower(a);
    if (s == "/s" || s == "/c") continue;  // silent and the old "/c" of imports: we never ask anyway
    if (s == "/e") exportFormat = win::RegFileFormat::Version5;
    else if (s == "/a") exportFormat = win::RegFileFormat::Regedit4;
    else operands.push_back(a);
  }
  if (exportFormat && (operands.size() == 1 || operands.size() == 2)) {
    win::exportRegistryFile(hostPath(operands[0]), operands.size() == 2 ? operands[1] : std::string(), *exportFormat);
    return 0;
  }
  if (!exportFormat && operands.size() == 1) {
    win::importRegistryFile(hostPath(operands[0]));
    return 0;
  }
  std::cerr << kUsage;
  return 1;
}

}  // namespace

int main(int argc, char** argv) {
  try {
    return run(std::vector<std::string>(argv + 1, argv + argc));
  } catch (const std::exception& e) {
    std::cerr << "regedit: " << e.what() << "\n";
    return 1;
  }
}
