#include "addin/shared/Globals_Colors.h"

#include <algorithm>
#include <array>
#include <cmath>

#include "addin/shared/ErrorsAndLogger.h"
#include "addin/shared/Settings.h"
#include "platform/excel/Formatting.h"
#include "platform/excel/Palette.h"
#include "platform/vb/Convert.h"
#include "platform/vb/Error.h"

namespace dayloom {

namespace {

constexpr ColorLong rgb(int r, int g, int b) { return r | (g << 8) | (b << 16); }

struct Slot {
  int index;
  ColorLong color;
};

// Darkest at position 2, lighter towards 5.
constexpr std::array<Slot, 5> kFive = {{{17, 0xA5B3E5}, {18, 0x9DACE3}, {20, 0xAEBAE8}, {21, 0xC1CAED}, {22, 0xD5DBF3}}};
// Rising to its darkest at 5, then back: 6 repeats 3 and 7 repeats 1.
constexpr std::array<Slot, 7> kSeven = {
    {{25, 0xFFF3FA}, {26, 0xFFE7F6}, {27, 0xFFCDEC}, {28, 0xFFB7E4}, {29, 0xFFA3DC}, {30, 0xFFCDEC}, {31, 0xFFF3FA}}};
constexpr int kLightBlueSlot = 23;
constexpr ColorLong kLightBlue = 0xF7EEE8;
constexpr int kCustomYellowSlot = 19;
constexpr ColorLong kDefaultYellow = 0xE1F9F9;

constexpr const char* kPaletteLocation = "Set_Ovulation_Color_Pallete_To_Excel";

std::string errorText(const std::exception& e) {
  if (const auto* v = dynamic_cast<const vb::Error*>(&e)) return v->description();
  return e.what();
}

int channel(int c, float fraction) {
  const double taken = std::nearbyint(static_cast<double>(c) * static_cast<double>(fraction));
  return static_cast<int>(std::max(0.0, c - taken));
}

}  // namespace

void SplitRGB(ColorLong color, int& red, int& green, int& blue) {
  red = color & 255;
  green = (color / 256) & 255;
  blue = (color / 65536) & 255;
}

bool ColorIsLight(ColorLong color) {
  if (color == kSystemWindowText) return false;
  int r = 0, g = 0, b = 0;
  SplitRGB(color, r, g, b);
  return g >= 148;
}

ColorLong DarkenColor(ColorLong color, float fraction) {
  int r = 0, g = 0, b = 0;
  SplitRGB(color, r, g, b);
  return rgb(channel(r, fraction), channel(g, fraction), channel(b, fraction));
}

void SetContrastFontColor(const excel::Range& range, ColorLong fillColor) {
  const excel::Range first = range.Cells(1, 1);
  if (vb::CLng(first.Font().ColorIndex()) != excel::xlAutomatic) return;
  const auto fontColor = static_cast<ColorLong>(first.Font().Color().numberValue());
  const bool fillLight = ColorIsLight(fillColor), fontLight = ColorIsLight(fontColor);
  if (fillLight && fontLight) range.Font().setColor(0);
  else if (!fillLight && !fontLight) range.Font().setColor(0xFFFFFF);
}

std::int32_t getColorIndex_FromColorLong(ColorLong color, excel::Application* app, excel::Workbook* fromBook) {
  auto search = [color](auto&& colorAt) -> std::int32_t {
    for (int i = 1; i <= excel::Palette::kSize; ++i)
      if (colorAt(i) == color) return i;
    return 0;
  };
  if (fromBook) return search([&](int i) { return static_cast<ColorLong>(fromBook->Colors(i)); });
  try {
    if (!app) vb::raise(91, "Object variable or With block variable not set");
    if (app->Workbooks().Count() == 0) {
      const auto& defaults = excel::Palette::defaults();
      return search([&](int i) { return static_cast<ColorLong>(defaults[static_cast<std::size_t>(i - 1)]); });
    }
    excel::Workbook& book = app->ActiveWorkbook();
    return search([&](int i) { return static_cast<ColorLong>(book.Colors(i)); });
  } catch (const std::exception& e) {
    ReportError(errorText(e), "getColorIndex_FromColorLong");
    return 0;
  }
}

void Set_Ovulation_Color_Pallete_To_Excel(excel::Workbook& book) {
  try {
    for (const Slot& s : kFive) book.setColors(s.index, s.color);
    for (const Slot& s : kSeven) book.setColors(s.index, s.color);
  } catch (const std::exception& e) {
    ReportError(errorText(e), kPaletteLocation);
  }
}

void SetPaletteLightBlue(excel::Workbook& book) {
  try {
    book.setColors(kLightBlueSlot, kLightBlue);
  } catch (...) {
  }
}

void SetPaletteCustomYellow(excel::Workbook& book) {
  try {
    ColorLong color = 0;
    try {
      color = SettingLong(ReadSetting(kSettingsApp, "Dayloom", "CustomYellow", vb::Variant(0))).value_or(0);
    } catch (...) {
      color = 0;
    }
    book.setColors(kCustomYellowSlot, color != 0 ? color : kDefaultYellow);
  } catch (...) {
  }
}

void GetShadingColorRamps(vb::Array& five, vb::Array& seven) {
  try {
    for (std::size_t i = 0; i < kFive.size(); ++i) five(static_cast<long>(i) + 1) = vb::Variant(kFive[i].color);
    for (std::size_t i = 0; i < kSeven.size(); ++i) seven(static_cast<long>(i) + 1) = vb::Variant(kSeven[i].color);
  } catch (const std::exception& e) {
    ReportError(errorText(e), kPaletteLocation);
  }
}

}  // namespace dayloom
