#pragma once
// The zip container of a workbook file, with Excel's words for its errors: a damaged archive, a
// part that is missing or a package that would inflate past what a workbook needs raises vb::Error
// 1004 naming the file.
#include "platform/ooxml/Package.h"

namespace excel::xlsx {

ooxml::PackageKind workbookKind();

class PackageReader : public ooxml::PackageReader {
 public:
  explicit PackageReader(const std::filesystem::path& file) : ooxml::PackageReader(file, workbookKind()) {}
  PackageReader(std::string bytes, std::string label)
      : ooxml::PackageReader(std::move(bytes), std::move(label), workbookKind()) {}
};

using PackageWriter = ooxml::PackageWriter;

inline std::string buildPackage(const std::vector<std::pair<std::string, std::string>>& parts) {
  return ooxml::buildPackage(parts, "workbook");
}

}  // namespace excel::xlsx
