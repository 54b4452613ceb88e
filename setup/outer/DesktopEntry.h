#pragma once
// The desktop's entries for an installation: the launcher in the applications menu and the tray
// program among the programs a session starts (freedesktop desktop entries under XDG_DATA_HOME and
// XDG_CONFIG_HOME).
#include <filesystem>
#include <string>
#include <vector>

namespace dayloom::outer {

// One argument of an Exec line, quoted as the desktop entry rules ask when it holds a blank or
// another reserved character, with "%" doubled.
std::string execArgument(const std::string& argument);

// The text of a desktop entry whose Exec runs `program` (a host path) with `arguments` in the current
// prefix. String values escape "\" as the rules ask.
std::string desktopEntry(const std::string& name, const std::string& comment, const std::filesystem::path& program,
                         const std::vector<std::string>& arguments, bool hidden);

// $XDG_DATA_HOME/applications/dayloom.desktop and $XDG_CONFIG_HOME/autostart/dayloom-tray.desktop
// (their defaults under $HOME when unset or not absolute).
std::filesystem::path menuEntryPath();
std::filesystem::path autostartEntryPath();

}  // namespace dayloom::outer
