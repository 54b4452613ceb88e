#pragma once
// The markers beside a template block: column A marks its rows, row 1 its columns. Read as whole
// arrays, one read each.
#include <cstdint>
#include <vector>

#include "platform/excel/Range.h"

namespace dayloom::builder {

inline constexpr int kDayMarker = 3;   // a day-number row or column
inline constexpr int kLineMarker = 1;  // an entry line, or a day's text column

// The marker of each row (each column) of the block; 0 where the cell holds no number.
std::vector<int> rowMarkers(const excel::Range& block);
std::vector<int> columnMarkers(const excel::Range& block);

}  // namespace dayloom::builder
