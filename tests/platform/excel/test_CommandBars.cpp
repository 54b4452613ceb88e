#include <gtest/gtest.h>

#include "platform/excel/Application.h"
#include "platform/excel/CommandBars.h"
#include "platform/excel/Macros.h"
#include "platform/vb/Error.h"

namespace {

using namespace excel;

TEST(CommandBars, TaggedControlsAreAddedFirstAndDeletedByTag) {
  Application app;
  app.Workbooks().Add();
  CommandBarControls controls = app.CommandBars()("Cell").Controls();
  const long builtIns = controls.Count();
  ASSERT_GT(builtIns, 0);
  for (const char* caption : {"Add Line &Above", "Other"}) {
    CommandBarControl c = controls.Add(msoControlButton, 1, {}, 1, true);
    c.setCaption(caption);
    c.setOnAction("Book1!GanttAddLines");
    c.setFaceId(462);
    c.setTag(std::string_view(caption) == "Other" ? "Mine" : "Dayloom_Gantt");
  }
  EXPECT_EQ(controls(1).Caption(), "Other");
  EXPECT_EQ(controls(2).FaceId(), 462);
  EXPECT_EQ(controls("add line &above").Tag(), "Dayloom_Gantt");

  for (auto c : controls.items())
    if (c.Tag() == "Dayloom_Gantt") c.Delete();
  EXPECT_EQ(controls.Count(), builtIns + 1);
  EXPECT_EQ(controls(1).Tag(), "Mine");
  EXPECT_TRUE(controls(2).BuiltIn());
  EXPECT_FALSE(app.CommandBars()("cell").FindControl(0, 0, "Dayloom_Gantt"));
}

TEST(CommandBars, ExecuteRunsTheMacroOfOnAction) {
  Application app;
  Workbook& wb = app.Workbooks().Add();
  std::vector<std::string> calls;
  wb.Macros().add("GanttAddLines", [&](std::vector<vb::Variant>&) {
    calls.push_back("add");
    return vb::Variant();
  });
  CommandBarControl c = app.CommandBars()("cell").Controls().Add();
  c.setOnAction(wb.Name() + "!GanttAddLines");
  c.Execute();
  EXPECT_EQ(calls, std::vector<std::string>{"add"});
  c.setEnabled(false);
  EXPECT_THROW(c.Execute(), vb::Error);
  c.setOnAction("NoSuchMacro");
  c.setEnabled(true);
  EXPECT_THROW(c.Execute(), vb::Error);
}

TEST(CommandBars, ErrorsResetAndTheEndOfASession) {
  Application app;
  CommandBars bars = app.CommandBars();
  EXPECT_THROW(bars("No such bar"), vb::Error);
  CommandBarControls controls = bars("cell").Controls();
  const long builtIns = controls.Count();
  EXPECT_THROW(controls.Add(msoControlButton, 1, {}, builtIns + 2), vb::Error);
  EXPECT_THROW(controls(builtIns + 1), vb::Error);
  CommandBarControl kept = controls.Add(msoControlButton, 1, {}, 0, false);
  CommandBarControl temporary = controls.Add(msoControlButton, 1, {}, 0, true);
  EXPECT_EQ(controls(builtIns + 1), kept);
  bars.endSession();
  EXPECT_EQ(controls.Count(), builtIns + 1);
  EXPECT_THROW(temporary.Caption(), vb::Error);
  CommandBarControl copy = controls.Add(msoControlButton, 19);  // a copy of a built-in: Copy
  EXPECT_EQ(copy.Caption(), "&Copy");
  bars("cell").Reset();
  EXPECT_EQ(controls.Count(), builtIns);
  EXPECT_THROW(kept.Caption(), vb::Error);
}

}  // namespace
