#pragma once
// The ovulation options dialog: cycle length, last period start, flow and luteal lengths, which days
// to mark, and whether the values outlive the Office session. It writes section "FormOvulation",
// which the shading reads; OvulationGUI.ShowOvualtionForm opens it modally.
#include <cstdint>
#include <string>

#include "platform/forms/Buttons.h"
#include "platform/forms/Form.h"
#include "platform/forms/Frame.h"
#include "platform/forms/Label.h"
#include "platform/forms/TextBox.h"
#include "platform/vb/Variant.h"

namespace dayloom {

class FormOvulation : public forms::Form {
 public:
  FormOvulation();
  ~FormOvulation() override;

  // Set by ShowOvualtionForm before the dialog is shown.
  bool hostIsExcel = true;
  vb::Variant hostApplication;
  std::int32_t sessionID = 0;

  forms::Frame& Frame1;
  forms::Label& Label5;
  forms::CommandButton& CommandDownDuration;
  forms::TextBox& TextDuration;
  forms::CommandButton& CommandUpDuration;
  forms::Label& Label4;
  forms::Label& LabelLastODate;
  forms::Label& Label7;
  forms::CommandButton& LabelDownDisDuration;
  forms::TextBox& TextDisDuration;
  forms::CommandButton& LabelUpDisDuration;
  forms::Label& Label8;
  forms::CommandButton& LabelDownL;
  forms::TextBox& TextLeteal;
  forms::CommandButton& LabelUpL;
  forms::CheckBox& CheckShowDisDuration;
  forms::Label& LabelColor1;
  forms::CheckBox& CheckShowFertile;
  forms::Label& LabelColor2;
  forms::CheckBox& CheckDontRemember;
  forms::Label& LabelDisclaimer;
  forms::CommandButton& CommandOK;
  forms::CommandButton& CommandCancel;

  void RefreshOkButton();

 private:
  void activated();
  void TranslateCaptions();
  void pickDate();
  void okClicked();
  void showDate(const std::string& dateText);
};

// The values a "Dont Remember Settings." session leaves in the store: the cycle inputs and the date.
// Removed when the host application ends, and by the dialog when it meets them from another session.
void ForgetOvulationCycleData();
// What the end of the host session runs: the same, when the user chose not to remember them.
void ForgetUnrememberedOvulationData();

}  // namespace dayloom
