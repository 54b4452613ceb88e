#pragma once
// The demo's command line: nothing, a holiday data folder, or --help. Anything else is refused, so
// a mistyped option is never taken for a folder.
#include <filesystem>
#include <optional>
#include <string>
#include <vector>

namespace dayloom::demo {

struct DemoCommandLine {
  bool help = false;
  std::optional<std::filesystem::path> dataFolder;
};

// The arguments after the program name. Raises std::invalid_argument with a message for the user
// (an unknown option, a folder that does not exist, more than one folder).
DemoCommandLine parseDemoCommandLine(const std::vector<std::string>& args);

std::string demoUsage();

}  // namespace dayloom::demo
