#include "platform/com/CollectionObject.h"

#include "platform/vb/Convert.h"

namespace com {

CollectionObject::CollectionObject() : AutomationObject("Collection") {
  method("Add", [this](Args& a) {
    items_.Add(a.required(0), a.has(1) ? vb::CStr(a[1]) : std::string());
    return vb::Variant();
  });
  method("Count", [this](Args&) { return vb::Variant(static_cast<std::int32_t>(items_.Count())); });
  method("Item", [this](Args& a) { return items_.Item(a.required(0)); }, DISPID_VALUE);
  method("Remove", [this](Args& a) {
    items_.Remove(a.required(0));
    return vb::Variant();
  });
  method("Exists", [this](Args& a) { return vb::Variant(items_.Exists(vb::CStr(a.required(0)))); });
}

std::shared_ptr<CollectionObject> NewCollection() { return std::make_shared<CollectionObject>(); }

CollectionObject* collectionOf(const vb::Variant& value) {
  if (!value.isObject() || value.isNothing()) return nullptr;
  return dynamic_cast<CollectionObject*>(value.object().get());
}

}  // namespace com
