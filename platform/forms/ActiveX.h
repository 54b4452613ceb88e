#pragma once
// A control that a host creates by ProgID (an ActiveX control): besides its late-bound face, the
// host sites it on one of its forms and connects to the events it raises.
#include <memory>
#include <string>

namespace com {
class Dispatch;
class EventSource;
}  // namespace com

namespace forms {

class Container;
class ControlSet;
class UserControl;

class ActiveXControl {
 public:
  virtual ~ActiveXControl();
  // Makes the control in the host's set of controls (in the given container, the set's surface by
  // default). Once per object; the set owns the control from then on.
  virtual UserControl& site(ControlSet& set, std::string name, Container* in = nullptr) = 0;
  // The control once sited and while its set keeps it; nullptr otherwise.
  virtual UserControl* control() const = 0;
  // The events of the control's outgoing interface, for the host's sinks.
  virtual com::EventSource& events() = 0;
};

// The ActiveX face of an object created by ProgID; nullptr for an object that is not a control.
ActiveXControl* activeXOf(const std::shared_ptr<com::Dispatch>& object);

}  // namespace forms
