#include "addin/shared/CHM_HELP.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <memory>
#include <sstream>
#include <string>
#include <vector>

#include "LogFileText.h"
#include "addin/shared/ErrorsAndLogger.h"
#include "addin/shared/Settings.h"
#include "addin/shared/Translation.h"
#include "platform/win/Files.h"
#include "platform/win/Paths.h"
#include "platform/win/Prefix.h"
#include "platform/win/ProcessRecorder.h"

namespace fs = std::filesystem;

namespace dayloom {
namespace {

class HelpTest : public ::testing::Test {
 protected:
  HelpTest() {
    SetMessageBoxFunction([this](const std::string& prompt, int, const std::string&, const std::string&, int) {
      boxes.push_back(prompt);
      return 1;
    });
  }
  ~HelpTest() override { SetMessageBoxFunction({}); }

  void useLanguage(int language) {
    WriteSetting("Dayloom", "FormCalOptions", "LanguageIsAuto", "0");
    WriteSetting("Dayloom", "FormCalOptions", "LanguageValue", std::to_string(language));
  }
  // What the installer does: the help folders into the program folder.
  void installHelp() {
    const fs::path folder = win::windowsToHost(win::programFolder());
    fs::create_directories(folder);
    fs::copy(DAYLOOM_HELP_FOLDER, folder, fs::copy_options::recursive);
  }
  std::string logText() const { return fakes::logFileText(); }

  win::ScopedPrefix prefix;
  std::shared_ptr<win::ProcessRecorder> recorder = std::make_shared<win::ProcessRecorder>();
  win::ScopedProcessRunner runner{recorder};
  std::vector<std::string> boxes;
};

TEST_F(HelpTest, TheViewerGetsTheTopicAndTheFileOfTheLanguageAsSeparateArguments) {
  installHelp();
  const std::string folder = win::AppPath("DayloomV4");
  struct Case {
    int language;
    std::int32_t id;
    std::vector<std::string> arguments;
  };
  const Case cases[] = {
      {1, 47, {"-mapid", "47", "ms-its:" + folder + "\\DayloomHelp.chm"}},
      {3, 0, {"ms-its:" + folder + "\\Dayloom-Ayuda.chm"}},
      {2, 25, {"-mapid", "25", "ms-its:" + folder + "\\Dayloom-Ayuda.chm"}},
      {4, 41, {"-mapid", "41", "ms-its:" + folder + "\\DayloomHelp.chm"}},
  };
  for (const Case& c : cases) {
    useLanguage(c.language);
    CHM_HELP().DayloomHelp(vb::Variant::nothing(), c.id);
    ASSERT_FALSE(recorder->started().empty());
    const win::Launch launch = recorder->started().back().launch;
    EXPECT_EQ(launch.program, "HH.EXE");
    EXPECT_EQ(launch.arguments, c.arguments) << c.language << " " << c.id;
    EXPECT_EQ(launch.showCommand, 1);
  }
  EXPECT_TRUE(boxes.empty());
}

TEST_F(HelpTest, LateBoundCallersMayLeaveTheTopicOut) {
  installHelp();
  useLanguage(1);
  CHM_HELPDispatch help;
  help.call("DayloomHelp", {vb::Variant::nothing()});
  help.call("DayloomHelp", {vb::Variant::nothing(), vb::Variant(47)});
  help.call("Force_Close_Help");
  ASSERT_EQ(recorder->started().size(), 2u);
  EXPECT_EQ(recorder->started()[0].launch.arguments.size(), 1u);
  EXPECT_EQ(recorder->started()[1].launch.arguments[1], "47");
}

TEST_F(HelpTest, AMissingHelpFileIsToldInTheUsersLanguageAndLogged) {
  useLanguage(2);
  CHM_HELP().DayloomHelp(vb::Variant::nothing(), 47);
  EXPECT_TRUE(recorder->started().empty());
  const std::string file = win::AppPath("DayloomV4") + "\\Dayloom-Ayuda.chm";
  ASSERT_EQ(boxes.size(), 1u);
  EXPECT_EQ(boxes[0], "No se pudo abrir el archivo de ayuda:\n" + file);
  EXPECT_NE(logText().find("Help could not be shown (no help pages): " + file), std::string::npos) << logText();
}

TEST_F(HelpTest, AViewerThatCannotStartIsToldToo) {
  installHelp();
  useLanguage(1);
  recorder->failToStart("HH.EXE");
  CHM_HELP().DayloomHelp(vb::Variant::nothing(), 0);
  ASSERT_EQ(boxes.size(), 1u);
  EXPECT_EQ(boxes[0], "The help file could not be opened:\n" + win::AppPath("DayloomV4") + "\\DayloomHelp.chm");
}

}  // namespace
}  // namespace dayloom
