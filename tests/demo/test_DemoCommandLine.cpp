/*
 * Runs parseDemoCommandLine over tables of argument lists, given without the program name.
 * Accepted lists come back as a DemoCommandLine whose help and dataFolder are compared with the
 * table; refused ones must throw std::invalid_argument with a message that names the culprit. The
 * folder cases use the real temporary directory, because a path that is not an existing folder is
 * refused.
 */
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <optional>
#include <stdexcept>
#include <string>
#include <vector>
#include <unistd.h>

#include "demo/DemoCommandLine.h"

namespace dayloom::demo {
namespace {

namespace fs = std::filesystem;

TEST(DemoCommandLine, HelpFolderOrNothing) {
  const fs::path folder = fs::temp_directory_path();
  struct Case {
    std::vector<std::string> args;
    bool help;
    std::optional<fs::path> folder;
  };
  const Case cases[] = {
      {{}, false, std::nullopt},
      {{"--help"}, true, std::nullopt},
      {{"-h"}, true, std::nullopt},
      {{folder.string()}, false, folder},
      {{folder.string(), "--help"}, true, folder},
  };
  for (const auto& c : cases) {
    const DemoCommandLine line = parseDemoCommandLine(c.args);
    EXPECT_EQ(line.help, c.help) << testing::PrintToString(c.args);
    EXPECT_EQ(line.dataFolder, c.folder) << testing::PrintToString(c.args);
  }
}

TEST(DemoCommandLine, RefusesWhatItDoesNotKnowAndSaysWhat) {
  const std::string folder = fs::temp_directory_path().string();
  // A regular file that exists, so its case is refused for not being a folder rather than for
  // being absent. The process id keeps test runs side by side from sharing the name.
  const fs::path file = fs::temp_directory_path() / ("dayloom_demo_file_" + std::to_string(::getpid()));
  { std::ofstream(file) << "x"; }
  struct Case {
    std::vector<std::string> args;
    std::string says;
  };
  const Case cases[] = {
      {{"--frobnicate"}, "unknown option --frobnicate"},
      {{"-x"}, "unknown option -x"},
      {{"--help=yes"}, "unknown option --help=yes"},
      {{folder, "-v"}, "unknown option -v"},
      {{"/no/such/folder"}, "no such folder: /no/such/folder"},
      {{file.string()}, "no such folder: " + file.string()},
      {{folder, folder}, "one holiday data folder only"},
  };
  for (const auto& c : cases) {
    try {
      parseDemoCommandLine(c.args);
      // Records the failure without leaving the loop, so the remaining cases still run and the
      // file is still removed.
      ADD_FAILURE() << "accepted " << testing::PrintToString(c.args);
    } catch (const std::invalid_argument& e) {
      EXPECT_NE(std::string(e.what()).find(c.says), std::string::npos) << e.what();
    }
  }
  fs::remove(file);
}

}  // namespace
}  // namespace dayloom::demo
