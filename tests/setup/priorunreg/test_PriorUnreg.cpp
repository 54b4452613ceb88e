// Unregistering earlier versions: which libraries the registration tool gets, the keys it leaves
// alone and the tray program's close request.
#include <gtest/gtest.h>

#include <chrono>
#include <memory>
#include <string>
#include <vector>

#include "platform/win/Messages.h"
#include "platform/win/Prefix.h"
#include "platform/win/ProcessRecorder.h"
#include "platform/win/Registry.h"
#include "platform/win/Windows.h"
#include "setup/priorunreg/PriorUnreg.h"

namespace dayloom::priorunreg {
namespace {

using Strings = std::vector<std::string>;

// Members are built in the order written and destroyed in reverse, so the recorder has to stand
// above the runner that is given it, and the prefix above both. Each test gets a new set, which is
// why a test may count the starts from zero.
class PriorUnregTest : public ::testing::Test {
 protected:
  // Writes the "Directory" value under one hive. A test calls it once per hive to say who named
  // the folder, the machine or the user.
  static void install(win::Hive hive, const char* key, const std::string& folder) {
    auto reg = win::Registry::current();
    reg->setValue(reg->createKey(hive, key), "Directory", win::RegValue::sz(folder));
  }
  // Each start of the registration tool, as its arguments.
  Strings run() {
    Strings commands;
    Form_Load(std::chrono::milliseconds(0));
    for (const auto& started : recorder_->started()) {
      EXPECT_EQ(started.launch.program, "regsvr32.exe");
      std::string line;
      // The bar shows where one argument ends. The folder of version 4 holds spaces, so a path
      // split at them would come out as "C:\Program|Files\Korvel|Works..." and fail the
      // comparison.
      for (const auto& a : started.launch.arguments) line += (line.empty() ? "" : "|") + a;
      commands.push_back(line);
    }
    return commands;
  }

  win::ScopedPrefix prefix_;
  std::shared_ptr<win::ProcessRecorder> recorder_ = std::make_shared<win::ProcessRecorder>();
  win::ScopedProcessRunner runner_{recorder_};
};

constexpr const char* kV4 = "SOFTWARE\\Korvel Works\\Dayloom V4";
constexpr const char* kV3 = "SOFTWARE\\Korvel Works\\DayloomV3";
constexpr const char* kV2 = "SOFTWARE\\Korvel Works\\Dayloom";
const std::string kFolder = "C:\\Program Files\\Korvel Works\\Dayloom V4";

TEST_F(PriorUnregTest, VersionFourForAllUsersFiveLibrariesOnceEachAsOneArgument) {
  install(win::Hive::LocalMachine, kV4, kFolder);
  install(win::Hive::CurrentUser, kV4, kFolder);
  // Both hives name the same folder, yet five starts are expected and not ten. The vectors are
  // compared element by element, so the order of the libraries counts too.
  const Strings expected = {"/u|/s|" + kFolder + "\\DayloomV4.dll", "/u|/s|" + kFolder + "\\ScrollingDayloV4.ocx",
                            "/u|/s|" + kFolder + "\\ScrollingDayloV3.ocx", "/u|/s|" + kFolder + "\\SharedFolderName.dll",
                            "/u|/s|" + kFolder + "\\PzHovButton.ocx"};
  EXPECT_EQ(run(), expected);
}

TEST_F(PriorUnregTest, AFolderOnlyTheUserNamedReachesNoRegistration) {
  // The per-user keys are the user's to write: a folder named there alone is never acted on.
  install(win::Hive::LocalMachine, kV2, "C:\\Old\\Dayloom");
  // Version 2 is named in both hives with different folders, and the machine's has to win. Version
  // 3 stands in the user's hive alone and must add no command at all.
  install(win::Hive::CurrentUser, kV2, "C:\\Windows\\System32");
  install(win::Hive::CurrentUser, kV3, "C:\\Users\\Public\\DayloomV3");
  const Strings commands = run();
  // Version 2 has its own list of four libraries, so the names expected here differ from those of
  // version 4.
  const Strings expected = {"/u|/s|C:\\Old\\Dayloom\\Dayloom.dll", "/u|/s|C:\\Old\\Dayloom\\Brevolar.ocx",
                            "/u|/s|C:\\Old\\Dayloom\\SharedFolderName.dll", "/u|/s|C:\\Old\\Dayloom\\PzHovButton.ocx"};
  EXPECT_EQ(commands, expected);
}

TEST_F(PriorUnregTest, NothingInstalledRunsNothingAndMakesNoKeys) {
  EXPECT_TRUE(run().empty());
  auto reg = win::Registry::current();
  for (const char* key : {kV4, kV3, kV2}) {
    EXPECT_FALSE(reg->openKey(win::Hive::CurrentUser, key)) << key;
    EXPECT_FALSE(reg->openKey(win::Hive::LocalMachine, key)) << key;
  }
  // An unknown hive name gives an empty string and no error. The long name is matched whatever its
  // case, but the short "HKCU" is not accepted: it gives an empty string although the value has
  // just been written.
  EXPECT_EQ(GetRegistry("HKEY_NOWHERE", kV4, "Directory"), "");
  install(win::Hive::CurrentUser, kV4, kFolder);
  EXPECT_EQ(GetRegistry("hkey_current_user", kV4, "Directory"), kFolder);
  EXPECT_EQ(GetRegistry("HKCU", kV4, "Directory"), "");
}

TEST_F(PriorUnregTest, TheTrayProgramIsAskedToClose) {
  std::vector<win::UINT> received;
  win::WindowSpec spec;
  spec.title = "FormDayloCaller";
  const win::HWND tray = win::createWindow(spec);
  // The procedure is set after the window exists, so messages sent while it is created are not
  // recorded.
  win::setWindowProc(tray, [&](win::HWND, win::UINT message, win::WPARAM, win::LPARAM) {
    received.push_back(message);
    return true;
  });
  run();
  win::pumpMessages();
  // Compared with a list of one, so a second close request or any other message fails the test.
  // The window is destroyed after this check, which keeps the messages of its own end out of the
  // list.
  EXPECT_EQ(received, std::vector<win::UINT>{win::WM_CLOSE});
  win::DestroyWindow(tray);
}

}  // namespace
}  // namespace dayloom::priorunreg
