#pragma once
// The import set-up of Excel: appointments from a CSV or Excel file, or from ranges of the active
// workbook (one per appointment field), with the format of the imported entries. OK stores every
// choice under "FormImportFrom" (keys are the control names, no host letter); in range mode it also
// copies the ranges' cells into the hand-over file the import reads.
#include <array>
#include <string>

#include "addin/dialogs/ImportHandOver.h"
#include "platform/forms/Buttons.h"
#include "platform/forms/Form.h"
#include "platform/forms/Frame.h"
#include "platform/forms/Graphics.h"
#include "platform/forms/Label.h"
#include "platform/forms/TextBox.h"
#include "platform/vb/Variant.h"

namespace excel {
class Application;
}

namespace dayloom {

inline constexpr const char* kImportFromSection = "FormImportFrom";
inline constexpr const char* kDefaultImportFill = "15853019";  // RGB(219, 229, 241)
inline constexpr forms::OleColor kInvalidRangeColor = 12648447;  // RGB(255, 255, 192)

class FormImportFrom : public forms::Form {
 public:
  FormImportFrom();
  ~FormImportFrom() override;

  // Loads the stored choices; hostApp is Excel's application object.
  void Initialize(const vb::Variant& hostApp);
  bool OKClicked = false;

  // Whether the text names a usable range of the host; rowCount is its row count (left as it was
  // for an allowed empty text, 0 for an unusable one).
  bool checkRangeText(const std::string& rangeText, bool allowEmpty, long& rowCount) const;
  // The range checks of OK: highlights the first bad box and says why.
  bool validateRanges();

  forms::OptionButton& OptionFromFile;
  forms::OptionButton& OptionFromRange;
  forms::Label& LabelFromFileTop;
  forms::Label& LabelFromFileBottom;
  forms::Label& LabelFromRangeTop;
  forms::Label& LabelFromRangeBottom;
  forms::Frame& FrameFromFile;
  forms::Label& Label19;
  forms::TextBox& Text_ImportFileName;
  forms::CommandButton& CommandImportFile;
  forms::Label& Label_FileHelp;
  forms::Frame& Frame_fromRange;
  forms::Label& LabelNoWorkbook;
  forms::Label& Label9;
  // The nine columns in the hand-over's order: caption, box and "Select..." button.
  std::array<forms::Label*, kImportColumnCount> rangeLabels{};
  std::array<forms::TextBox*, kImportColumnCount> rangeBoxes{};
  std::array<forms::CommandButton*, kImportColumnCount> selectButtons{};
  forms::TextBox& TextRange_Subject;
  forms::TextBox& TextRange_Date;
  forms::TextBox& TextRange_Start;
  forms::TextBox& TextRange_DateEnd;
  forms::TextBox& TextRange_End;
  forms::TextBox& TextRange_Description;
  forms::TextBox& TextRange_Location;
  forms::TextBox& TextRange_BackColor;
  forms::TextBox& TextRange_TextColor;
  forms::Frame& Frame1;
  forms::CheckBox& CheckShowEndTime;
  forms::Image& ColorFill;
  forms::Label& ColorFillGL1;
  forms::Image& ColorText;
  forms::Label& ColorTextGL1;
  forms::Image& LabelBoldBack;
  forms::Image& Italic;
  forms::Image& BoldOff;
  forms::Image& BoldON;
  forms::Image& ImageBoldTime;
  forms::Image& ItalicOff;
  forms::Image& ItalicOn;
  forms::Label& Label20;
  forms::Label& LabelSample;
  forms::Label& LabelSampleTime;
  forms::Label& LabelSampleApt;
  forms::CommandButton& CommandOK;
  forms::CommandButton& CommandCancel;

  // The routines the loading and the handlers share.
  void updatePreview();
  void translateCaptions();
  void SetLabelBold(int state);  // -1 advances 0 -> 2 -> 1 -> 0
  void SetItalicImage();
  void updateFillColorSwatch();
  void updateTextColorSwatch();
  void styleRangeBox(forms::TextBox& box);
  void selectRangeForBox(const std::string& prompt, forms::TextBox& box);

 private:
  void layOut();
  void layOutRanges();
  void layOutFormat();
  void wireRangeBoxes();
  void activated();
  void fileOptionClicked();
  void rangeOptionClicked();
  // Makes the window just tall enough for what the chosen source shows, OK and Cancel at its foot.
  void fitHeight(double contentBottom);
  void chooseImportFile();
  void okClicked();
  void pickColor(bool forFill);
  void openHelp(bool fileHelp);
  // The host's Excel, null when it is not one of ours.
  excel::Application* excelApp() const;

  vb::Variant hostExcelApp_;
  bool isInitializing_ = false;
  // Set while the dialog itself replaces a placeholder by its translation: a restyle, not a choice.
  bool translating_ = false;
};

}  // namespace dayloom
