#pragma once
// A host for the add-in's code in process: it keeps the commands the code offers and records what a
// build tells it (progress texts, builds, closings). Its forms stay where the test put them unless
// `screen` is false, when it answers as a host without a display does.
#include <iostream>
#include <map>
#include <sstream>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "platform/excel/Application.h"
#include "platform/excel/WorkbookCode.h"

namespace testsupport {

class CommandHost : public excel::CodeHost {
 public:
  excel::Application& application() override { return app; }
  void addCommand(excel::HostCommand command) override { commands[command.name] = std::move(command); }
  void showProgress(std::string_view text, std::string_view) override { progress.emplace_back(text); }
  void closeProgress() override { ++closed; }
  void progressBuild(int number, int count) override { builds.emplace_back(number, count); }
  bool openScreen(std::string* why) override {
    if (!screen) *why = "No X display: DISPLAY is not set; windows need an X server (a desktop, or xvfb-run)";
    return screen;
  }

  // Runs a command as the host program would: what it prints and what it says on stderr are kept.
  int run(const std::string& command, const std::vector<std::string>& arguments, std::string& printed, std::string& complaint) {
    std::ostringstream out, err;
    std::streambuf* const previous = std::cerr.rdbuf(err.rdbuf());
    const int code = commands.at(command).run(arguments, out);
    std::cerr.rdbuf(previous);
    printed = out.str();
    complaint = err.str();
    return code;
  }

  excel::Application app;
  std::map<std::string, excel::HostCommand> commands;
  std::vector<std::string> progress;
  std::vector<std::pair<int, int>> builds;
  int closed = 0;
  bool screen = true;
};

}  // namespace testsupport
