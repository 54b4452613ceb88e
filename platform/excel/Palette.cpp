#include "platform/excel/Palette.h"

#include <limits>

#include "platform/excel/Workbook.h"
#include "platform/excel/Errors.h"
#include "platform/excel/WorkbookModel.h"
#include "platform/vb/Convert.h"
#include "platform/vb/Error.h"

namespace excel {

namespace {

constexpr std::uint32_t bgr(std::uint32_t rgb) {
  return ((rgb & 0xFF) << 16) | (rgb & 0xFF00) | ((rgb >> 16) & 0xFF);
}

void checkIndex(int index) {
  if (index < 1 || index > Palette::kSize) vb::raise(9, "Subscript out of range");
}

}  // namespace

const std::array<std::uint32_t, Palette::kSize>& Palette::defaults() {
  // Written as RGB (red first) for reading; stored as Excel's longs.
  static const std::array<std::uint32_t, kSize> colors = [] {
    constexpr std::uint32_t rgb[kSize] = {
        0x000000, 0xFFFFFF, 0xFF0000, 0x00FF00, 0x0000FF, 0xFFFF00, 0xFF00FF, 0x00FFFF,  // 1-8
        0x800000, 0x008000, 0x000080, 0x808000, 0x800080, 0x008080, 0xC0C0C0, 0x808080,  // 9-16
        0x9999FF, 0x993366, 0xFFFFCC, 0xCCFFFF, 0x660066, 0xFF8080, 0x0066CC, 0xCCCCFF,  // 17-24
        0x000080, 0xFF00FF, 0xFFFF00, 0x00FFFF, 0x800080, 0x800000, 0x008080, 0x0000FF,  // 25-32
        0x00CCFF, 0xCCFFFF, 0xCCFFCC, 0xFFFF99, 0x99CCFF, 0xFF99CC, 0xCC99FF, 0xFFCC99,  // 33-40
        0x3366FF, 0x33CCCC, 0x99CC00, 0xFFCC00, 0xFF9900, 0xFF6600, 0x666699, 0x969696,  // 41-48
        0x003366, 0x339966, 0x003300, 0x333300, 0x993300, 0x993366, 0x333399, 0x333333,  // 49-56
    };
    std::array<std::uint32_t, kSize> out{};
    for (int i = 0; i < kSize; ++i) out[i] = bgr(rgb[i]);
    return out;
  }();
  return colors;
}

std::uint32_t Palette::color(int index) const {
  checkIndex(index);
  return colors_[index - 1];
}

void Palette::setColor(int index, std::uint32_t value) {
  checkIndex(index);
  colors_[index - 1] = value & 0xFFFFFFu;
}

int Palette::find(std::uint32_t value) const {
  for (int i = 0; i < kSize; ++i)
    if (colors_[i] == (value & 0xFFFFFFu)) return i + 1;
  return 0;
}

int Palette::nearest(std::uint32_t value) const {
  auto channel = [](std::uint32_t c, int shift) { return static_cast<long>((c >> shift) & 0xFF); };
  long best = std::numeric_limits<long>::max();
  int at = 1;
  for (int i = 0; i < kSize; ++i) {
    long d = 0;
    for (int shift : {0, 8, 16}) {
      const long diff = channel(colors_[i], shift) - channel(value, shift);
      d += diff * diff;
    }
    if (d < best) best = d, at = i + 1;
  }
  return at;
}

}  // namespace excel

namespace excel {

long Workbook::Colors(long index) const {
  if (index < 1 || index > Palette::kSize) vb::raise(9, "Subscript out of range");
  return static_cast<long>(data().palette.color(static_cast<int>(index)));
}

void Workbook::setColors(long index, long color) {
  if (index < 1 || index > Palette::kSize) vb::raise(9, "Subscript out of range");
  data().palette.setColor(static_cast<int>(index), static_cast<std::uint32_t>(color));
  data().saved = false;
}

vb::Variant Workbook::Colors() const {
  vb::Array all(1, Palette::kSize);
  for (int i = 1; i <= Palette::kSize; ++i) all(i) = vb::Variant(static_cast<long>(data().palette.color(i)));
  return vb::Variant(std::move(all));
}

void Workbook::setColors(const vb::Variant& colors) {
  if (!colors.isArray()) vb::raise(13, "Type mismatch");
  const vb::Array& all = colors.array();
  if (all.dimensions() != 1 || all.size() != Palette::kSize) raiseApplicationError("Unable to set the Colors property of the Workbook class");
  Palette next;
  for (int i = 0; i < Palette::kSize; ++i) next.setColor(i + 1, static_cast<std::uint32_t>(vb::CLng(all(all.LBound() + i))));
  data().palette = next;
  data().saved = false;
}

void Workbook::ResetColors() {
  data().palette.reset();
  data().saved = false;
}

}  // namespace excel
