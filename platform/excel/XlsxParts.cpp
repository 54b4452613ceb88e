#include "platform/excel/XlsxParts.h"

#include "platform/excel/XlsxPackage.h"
#include "platform/excel/XlsxPrefixes.h"
#include "platform/excel/XlsxXml.h"

namespace excel::xlsx {

pugi::xml_document parseXml(const PackageReader& package, const std::string& part) {
  std::string bytes = package.read(part);
  pugi::xml_document doc;
  auto result = doc.load_buffer(bytes.data(), bytes.size(), pugi::parse_default | pugi::parse_ws_pcdata_single);
  if (!result) package.fail("the part " + part + " is not well-formed XML (" + result.description() + ")");
  dropOwnPrefix(doc);
  return doc;
}

std::string resolvePart(const std::string& base, std::string_view target) {
  if (target.starts_with('/')) return std::string(target.substr(1));
  std::string folder = base.substr(0, base.find_last_of('/') + 1);
  std::vector<std::string> parts;
  std::string joined = folder + std::string(target);
  std::size_t start = 0;
  while (start <= joined.size()) {
    std::size_t slash = joined.find('/', start);
    std::string piece = joined.substr(start, slash == std::string::npos ? std::string::npos : slash - start);
    if (piece == "..") {
      if (!parts.empty()) parts.pop_back();
    } else if (!piece.empty() && piece != ".") {
      parts.push_back(piece);
    }
    if (slash == std::string::npos) break;
    start = slash + 1;
  }
  std::string out;
  for (const auto& p : parts) out += (out.empty() ? "" : "/") + p;
  return out;
}

Relations readRelations(const PackageReader& package, const std::string& part) {
  Relations out;
  std::string relsPart = part.substr(0, part.find_last_of('/') + 1) + "_rels/" + part.substr(part.find_last_of('/') + 1) + ".rels";
  if (!package.has(relsPart)) return out;
  auto doc = parseXml(package, relsPart);
  for (auto r : doc.child("Relationships").children("Relationship")) {
    std::string_view target = r.attribute("Target").value();
    bool external = std::string_view(r.attribute("TargetMode").value()) == "External";
    out[r.attribute("Id").value()] = {r.attribute("Type").value(), external ? std::string(target) : resolvePart(part, target)};
  }
  return out;
}

bool endsWith(std::string_view s, std::string_view tail) { return s.size() >= tail.size() && s.substr(s.size() - tail.size()) == tail; }

std::string RelationsOut::add(std::string_view typeTail, std::string_view target, bool external) {
  std::string id = "rId" + std::to_string(items_.size() + 1);
  std::string type = typeTail.starts_with("http") ? std::string(typeTail) : std::string(kRelTypes) + std::string(typeTail);
  items_.push_back("<Relationship" + attribute("Id", id) + attribute("Type", type) + attribute("Target", target) +
                   (external ? " TargetMode=\"External\"" : "") + "/>");
  return id;
}

std::string RelationsOut::xml() const {
  std::string out(kXmlHead);
  out += "<Relationships xmlns=\"http://schemas.openxmlformats.org/package/2006/relationships\">";
  for (const auto& i : items_) out += i;
  return out + "</Relationships>";
}

}  // namespace excel::xlsx
