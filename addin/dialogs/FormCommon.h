#pragma once
// The common format of imported appointments and notes: time format, font, size, wrapping and a
// separator line, one set for calendars and one for schedules and agendas, per host. OK stores the
// set under "FormCommon", each key the control's name + "E"/"W" (+ "A" for schedules).
#include <string>

#include "platform/forms/Buttons.h"
#include "platform/forms/Form.h"
#include "platform/forms/Frame.h"
#include "platform/forms/Graphics.h"
#include "platform/forms/Label.h"
#include "platform/forms/ListControls.h"
#include "platform/forms/PictureBox.h"
#include "platform/vb/Variant.h"

namespace dayloom {

class FormCommon : public forms::Form {
 public:
  FormCommon();
  ~FormCommon() override;

  // Keeps the host and which set is edited, then loads the dialog.
  void init(const vb::Variant& hostApp, bool isForSchedule);
  // True only after OK.
  bool okFlag = false;
  bool hostIsExcel() const { return isExcel_; }
  bool forSchedule() const { return isForSchedule_; }

  forms::Label& LabelModeString;
  forms::Label& LabelTimeFormat;
  forms::ComboBox& ComboTimeFormat;
  forms::Label& LabelFontName;
  forms::ComboBox& ComboFontName;
  forms::Label& LabelFontSize;
  forms::ComboBox& ComboFontSize;
  forms::Label& LabelWrapText;
  forms::CheckBox& CheckWrapText;
  forms::Label& LabelBorder;
  forms::CheckBox& CheckBorderInbetween;
  forms::Frame& Frame1;
  forms::PictureBox& Picture1;
  forms::Label& LabelPreview;
  forms::Line& Line1;
  forms::Line& Line2;
  forms::Frame& FrameSched;
  forms::Label& LabelSched;
  forms::CommandButton& CommandOK;
  forms::CommandButton& CommandCancel;

  void updatePreview();

 private:
  void layOut();
  void formLoad();
  void translateCaptions();
  void fillLists();
  void loadFontSize();
  void okClicked();
  // The settings key of a control: its name, the host letter and "A" for schedules.
  std::string key(const std::string& stem) const;
  std::string stored(const std::string& stem, const std::string& fallback) const;

  vb::Variant host_;
  bool isExcel_ = false;
  bool isForSchedule_ = false;
  bool loading_ = false;
};

inline constexpr const char* kFormCommonSection = "FormCommon";

}  // namespace dayloom
