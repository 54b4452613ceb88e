#include "addin/dialogs/ColorFormLabel.h"

#include "addin/dialogs/FormColors.h"

namespace dayloom {

ColorFormLabel::ColorFormLabel(forms::Label& label, FormColors& parent) : aLabel(&label), ParentForm(&parent) {
  aLabel->MouseMove = [this](int, int, double, double) { ParentForm->setColor(aLabel->name()); };
  // The move that precedes every real click has already chosen this swatch; choosing it again makes
  // a click without one (keyboard, scripted) accept the swatch clicked, not a stale one.
  aLabel->Click = [this] {
    ParentForm->setColor(aLabel->name());
    ParentForm->pickLastColor();
  };
}

ColorFormLabel::~ColorFormLabel() {
  aLabel->MouseMove = nullptr;
  aLabel->Click = nullptr;
}

}  // namespace dayloom
