#include "platform/win/Environment.h"
#include "platform/win/SystemInfo.h"

#include <algorithm>
#include <array>
#include <cstdlib>
#include <optional>

#include "platform/vb/ProcessEnvironment.h"
#include "platform/win/Paths.h"
#include "platform/win/Prefix.h"

namespace win {
namespace {

bool sameName(std::string_view a, std::string_view b) {
  return a.size() == b.size() && std::equal(a.begin(), a.end(), b.begin(), [](char x, char y) {
           auto up = [](char c) { return (c >= 'a' && c <= 'z') ? static_cast<char>(c - 'a' + 'A') : c; };
           return up(x) == up(y);
         });
}

std::optional<std::string> realVariable(std::string_view name) { return vb::processVariable(name); }

struct Default {
  const char* name;
  bool isFolder;
};

// The variables a Windows user session has; values below.
constexpr std::array kDefaults{
    Default{"ALLUSERSPROFILE", true}, Default{"APPDATA", true},      Default{"CommonProgramFiles", true},
    Default{"COMPUTERNAME", false},   Default{"HOMEDRIVE", false},   Default{"HOMEPATH", false},
    Default{"LOCALAPPDATA", true},    Default{"OS", false},          Default{"ProgramData", true},
    Default{"ProgramFiles", true},    Default{"PUBLIC", true},       Default{"SystemDrive", false},
    Default{"SystemRoot", true},      Default{"TEMP", true},         Default{"TMP", true},
    Default{"USERNAME", false},       Default{"USERPROFILE", true},  Default{"windir", true},
};

std::string defaultValue(std::string_view name) {
  const std::string profile = userFolder();
  if (sameName(name, "ALLUSERSPROFILE") || sameName(name, "ProgramData")) return "C:\\ProgramData";
  if (sameName(name, "APPDATA")) return profile + "\\AppData\\Roaming";
  if (sameName(name, "LOCALAPPDATA")) return profile + "\\AppData\\Local";
  if (sameName(name, "TEMP") || sameName(name, "TMP")) return profile + "\\AppData\\Local\\Temp";
  if (sameName(name, "USERPROFILE")) return profile;
  if (sameName(name, "HOMEDRIVE") || sameName(name, "SystemDrive")) return "C:";
  if (sameName(name, "HOMEPATH")) return profile.substr(2);
  if (sameName(name, "ProgramFiles")) return "C:\\Program Files";
  if (sameName(name, "CommonProgramFiles")) return "C:\\Program Files\\Common Files";
  if (sameName(name, "PUBLIC")) return "C:\\Users\\Public";
  if (sameName(name, "SystemRoot") || sameName(name, "windir")) return "C:\\Windows";
  if (sameName(name, "COMPUTERNAME")) return GetComputerName();
  if (sameName(name, "USERNAME")) return userName();
  if (sameName(name, "OS")) return "Windows_NT";
  return {};
}

const Default* findDefault(std::string_view name) {
  for (const auto& d : kDefaults)
    if (sameName(d.name, name)) return &d;
  return nullptr;
}

}  // namespace

std::string Environ(std::string_view name) {
  if (name.empty() || name.find('=') != std::string_view::npos) return {};
  const Default* known = findDefault(name);
  if (auto real = realVariable(name)) {
    if (known && known->isFolder && real->starts_with('/')) return hostToWindows(*real);
    return *real;
  }
  return known ? defaultValue(name) : std::string();
}

std::string expandEnvironmentStrings(std::string_view text) {
  std::string out;
  std::size_t i = 0;
  while (i < text.size()) {
    const auto open = text.find('%', i);
    if (open == std::string_view::npos) break;
    const auto close = text.find('%', open + 1);
    if (close == std::string_view::npos) break;
    const std::string_view name = text.substr(open + 1, close - open - 1);
    out.append(text.substr(i, open - i));
    const bool set = !name.empty() && (realVariable(name) || findDefault(name));
    if (set) {
      out += Environ(name);
      i = close + 1;
    } else {
      // An unknown reference stays; its closing % may open the next one.
      out += '%';
      out.append(name);
      i = close;
    }
  }
  out.append(text.substr(i));
  return out;
}

ScopedEnv::ScopedEnv(const char* name, const char* value) : name_(name) {
  if (const char* old = std::getenv(name)) previous_ = old;
  value ? ::setenv(name, value, 1) : ::unsetenv(name);
}

ScopedEnv::~ScopedEnv() {
  previous_ ? ::setenv(name_.c_str(), previous_->c_str(), 1) : ::unsetenv(name_.c_str());
}

}  // namespace win
