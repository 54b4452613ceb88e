#pragma once
// VB's Collection as an object (VBA's New Collection), for callers that hand one to a late-bound
// member to fill: Add (item, [key]), Item (index or key, the default member), Count, Remove, and
// Exists. Items may be objects, so collections nest.
#include <memory>
#include <string>
#include <vector>

#include "platform/com/AutomationObject.h"
#include "platform/vb/Collection.h"

namespace com {

class CollectionObject : public AutomationObject {
 public:
  CollectionObject();
  const vb::Collection& items() const { return items_; }
  // Adds at the end; raises as vb::Collection::Add does.
  void add(vb::Variant item, const std::string& key = {});
  // The key each item was added with, in item order ("" for none): VB cannot list a collection's
  // keys, but a caller printing one by calendar needs them.
  const std::vector<std::string>& keys() const { return keys_; }

 private:
  vb::Collection items_;
  std::vector<std::string> keys_;
};

std::shared_ptr<CollectionObject> NewCollection();
// The collection behind an object made by NewCollection; nullptr for anything else.
CollectionObject* collectionOf(const vb::Variant& value);

}  // namespace com
