#pragma once
// The palette pop-up: "Default" and 40 swatches showing the workbook's palette (outside Excel, the
// built-in colours). Elements 17 to 32 exist below the visible area: they still take part in
// marking the current colour, as a swatch no one sees.
#include "addin/dialogs/ColorPopup.h"

namespace dayloom {

class FormVB_Color : public ColorPopup {
 public:
  FormVB_Color();
  void hoverMark(int i) override;

 protected:
  int lastSwatch() const override { return 56; }
  void markInitial(std::int32_t defColor) override;
};

}  // namespace dayloom
