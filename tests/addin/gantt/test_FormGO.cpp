// The plot options dialog on a sheet from the generated template, driven headless as a person would:
// list choices and clicks inside the modal loop that GanttAutomation::ShowOptions opens.
#include <algorithm>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "addin/gantt/FormGO.h"
#include "platform/excel/Range.h"
#include "platform/forms/Constants.h"
#include "platform/forms/Headless.h"
#include "platform/forms/Runtime.h"
#include "platform/vb/DateTime.h"
#include "tests/addin/gantt/GanttSheetFixture.h"
#include "tests/support/Pictures.h"

namespace dayloom::testing {
namespace {

using vb::DateSerial;

// Drives the plot options dialog against a live sheet and checks both sides: the controls while it
// is open, then the headings, named ranges, settings and bar texts it leaves. A step handed to
// options() runs inside the modal loop, while prepared() stops after init for tests of the opening
// state. The constructor loads the Gantt model; a test that then inserts columns or builds a
// timeline has to load it again before opening the dialog. The sheet, the settings and the
// recorded message boxes are shared by every opening within one test.
class FormGOTest : public GanttSheet {
 public:
  FormGOTest() { EXPECT_TRUE(gantt.LoadGanttModel(true)); }
  void TearDown() override {
    // Only the first failure the headless screen recorded is reported.
    if (!ui->failures().empty()) ADD_FAILURE() << ui->failures().front();
  }

  // Opens the dialog through the class's member; the step acts inside its modal loop and must close it.
  void options(const std::function<void(FormGO&)>& step) {
    // Queued first, because ShowOptions does not return until the dialog has closed. Capturing by
    // reference is enough, as the step runs while this function is still waiting.
    ui->then([&] {
      auto* form = dynamic_cast<FormGO*>(forms::Screen::activeForm());
      ASSERT_NE(form, nullptr);
      step(*form);
      // A step that only looks at the controls may leave the dialog open; Cancel then ends the
      // modal loop. After OK or Cancel the form is no longer visible and this is skipped.
      if (form->visible()) ui->click(form->CommandCancel);
    });
    gantt.ShowOptions();
    // If the dialog had not opened, the step would still be waiting and none of its checks would
    // have run.
    EXPECT_EQ(ui->pendingSteps(), 0u);
  }
  // A dialog prepared on the sheet without being shown, for what init alone decides.
  std::unique_ptr<FormGO> prepared() {
    auto form = std::make_unique<FormGO>();
    form->init(gantt);
    return form;
  }
  std::vector<std::string> entries(const forms::ListBox& list) const {
    std::vector<std::string> out;
    for (const auto& item : list.items()) out.push_back(item.text);
    return out;
  }
  std::vector<std::string> entries(const forms::ComboBox& combo) const {
    std::vector<std::string> out;
    for (const auto& item : combo.items()) out.push_back(item.text);
    return out;
  }
  // Headings stand in row 3 and the data columns start at B, so list entry k belongs to sheet
  // column k + 2: entry 3, "Duration", is column 5, which is E.
  std::string heading(long column) const { return sheet.Cells(3, column).Text(); }
  std::string value(const std::string& setting) const { return gantt.VariableValue(setting); }
  // A timeline for March 2027 and one task, drawn once with its task name beside the bar.
  void drawn() {
    vb::Date from = DateSerial(2027, 3, 1);
    ASSERT_EQ(gantt.BuildTimelineHeader(sheet, from, DateSerial(2027, 3, 31)), "");
    setting("Dayloom_StyleID", "3");
    gantt.SetGanttStockStyles(book, 8, "Arial", 3);
    named("Start").Cells(1, 1).setValue(vb::Variant::date(DateSerial(2027, 3, 2)));
    named("Duration").Cells(1, 1).setValue(vb::Variant(3));
    named("Category").Cells(1, 1).setText("Default");
    named("Task").Cells(1, 1).setText("Pour concrete");
    gantt.RecalcAllAndRedraw(sheet, true);
    // The model loaded by the constructor is older than the timeline built here, so it is loaded
    // again.
    ASSERT_TRUE(gantt.LoadGanttModel(true));
  }
  // The texts of the first task row's day cells.
  std::string barTexts() const {
    const excel::Range row = named("Dayloom.GanttChartBody").Rows(1);
    std::string out;
    // Each text found is followed by a bar sign, so "Pour concrete|" also proves that just one day
    // cell carries a text, and an empty result that none does.
    for (long j = 1; j <= row.ColumnsCount(); ++j)
      if (const std::string text = row.Cells(1, j).Text(); !text.empty()) out += text + "|";
    return out;
  }

