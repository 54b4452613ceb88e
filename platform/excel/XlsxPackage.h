#pragma once
// The zip container of a workbook file: parts by name in, parts by name out. A damaged archive, a
// part that is missing or a package that would inflate past what a workbook needs (Limits.h)
// raises vb::Error 1004 naming the file.
#include <filesystem>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace excel::xlsx {

class PackageReader {
 public:
  // Reads the whole file first, so a file changed while it is read cannot hang the reader.
  explicit PackageReader(const std::filesystem::path& file);
  // From bytes in memory (tests, the fuzz target); label names it in errors.
  PackageReader(std::string bytes, std::string label);
  ~PackageReader();
  PackageReader(const PackageReader&) = delete;
  PackageReader& operator=(const PackageReader&) = delete;

  bool has(std::string_view part) const;
  std::string read(std::string_view part) const;                 // raises when missing
  std::optional<std::string> readIfPresent(std::string_view part) const;
  std::vector<std::string> partNames() const;
  const std::string& label() const { return label_; }

  [[noreturn]] void fail(std::string_view why) const;

 private:
  void open();
  void refuseCostlyInflation() const;
  std::string bytes_;
  std::string label_;
  struct Archive;
  std::unique_ptr<Archive> archive_;
};

// Parts in the order given ([Content_Types].xml first, as Excel writes it) to the bytes of a zip file.
std::string buildPackage(const std::vector<std::pair<std::string, std::string>>& parts);

}  // namespace excel::xlsx
