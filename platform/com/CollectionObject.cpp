#include "platform/com/CollectionObject.h"

#include "platform/com/AutomationObject.h"
#include "platform/vb/Collection.h"
#include "platform/vb/Convert.h"

namespace com {
namespace {

class CollectionObject : public AutomationObject {
 public:
  CollectionObject() : AutomationObject("Collection") {
    method("Add", [this](Args& a) {
      const std::string key = a.has(1) ? vb::CStr(a[1]) : std::string();
      items_.Add(a.required(0), key, a.has(2) ? a[2] : vb::Variant::missing(), a.has(3) ? a[3] : vb::Variant::missing());
      return vb::Variant();
    });
    property("Count", [this](Args&) { return vb::Variant(static_cast<std::int32_t>(items_.Count())); });
    method("Item", [this](Args& a) { return items_.Item(a.required(0)); }, DISPID_VALUE);
    method("Remove", [this](Args& a) {
      items_.Remove(a.required(0));
      return vb::Variant();
    });
  }

 private:
  vb::Collection items_;
};

}  // namespace

std::shared_ptr<Dispatch> newCollection() { return std::make_shared<CollectionObject>(); }

}  // namespace com