  // Being a member of the derived class, it is destroyed before the sheet and the application held
  // by the base.
  forms::ScopedHeadless ui;
};

TEST_F(FormGOTest, CaptionsAreExactTrailingBlanksIncluded) {
  const auto form = prepared();
  // The blank that ends "Hide Column " matters: the quoted heading follows it once an entry is
  // chosen, as in Hide Column "Start Date".
  const std::pair<std::string, std::string> captions[] = {
      {form->Frame1.caption(), "Data Columns"},
      {form->CommandMoveUp.caption(), "Move Up / Left"},
      {form->CommandMoveDown.caption(), "Move Down / Right"},
      {form->CheckHideColumn.caption(), "Hide Column "},
      {form->Frame2.caption(), "Plot Options"},
      {form->Label2.caption(), "Plot"},
      {form->CheckDistributePlotITem.caption(), "Distribute linearly over remaining duration"},
      {form->CheckDistributePlotITem.toolTipText(), "Only for numerical Plot items: it will be evenly split among each remaining day."},
      {form->CheckPlotPctBar.caption(), "Plot aprox % Complete Bar"},
      {form->Label1.caption(), "Plot Bar Style:"},
      {form->OptionFlatBar.caption(), "Flat Color"},
      {form->Option3Dbar.caption(), "3D Color "},
      {form->OptionStylePct.caption(), "Flat and 3D "},
      {form->FrameFinish.caption(), "Finish Date Handling"},
      {form->Label4.caption(), "On Changing Finish Date Adjust:"},
      {form->OptionAdjustStart.caption(), "Start Date"},
      {form->OptionDuration.caption(), "Duration"},
      {form->CommandOK.caption(), "OK"},
      {form->CommandCancel.caption(), "Cancel"},
  };
  for (const auto& [shown, expected] : captions) EXPECT_EQ(shown, expected);
}

// The template stores "Task" as the plot item; init runs the handlers but changes nothing itself.
TEST_F(FormGOTest, OpensOnTheStoredPlotItemWithoutCountingAsAChange) {
  setting("Dayloom_PlotInBar", "1");
  // Only the heading changes; the stored item still reads "Task". The dialog must find the column
  // by that item and yet show the heading as it stands on the sheet.
  sheet.Range("C3").setValue(vb::Variant("Job"));
  const auto form = prepared();
  EXPECT_EQ(form->ComboPlotWhat.text(), "Bars with 'Job'");
  EXPECT_EQ(form->CheckPlotInsideBar.caption(), "Plot 'Job' inside schedule bars");
  EXPECT_EQ(form->CheckPlotInsideBar.value(), forms::vbChecked);
  // Distributing is offered only when a column is plotted and its text goes inside the bars; both
  // hold here.
  EXPECT_TRUE(form->CheckDistributePlotITem.enabled());
  // No list entry is chosen yet, so there is no column to hide.
  EXPECT_FALSE(form->CheckHideColumn.enabled());
  EXPECT_EQ(form->ListBox1.listIndex(), -1);
  EXPECT_TRUE(form->OptionAdjustStart.value());
  // Had the handlers that run during init counted as a change, even Cancel would redraw the chart.
  EXPECT_FALSE(form->OptionsChanged());
}

TEST_F(FormGOTest, AHiddenColumnIsListedMarkedAndLeftOutOfThePlotList) {
  sheet.Columns(4).setHidden(true);  // the third data column: "Start Date"
  options([&](FormGO& form) {
    const std::vector<std::string> list = entries(form.ListBox1);
    // The data columns run from B to Q, which makes sixteen entries; a hidden column keeps its
    // place among them.
    ASSERT_EQ(list.size(), 16u);
    EXPECT_EQ(list[0], "Item No");
    EXPECT_EQ(list[2], "Start Date [Hidden]");
    EXPECT_EQ(list[10], "Billing Information");
    const std::vector<std::string> plot = entries(form.ComboPlotWhat);
    EXPECT_EQ(plot.front(), "Bars only");
    EXPECT_EQ(std::count(plot.begin(), plot.end(), "Bars with 'Start Date'"), 0);
    // "Bars only" pushes each column one place down, so list entries 0 and 1 are plot entries 1
    // and 2. "Duration" is entry 3 in both lists, because the hidden "Start Date" before it is
    // left out here.
    EXPECT_EQ(plot[1], "Bars with 'Item No'");
    EXPECT_EQ(plot[2], "Bars with 'Task'");
    EXPECT_EQ(plot[3], "Bars with 'Duration'");

    ASSERT_TRUE(ui->select(form.ListBox1, 2));
    EXPECT_EQ(form.CheckHideColumn.caption(), "Hide Column \"Start Date\"");
    EXPECT_EQ(form.CheckHideColumn.value(), forms::vbChecked);
    EXPECT_TRUE(form.CheckHideColumn.enabled());
    // Choosing an entry also selects its column on the sheet, from the heading in row 3 to the
    // last task row, 7.
    EXPECT_EQ(app.Selection().Address(), "$D$3:$D$7");

    // Unchecking shows it again: the entry loses its mark and stays chosen.
    ASSERT_TRUE(ui->click(form.CheckHideColumn));
    EXPECT_FALSE(sheet.Columns(4).Hidden());
    EXPECT_EQ(form.ListBox1.list(2), "Start Date");
    EXPECT_EQ(form.ListBox1.listIndex(), 2);
    EXPECT_EQ(form.CheckHideColumn.value(), forms::vbUnchecked);

    // And hiding another one from the list.
    ASSERT_TRUE(ui->select(form.ListBox1, 7));
    ASSERT_TRUE(ui->click(form.CheckHideColumn));
    // Entry 7 is sheet column 9, hidden at once without waiting for OK.
    EXPECT_TRUE(sheet.Columns(9).Hidden());
    EXPECT_EQ(form.ListBox1.list(7), "Location [Hidden]");
    // Hiding and showing columns is not a plot option, so it does not ask for a redraw.
    EXPECT_FALSE(form.OptionsChanged());
  });
  EXPECT_TRUE(sheet.Columns(9).Hidden());  // Cancel leaves the sheet's own changes
}

// The picture a person sees with a hidden column chosen; also in build/screenshots.
TEST_F(FormGOTest, PictureWithAHiddenColumnChosen) {
  sheet.Columns(9).setHidden(true);  // Location
  setting("Dayloom_PlotInBar", "1");
  options([&](FormGO& form) {
    ASSERT_TRUE(ui->select(form.ListBox1, 7));
    forms::testing::expectMatchesGolden(ui->screenshot(form), "formgo_hidden_column");
  });
}

TEST_F(FormGOTest, HidingTheFinishColumnDisablesTheFinishArea) {
  options([&](FormGO& form) {
    // Entry 4 is sheet column 6, the finish column.
    ASSERT_TRUE(ui->select(form.ListBox1, 4));
    ASSERT_TRUE(ui->click(form.CheckHideColumn));
    EXPECT_TRUE(sheet.Columns(6).Hidden());
    // The frame and the option buttons are of different classes; the casts give the list one
    // common pointer type.
    for (const forms::Control* c : {static_cast<const forms::Control*>(&form.FrameFinish), static_cast<const forms::Control*>(&form.OptionAdjustStart),
                                    static_cast<const forms::Control*>(&form.OptionDuration)})
      EXPECT_FALSE(c->enabled()) << c->name();
    // A click on a disabled control is refused and returns false.
    EXPECT_FALSE(ui->click(form.OptionDuration));
    ASSERT_TRUE(ui->click(form.CheckHideColumn));
    EXPECT_TRUE(form.FrameFinish.enabled());
    EXPECT_TRUE(form.OptionDuration.enabled());
  });
}

// Sheet column letters past Z are written as Excel writes them.
TEST_F(FormGOTest, AnEmptyHeadingIsNamedByItsColumnLetters) {
  sheet.Range("E3").ClearContents();  // the fourth data column
  // Ten columns go in before B, so entry k now belongs to sheet column k + 12: entry 3 to column
  // 15, O, and entry 15 to column 27, AA. The heading cleared in E3 has moved to O3.
  sheet.Range("B:K").EntireColumn().Insert();  // the data columns now run L to AA
  // The data columns have moved, so the model must be read anew before init uses it.
  ASSERT_TRUE(gantt.LoadGanttModel(true));
  sheet.Range("AA3").ClearContents();
  const auto form = prepared();
  EXPECT_EQ(form->ListBox1.list(3), "Column O");
  EXPECT_EQ(form->ListBox1.list(15), "Column AA");
  // A column without a heading has no plot entry either.
  EXPECT_EQ(form->ComboPlotWhat.listCount(), 15);
}

TEST_F(FormGOTest, TheMoveButtonsFollowTheEntry) {
  // The first column is fixed: entry 0 moves neither way, and entry 1 cannot move up because that
  // would displace it. The last entry, 15, can only move up.
  const struct {
    int k;
    bool up, down;
  } cases[] = {{0, false, false}, {1, false, true}, {2, true, true}, {8, true, true}, {14, true, true}, {15, true, false}};
  options([&](FormGO& form) {
    for (const auto& c : cases) {
      ASSERT_TRUE(ui->select(form.ListBox1, c.k));
      EXPECT_EQ(form.CommandMoveUp.enabled(), c.up) << c.k;
      EXPECT_EQ(form.CommandMoveDown.enabled(), c.down) << c.k;
    }
  });
}

TEST_F(FormGOTest, MovingLeftSwapsTheHeadingToBodyBlockWithItsNeighbour) {
  // The two markers differ in value and in row, so the checks below can tell a swap of whole
  // columns from a swap of headings alone.
  named("Start").Cells(1, 1).setValue(vb::Variant(11));
  named("Duration").Cells(3, 1).setValue(vb::Variant(3));
  sheet.Range("E2").setValue(vb::Variant("above"));  // outside the block: stays
  // R is the first chart column, right after the data columns; its formula must come through the
  // move unchanged.
  const std::string chartFirst = sheet.Range("R3").Formula().stringValue();
  options([&](FormGO& form) {
    ASSERT_TRUE(ui->select(form.ListBox1, 3));  // Duration, sheet column E
    ASSERT_TRUE(ui->click(form.CommandMoveUp));
    // The choice travels with the column, so another click would move the same column on.
    EXPECT_EQ(form.ListBox1.listIndex(), 2);
    EXPECT_EQ(form.ListBox1.list(2), "Duration");
    EXPECT_EQ(form.ListBox1.list(3), "Start Date");
    EXPECT_EQ(form.CheckHideColumn.caption(), "Hide Column \"Duration\"");
    ASSERT_TRUE(ui->click(form.CommandOK));
  });
  EXPECT_EQ(heading(4), "Duration");
  EXPECT_EQ(heading(5), "Start Date");
  // The 3 was in the third task row of Duration, row 7, and the 11 in the first row of Start, row
  // 5. Each keeps its row and changes only its column.
  EXPECT_EQ(sheet.Range("D7").Value2(), vb::Variant(3));
  EXPECT_EQ(sheet.Range("E5").Value2(), vb::Variant(11));
  EXPECT_EQ(sheet.Range("E2").Text(), "above");
  EXPECT_EQ(named("Duration").Address(), "$D$5:$D$7");  // the names go with their cells
  EXPECT_EQ(named("Start").Address(), "$E$5:$E$7");
  EXPECT_EQ(sheet.Range("R3").Formula().stringValue(), chartFirst);
  EXPECT_EQ(app.Selection().Address(), "$D$3:$D$7");
  EXPECT_TRUE(boxes.empty());
}

TEST_F(FormGOTest, MovingTheNextToLastRightRedefinesTheDataRanges) {
  options([&](FormGO& form) {
    ASSERT_TRUE(ui->select(form.ListBox1, 14));  // "Required Attendees", Q's left neighbour
    ASSERT_TRUE(ui->click(form.CommandMoveDown));
    // The move goes into the last place, so the down button must turn itself off.
    EXPECT_EQ(form.ListBox1.listIndex(), 15);
    EXPECT_EQ(form.ListBox1.list(14), "Optional Attendees");
    EXPECT_EQ(form.ListBox1.list(15), "Required Attendees");
    EXPECT_FALSE(form.CommandMoveDown.enabled());
    ASSERT_TRUE(ui->click(form.CommandOK));
  });
  // On the sheet the heading breaks its line between the words; the list shows a blank there
  // instead.
  EXPECT_EQ(heading(16), "Optional\nAttendees");
  EXPECT_EQ(heading(17), "Required\nAttendees");
  // The swap touches the last column of both data ranges. They must still end at Q, neither a
  // column short nor a column long, and the date line must still begin at R, column 18.
  EXPECT_EQ(named("Dayloom.DataHeadings").Address(), "$B$3:$Q$3");
  EXPECT_EQ(named("Dayloom.GanttData").Address(), "$B$5:$Q$7");
  EXPECT_EQ(named("OptionalAttendees").Address(), "$P$5:$P$7");
  EXPECT_EQ(named("Dayloom.DateLine").Column(), 18);
  EXPECT_EQ(app.Selection().Address(), "$Q$3:$Q$7");
}

// The buttons are disabled there; the handlers refuse on their own too.
TEST_F(FormGOTest, MovesPastTheEdgesAreRefusedWithAMessage) {
  options([&](FormGO& form) {
    // Click() on the control calls the handler directly, whereas ui->click is refused by a
    // disabled button.
    form.CommandMoveUp.Click();  // nothing chosen: nothing at all
    EXPECT_TRUE(boxes.empty());
    ASSERT_TRUE(ui->select(form.ListBox1, 0));
    form.CommandMoveUp.Click();
    // The first column is refused in both directions with the same words; only the last column
    // moving down gets the longer message.
    form.CommandMoveDown.Click();
    ASSERT_TRUE(ui->select(form.ListBox1, 15));
    form.CommandMoveDown.Click();
  });
  ASSERT_EQ(boxes.size(), 3u);
  EXPECT_EQ(boxes[0].prompt, "The Column cannot be moved");
  EXPECT_EQ(boxes[1].prompt, "The Column cannot be moved");
  EXPECT_EQ(boxes[2].prompt, "The Column cannot be moved Down");
  for (const ShownBox& box : boxes) {
    EXPECT_EQ(box.buttons, 64);
    EXPECT_EQ(box.title, "Dayloom");
  }
  // Both edge columns are still where they were, so the refusals moved nothing.
  EXPECT_EQ(heading(2), "Item No");
  EXPECT_EQ(heading(17), "Optional\nAttendees");
}

TEST_F(FormGOTest, ThePlotListSetsTheInsideAndDistributeBoxes) {
  options([&](FormGO& form) {
    // Without a column to plot there is no text to put inside the bars, so both boxes are disabled
    // and the caption drops the name.
    ASSERT_TRUE(ui->select(form.ComboPlotWhat, "Bars only"));
    EXPECT_FALSE(form.CheckPlotInsideBar.enabled());
    EXPECT_FALSE(form.CheckDistributePlotITem.enabled());
    EXPECT_EQ(form.CheckPlotInsideBar.caption(), "Plot inside schedule bars");
    EXPECT_TRUE(form.OptionsChanged());
    ASSERT_TRUE(ui->select(form.ComboPlotWhat, "Bars with 'Duration'"));
    EXPECT_EQ(form.CheckPlotInsideBar.caption(), "Plot 'Duration' inside schedule bars");
    // With a column chosen, the distribute box follows the inside box: the first click enables it,
    // the second disables it again.
    ASSERT_TRUE(ui->click(form.CheckPlotInsideBar));
    EXPECT_TRUE(form.CheckDistributePlotITem.enabled());
    ASSERT_TRUE(ui->click(form.CheckPlotInsideBar));
    EXPECT_FALSE(form.CheckDistributePlotITem.enabled());
  });
}

TEST_F(FormGOTest, ThePercentBarTakesTheThirdStyle) {
  options([&](FormGO& form) {
    // The third style belongs to the percent bar and cannot be chosen without it.
    EXPECT_FALSE(form.OptionStylePct.enabled());
    ASSERT_TRUE(ui->click(form.CheckPlotPctBar));
    EXPECT_TRUE(form.OptionStylePct.value());
    EXPECT_TRUE(form.OptionStylePct.enabled());
    ASSERT_TRUE(ui->click(form.CheckPlotPctBar));
    // Taking the percent bar away must also leave the third style, and the choice falls back to
    // 3D.
    EXPECT_TRUE(form.Option3Dbar.value());
    EXPECT_FALSE(form.OptionStylePct.enabled());
    // Checked a third time so that OK has the percent bar and its style to store.
    ASSERT_TRUE(ui->click(form.CheckPlotPctBar));
    ASSERT_TRUE(ui->click(form.CommandOK));
  });
  EXPECT_EQ(value("Dayloom_PlotPctBar"), "1");
  EXPECT_EQ(value("Dayloom_Gantt_PlotStyle"), "2");
}

// OK writes all six settings from the controls; the chart is redrawn only after a plot option changed.
TEST_F(FormGOTest, OkWritesTheSixSettingsAndRedrawsOnlyForAPlotChange) {
  drawn();
  ASSERT_EQ(barTexts(), "Pour concrete|");
  // The cell changes while the drawn bar keeps the old text, so the bar tells later whether a
  // redraw took place: "Pour concrete" means no, "Pour footings" yes.
  named("Task").Cells(1, 1).setText("Pour footings");
  setting("Dayloom_Gantt_PlotStyle", "0");
  options([&](FormGO& form) {
    ASSERT_TRUE(ui->click(form.OptionDuration));  // not a plot option
    ASSERT_TRUE(ui->click(form.CommandOK));
  });
  EXPECT_EQ(barTexts(), "Pour concrete|");  // not redrawn
  const std::pair<const char*, const char*> written[] = {
      {"Dayloom_PlotItem", "Task"},        {"Dayloom_PlotInBar", "0"},       {"Dayloom_PlotDistributed", "0"},
      {"Dayloom_PlotPctBar", "0"},         {"Dayloom_Gantt_PlotStyle", "0"}, {"Dayloom_Gantt_Adjust_Duration", "1"}};
  for (const auto& [name, text] : written) EXPECT_EQ(value(name), text) << name;

  options([&](FormGO& form) {
    // A change is judged by the resulting entry, not by the act of choosing.
    ASSERT_TRUE(ui->select(form.ComboPlotWhat, "Bars with 'Task'"));  // the same entry again: no change
    EXPECT_FALSE(form.OptionsChanged());
    ASSERT_TRUE(ui->select(form.ComboPlotWhat, "Bars only"));
    ASSERT_TRUE(ui->click(form.CommandOK));
  });
  // "Bars only" is stored as an empty item.
  EXPECT_EQ(value("Dayloom_PlotItem"), "");
  EXPECT_EQ(barTexts(), "");  // redrawn without texts
}

TEST_F(FormGOTest, CancelWritesNothingButAChangedPlotOptionStillRedraws) {
  drawn();
  named("Task").Cells(1, 1).setText("Pour footings");
  options([&](FormGO& form) {
    // This click alone causes the redraw after Cancel; the finish option below is not a plot
    // option.
    ASSERT_TRUE(ui->click(form.CheckPlotInsideBar));
    ASSERT_TRUE(ui->click(form.OptionDuration));
    ASSERT_TRUE(ui->click(form.CommandCancel));
  });
  EXPECT_FALSE(gantt.optionsAccepted());
  EXPECT_EQ(value("Dayloom_PlotInBar"), "0");
  EXPECT_EQ(value("Dayloom_Gantt_Adjust_Duration"), "0");
  EXPECT_EQ(barTexts(), "Pour footings|");  // the stored options, drawn again
}

// A stored item whose column is gone, or that names no column, leaves "Bars only"; OK then writes "".
TEST_F(FormGOTest, AStoredItemWithoutAnEntryFallsBackToBarsOnly) {
  for (const char* stored : {"Location", "Nothing such"}) {
    setting("Dayloom_PlotItem", stored);
    // Column 9 is "Location", so the first stored name has a column that is left out of the plot
    // list, and the second has no column at all.
    sheet.Columns(9).setHidden(true);
    options([&](FormGO& form) {
      EXPECT_EQ(form.ComboPlotWhat.listIndex(), 0) << stored;
      ASSERT_TRUE(ui->click(form.CommandOK));
    });
    EXPECT_EQ(value("Dayloom_PlotItem"), "") << stored;
  }
}

// The options without a part in init open from their settings, so OK alone keeps them.
TEST_F(FormGOTest, TheRemainingOptionsOpenAsStoredAndOkKeepsThem) {
  // Style 2 appears only together with the percent bar, as the dialog allows it no other way.
  const struct {
    const char *distributed, *pct, *style;
  } cases[] = {{"1", "0", "0"}, {"0", "0", "1"}, {"0", "1", "2"}, {"1", "1", "2"}};
  for (const auto& c : cases) {
    // Plotting inside the bars is switched on so that the distribute box is enabled when the
    // dialog opens.
    setting("Dayloom_PlotInBar", "1");
    setting("Dayloom_PlotDistributed", c.distributed);
    setting("Dayloom_PlotPctBar", c.pct);
    setting("Dayloom_Gantt_PlotStyle", c.style);
    options([&](FormGO& form) {
      EXPECT_FALSE(form.OptionsChanged());
      ASSERT_TRUE(ui->click(form.CommandOK));
    });
    EXPECT_TRUE(gantt.optionsAccepted());
    EXPECT_EQ(value("Dayloom_PlotDistributed"), c.distributed) << c.style;
    EXPECT_EQ(value("Dayloom_PlotPctBar"), c.pct) << c.style;
    EXPECT_EQ(value("Dayloom_Gantt_PlotStyle"), c.style);
    EXPECT_EQ(value("Dayloom_PlotInBar"), "1");
  }
}

TEST_F(FormGOTest, WithoutASheetNothingOpens) {
  // This object never gets a worksheet. ShowOptions has to return at once, as no step is queued
  // here to close a dialog.
  GanttAutomation none;
  none.ShowOptions();
  EXPECT_TRUE(forms::Screen::activeForm() == nullptr);
  EXPECT_FALSE(none.optionsAccepted());
}

}  // namespace
}  // namespace dayloom::testing
