#pragma once
// The zip container of an Office file: parts by name in, parts by name out. A damaged archive, a
// part that is missing or one that inflates past a sane size raises vb::Error naming the file, in
// the words of the program whose file it is.
#include <filesystem>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace ooxml {

// Whose file a package is, for the words of its errors.
struct PackageKind {
  std::string program;  // "Excel"
  std::string noun;     // "workbook"
  // Raises for bytes that are a file of another kind; may be null.
  void (*refuseForeign)(std::string_view bytes, std::string_view label) = nullptr;
};

class PackageReader {
 public:
  // Reads the whole file first, so a file changed while it is read cannot hang the reader.
  PackageReader(const std::filesystem::path& file, PackageKind kind);
  // From bytes in memory (tests, the fuzz targets); label names it in errors.
  PackageReader(std::string bytes, std::string label, PackageKind kind);
  virtual ~PackageReader();
  PackageReader(const PackageReader&) = delete;
  PackageReader& operator=(const PackageReader&) = delete;

  bool has(std::string_view part) const;
  std::string read(std::string_view part) const;  // raises when missing
  std::optional<std::string> readIfPresent(std::string_view part) const;
  std::vector<std::string> partNames() const;
  const std::string& label() const { return label_; }

  [[noreturn]] void fail(std::string_view why) const;

 private:
  void open();
  std::string bytes_;
  std::string label_;
  PackageKind kind_;
  struct Archive;
  std::unique_ptr<Archive> archive_;
};

// Parts in the order given ([Content_Types].xml first, as Office writes it) to the bytes of a zip
// file; noun names the file in errors ("workbook").
std::string buildPackage(const std::vector<std::pair<std::string, std::string>>& parts, std::string_view noun);

// The part a relationship's target names, resolved against the folder of the part that holds the
// relationship ("word/document.xml" + "media/a.png" = "word/media/a.png"); empty for a target that
// leaves the package (an absolute URI, too many "..") — such targets are never followed.
std::string resolvePartName(std::string_view sourcePart, std::string_view target);
// The relationships part of a part: "word/_rels/document.xml.rels".
std::string relationshipsPartOf(std::string_view part);

}  // namespace ooxml
