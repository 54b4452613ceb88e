#pragma once
// VB's Collection as an object (VBA's New Collection), for callers that hand one to a late-bound
// member to fill: Add (item, [key]), Item (index or key, the default member), Count, Remove, and
// Exists. Items may be objects, so collections nest.
#include <memory>

#include "platform/com/AutomationObject.h"
#include "platform/vb/Collection.h"

namespace com {

class CollectionObject : public AutomationObject {
 public:
  CollectionObject();
  vb::Collection& items() { return items_; }
  const vb::Collection& items() const { return items_; }

 private:
  vb::Collection items_;
};

std::shared_ptr<CollectionObject> NewCollection();
// The collection behind an object made by NewCollection; nullptr for anything else.
CollectionObject* collectionOf(const vb::Variant& value);

}  // namespace com
