#pragma once
// The fixed-palette pop-up: "Default", 61 swatches and a custom swatch the user sets through the
// colour dialog. A green frame one pixel outside the element under the pointer marks it.
#include "addin/dialogs/ColorPopup.h"

namespace dayloom {

class FormVB_ColorNew : public ColorPopup {
 public:
  FormVB_ColorNew();
  void hoverMark(int i) override;

  forms::Line& Line1;
  forms::Line* aColorBorder[4] = {};  // 1 top, 2 left, 3 right, 4 bottom
  forms::CommandButton& CommandPickCustom;

  static constexpr int kCustomSwatch = 62;
  static constexpr int kCustomCaption = 63;

 protected:
  int lastSwatch() const override { return kCustomSwatch; }
  void markInitial(std::int32_t defColor) override;
  void translateCaptions() override;
  // The caption "Custom:" stands for the custom swatch beside it.
  std::int32_t pickedColor(int i) const override;

 private:
  void pickCustom();
};

}  // namespace dayloom
