#include "addin/dialogs/FormVB_Color.h"

#include "platform/forms/Constants.h"
#include "platform/forms/StdFont.h"

namespace dayloom {

FormVB_Color::FormVB_Color() : ColorPopup(57, 2325) {
  layOutGrid();
  // The unseen elements: below the window, transparent.
  for (int i = 17; i <= 32; ++i) {
    Label1(i).move(120 + 360.0 * ((i - 17) % 8), 2325 + 120 + 360.0 * ((i - 17) / 8), 255, 255);
    Label1(i).setBackStyle(forms::vbTransparent);
  }
}

void FormVB_Color::markInitial(std::int32_t defColor) {
  // The last match keeps the mark, even an unseen element.
  if (!markMatches(defColor)) hoverMark(1);
}

void FormVB_Color::hoverMark(int i) {
  Label1(0).font().setBold(i == 0);
  if (i < 1 || i > 56) return;
  for (int k = 1; k <= 56; ++k) Label1(k).setBorderStyle(k == i ? 1 : 0);
}

}  // namespace dayloom
