#pragma once
// The up-down control: a Value between Min and Max that its arrows step by Increment. Min may lie
// above Max, in which case the up arrow steps down.
#include "platform/forms/Control.h"

namespace forms {

class UpDown : public Control {
 public:
  UpDown() = default;

  ControlKind kind() const override { return ControlKind::UpDown; }
  const char* typeName() const override { return "UpDown"; }
  bool canFocus() const override { return true; }
  void userKey(int keyCode, int shift) override;

  long value() const { return value_; }
  void setValue(long v);  // 380 outside Min..Max; Change when it changes
  long min() const { return min_; }
  void setMin(long v);
  long max() const { return max_; }
  void setMax(long v);
  long increment() const { return increment_; }
  void setIncrement(long v);  // 380 below 1
  bool wrap() const { return wrap_; }
  void setWrap(bool on) { wrap_ = on; }

  // The user presses an arrow.
  void userUp();
  void userDown();

  Event<> Change;
  Event<> UpClick;
  Event<> DownClick;

 protected:
  void copyFrom(const Control& other) override;

 private:
  void step(long direction);
  bool inRange(long v) const;

  long value_ = 0;
  long min_ = 0;
  long max_ = 10;
  long increment_ = 1;
  bool wrap_ = false;
};

}  // namespace forms
