#pragma once
// The plumbing shared by the parts of a workbook file: XML parts parsed with a clear error, part
// names resolved against the part that names them, and relationships read and written.
#include <pugixml.hpp>

#include <functional>
#include <memory>
#include <set>
#include <string>
#include <string_view>
#include <unordered_map>
#include <utility>
#include <vector>

namespace excel::xlsx {

class PackageReader;

inline constexpr std::string_view kXmlHead = "<?xml version=\"1.0\" encoding=\"UTF-8\" standalone=\"yes\"?>\n";
inline constexpr std::string_view kMainNs = "http://schemas.openxmlformats.org/spreadsheetml/2006/main";
inline constexpr std::string_view kRelNs = "http://schemas.openxmlformats.org/officeDocument/2006/relationships";
inline constexpr std::string_view kRelTypes = "http://schemas.openxmlformats.org/officeDocument/2006/relationships/";

// id -> (type, part); an external target (a hyperlink's) is kept as written.
using Relations = std::unordered_map<std::string, std::pair<std::string, std::string>>;

// A part parsed, its own namespace's prefix dropped (see XlsxPrefixes.h).
pugi::xml_document parseXml(const PackageReader& package, const std::string& part);
std::string resolvePart(const std::string& base, std::string_view target);
Relations readRelations(const PackageReader& package, const std::string& part);
bool endsWith(std::string_view s, std::string_view tail);

// The relationships of one part as they are written, numbered rId1, rId2 ...
class RelationsOut {
 public:
  std::string add(std::string_view typeTail, std::string_view target, bool external = false);
  bool empty() const { return items_.empty(); }
  std::string xml() const;

 private:
  std::vector<std::string> items_;
};

// Looks bytes up without copying them into a key. A sample of a large picture stands for the whole:
// equal hashes are still compared in full, so a collision costs a comparison, while hashing a year's
// 768 KB background for each of its sheets cost more than writing it.
struct BytesHash {
  using is_transparent = void;
  std::size_t operator()(std::string_view bytes) const {
    constexpr std::size_t part = 1024;
    const std::hash<std::string_view> hash;
    if (bytes.size() <= 3 * part) return hash(bytes);
    return hash(bytes.substr(0, part)) ^ (hash(bytes.substr(bytes.size() / 2, part)) * 31) ^
           (hash(bytes.substr(bytes.size() - part)) * 131) ^ bytes.size();
  }
};

// Parts beside the workbook's own: drawings, comments, media, with their content types.
struct ExtraParts {
  std::vector<std::pair<std::string, std::string>> parts;  // name, bytes
  std::vector<std::pair<std::string, std::string>> overrides;  // part name, content type
  std::set<std::pair<std::string, std::string>> defaults;  // extension, content type
  int images = 0;
  // Media part of each picture written so far, by its bytes: sheets showing the same picture (a
  // year of calendars with one background) share one part instead of compressing it again each.
  std::unordered_map<std::string, std::string, BytesHash, std::equal_to<>> imageParts;
  // The shared bytes looked up last and their part (held, so that their address stays theirs):
  // sheets that share one copy of a picture find it without comparing a megabyte each.
  std::shared_ptr<const std::string> lastSharedImage;
  std::string lastSharedImagePart;
};

}  // namespace excel::xlsx
