#include "platform/excel/XlsxDump.h"

#include <sstream>

#include "platform/excel/SheetDump.h"
#include "platform/excel/Workbook.h"
#include "platform/excel/WorkbookModel.h"

namespace excel {

std::string dumpWorkbook(const Workbook& workbook) {
  const detail::WorkbookData& book = workbook.data();
  std::string out = "workbook\n";
  if (auto active = book.activeSheet.lock()) out += "active \"" + active->name + "\"\n";
  if (book.protectStructure || book.protectWindows)
    out += std::string("protected") + (book.protectStructure ? " structure" : "") + (book.protectWindows ? " windows" : "") + "\n";
  for (int i = 1; i <= Palette::kSize; ++i)
    if (book.palette.color(i) != Palette::defaults()[static_cast<std::size_t>(i - 1)])
      out += "palette " + std::to_string(i) + " " + std::to_string(book.palette.color(i)) + "\n";
  for (const auto& sheet : book.sheets) {
    out += dumpSheet(Worksheet(sheet));
    if (sheet->standardWidth != 8.43) {
      std::ostringstream w;
      w << sheet->standardWidth;
      out += "standard width " + w.str() + "\n";
    }
    if (sheet->protectContents) out += "protected sheet\n";
  }
  return out;
}

}  // namespace excel
