#pragma once
// A column width asked for in points, which Excel only takes in characters of the sheet's font.
#include "platform/excel/Range.h"
#include "platform/excel/Worksheet.h"

namespace dayloom::builder {

// The two things the fitting does to a column, apart so the loop can be watched without a sheet.
class ColumnGauge {
 public:
  virtual ~ColumnGauge() = default;
  virtual void setColumnWidth(float characters) = 0;  // every column of the range
  virtual float width() const = 0;                    // the first column, in points
};

// Sets the width so that the first column comes within 3 percent of the points, in at most 7
// settings. A failure is reported ("SetColumnWidth error: ...") and the column keeps the last width
// set; points of 0 or below are reported the same way and leave the column alone.
void fitColumnWidth(ColumnGauge& column, float points) noexcept;

// fitColumnWidth on the range's entire columns, measured by its first column.
void SetColumnWidth(const excel::Range& range, float points) noexcept;

// Sets the range's first column to the width in points, to the pixel: column widths grow by a
// whole number of pixels per step of the sheet's widest digit, so two probes give the slope and a
// few corrections land on the nearest pixel. Raises when the sheet cannot be read or written.
void matchColumnWidth(const excel::Range& column, double points);

// Widens the named column until the print area is as wide as the page (portrait or landscape);
// false, and nothing set, when it already is. A failure to read the sheet raises.
bool widenToPage(const excel::Worksheet& sheet, const char* columnName, bool isLandscape);

}  // namespace dayloom::builder
