/*
 * Edits the columns and plot settings of a Gantt sheet. init fills the controls from the stored
 * settings and lets their handlers put captions and enabled states right. Column actions change
 * the sheet first and then refill the list from it, so the list mirrors the sheet; plot choices
 * stay in the controls until okClicked writes them. Two flags tell program-made changes from the
 * user's: loading_ during init, and listBusy_ while a list entry is being taken up. init has to
 * run before the form is used, because the handlers reach the sheet through gantt_.
 */
#include "addin/gantt/FormGO.h"

#include "addin/shared/GoodAnyProj_Excel_Names.h"
#include "addin/shared/SaveSettings.h"
#include "addin/shared/Translation.h"
#include "platform/excel/Address.h"
#include "platform/excel/Application.h"
#include "platform/excel/Worksheet.h"
#include "platform/forms/Constants.h"
#include "platform/forms/StdFont.h"
#include "platform/vb/Error.h"
#include "platform/vb/Strings.h"

namespace dayloom {
namespace {

constexpr const char* kHidden = " [Hidden]";
constexpr const char* kPlotInside = "Plot inside schedule bars";
// Narrower than this a column counts as hidden.
constexpr double kHiddenWidth = 0.5;

void refuseMove(const char* english, const char* spanish) {
  MsgBoxLang(vb::Variant(vb::Array::of({vb::Variant(english), vb::Variant(spanish), vb::Variant(""), vb::Variant("")})),
             forms::vbInformation, vb::Variant("Dayloom"));
}

void refuseMoveLeft() { refuseMove("The Column cannot be moved", "La columna no puede ser movida"); }

}  // namespace

// Each add call returns the control that the reference member binds to. Members are initialized in
// the order the class declares them, so a frame must be declared before the controls that take its
// address as their parent.
FormGO::FormGO()
    : Frame1(add<forms::Frame>("Frame1")),
      ListBox1(add<forms::ListBox>("ListBox1", &Frame1)),
      CommandMoveUp(add<forms::CommandButton>("CommandMoveUp", &Frame1)),
      CommandMoveDown(add<forms::CommandButton>("CommandMoveDown", &Frame1)),
      CheckHideColumn(add<forms::CheckBox>("CheckHideColumn", &Frame1)),
      Frame2(add<forms::Frame>("Frame2")),
      Label2(add<forms::Label>("Label2", &Frame2)),
      ComboPlotWhat(add<forms::ComboBox>("ComboPlotWhat", &Frame2)),
      CheckPlotInsideBar(add<forms::CheckBox>("CheckPlotInsideBar", &Frame2)),
      CheckDistributePlotITem(add<forms::CheckBox>("CheckDistributePlotITem", &Frame2)),
      CheckPlotPctBar(add<forms::CheckBox>("CheckPlotPctBar", &Frame2)),
      Label1(add<forms::Label>("Label1", &Frame2)),
      OptionFlatBar(add<forms::OptionButton>("OptionFlatBar", &Frame2)),
      Option3Dbar(add<forms::OptionButton>("Option3Dbar", &Frame2)),
      OptionStylePct(add<forms::OptionButton>("OptionStylePct", &Frame2)),
      FrameFinish(add<forms::Frame>("FrameFinish")),
      Label4(add<forms::Label>("Label4", &FrameFinish)),
      OptionAdjustStart(add<forms::OptionButton>("OptionAdjustStart", &FrameFinish)),
      OptionDuration(add<forms::OptionButton>("OptionDuration", &FrameFinish)),
      CommandOK(add<forms::CommandButton>("CommandOK")),
      CommandCancel(add<forms::CommandButton>("CommandCancel")) {
  // The layout runs before the handlers are attached, so the values it presets do not reach them.
  layOut();
  ListBox1.Click = [this] { listClicked(); };
  CheckHideColumn.Click = [this] { hideClicked(); };
  CommandMoveUp.Click = [this] { moveUp(); };
  CommandMoveDown.Click = [this] { moveDown(); };
  ComboPlotWhat.Click = [this] { plotWhatChanged(); };
  CheckPlotInsideBar.Click = [this] { insideClicked(); };
  CheckPlotPctBar.Click = [this] { pctBarClicked(); };
  for (forms::Control* c : std::initializer_list<forms::Control*>{&CheckDistributePlotITem, &OptionFlatBar, &Option3Dbar, &OptionStylePct})
    c->Click = [this] { optionChanged(); };
  CommandOK.Click = [this] { okClicked(); };
  // Nothing is written: column moves already stand on the sheet, the plot choices are dropped.
  CommandCancel.Click = [this] { unload(); };
}

FormGO::~FormGO() = default;

void FormGO::layOut() {
  setCaption("Dayloom Gantt Options");
  setWindowClass("FormGO");
  setBorderStyle(forms::vbFixedDialog);
  font().assign(forms::StdFont("Tahoma", 8.25));
  move(0, 0, 8535, 5325);

  Frame1.setCaption("Data Columns");
  Frame1.move(120, 120, 3780, 4545);
  ListBox1.move(120, 300, 3540, 3240);
  CommandMoveUp.setCaption("Move Up / Left");
  CommandMoveUp.move(120, 3630, 1725, 375);
  CommandMoveDown.setCaption("Move Down / Right");
  CommandMoveDown.move(1935, 3630, 1725, 375);
  CheckHideColumn.setCaption("Hide Column ");
  CheckHideColumn.move(120, 4110, 3540, 315);

  Frame2.setCaption("Plot Options");
  Frame2.move(4020, 120, 4275, 2460);
  Label2.setCaption("Plot");
  Label2.move(120, 330, 480, 255);
  ComboPlotWhat.setStyle(forms::vbComboDropdownList);
  ComboPlotWhat.move(600, 285, 3555, 315);
  CheckPlotInsideBar.setCaption(kPlotInside);
  CheckPlotInsideBar.move(120, 705, 4035, 255);
  CheckDistributePlotITem.setCaption("Distribute linearly over remaining duration");
  CheckDistributePlotITem.setToolTipText("Only for numerical Plot items: it will be evenly split among each remaining day.");
  CheckDistributePlotITem.move(360, 990, 3795, 255);
  CheckPlotPctBar.setCaption("Plot aprox % Complete Bar");
  CheckPlotPctBar.move(120, 1275, 4035, 255);
  Label1.setCaption("Plot Bar Style:");
  Label1.move(120, 1635, 4035, 255);
  OptionFlatBar.setCaption("Flat Color");
  OptionFlatBar.move(240, 1935, 1215, 255);
  OptionFlatBar.setValue(true);
  Option3Dbar.setCaption("3D Color ");
  Option3Dbar.move(1500, 1935, 1215, 255);
  OptionStylePct.setCaption("Flat and 3D ");
  OptionStylePct.move(2760, 1935, 1395, 255);

  FrameFinish.setCaption("Finish Date Handling");
  FrameFinish.move(4020, 2700, 4275, 1260);
  Label4.setCaption("On Changing Finish Date Adjust:");
  Label4.move(120, 300, 4035, 255);
  OptionAdjustStart.setCaption("Start Date");
  OptionAdjustStart.move(240, 660, 1500, 255);
  OptionAdjustStart.setValue(true);
  OptionDuration.setCaption("Duration");
  OptionDuration.move(1860, 660, 1500, 255);

  CommandOK.setCaption("OK");
  CommandOK.setDefault(true);
  CommandOK.move(5460, 4290, 1335, 375);
  CommandCancel.setCaption("Cancel");
  CommandCancel.setCancel(true);
  CommandCancel.move(6900, 4290, 1335, 375);
}

// Only the address of gantt is kept, so it must outlive the form's use of it. While loading_ is
// set, optionChanged ignores the clicks that the settings below cause.
void FormGO::init(GanttAutomation& gantt) {
  loading_ = true;
  gantt_ = &gantt;
  FillColumnList();
  columns_ = gantt_->arrayOfColumnsAndRangeNames();
  // One row more than there are columns, because list entry 0 is "Bars only". Columns without a
  // heading are skipped, so j and not the column's position ties a row to its entry: with the
  // headings Task, none and Cost, Cost becomes entry 2 and row 3 stays unused.
  plotItems_.assign(columns_.size() + 1, {});
  ComboPlotWhat.addItem("Bars only");
  std::size_t j = 0;
  for (const GanttColumnName& column : columns_) {
    if (column.heading.empty()) continue;
    ++j;
    ComboPlotWhat.addItem("Bars with '" + column.heading + "'");
    plotItems_[j] = column;
  }
  // Chosen before the stored item is looked up, so an empty or unknown name leaves "Bars only"
  // selected.
  ComboPlotWhat.setListIndex(0);
  // Selecting and checking run the handlers, so the enabled states and captions follow.
  if (const std::string item = gantt_->VariableValue(GanttAutomation::namePlotItem()); !item.empty()) {
    for (std::size_t i = 1; i <= j; ++i)
      if (plotItems_[i].name == item) {
        ComboPlotWhat.setListIndex(static_cast<int>(i));
        break;
      }
  }
  if (gantt_->VariableValue(GanttAutomation::nameAdjustDuration()) == "1") OptionDuration.setValue(true);
  else OptionAdjustStart.setValue(true);
  if (gantt_->VariableValue(GanttAutomation::namePlotInBar()) == "1") CheckPlotInsideBar.setValue(forms::vbChecked);
  // The remaining options open as stored too, so that OK without a change writes them back unchanged.
  if (gantt_->VariableValue(GanttAutomation::namePlotDistributed()) == "1") CheckDistributePlotITem.setValue(forms::vbChecked);
  // A stored percent bar settles the style by itself, since checking the box runs pctBarClicked,
  // which selects OptionStylePct. Without it the stored style is read, and any text other than
  // "0", an empty one too, selects the 3D button.
  if (gantt_->VariableValue(GanttAutomation::namePlotPctBar()) == "1") {
    CheckPlotPctBar.setValue(forms::vbChecked);
  } else {
    if (gantt_->VariableValue(GanttAutomation::namePlotStyle()) == "0") OptionFlatBar.setValue(true);
    else Option3Dbar.setValue(true);
    OptionStylePct.setEnabled(false);
  }
  UpdateFinishFrame();
  // No column is selected yet; listClicked opens the box once there is one to hide.
  CheckHideColumn.setEnabled(false);
  loading_ = false;
}

// k counts from 0 like the list, the range's columns from 1. The result is empty before init,
// without a headings range, or with k outside it, so callers need only test the result.
std::optional<excel::Range> FormGO::headingColumn(int k) const {
  const std::optional<excel::Range> headings = gantt_ ? gantt_->DataHeadingsRange() : std::nullopt;
  if (!headings || k < 0 || k >= headings->ColumnsCount()) return std::nullopt;
  return headings->Columns(k + 1);
}

std::optional<excel::Range> FormGO::columnBlock(int k) const {
  const std::optional<excel::Range> heading = headingColumn(k);
  const std::optional<excel::Range> body = gantt_->GanttBodyRange();
  if (!heading || !body) return std::nullopt;
  const excel::Worksheet sheet = heading->Parent();
  // Subtracting 1 keeps the end inside the body: 20 rows from row 6 end at 6 + 20 - 1 = 25. With
  // the heading in row 5 the block covers rows 5 to 25, so a heading travels with its data.
  const long lastRow = body->Row() + body->RowsCount() - 1;
  return sheet.Range(heading->Cells(1, 1), sheet.Cells(lastRow, heading->Column()));
}

// Adds one entry for each heading, also for a blank or hidden one, so that a list index can serve
// directly as the k of headingColumn and columnBlock. Skipping a column here would make the
// handlers act on the wrong one.
void FormGO::FillColumnList() {
  listBusy_ = true;
  const int remembered = ListBox1.listIndex();
  ListBox1.clear();
  vb::resumeNext([&] {
    const std::optional<excel::Range> headings = gantt_->DataHeadingsRange();
    if (!headings) return;
    for (long i = 1; i <= headings->ColumnsCount(); ++i) {
      const excel::Range cell = headings->Cells(1, i);
      std::string text = vb::Replace(cell.Text(), "\n", " ");
      // The letters are those of the sheet, not of the list position: a blank heading in sheet
      // column D reads "Column D" even as the second entry.
      if (text.empty()) text = "Column " + excel::columnLetters(cell.Column());
      // Excel gives a hidden column the width 0, so this one test finds it as well as a column
      // dragged almost shut: 0.3 gets the mark, 0.5 does not.
      if (headings->Columns(i).ColumnWidth() < kHiddenWidth) text += kHidden;
      ListBox1.addItem(text);
    }
  });
  // The clear dropped the selection. Setting it again runs listClicked, so the hide box and the
  // move buttons follow the refilled list.
  if (remembered != -1 && remembered < ListBox1.listCount()) ListBox1.setListIndex(remembered);
  listBusy_ = false;
}

// The finish-date choice is open only while the finish column is visible. With no finish column,
// hidden stays false and the frame stays enabled.
void FormGO::UpdateFinishFrame() {
  bool hidden = false;
  vb::resumeNext([&] {
    if (const std::optional<excel::Range> finish = gantt_->FinishColumnRange()) hidden = finish->EntireColumn().Hidden();
  });
  FrameFinish.setEnabled(!hidden);
  // The casts give the braced list a single element type, which the loop needs to deduce it.
  for (forms::Control* c : {static_cast<forms::Control*>(&Label4), static_cast<forms::Control*>(&OptionAdjustStart),
                            static_cast<forms::Control*>(&OptionDuration)})
    vb::resumeNext([&] { c->setEnabled(FrameFinish.enabled()); });
}

void FormGO::listClicked() {
  const int k = ListBox1.listIndex();
  if (k < 0) return;
  // Setting the hide box below runs hideClicked. The flag turns that call away; otherwise merely
  // selecting a column would write its hidden state to the sheet and refill the list.
  listBusy_ = true;
  // The mark is cut off again, so "Cost [Hidden]" gives the caption Hide Column "Cost".
  CheckHideColumn.setCaption("Hide Column \"" + vb::Replace(ListBox1.list(k), kHidden, "") + "\"");
  vb::resumeNext([&] {
    const std::optional<excel::Range> column = headingColumn(k);
    CheckHideColumn.setValue(column && column->ColumnWidth() < kHiddenWidth ? forms::vbChecked : forms::vbUnchecked);
  });
  vb::resumeNext([&] {
    if (const std::optional<excel::Range> block = columnBlock(k)) block->Select();
  });
  const int n = ListBox1.listCount();
  // Entry 0 keeps its place: it cannot move, and entry 1 must not pass it. With five entries, up
  // is open for 2 to 4 and down for 1 to 3. It is this disabled button, not moveUp, that holds
  // entry 1 back.
  CommandMoveUp.setEnabled(k >= 2);
  CommandMoveDown.setEnabled(k >= 1 && k != n - 1);
  CheckHideColumn.setEnabled(true);
  listBusy_ = false;
}

void FormGO::hideClicked() {
  if (listBusy_) return;
  const int k = ListBox1.listIndex();
  if (k < 0) return;
  vb::resumeNext([&] {
    if (const std::optional<excel::Range> column = headingColumn(k))
      column->EntireColumn().setHidden(CheckHideColumn.value() == forms::vbChecked);
  });
  // The refill adds or drops the hidden mark and keeps the selection; the frame follows because
  // the column may have been the finish column.
  FillColumnList();
  UpdateFinishFrame();
}

std::optional<excel::Range> FormGO::moveBlock(int k, int insertAt) {
  const std::optional<excel::Range> block = columnBlock(k);
  if (!block) return std::nullopt;
  const excel::Worksheet sheet = block->Parent();
  // Taken as numbers before the cut, so the result does not depend on block after its cells have
  // moved.
  const long top = block->Row(), bottom = top + block->RowsCount() - 1, column = block->Column();
  // Cells go in before the target. For a block in column 5, -1 targets column 4 and the block
  // lands there; 2 targets column 7, and once column 5 closes the block stands in 6. The landed
  // column below is worked out for these two distances alone.
  excel::Range target = block->Offset(0, insertAt);
  // Insert places the cut cells only while the cut is pending, so nothing that ends it may come
  // between these two calls.
  block->Cut();
  target.Insert(excel::xlShiftToRight);
  // The cut block's own place closes, so it ends one column left or right of where it stood.
  const long landed = column + (insertAt < 0 ? -1 : 1);
  return sheet.Range(sheet.Cells(top, landed), sheet.Cells(bottom, landed));
}

void FormGO::moveUp() {
  const int k = ListBox1.listIndex();
  if (k == -1) return;
  if (k == 0) return refuseMoveLeft();
  std::optional<excel::Range> moved;
  {
    // The guard spans the move and the refill; the moved block is selected only after the guard
    // has gone out of scope.
    SaveSettings guard;
    vb::resumeNext([&] {
      guard.init(gantt_->GanttSheet()->getApplication(), false);
      moved = moveBlock(k, -1);
    });
    FillColumnList();
    // The refill restored position k, where the neighbour now stands; k - 1 follows the moved
    // column.
    ListBox1.setListIndex(k - 1);
  }
  vb::resumeNext([&] {
    if (moved) moved->Select();
  });
}

void FormGO::moveDown() {
  const int k = ListBox1.listIndex();
  if (k == -1) return;
  if (k == 0) return refuseMoveLeft();
  if (k == ListBox1.listCount() - 1) return refuseMove("The Column cannot be moved Down", "La columna no puede ser movida hacia abajo");
  std::optional<excel::Range> moved;
  {
    SaveSettings guard;
    vb::resumeNext([&] {
      guard.init(gantt_->GanttSheet()->getApplication(), false);
      moved = moveBlock(k, 2);
      const std::optional<excel::Range> headings = gantt_->DataHeadingsRange();
      // Checked against the headings as they are after the move, since cutting and inserting at
      // the right edge can change their extent. Headings from column 3 with 6 columns give 3 + 6 -
      // 2 = 7, so a block landing in 7 or 8, the last two, has the data ranges set anew.
      if (moved && headings && moved->Column() >= headings->Column() + headings->ColumnsCount() - 2) gantt_->resetDataRanges();
    });
    FillColumnList();
    ListBox1.setListIndex(k + 1);
  }
  vb::resumeNext([&] {
    if (moved) moved->Select();
  });
}

void FormGO::plotWhatChanged() {
  const int i = ComboPlotWhat.listIndex();
  // Entry 0 is "Bars only" and -1 no selection, so there is no item to place or distribute.
  // Disabling leaves the check marks as they are, and okClicked writes them whatever the enabled
  // state.
  if (i <= 0) {
    CheckDistributePlotITem.setEnabled(false);
    CheckPlotInsideBar.setEnabled(false);
    CheckPlotInsideBar.setCaption(kPlotInside);
  } else {
    CheckDistributePlotITem.setEnabled(true);
    CheckPlotInsideBar.setEnabled(true);
    CheckPlotInsideBar.setCaption("Plot '" + plotItems_[static_cast<std::size_t>(i)].heading + "' inside schedule bars");
  }
  optionChanged();
}

void FormGO::insideClicked() {
  // Distributing is offered only together with plotting inside the bars.
  CheckDistributePlotITem.setEnabled(CheckPlotInsideBar.value() == forms::vbChecked);
  optionChanged();
}

void FormGO::pctBarClicked() {
  if (CheckPlotPctBar.value() == forms::vbChecked) {
    OptionStylePct.setValue(true);
    OptionStylePct.setEnabled(true);
  } else {
    // The style is about to be disabled, so a form still on it moves to 3D; a flat or 3D choice is
    // kept.
    if (OptionStylePct.value()) Option3Dbar.setValue(true);
    OptionStylePct.setEnabled(false);
  }
  optionChanged();
}

void FormGO::optionChanged() {
  if (!loading_) optionsChanged_ = true;
}

void FormGO::okClicked() {
  const excel::Worksheet sheet = *gantt_->GanttSheet();
  const auto on = [](const forms::CheckBox& box) { return std::string(box.value() == forms::vbChecked ? "1" : "0"); };
  const int item = ComboPlotWhat.listIndex();
  // The percent box decides first: checked, it stores "2" whichever style button is set. Only
  // without it do the buttons count, "0" for flat and "1" otherwise.
  const std::string style = CheckPlotPctBar.value() == forms::vbChecked ? "2" : OptionFlatBar.value() ? "0" : "1";
  // "Bars only" is stored as an empty item name, which init reads back as no item.
  const std::pair<std::string, std::string> settings[] = {
      {GanttAutomation::namePlotItem(), item > 0 ? plotItems_[static_cast<std::size_t>(item)].name : ""},
      {GanttAutomation::namePlotInBar(), on(CheckPlotInsideBar)},
      {GanttAutomation::namePlotDistributed(), on(CheckDistributePlotITem)},
      {GanttAutomation::namePlotPctBar(), on(CheckPlotPctBar)},
      {GanttAutomation::namePlotStyle(), style},
      {GanttAutomation::nameAdjustDuration(), OptionDuration.value() ? "1" : "0"}};
  for (const auto& [name, text] : settings) addRangeNameLocal(sheet, name, std::nullopt, text);
  // Set after the writes, so an exception from one of them leaves accepted() false and the form
  // still loaded.
  accepted_ = true;
  unload();
}

}  // namespace dayloom
