/*
 * Creates the calendar control by ProgID, sites it on the host form and passes property and method
 * calls to its late-bound face by name. Place, size and focus go through the sited control
 * instead, and the control's events come back to the handler given at construction. The wrapper's
 * methods are const because they change the control, not the wrapper.
 */
#include "addin/entry/PickerCalendar.h"

#include "platform/com/Creation.h"
#include "platform/com/Dispatch.h"
#include "platform/forms/ActiveX.h"
#include "platform/forms/Form.h"
#include "platform/forms/UserControl.h"
#include "platform/vb/Convert.h"
#include "platform/vb/Error.h"

namespace dayloom {

PickerCalendar::PickerCalendar(forms::Form& host, std::string name, EventHandler onEvent) {
  face_ = com::CreateObject(kCalendarProgId);
  forms::ActiveXControl* x = forms::activeXOf(face_);
  // An object that is no ActiveX control cannot be sited, so construction stops here.
  if (!x) vb::raise(vb::err::TypeMismatch);
  control_ = &x->site(host, std::move(name));
  events_ = x->events().advise([handler = std::move(onEvent)](com::DispId, std::string_view n, std::span<vb::Variant> args) {
    if (handler) handler(n, args);
  });
}

// Disconnected first, before the members go, so no event reaches the handler while the picker is
// being torn down.
PickerCalendar::~PickerCalendar() { events_.disconnect(); }

vb::Variant PickerCalendar::get(std::string_view property) const { return face_->get(property); }
void PickerCalendar::let(std::string_view property, const vb::Variant& value) const { face_->let(property, value); }
vb::Variant PickerCalendar::call(std::string_view method, std::vector<vb::Variant> args) const {
  return face_->call(method, std::move(args));
}

vb::Date PickerCalendar::value() const { return vb::CDate(get("value")); }

void PickerCalendar::gotoDate(vb::Date d) const { call("gotoDate", {vb::Variant::date(d)}); }

void PickerCalendar::setFontSize(std::string_view fontProperty, double size) const {
  const vb::Variant font = get(fontProperty);
  // A control without a font object in that property is left as it is.
  if (font.isObject() && !font.isNothing()) font.object()->let("Size", vb::Variant(size));
}

void PickerCalendar::setFocus() const { control_->setFocus(); }
void PickerCalendar::move(double left, double top, double width, double height) const { control_->move(left, top, width, height); }
double PickerCalendar::top() const { return control_->top(); }
double PickerCalendar::width() const { return control_->width(); }
double PickerCalendar::height() const { return control_->height(); }

}  // namespace dayloom
