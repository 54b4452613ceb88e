#pragma once
// The handler of one swatch of the palette dialog: a move over the swatch makes it the current
// choice, a click accepts it.
#include "platform/forms/Label.h"

namespace dayloom {

class FormColors;

class ColorFormLabel {
 public:
  ColorFormLabel(forms::Label& label, FormColors& parent);
  ~ColorFormLabel();
  ColorFormLabel(const ColorFormLabel&) = delete;
  ColorFormLabel& operator=(const ColorFormLabel&) = delete;

  forms::Label* aLabel;
  FormColors* ParentForm;
};

}  // namespace dayloom
