#pragma once
// The format of the notes saved in the picker: fill colour, text colour, bold and italic. The four
// values live only in the tags of the controls that show them; OK stores each under
// "FormDayloAptOptions" as the control's name + "E"/"W".
#include <memory>
#include <string>

#include "addin/dialogs/ColorPopup.h"
#include "platform/forms/Buttons.h"
#include "platform/forms/Form.h"
#include "platform/forms/Graphics.h"
#include "platform/forms/Label.h"
#include "platform/vb/Variant.h"

namespace dayloom {

inline constexpr const char* kDayloAptOptionsSection = "FormDayloAptOptions";
inline constexpr std::int32_t kDefaultNotesFill = 10092543;  // #FFFF99

class FormDayloAptOptions : public forms::Form {
 public:
  FormDayloAptOptions();
  ~FormDayloAptOptions() override;

  void init(const vb::Variant& AppObj);
  bool isExcel = false;
  bool success = false;

  forms::Label& Label7;
  forms::ControlArray<forms::Label>& LabelInstr;
  forms::ControlArray<forms::Label>& Label6;
  forms::Image& LabelBoldBack;
  forms::Image& Italic;
  forms::Image& ColorFill;
  forms::Label& ColorFillGL1;
  forms::Image& ColorText;
  forms::Label& ColorTextGL1;
  forms::CommandButton& CommandOK;
  forms::CommandButton& CommandCancel;
  forms::CommandButton& BoldON;
  forms::CommandButton& BoldOff;
  forms::CommandButton& ItalicOn;
  forms::CommandButton& ItalicOff;

 private:
  void layOut();
  void formLoad();
  void translateCaptions();
  // Shows the colour (or no colour) on the bar and in both tags.
  void showColor(forms::Image& icon, forms::Label& bar, std::int32_t color);
  void pickColor(forms::Image& icon, forms::Label& bar, bool forFill);
  void showBold();
  void showItalic();
  void okClicked();
  void openHelp();
  std::string key(const std::string& stem) const { return stem + (isExcel ? "E" : "W"); }

  vb::Variant host_;
};

}  // namespace dayloom
