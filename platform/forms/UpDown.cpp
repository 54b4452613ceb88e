#include "platform/forms/UpDown.h"

#include <algorithm>

#include "platform/forms/Constants.h"
#include "platform/vb/Error.h"

namespace forms {

bool UpDown::inRange(long v) const { return v >= std::min(min_, max_) && v <= std::max(min_, max_); }

void UpDown::setValue(long v) {
  if (!inRange(v)) vb::raise(380, "Invalid property value");
  if (v == value_) return;
  value_ = v;
  changed();
  Change.raise(index());
}

void UpDown::setMin(long v) {
  min_ = v;
  if (!inRange(value_)) setValue(v);
}

void UpDown::setMax(long v) {
  max_ = v;
  if (!inRange(value_)) setValue(v);
}

void UpDown::setIncrement(long v) {
  if (v < 1) vb::raise(380, "Invalid property value");
  increment_ = v;
}

void UpDown::step(long direction) {
  const long sign = max_ >= min_ ? 1 : -1;
  long next = value_ + direction * sign * increment_;
  if (!inRange(next)) {
    if (!wrap_) next = direction * sign > 0 ? std::max(min_, max_) : std::min(min_, max_);
    else next = direction > 0 ? min_ : max_;
  }
  setValue(next);
}

void UpDown::userUp() {
  step(1);
  UpClick.raise(index());
}

void UpDown::userDown() {
  step(-1);
  DownClick.raise(index());
}

void UpDown::userKey(int keyCode, int) {
  if (keyCode == vbKeyUp) userUp();
  if (keyCode == vbKeyDown) userDown();
}

void UpDown::copyFrom(const Control& other) {
  Control::copyFrom(other);
  const auto& o = static_cast<const UpDown&>(other);
  value_ = o.value_;
  min_ = o.min_;
  max_ = o.max_;
  increment_ = o.increment_;
  wrap_ = o.wrap_;
  Change = o.Change;
  UpClick = o.UpClick;
  DownClick = o.DownClick;
}

}  // namespace forms
