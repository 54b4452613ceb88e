#include "bench/PeerWorkbook.h"

#include <xlsxwriter.h>

#include <stdexcept>
#include <vector>

#include "bench/SampleWorkbook.h"

namespace peer {

SampleWorkbook::SampleWorkbook(const std::string& file) : workbook_(workbook_new(file.c_str())) {
  if (!workbook_) throw std::runtime_error("libxlsxwriter cannot create " + file);
  lxw_worksheet* sheet = workbook_add_worksheet(workbook_, nullptr);
  std::vector<lxw_format*> formats;
  for (int i = 0; i < sample::formats; ++i) {
    const sample::Format f = sample::format(i);
    lxw_format* format = workbook_add_format(workbook_);
    format_set_font_size(format, f.fontSize);
    if (f.bold) format_set_bold(format);
    format_set_pattern(format, LXW_PATTERN_SOLID);
    format_set_bg_color(format, f.fillRgb);
    if (f.date) format_set_num_format(format, sample::dateFormat);
    formats.push_back(format);
  }
  for (int r = 1; r <= sample::rows; ++r)
    for (int c = 1; c <= sample::columns; ++c) {
      const sample::Cell s = sample::cell(r, c);
      lxw_format* format = formats[static_cast<std::size_t>(s.format)];
      const auto row = static_cast<lxw_row_t>(r - 1);
      const auto column = static_cast<lxw_col_t>(c - 1);
      // A date is its serial number shown with a date format, which is what worksheet_write_datetime
      // stores too.
      lxw_error e = s.kind == sample::Kind::Text ? worksheet_write_string(sheet, row, column, s.text.c_str(), format)
                                                 : worksheet_write_number(sheet, row, column, s.number, format);
      if (e != LXW_NO_ERROR) throw std::runtime_error(lxw_strerror(e));
    }
}

SampleWorkbook::~SampleWorkbook() {
  // libxlsxwriter frees a workbook only by closing it, which also writes it.
  if (workbook_) workbook_close(workbook_);
}

void SampleWorkbook::save() {
  lxw_error e = workbook_close(workbook_);
  workbook_ = nullptr;
  if (e != LXW_NO_ERROR) throw std::runtime_error(lxw_strerror(e));
}

}  // namespace peer
