#pragma once
// A Gantt sheet from the generated template, as the insertion opens it, in a prefix of its own, with
// message boxes recorded instead of shown.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "addin/gantt/GanttAutomation.h"
#include "addin/shared/Translation.h"
#include "platform/excel/Application.h"
#include "platform/excel/Names.h"
#include "platform/win/Paths.h"
#include "platform/win/Prefix.h"

namespace dayloom::testing {

struct ShownBox {
  std::string prompt;
  int buttons;
  std::string title;
};

class GanttSheet : public ::testing::Test {
 public:
  GanttSheet() {
    SetMessageBoxFunction([this](const std::string& prompt, int buttons, const std::string& title, const std::string&, int) {
      boxes.push_back({prompt, buttons, title});
      return 1;
    });
    gantt.setGanttWorkSheet(sheet);
  }
  ~GanttSheet() override { SetMessageBoxFunction({}); }

  excel::Range named(const std::string& name) const { return sheet.getNames()(name).RefersToRange(); }
  void setting(const std::string& name, const std::string& text) const { sheet.getNames().Add(name, "=\"" + text + "\""); }

  win::ScopedPrefix prefix;
  excel::Application app;
  excel::Workbook& book = app.Workbooks().Add(win::hostToWindows(std::filesystem::path(DAYLOOM_GANTT_TEMPLATE)));
  excel::Worksheet sheet = book.ActiveSheet();
  GanttAutomation gantt;
  std::vector<ShownBox> boxes;
};

}  // namespace dayloom::testing
