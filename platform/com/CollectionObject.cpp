#include "platform/com/CollectionObject.h"

#include "platform/vb/Convert.h"
#include "platform/vb/Strings.h"

namespace com {

CollectionObject::CollectionObject() : AutomationObject("Collection") {
  method("Add", [this](Args& a) {
    add(a.required(0), a.has(1) ? vb::CStr(a[1]) : std::string());
    return vb::Variant();
  });
  method("Count", [this](Args&) { return vb::Variant(static_cast<std::int32_t>(items_.Count())); });
  method("Item", [this](Args& a) { return items_.Item(a.required(0)); }, DISPID_VALUE);
  method("Remove", [this](Args& a) {
    const vb::Variant& which = a.required(0);
    items_.Remove(which);  // raises for an index or key that is not there
    std::size_t at = 0;
    if (which.isNumber()) at = static_cast<std::size_t>(vb::CLng(which) - 1);
    else  // keys are unique in a collection, without regard to case
      while (at < keys_.size() && vb::StrComp(keys_[at], vb::CStr(which), vb::Compare::Text) != 0) ++at;
    if (at < keys_.size()) keys_.erase(keys_.begin() + static_cast<std::ptrdiff_t>(at));
    return vb::Variant();
  });
  method("Exists", [this](Args& a) { return vb::Variant(items_.Exists(vb::CStr(a.required(0)))); });
}

void CollectionObject::add(vb::Variant item, const std::string& key) {
  items_.Add(std::move(item), key);
  keys_.push_back(key);
}

std::shared_ptr<CollectionObject> NewCollection() { return std::make_shared<CollectionObject>(); }

CollectionObject* collectionOf(const vb::Variant& value) {
  if (!value.isObject() || value.isNothing()) return nullptr;
  return dynamic_cast<CollectionObject*>(value.object().get());
}

}  // namespace com
