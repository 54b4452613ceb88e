#pragma once
// The palette dialog: 56 swatches in the pop-ups' arrangement, a preview of the colour under the
// mouse (a miniature calendar, or a plain block), and in Excel a custom swatch that edits palette
// entry 24. Positions are in points. In Excel the result is a palette index, elsewhere a colour.
#include <array>
#include <cstdint>
#include <memory>
#include <string>

#include "addin/dialogs/ColorFormLabel.h"
#include "addin/dialogs/DialogHost.h"
#include "platform/forms/Buttons.h"
#include "platform/forms/Color.h"
#include "platform/forms/Form.h"
#include "platform/forms/Frame.h"
#include "platform/forms/Label.h"
#include "platform/vb/Variant.h"

namespace dayloom {

// Excel's index for "no colour" and the system colour that stands for it in the dialog.
inline constexpr std::int32_t xlColorIndexNone = -4142;
inline constexpr forms::OleColor kNoColorFace = forms::vbButtonFace;

class FormColors : public forms::Form {
 public:
  FormColors();
  ~FormColors() override;

  bool success = false;
  std::int32_t result = 0;

  void setInitial(const vb::Variant& theApplication, std::int32_t iniTValue, bool simpleColorPickMode);
  void pickLastColor();
  void setColor(const std::string& name);

  // Label1 .. Label57 (index 0 unused).
  std::array<forms::Label*, 58> swatch{};
  forms::Label& Label107;
  forms::Frame& Sample;
  forms::Label& ResultsLabel;
  forms::Label& mp2;
  forms::Label& BackCal;
  std::array<forms::Label*, 17> mp{};  // mp3 .. mp16 at their numbers
  forms::Frame& FrameSimple;
  forms::Label& LabelSimple;
  forms::Frame& Frame2;
  forms::Label& JustALabel;
  forms::CommandButton& CommandCustom;
  forms::CommandButton& CommandCancel;

  bool isExcel() const { return isExcel_; }

 private:
  void activated();
  void translateCaptions();
  void customClicked();

  vb::Variant host_;
  bool isExcel_ = false;
  std::array<std::unique_ptr<ColorFormLabel>, 58> handlers_;
};

}  // namespace dayloom
