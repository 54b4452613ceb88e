/*
 * Holds what both colour pop-ups share, and the choice between them and their place on the screen.
 * The constructor builds the controls and wires the mouse; init then stores the host before
 * load(), because the Load handler reads isExcel and host_ to copy the workbook's palette into the
 * swatches, and marks the starting colour last. A click ends in pick, Esc or a press outside in
 * cancel. Both only hide the form, so the caller can still read success and the selected values.
 */
#include "addin/dialogs/ColorPopup.h"

#include <algorithm>

#include "addin/dialogs/FormVB_Color.h"
#include "addin/dialogs/FormVB_ColorNew.h"
#include "addin/shared/Translation.h"
#include "platform/excel/Application.h"
#include "platform/excel/ObjectViews.h"
#include "platform/excel/Workbook.h"
#include "platform/forms/Color.h"
#include "platform/forms/Constants.h"
#include "platform/forms/Runtime.h"
#include "platform/forms/StdFont.h"
#include "platform/vb/Error.h"

namespace dayloom {

namespace {

// #RRGGBB as the value a control takes (red in the low byte).
constexpr std::int32_t rgb(std::uint32_t hex) {
  // Swaps the outer bytes and keeps green in place: 0xCC3333 becomes 0x3333CC.
  return static_cast<std::int32_t>(((hex >> 16) & 0xFF) | (hex & 0xFF00) | ((hex & 0xFF) << 16));
}

// In twips; with the grid step of 360 it leaves a gap of 105 between neighbours.
constexpr double kSwatch = 255;

}  // namespace

// Holds 1 to 16 and 33 to 56 once each. Elements 17 to 32 have no cell here, so a window that
// shows them must place them itself, as FormColors does.
const int kPaletteGrid[5][8] = {{1, 53, 52, 51, 49, 11, 55, 56},
                                {9, 46, 12, 10, 14, 5, 47, 16},
                                {3, 45, 43, 50, 42, 41, 13, 48},
                                {7, 44, 6, 4, 8, 33, 54, 15},
                                {38, 40, 36, 35, 34, 37, 39, 2}};

const std::int32_t kFixedColors[62] = {
    0, rgb(0x000000), rgb(0xFFFFFF), rgb(0xFF0000), rgb(0x00FF00), rgb(0x0000FF),
    rgb(0xFFFF00), rgb(0xFF00FF), rgb(0x00FFFF), rgb(0x800000), rgb(0x008000), rgb(0x000080),
    rgb(0x808000), rgb(0x800080), rgb(0x008080), rgb(0xC0C0C0), rgb(0x808080), rgb(0xCC3333),
    rgb(0xDD4177), rgb(0x994199), rgb(0x6633CC), rgb(0x336699), rgb(0x3366CC), rgb(0x22AA99),
    rgb(0xA87070), rgb(0x329262), rgb(0x109618), rgb(0x66AA00), rgb(0xAAAA11), rgb(0xD6AE00),
    rgb(0xEE8800), rgb(0xDD5511), rgb(0x8C6D8C), rgb(0x00CCFF), rgb(0xCCFFFF), rgb(0xCCFFCC),
    rgb(0xFFFF99), rgb(0x99CCFF), rgb(0xFF99CC), rgb(0xCC99FF), rgb(0xFFCC99), rgb(0x3366FF),
    rgb(0x33CCCC), rgb(0x99CC00), rgb(0xFFCC00), rgb(0xFF9900), rgb(0xFF6600), rgb(0x666699),
    rgb(0x999999), rgb(0x003366), rgb(0x339966), rgb(0x003300), rgb(0x333300), rgb(0x993300),
    rgb(0x993366), rgb(0x333399), rgb(0x333333), rgb(0xB08B59), rgb(0x898951), rgb(0x5C8D87),
    rgb(0x7083A8), rgb(0x627487),
};

// System colours arrive as negative 32-bit numbers, so the low 32 bits are compared: -2147483643
// is 0x80000005 and passes, while -1 becomes 0xFFFFFFFF and is refused.
bool isOleColor(std::int64_t value) {
  if (value >= 0 && value <= 0xFFFFFF) return true;
  const std::int64_t system = value & 0xFFFFFFFFLL;
  return value < 0 && system >= 0x80000000LL && system <= 0x80000018LL;
}

// elements counts the Default entry as element 0, so swatches run from 1 to elements - 1. The
// handlers reach the pure virtual hoverMark only when an event fires, after the derived object is
// complete.
ColorPopup::ColorPopup(int elements, double clientHeight)
    : Label1(addArray<forms::Label>("Label1", elements)),
      Line2(addArray<forms::Line>("Line2", 4)),
      Command1(add<forms::CommandButton>("Command1")),
      clientHeight_(clientHeight) {
  setBorderStyle(forms::vbBSNone);
  setShowInTaskbar(false);
  setControlBox(false);
  setMinButton(false);
  setMaxButton(false);
  setWindowClass("FormVB_Color");
  move(0, 0, 3015, clientHeight);

  // Out of the mouse's reach, first in the tab order: Esc (and Enter where it is the default)
  // presses it.
  Command1.setCaption("Cancel");
  Command1.move(120, clientHeight + 600, 1215, 375);
  Command1.setCancel(true);
  Command1.setTabIndex(0);
  Command1.Click = [this] { cancel(); };

  forms::Label& def = Label1(0);
  def.setCaption("Default");
  def.setAlignment(forms::vbCenter);
  def.setBorderStyle(1);
  def.setBorderColor(0);
  def.setBackColor(forms::vbWindowBackground);
  def.setForeColor(forms::vbWindowText);
  def.move(120, 120, 2775, 225);

  for (int i = 1; i < elements; ++i) Label1(i).setBorderColor(0);

  Label1(0).MouseMove = [this](int index, int, int, double, double) { hoverMark(index); };
  for (int i = 1; i < elements; ++i) {
    Label1(i).MouseMove = [this](int index, int, int, double, double) { hoverMark(index); };
    Label1(i).Click = [this](int index) { pick(index); };
  }
  Label1(0).Click = [this](int index) { pick(index); };

  // Coordinates are relative to the form, so a negative one lies left of it or above it. The right
  // and bottom sides are tested on release.
  MouseDown = [this](int, int, double x, double y) {
    if (x < 0 || y < 0) cancel();
  };
  MouseUp = [this](int, int, double x, double y) {
    if (x > scaleWidth() || y > scaleHeight()) cancel();
  };
  Load = [this] { onLoad(); };
}

ColorPopup::~ColorPopup() = default;

void ColorPopup::layOutGrid() {
  for (int r = 0; r < 5; ++r)
    for (int c = 0; c < 8; ++c) placeSwatch(kPaletteGrid[r][c], 120 + 360.0 * c, 480 + 360.0 * r, kSwatch);
  // Stops at the table's last colour or the form's last label, whichever comes first, so pop-ups
  // of different sizes can share the loop.
  for (int i = 1; i <= 61 && i < Label1.count(); ++i) Label1(i).setBackColor(static_cast<forms::OleColor>(kFixedColors[i]));
}

void ColorPopup::placeSwatch(int element, double left, double top, double size) {
  Label1(element).move(left, top, size, size);
}

void ColorPopup::init(const vb::Variant& aApp, std::int32_t defColor) {
  isExcel = hostIsExcel(aApp);
  host_ = aApp;
  load();
  markInitial(defColor);
}

// Compares the swatches' current colours, so in Excel it has to run after onLoad has copied the
// palette.
bool ColorPopup::markMatches(std::int32_t color) {
  bool matched = false;
  for (int i = 1; i <= lastSwatch(); ++i)
    if (static_cast<std::int32_t>(Label1(i).backColor()) == color) {
      hoverMark(i);
      matched = true;
    }
  return matched;
}

void ColorPopup::onLoad() {
  Label1(0).setCaption(TranslateText("Default", "Predeterminado", "Padr\xc3\xa3o"));
  translateCaptions();
  if (isExcel) {
    // An error ends the copying quietly; swatches not yet reached keep the colours they had.
    vb::resumeNext([&] {
      paletteBook_ = std::make_unique<PaletteBook>(excel::applicationOf(host_));
      if (excel::Workbook* book = paletteBook_->book())
        for (int i = 1; i <= 56; ++i) Label1(i).setBackColor(static_cast<forms::OleColor>(book->Colors(i)));
    });
  }
  // The right and bottom lines stand one pixel inside: at 15 twips a pixel, a width of 3015 puts
  // the right line at 3000, since 3015 is already past the edge.
  const double px = forms::Screen::twipsPerPixelX(), py = forms::Screen::twipsPerPixelY();
  const double w = width(), h = height();
  for (int i = 0; i < 4; ++i) Line2(i).setBorderColor(forms::vbActiveTitleBar);
  Line2(0).setPoints(0, 1, w, 1);
  Line2(1).setPoints(0, h - py, w, h - py);
  Line2(2).setPoints(1, 0, 1, h);
  Line2(3).setPoints(w - px, 0, w - px, h);
}

// Default counts as a success with colour -1 and index 0, so callers must test success, not the
// colour, to recognise a cancel.
void ColorPopup::pick(int i) {
  success = true;
  if (i == 0) {
    selectedColor = -1;
    selectedColorIndex = 0;
  } else {
    selectedColor = pickedColor(i);
    selectedColorIndex = i;
  }
  hide();
}

void ColorPopup::cancel() {
  success = false;
  hide();
}

ColorPopupClass colorPopupClassFor(bool isExcel, int excelVersion) {
  return isExcel && excelVersion < 12 ? ColorPopupClass::Palette : ColorPopupClass::Fixed;
}

std::unique_ptr<ColorPopup> createColorPopup(ColorPopupClass kind) {
  if (kind == ColorPopupClass::Palette) return std::make_unique<FormVB_Color>();
  return std::make_unique<FormVB_ColorNew>();
}

void placeOnScreen(forms::Form& popup, double left, double top) {
  // The lower bound of 0 keeps the range valid for std::clamp when the pop-up is larger than the
  // screen; it then sits at the left or top edge. On a screen 15360 wide, a pop-up of 3015 asked
  // for at 14000 goes to 12345.
  const double maxLeft = std::max(0.0, forms::Screen::width() - popup.width());
  const double maxTop = std::max(0.0, forms::Screen::height() - popup.height());
  popup.move(std::clamp(left, 0.0, maxLeft), std::clamp(top, 0.0, maxTop), popup.width(), popup.height());
}

void placeUnderIcon(forms::Form& popup, double iconLeft, double iconTop) {
  placeOnScreen(popup, iconLeft - popup.width() / 2, iconTop + 53 * forms::Screen::twipsPerPixelY());
}

}  // namespace dayloom
