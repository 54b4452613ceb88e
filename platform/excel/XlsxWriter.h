#pragma once
// Writes a workbook as the bytes of a workbook file of the given FileFormat (51, 52, 53, 54, 55).
#include <string>

namespace excel::detail {
struct WorkbookData;
}

namespace excel::xlsx {

std::string writePackage(const detail::WorkbookData& book, int fileFormat);

}  // namespace excel::xlsx
