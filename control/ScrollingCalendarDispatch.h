#pragma once
// The control as hosts reach it: created by ProgID "ScrollingDayloV3.ScrollingCalendar", sited on a
// host form, called by name (by-reference arguments come back in the caller's variables) and
// raising its events, in the order of its event interface, to the sinks that advise it.
#include <memory>

#include "platform/com/AutomationObject.h"
#include "platform/com/Events.h"
#include "platform/com/Registration.h"
#include "platform/forms/ActiveX.h"
#include "platform/forms/StdFont.h"

namespace dayloom {

class ScrollingCalendar;

inline constexpr const char* kScrollingCalendarProgId = "ScrollingDayloV3.ScrollingCalendar";
inline constexpr const char* kScrollingCalendarClsid = "{DCB43085-5B2D-4652-AF6A-82A65C2A4C95}";

class ScrollingCalendarDispatch : public com::AutomationObject, public forms::ActiveXControl {
 public:
  ScrollingCalendarDispatch();
  ~ScrollingCalendarDispatch() override;

  forms::UserControl& site(forms::ControlSet& set, std::string name, forms::Container* in = nullptr) override;
  forms::UserControl* control() const override;
  com::EventSource& events() override { return events_; }
  // The sited calendar; raises 91 (object variable not set) before siting or after its form let it go.
  ScrollingCalendar& calendar() const;

 private:
  void connectEvents();

  com::EventSource events_;
  ScrollingCalendar* calendar_ = nullptr;
  std::weak_ptr<void> alive_;
};

// The font objects the control hands out, as hosts reach them late-bound.
std::shared_ptr<com::Dispatch> fontDispatch(std::shared_ptr<forms::StdFont> font);

com::CoClass ScrollingCalendarCoClass();

}  // namespace dayloom
