#pragma once
// The colour pop-ups' one face: the format dialogs create one by the host, call init, place it by
// top and left (reading width first), show it modally and read success and selectedColor. Both
// pop-ups share the "Default" entry, the 8 x 5 palette grid, the frame, the hidden cancel button and
// the rules of the mouse; each adds its own swatches and its own mark.
#include <cstdint>
#include <memory>

#include "addin/dialogs/DialogHost.h"
#include "platform/forms/Buttons.h"
#include "platform/forms/Form.h"
#include "platform/forms/Graphics.h"
#include "platform/forms/Label.h"
#include "platform/vb/Variant.h"

namespace dayloom {

// The palette element numbers of the pop-ups' five visible rows, left to right.
extern const int kPaletteGrid[5][8];
// The fixed colour of each element 1 to 61 (index 0 unused).
extern const std::int32_t kFixedColors[62];

class ColorPopup : public forms::Form {
 public:
  ~ColorPopup() override;

  bool success = false;
  std::int32_t selectedColor = 0;
  std::int32_t selectedColorIndex = 0;
  bool isExcel = false;

  // Keeps the host, loads the window (captions, palette, frame) and marks defColor.
  void init(const vb::Variant& aApp, std::int32_t defColor);
  // Modal, owned by the calling dialog.
  void showOver(forms::Form* owner) { show(forms::vbModal, owner); }

  forms::ControlArray<forms::Label>& Label1;
  forms::ControlArray<forms::Line>& Line2;
  forms::CommandButton& Command1;

  // The element under the pointer takes the mark.
  virtual void hoverMark(int i) = 0;
  // A click on element i.
  void pick(int i);
  void cancel();

 protected:
  ColorPopup(int elements, double clientHeight);
  // The last element that takes part in the palette (56, or 62 with the custom swatch).
  virtual int lastSwatch() const = 0;
  // Marks defColor after the window loaded.
  virtual void markInitial(std::int32_t defColor) = 0;
  // Runs the mark for every swatch 1 .. lastSwatch() of that colour, in order; false when none is.
  bool markMatches(std::int32_t color);
  virtual void translateCaptions() {}
  virtual std::int32_t pickedColor(int i) const { return static_cast<std::int32_t>(Label1(i).backColor()); }

 private:
  void onLoad();
  void placeSwatch(int element, double left, double top, double size);

  vb::Variant host_;
  std::unique_ptr<PaletteBook> paletteBook_;
  double clientHeight_;

 protected:
  void layOutGrid();
};

// The palette pop-up for the oldest hosts, the fixed-palette one for the others.
enum class ColorPopupClass { Palette, Fixed };
// Excel below 12 takes the palette pop-up; 12 and above, and any other host, the fixed one.
ColorPopupClass colorPopupClassFor(bool isExcel, int excelVersion);
std::unique_ptr<ColorPopup> createColorPopup(ColorPopupClass kind);

// Where a pop-up goes: at the asked point, moved back inside the screen when it would reach past an
// edge, so a modal pop-up is never out of reach.
void placeOnScreen(forms::Form& popup, double left, double top);
// Where the format dialogs open a pop-up: centred on the icon's screen left, 53 pixels below its
// screen top (just under the icon), then kept on the screen.
void placeUnderIcon(forms::Form& popup, double iconLeft, double iconTop);

// Whether a value can be a control's colour: an RGB value or a system colour index.
bool isOleColor(std::int64_t value);

}  // namespace dayloom
