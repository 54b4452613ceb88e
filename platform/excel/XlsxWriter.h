#pragma once
// Writes a workbook as the bytes of a workbook file of the given FileFormat (51, 52, 53, 54, 55),
// handed to sink in pieces as they are made.
#include "platform/excel/XlsxPackage.h"

namespace excel::detail {
struct WorkbookData;
}

namespace excel::xlsx {

void writePackage(const detail::WorkbookData& book, int fileFormat, const PackageWriter::Sink& sink);

}  // namespace excel::xlsx
