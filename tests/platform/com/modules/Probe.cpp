// A module for the loader's tests: one class that reads the platform's state, one whose creation fails.
#include <stdexcept>

#include "platform/com/AutomationObject.h"
#include "platform/com/InprocServer.h"
#include "platform/forms/Runtime.h"
#include "platform/vb/Clock.h"
#include "platform/win/Registry.h"

namespace {

class Probe : public com::AutomationObject {
 public:
  Probe() : AutomationObject("Probe") {
    method("Now", [](com::Args&) { return vb::Variant::date(vb::Now()); });
    method("Setting", [](com::Args&) {
      const auto v = win::Registry::current()->read(win::Hive::CurrentUser, "Software\\Probe", "Value");
      return vb::Variant(v ? v->text() : std::string());
    });
    method("AppTitle", [](com::Args&) { return vb::Variant(forms::Runtime::instance().appTitle()); });
  }
};

std::shared_ptr<com::ServerLibrary> makeLibrary() {
  return std::make_shared<com::ServerLibrary>(
      "ComProbe.dll",
      std::vector<com::CoClass>{
          {"Probe", "ComProbe.Probe", "{6C0E2F51-2B7A-4D8E-9F13-5A4B3C2D1E01}", [] { return std::make_shared<Probe>(); }},
          {"Broken", "ComProbe.Broken", "{6C0E2F51-2B7A-4D8E-9F13-5A4B3C2D1E02}",
           []() -> std::shared_ptr<com::Dispatch> { throw std::runtime_error("the probe refuses"); }},
      });
}

}  // namespace

DAYLOOM_COM_MODULE(makeLibrary)
