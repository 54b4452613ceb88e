#include "platform/forms/ActiveX.h"

#include "platform/com/Dispatch.h"

namespace forms {

// The key function: the class's type information lives in this library, so that every module that
// creates or hosts controls sees one type.
ActiveXControl::~ActiveXControl() = default;

ActiveXControl* activeXOf(const std::shared_ptr<com::Dispatch>& object) { return dynamic_cast<ActiveXControl*>(object.get()); }

}  // namespace forms
