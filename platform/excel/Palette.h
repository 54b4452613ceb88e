#pragma once
// A workbook's 56 indexed colours (Workbook.Colors). Colours are Excel's longs, 0x00BBGGRR.
#include <array>
#include <cstdint>

namespace excel {

class Palette {
 public:
  static constexpr int kSize = 56;
  static const std::array<std::uint32_t, kSize>& defaults();

  Palette() : colors_(defaults()) {}
  std::uint32_t color(int index) const;  // 1..56; raises 9 outside
  void setColor(int index, std::uint32_t bgr);
  void reset() { colors_ = defaults(); }
  // The first index holding exactly this colour, 0 when none does.
  int find(std::uint32_t bgr) const;
  // The index whose colour is closest (first on ties), as ColorIndex reads a colour set by value.
  int nearest(std::uint32_t bgr) const;
  const std::array<std::uint32_t, kSize>& colors() const { return colors_; }
  friend bool operator==(const Palette&, const Palette&) = default;

 private:
  std::array<std::uint32_t, kSize> colors_;
};

}  // namespace excel
