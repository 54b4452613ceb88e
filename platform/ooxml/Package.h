#pragma once
// The zip container of an Office file: parts by name in, parts by name out. A damaged archive, a
// part that is missing or a package that would inflate past what an Office file needs (Limits.h)
// raises vb::Error naming the file, in the words of the program whose file it is. Reading goes
// through libzip; writing streams through zlib itself, part by part.
#include <filesystem>
#include <functional>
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
  void refuseCostlyInflation() const;
  std::string bytes_;
  std::string label_;
  PackageKind kind_;
  struct Archive;
  std::unique_ptr<Archive> archive_;
};

// Writes a zip file part after part as each is made, handing the bytes on in pieces, so that
// neither a part nor the file is ever held whole. Parts are deflated one level below zlib's default; each part's CRC and sizes follow its data (a data descriptor),
// so the bytes go out in one pass with no seeking back. Names are UTF-8.
//
// Deflating is most of the cost of a save, so it runs on a thread of its own while the caller makes
// the next piece; the sink is called on that thread. Errors there (the sink's, or a package past
// what the zip format holds without its 64-bit extensions: 4 GiB, 65,535 parts, raised as 1004)
// reach the caller at its next hand-over or at finish().
class PackageWriter {
 public:
  using Sink = std::function<void(std::string_view)>;
  explicit PackageWriter(Sink sink);
  ~PackageWriter();
  PackageWriter(const PackageWriter&) = delete;
  PackageWriter& operator=(const PackageWriter&) = delete;

  void add(std::string_view name, std::string_view content);
  // A part in pieces: begin, then text made with text() and spill() or given to write(), then end.
  void begin(std::string_view name);
  // The buffer of the part being written: append to it, and call spill() at convenient points.
  std::string& text() { return text_; }
  void spill() {
    if (text_.size() >= pieceSize) handOver();
  }
  void write(std::string_view bytes);
  void end();
  // Writes the directory of the parts and waits until every byte has reached the sink.
  void finish();

 private:
  // Small pieces keep the save's memory low; a piece may run past the size by what was appended
  // last (a row), hence the headroom.
  static constexpr std::size_t pieceSize = 16 * 1024;
  static constexpr std::size_t pieceCapacity = pieceSize + 8 * 1024;
  void handOver();
  struct State;
  std::unique_ptr<State> s_;
  std::string text_;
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
