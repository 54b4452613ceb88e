#pragma once
// The workbook the saving benchmarks write: 2,000 rows of 100 columns (200,000 cells) of numbers,
// texts (500 distinct, so the shared strings matter) and dates, in 50 cell formats of which every
// fifth shows dates. Described once here so that every writer under comparison writes the same cells.
#include <cstdint>
#include <string>

namespace sample {

inline constexpr int rows = 2000;
inline constexpr int columns = 100;
inline constexpr int formats = 50;
inline constexpr const char* dateFormat = "yyyy-mm-dd";

struct Format {
  double fontSize;
  bool bold;
  std::uint32_t fillRgb;  // 0xRRGGBB
  bool date;
};

inline Format format(int i) {
  return {8.0 + i % 10, i % 2 == 1, static_cast<std::uint32_t>(i * 5000) & 0xFFFFFFu, i % 5 == 0};
}

enum class Kind { Number, Text, Date };

struct Cell {
  Kind kind;
  double number;  // Number, and Date as a serial date
  std::string text;
  int format;
};

// row and column count from 1.
inline Cell cell(int row, int column) {
  const int f = (row + column) % formats;
  if (format(f).date) return {Kind::Date, 45000.0 + (row * column) % 3000, {}, f};
  if (column % 3 == 0) return {Kind::Text, 0, "text " + std::to_string(row % 500), f};
  return {Kind::Number, row * 0.5 + column, {}, f};
}

}  // namespace sample
