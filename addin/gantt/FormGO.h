#pragma once
// FormGO: the plot options of one Gantt sheet. Its column list reorders, hides and shows the data
// columns on the sheet at once; the plot and finish-date choices reach the sheet's settings only
// through OK. Every sheet access goes through the GanttAutomation object handed to init.
#include <optional>
#include <string>
#include <vector>

#include "addin/gantt/GanttAutomation.h"
#include "platform/excel/Range.h"
#include "platform/forms/Buttons.h"
#include "platform/forms/Form.h"
#include "platform/forms/Frame.h"
#include "platform/forms/Label.h"
#include "platform/forms/ListControls.h"

namespace dayloom {

class FormGO : public forms::Form {
 public:
  FormGO();
  ~FormGO() override;

  void init(GanttAutomation& gantt);
  // A plot option was changed by the user (never by init); it only ever turns true.
  bool OptionsChanged() const { return optionsChanged_; }
  void setOptionsChanged(bool on) { optionsChanged_ = on; }
  // OK was pressed: the settings were written.
  bool accepted() const { return accepted_; }

  forms::Frame& Frame1;
  forms::ListBox& ListBox1;
  forms::CommandButton& CommandMoveUp;
  forms::CommandButton& CommandMoveDown;
  forms::CheckBox& CheckHideColumn;
  forms::Frame& Frame2;
  forms::Label& Label2;
  forms::ComboBox& ComboPlotWhat;
  forms::CheckBox& CheckPlotInsideBar;
  forms::CheckBox& CheckDistributePlotITem;
  forms::CheckBox& CheckPlotPctBar;
  forms::Label& Label1;
  forms::OptionButton& OptionFlatBar;
  forms::OptionButton& Option3Dbar;
  forms::OptionButton& OptionStylePct;
  forms::Frame& FrameFinish;
  forms::Label& Label4;
  forms::OptionButton& OptionAdjustStart;
  forms::OptionButton& OptionDuration;
  forms::CommandButton& CommandOK;
  forms::CommandButton& CommandCancel;

 private:
  void layOut();
  void FillColumnList();
  void UpdateFinishFrame();
  void listClicked();
  void hideClicked();
  void moveUp();
  void moveDown();
  void plotWhatChanged();
  void insideClicked();
  void pctBarClicked();
  void okClicked();
  void optionChanged();
  // The heading-to-body block of the k-th (0-based) data column, and the sheet column itself.
  std::optional<excel::Range> columnBlock(int k) const;
  std::optional<excel::Range> headingColumn(int k) const;
  // Cuts the block of entry k and inserts it at the block insertAt columns away (-1: its left
  // neighbour, 2: right of its right neighbour); the block where it then stands.
  std::optional<excel::Range> moveBlock(int k, int insertAt);

  GanttAutomation* gantt_ = nullptr;
  bool optionsChanged_ = false;
  bool accepted_ = false;
  bool loading_ = false;
  bool listBusy_ = false;
  std::vector<GanttColumnName> columns_;
  std::vector<GanttColumnName> plotItems_;  // row 0 stays empty; row j belongs to list entry j
};

}  // namespace dayloom
