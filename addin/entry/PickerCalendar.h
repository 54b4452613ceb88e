#pragma once
// The picker's calendar, made by ProgID from the control library and sited on the picker, reached
// through its late-bound face as any host of the control reaches it.
#include <functional>
#include <memory>
#include <span>
#include <string>
#include <string_view>

#include "platform/com/Events.h"
#include "platform/vb/DateTime.h"
#include "platform/vb/Variant.h"

namespace com {
class Dispatch;
}
namespace forms {
class Form;
class UserControl;
}  // namespace forms

namespace dayloom {

inline constexpr const char* kCalendarProgId = "ScrollingDayloV3.ScrollingCalendar";

class PickerCalendar {
 public:
  using EventHandler = std::function<void(std::string_view name, std::span<vb::Variant> args)>;
  // Raises what creating the control raises (429 when the control library is not registered).
  PickerCalendar(forms::Form& host, std::string name, EventHandler onEvent);
  ~PickerCalendar();

  com::Dispatch& face() const { return *face_; }
  forms::UserControl& control() const { return *control_; }
  vb::Variant get(std::string_view property) const;
  void let(std::string_view property, const vb::Variant& value) const;
  vb::Variant call(std::string_view method, std::vector<vb::Variant> args = {}) const;

  vb::Date value() const;
  void setValue(vb::Date d) const { let("value", vb::Variant::date(d)); }
  void positionMouseAtValueDate() const { call("positionMouseAtValueDate"); }
  void GotoToday() const { call("GotoToday"); }
  void GotoCurrentValue() const { call("GotoCurrentValue"); }
  // With 0 the control asks the user for a date.
  void gotoDate(vb::Date d) const;
  void addNote(vb::Date d, const std::string& text) const { call("addNote", {vb::Variant::date(d), vb::Variant(text)}); }
  void addHoliday(vb::Date d, const std::string& text) const {
    call("addHoliday", {vb::Variant::date(d), vb::Variant(text)});
  }
  void setFontSize(std::string_view fontProperty, double size) const;
  void setFocus() const;
  void move(double left, double top, double width, double height) const;
  double top() const;
  double width() const;
  double height() const;

 private:
  std::shared_ptr<com::Dispatch> face_;
  forms::UserControl* control_ = nullptr;
  com::Connection events_;
};

}  // namespace dayloom
