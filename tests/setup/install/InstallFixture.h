#pragma once
// A machine for the installer: a prefix seeded with an Office of a chosen version (or none), the
// product's files in its program folder and its machine key, a recorder in place of started programs,
// a manual clock, and message boxes answered from a list.
#include <gtest/gtest.h>

#include <deque>
#include <filesystem>
#include <fstream>
#include <functional>
#include <iterator>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "common/SetupHelpers.h"
#include "platform/forms/Constants.h"
#include "platform/vb/Clock.h"
#include "platform/vb/DateTime.h"
#include "platform/win/Environment.h"
#include "platform/win/Paths.h"
#include "platform/win/Prefix.h"
#include "platform/win/ProcessRecorder.h"
#include "platform/win/Registry.h"
#include "platform/win/RegistrySeed.h"
#include "setup/install/ModuleInstallCode.h"

namespace dayloom::install {

struct ShownBox {
  std::string prompt;
  int buttons = 0;
  std::string title;
};

class InstallTest : public ::testing::Test {
 protected:
  InstallTest() {
    setMessageBoxFunction([this](const std::string& prompt, int buttons, const std::string& title) {
      boxes_.push_back({prompt, buttons, title});
      if (onBox_) onBox_();
      if (answers_.empty()) return forms::vbOK;
      const int answer = answers_.front();
      answers_.pop_front();
      return answer;
    });
    machine("16");
  }
  ~InstallTest() override {
    setMessageBoxFunction({});
    runner_.reset();
    prefix_.reset();
  }

  // A fresh machine with the Office of that version ("none" for no Office).
  void machine(const char* officeVersion) {
    version_ = officeVersion;
    runner_.reset();
    prefix_.reset();
    {
      const win::ScopedEnv office("DAYLOOM_OFFICE_VERSION", officeVersion);
      prefix_ = std::make_unique<win::ScopedPrefix>();
      (void)win::Registry::current();  // seeded now, with the version above
    }
    recorder_ = std::make_shared<win::ProcessRecorder>();
    runner_ = std::make_unique<win::ScopedProcessRunner>(recorder_);
    boxes_.clear();
    answers_.clear();
    clearCopyFailures();
    std::filesystem::create_directories(host(programFolder()));
    std::ofstream(host(programFolder() + "\\DayloomV4.xlam")) << "add-in workbook";
    std::ofstream(host(programFolder() + "\\Dayloom.dotm")) << "word template";
    auto reg = win::Registry::current();
    reg->setValue(reg->createKey(win::Hive::LocalMachine, setup::kProductKey), "Directory", win::RegValue::sz(programFolder()));
  }
  void resetRun() { machine(version_.c_str()); }

  static std::filesystem::path host(const std::string& windowsPath) { return win::windowsToHost(windowsPath); }
  static bool exists(const std::string& windowsPath) {
    std::error_code ec;
    return std::filesystem::exists(host(windowsPath), ec);
  }
  static std::string contents(const std::string& windowsPath) {
    std::ifstream in(host(windowsPath), std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), {});
  }
  static std::string logText() { return exists(installLogPath()) ? contents(installLogPath()) : std::string(); }
  static std::vector<std::string> splitCrLf(const std::string& text) {
    std::vector<std::string> lines;
    std::size_t start = 0;
    for (std::size_t end; (end = text.find("\r\n", start)) != std::string::npos; start = end + 2)
      lines.push_back(text.substr(start, end - start));
    lines.push_back(text.substr(start));
    return lines;
  }
  // The started programs' file names, in order.
  std::vector<std::string> startedPrograms() const {
    std::vector<std::string> names;
    for (const auto& s : recorder_->started()) names.push_back(s.launch.program.substr(s.launch.program.rfind('\\') + 1));
    return names;
  }
  // Excel's own start-up folder of the seeded Office.
  std::string excelOwnStartup() const { return win::officeProgramFolder(std::atoi(version_.c_str())) + "\\XLSTART"; }
  static std::string userFolder(const std::string& user, const std::string& sub) {
    return "C:\\Users\\" + user + "\\AppData\\Roaming\\Microsoft\\" + sub;
  }

  vb::ScopedManualClock clock_{vb::DateSerial(2027, 3, 1) + vb::TimeSerial(9, 30, 0)};
  std::string version_;
  std::unique_ptr<win::ScopedPrefix> prefix_;
  std::shared_ptr<win::ProcessRecorder> recorder_;
  std::unique_ptr<win::ScopedProcessRunner> runner_;
  std::vector<ShownBox> boxes_;
  std::deque<int> answers_;
  std::function<void()> onBox_;
};

}  // namespace dayloom::install
