// The help through the main library as the add-in reaches it: created by ProgID, asked for a topic,
// the viewer's stand-in shows the topic's page through the desktop's opener.
#include <gtest/gtest.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <memory>
#include <sstream>
#include <string>
#include <thread>

#include "platform/com/Creation.h"
#include "platform/win/Files.h"
#include "platform/win/Paths.h"
#include "platform/win/Prefix.h"
#include "platform/win/RegSvr32.h"
#include "platform/win/SystemProcessRunner.h"

namespace fs = std::filesystem;

namespace {

std::string waitForText(const fs::path& file) {
  const auto until = std::chrono::steady_clock::now() + std::chrono::seconds(2);
  while (std::chrono::steady_clock::now() < until) {
    std::ifstream in(file);
    std::stringstream text;
    text << in.rdbuf();
    if (text.str().find('\n') != std::string::npos) return text.str();
    std::this_thread::sleep_for(std::chrono::milliseconds(10));
  }
  return "";
}

TEST(Help, TopicFortySevenOpensItsPageInTheBrowser) {
  win::ScopedPrefix prefix;
  const fs::path programFolder = win::windowsToHost(win::programFolder());
  fs::create_directories(programFolder);
  fs::copy(DAYLOOM_HELP_FOLDER, programFolder, fs::copy_options::recursive);

  // The desktop's opener: a script that notes what it was given.
  const fs::path opened = win::prefixRoot() / "opened.txt";
  const fs::path script = win::prefixRoot() / "opener.sh";
  std::ofstream(script) << "printf '%s\\n' \"$1\" >> '" << opened.string() << "'\n";
  win::ScopedProcessRunner runner(std::make_shared<win::SystemProcessRunner>(std::vector<std::string>{"/bin/sh", script.string()}));

  win::registerBuiltModules();
  const auto help = com::CreateObject("DayloomV4.CHM_HELP");
  help->call("DayloomHelp", {vb::Variant::nothing(), vb::Variant(47)});
  EXPECT_EQ(waitForText(opened), (programFolder / "DayloomHelp" / "47.html").string() + "\n");
}

}  // namespace
