#pragma once
// The colour dialog as a form of this layer: the 48 basic colours and the 16 custom ones as
// swatches, the chosen colour beside them, OK and Cancel. A backend with a screen shows it modally.
#include <vector>

#include "platform/forms/Backend.h"
#include "platform/forms/Buttons.h"
#include "platform/forms/Form.h"
#include "platform/forms/Graphics.h"
#include "platform/forms/Label.h"

namespace forms {

class ColorDialogForm : public Form {
 public:
  explicit ColorDialogForm(const ColorRequest& request);

  // True once OK was pressed; chosen() is then the colour.
  bool confirmed() const { return confirmed_; }
  OleColor chosen() const { return chosen_; }
  const std::vector<Label*>& swatches() const { return swatches_; }  // basic, then custom
  CommandButton& okButton() { return ok_; }
  CommandButton& cancelButton() { return cancel_; }

 private:
  void pick(Label& swatch);

  Shape& mark_;
  Label& preview_;
  CommandButton& ok_;
  CommandButton& cancel_;
  std::vector<Label*> swatches_;
  OleColor chosen_;
  bool confirmed_ = false;
};

}  // namespace forms
