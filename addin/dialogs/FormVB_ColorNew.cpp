/*
 * Builds a colour pop-up whose extra swatch can take a colour chosen in the system dialog. The
 * constructor places the controls and parks four green lines off the form. Marking the current
 * colour first loads it into the custom swatch, then looks for matches, and hoverMark moves the
 * lines around the chosen element. A pick reads the swatch's background, so that background is the
 * only record of a custom colour here.
 */
#include "addin/dialogs/FormVB_ColorNew.h"

#include "addin/shared/GoodAnyProject_ColorDialog.h"
#include "addin/shared/Translation.h"
#include "platform/forms/Color.h"
#include "platform/forms/Constants.h"
#include "platform/forms/Runtime.h"
#include "platform/forms/StdFont.h"

namespace dayloom {

namespace {
constexpr forms::OleColor kGrey = 0x808080;
// OLE colours keep red in the lowest byte, so the web order B0 8B 59 is written reversed.
constexpr forms::OleColor kCustomStart = 0x598BB0;  // #B08B59
// Rows 6 to 8, left to right.
constexpr int kExtraRows[3][7] = {{17, 18, 19, 20, 21, 22, 23}, {25, 26, 27, 28, 29, 30, 31}, {24, 32, 61, 60, 59, 58, 57}};
}  // namespace

FormVB_ColorNew::FormVB_ColorNew()
    : ColorPopup(64, 3960), Line1(add<forms::Line>("Line1")), CommandPickCustom(add<forms::CommandButton>("CommandPickCustom")) {
  layOutGrid();
  Command1.setDefault(true);
  Line1.setBorderColor(kGrey);
  Line1.setPoints(120, 2280, 2880, 2280);
  // Steps are 360 twips both ways: the last cell (r = 2, c = 6) puts element 57 at 2460, 3120.
  for (int r = 0; r < 3; ++r)
    for (int c = 0; c < 7; ++c) Label1(kExtraRows[r][c]).move(300 + 360.0 * c, 2400 + 360.0 * r, 255, 255);

  forms::Label& custom = Label1(kCustomSwatch);
  custom.move(1320, 3480, 375, 375);
  custom.setBackColor(kCustomStart);
  forms::Label& caption = Label1(kCustomCaption);
  caption.setCaption("Custom:");
  caption.setAlignment(forms::vbCenter);
  caption.setBackColor(forms::vbWindowBackground);
  caption.move(420, 3540, 855, 225);

  CommandPickCustom.setCaption("...");
  CommandPickCustom.move(1860, 3480, 435, 375);
  CommandPickCustom.Click = [this] { pickCustom(); };

  for (int k = 0; k < 4; ++k) {
    aColorBorder[k] = &add<forms::Line>("aColorBorder" + std::to_string(k + 1));
    aColorBorder[k]->setBorderColor(forms::vbGreen);
    aColorBorder[k]->setBorderWidth(2);
    aColorBorder[k]->setPoints(-600, -600, -600, -600);  // out of sight until the first mark
  }
}

void FormVB_ColorNew::translateCaptions() {
  Label1(kCustomCaption).setCaption(TranslateText("Custom:", "Person.", "Person."));
}

// The swatch must be coloured before markMatches runs, or the comparison would see its previous
// colour.
void FormVB_ColorNew::markInitial(std::int32_t defColor) {
  // A value that cannot be a colour (such as -1) leaves the custom swatch as it was.
  if (isOleColor(defColor)) Label1(kCustomSwatch).setBackColor(static_cast<forms::OleColor>(defColor));
  // The custom swatch comes last, so a valid colour always ends up marked there.
  if (!markMatches(defColor)) hoverMark(0);
}

// An index outside the range still clears the bold on element 0 but leaves the frame where it was.
void FormVB_ColorNew::hoverMark(int i) {
  Label1(0).font().setBold(i == 0);
  if (i < 0 || i > kCustomSwatch) return;
  const forms::Label& e = Label1(i);
  const double px = forms::Screen::twipsPerPixelX(), py = forms::Screen::twipsPerPixelY();
  // The frame lies one pixel outside the element; at 15 twips per pixel the custom swatch (left
  // 1320, width 375) gets 1305 and 1710.
  const double l = e.left() - px, t = e.top() - py, r = e.left() + e.width() + px, b = e.top() + e.height() + py;
  aColorBorder[0]->setPoints(l, t, r, t);
  aColorBorder[1]->setPoints(l, t, l, b);
  aColorBorder[2]->setPoints(r, t, r, b);
  aColorBorder[3]->setPoints(l, b, r, b);
}

// A click on the caption counts as a click on the custom swatch.
std::int32_t FormVB_ColorNew::pickedColor(int i) const {
  return ColorPopup::pickedColor(i == kCustomCaption ? kCustomSwatch : i);
}

void FormVB_ColorNew::pickCustom() {
  const std::int32_t chosen =
      chooseColorDialog(hWnd(), true, static_cast<std::int32_t>(Label1(kCustomSwatch).backColor()));
  // A negative result means no colour was chosen, and the swatch keeps its colour.
  if (chosen >= 0) Label1(kCustomSwatch).setBackColor(static_cast<forms::OleColor>(chosen));
}

}  // namespace dayloom
