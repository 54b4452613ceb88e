#pragma once
// A column width asked for in points, which Excel only takes in characters of the sheet's font.
#include "platform/excel/Range.h"

namespace dayloom::builder {

// Sets the width of the range's entire columns so that its first column comes within 3 percent of
// the points, in at most 7 settings; a failure is reported and ends the call.
void SetColumnWidth(const excel::Range& range, double points) noexcept;

}  // namespace dayloom::builder
