/*
 * Builds the text of freedesktop desktop entries and the host paths they are stored under. Exec
 * arguments pass through two layers: execArgument quotes each one, then escapeValue escapes the
 * joined line as a string value, so one backslash in an argument ends up as four.
 */
#include "setup/outer/DesktopEntry.h"

#include <cstdlib>
#include <string_view>

#include "platform/win/Prefix.h"

namespace fs = std::filesystem;

namespace dayloom::outer {
namespace {

fs::path xdgFolder(const char* variable, const char* fallback) {
  const char* value = std::getenv(variable);
  // An empty or relative value counts as unset, and the fallback under $HOME is taken, or under
  // "/" when HOME is missing or empty too.
  if (value && *value == '/') return value;
  const char* home = std::getenv("HOME");
  return fs::path(home && *home ? home : "/") / fallback;
}

// A string value: backslashes and line ends escaped.
std::string escapeValue(std::string_view text) {
  std::string out;
  for (char c : text) {
    if (c == '\\') out += "\\\\";
    else if (c == '\n') out += "\\n";
    else if (c == '\t') out += "\\t";
    else if (c == '\r') out += "\\r";
    else out += c;
  }
  return out;
}

}  // namespace

std::string execArgument(const std::string& argument) {
  static constexpr std::string_view kReserved = " \t\n\"'\\><~|&;$*?#()`";
  std::string percent;
  for (char c : argument) {
    percent += c;
    if (c == '%') percent += '%';
  }
  // An empty argument must still be quoted, as "", or it would vanish from the line. "%" alone
  // needs no quotes: "50%" returns as 50%%.
  if (!percent.empty() && percent.find_first_of(kReserved) == std::string::npos) return percent;
  std::string quoted = "\"";
  for (char c : percent) {
    if (c == '"' || c == '`' || c == '$' || c == '\\') quoted += '\\';
    quoted += c;
  }
  return quoted + "\"";
}

std::string desktopEntry(const std::string& name, const std::string& comment, const fs::path& program,
                         const std::vector<std::string>& arguments, bool hidden) {
  // The desktop starts the program outside this run's environment, so env hands it the prefix this
  // run works in.
  std::string exec = "env " + execArgument("DAYLOOM_PREFIX=" + win::prefixLocation().string()) + " " +
                     execArgument(program.string());
  for (const auto& a : arguments) exec += " " + execArgument(a);
  std::string text = "[Desktop Entry]\nType=Application\nName=" + escapeValue(name) + "\nComment=" + escapeValue(comment) +
                     "\nExec=" + escapeValue(exec) + "\nTerminal=false\n";
  text += hidden ? "NoDisplay=true\n" : "Categories=Office;Calendar;\n";
  return text;
}

fs::path menuEntryPath() { return xdgFolder("XDG_DATA_HOME", ".local/share") / "applications" / "dayloom.desktop"; }

fs::path autostartEntryPath() { return xdgFolder("XDG_CONFIG_HOME", ".config") / "autostart" / "dayloom-tray.desktop"; }

}  // namespace dayloom::outer
