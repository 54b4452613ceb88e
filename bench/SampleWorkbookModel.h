#pragma once
// The sample workbook in this project's workbook model.
#include <vector>

#include "bench/SampleWorkbook.h"
#include "platform/excel/Application.h"
#include "platform/excel/NumberFormat.h"
#include "platform/excel/WorkbookModel.h"

namespace sample {

inline void fill(excel::Workbook& wb) {
  auto& d = wb.data();
  auto& sheet = *wb.Worksheets()(1).data();
  std::vector<std::uint32_t> ids;
  for (int i = 0; i < formats; ++i) {
    const Format f = format(i);
    excel::CellFormat cf;
    cf.ownFont = cf.ownFill = true;
    cf.font.size = f.fontSize;
    cf.font.bold = f.bold;
    // The model keeps colours as Excel's 0x00BBGGRR.
    const std::uint32_t bgr = (f.fillRgb >> 16) | (f.fillRgb & 0xFF00u) | ((f.fillRgb & 0xFFu) << 16);
    cf.fill = {excel::xlSolid, excel::FormatColor::rgb(bgr), {}};
    ids.push_back(d.formats.intern(cf));
  }
  const auto date = excel::NumberFormat::get(dateFormat);
  for (int r = 1; r <= rows; ++r)
    for (int c = 1; c <= columns; ++c) {
      const Cell s = cell(r, c);
      excel::Cell& target = sheet.cells.at({r, c});
      if (s.kind == Kind::Text) target.value = s.text;
      else target.value = s.number;
      if (s.kind == Kind::Date) target.format = date;
      target.styleId = ids[static_cast<std::size_t>(s.format)];
    }
}

}  // namespace sample
