#include "platform/excel/XlsxPrefixes.h"

#include <string>
#include <string_view>

namespace excel::xlsx {

namespace {

// pugixml walks the tree without recursion, so a deeply nested part cannot exhaust the stack here.
class Renamer : public pugi::xml_tree_walker {
 public:
  explicit Renamer(std::string prefix) : prefix_(std::move(prefix)) {}
  bool for_each(pugi::xml_node& node) override {
    std::string_view name = node.name();
    if (node.type() == pugi::node_element && name.size() > prefix_.size() && name.starts_with(prefix_))
      node.set_name(std::string(name.substr(prefix_.size())).c_str());
    return true;
  }

 private:
  std::string prefix_;
};

}  // namespace

void dropOwnPrefix(pugi::xml_document& doc) {
  auto root = doc.document_element();
  std::string_view name = root.name();
  std::size_t colon = name.find(':');
  if (colon == std::string_view::npos) return;
  std::string prefix(name.substr(0, colon));
  // Only a prefix the root itself declares names the part's own namespace.
  if (!root.attribute(("xmlns:" + prefix).c_str())) return;
  Renamer renamer(prefix + ':');
  doc.traverse(renamer);
}

}  // namespace excel::xlsx
