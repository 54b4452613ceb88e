#pragma once
// Colours (RGB values with red in the low byte; values with the top bit set are Windows system
// colours) and the product's shading colours in a workbook's palette.
#include <cstdint>

#include "platform/excel/Application.h"
#include "platform/vb/Variant.h"

namespace dayloom {

using ColorLong = std::int32_t;

inline constexpr ColorLong kSystemWindowText = static_cast<ColorLong>(0x80000008u);

// Light when green is 148 or more; the system window-text colour is dark.
bool ColorIsLight(ColorLong color);
// The three channels; integer division toward zero, which matters only for system colours.
void SplitRGB(ColorLong color, int& red, int& green, int& blue);
// Each channel less channel × fraction (rounded half to even, the fraction widened from single
// precision first), not below 0.
ColorLong DarkenColor(ColorLong color, float fraction);
// Black or white font on the fill when the range's font is automatic and would not stand out.
void SetContrastFontColor(const excel::Range& range, ColorLong fillColor);

// The first palette index 1 to 56 holding the colour, 0 when none does. Without a workbook the
// application's active one is searched, or, with none open, Excel's default palette (nothing is
// added or shown); failures are then reported and give 0. With a workbook, failures raise.
std::int32_t getColorIndex_FromColorLong(ColorLong color, excel::Application* app, excel::Workbook* fromBook = nullptr);

// Slots 17, 18, 20, 21, 22 and 25 to 31 get the shading ramps. The first failure is reported and
// ends the routine.
void Set_Ovulation_Color_Pallete_To_Excel(excel::Workbook& book);
// Slot 23: light blue. Failures are ignored.
void SetPaletteLightBlue(excel::Workbook& book);
// Slot 19: the setting "CustomYellow" (section "Dayloom"), else RGB(249, 249, 225). Failures are ignored.
void SetPaletteCustomYellow(excel::Workbook& book);
// The five- and seven-colour ramps into the caller's lists (1 to 5, 1 to 7), reported as the
// palette writer reports.
void GetShadingColorRamps(vb::Array& five, vb::Array& seven);

// The names other parts know them by.
inline std::int32_t FindExcelColorIndex(ColorLong color, excel::Application* app, excel::Workbook* fromBook = nullptr) {
  return getColorIndex_FromColorLong(color, app, fromBook);
}
inline void AddShadingColorsToPalette(excel::Workbook& book) { Set_Ovulation_Color_Pallete_To_Excel(book); }

}  // namespace dayloom
