#pragma once
// Reads a workbook file into an empty workbook: sheets with their cells, formats and sizes, names,
// styles, protection and the parts kept as they were. Anything damaged raises vb::Error 1004 naming
// the file; what this stand-in does not model is skipped.
namespace excel::detail {
struct WorkbookData;
}

namespace excel::xlsx {

class PackageReader;

// Returns the FileFormat the main part declares.
int readPackage(const PackageReader& package, detail::WorkbookData& book);

}  // namespace excel::xlsx
