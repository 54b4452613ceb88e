#pragma once
// The colour-category window of the Gantt charts: up to 16 rows, each a name, a sample bar in the
// category's fill with text in its text colour, buttons that pick the two colours and one that
// deletes the row. It opens with five built-in rows that cannot be deleted. The rows live only in
// the controls; what OK confirms is read by the opener (rows()).
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "platform/forms/Buttons.h"
#include "platform/forms/Form.h"
#include "platform/forms/Frame.h"
#include "platform/forms/Graphics.h"
#include "platform/forms/Label.h"
#include "platform/forms/PictureBox.h"
#include "platform/forms/TextBox.h"

namespace dayloom {

class GanttAutomation;

// One row as the window shows it: colours are RGB values (system colours translated).
struct ColorCategoryRow {
  std::string name;
  std::int32_t fill = 0;
  std::int32_t text = 0;
  bool builtIn = false;
  bool recoloured = false;  // the user picked one of its colours
};

class FormGanttStyleMgr : public forms::Form {
 public:
  FormGanttStyleMgr();
  ~FormGanttStyleMgr() override;

  void init(GanttAutomation& gantt);
  // The rows in use, top to bottom.
  std::vector<ColorCategoryRow> rows() const;
  bool confirmed() const { return confirmed_; }
  int rowsInUse() const { return rowsInUse_; }
  int rowCapacity() const { return rowCapacity_; }

  forms::ControlArray<forms::Frame>& FrameStyle;
  forms::ControlArray<forms::TextBox>& Text1;
  forms::ControlArray<forms::PictureBox>& PictureSample;
  forms::ControlArray<forms::Label>& LabelFontColor;
  forms::ControlArray<forms::CommandButton>& ColorText;
  forms::ControlArray<forms::CommandButton>& ColorFill;
  forms::ControlArray<forms::CommandButton>& CommandDelete;
  forms::ControlArray<forms::Shape>& ShapeRow;
  forms::Label& LabelGoogleCal;
  forms::Label& Label1;
  forms::Label& Label2;
  forms::Label& Label4;
  forms::CommandButton& CommandAddCategory;
  forms::PictureBox& PicturePlus;
  forms::CommandButton& CommandOK;
  forms::CommandButton& CommandCancel;

 private:
  void layOut();
  void TranslateCaptions();
  void AddCategoryRow(const std::string& name, std::int32_t fill, std::int32_t text, bool builtIn);
  void ColorText_Click(int index);
  void ColorFill_Click(int index);
  void CommandDelete_Click(int index);
  void showFill(int slot, std::int32_t fill);

  int rowsInUse_ = 0;
  int rowCapacity_ = 0;
  bool confirmed_ = false;
  std::vector<bool> builtIn_, recoloured_;  // by slot
  std::shared_ptr<const forms::Picture> deletePicture_, noDeletePicture_;
};

}  // namespace dayloom
