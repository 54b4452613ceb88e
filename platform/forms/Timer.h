#pragma once
// The Timer control: raises Tick (VB's Timer event) every Interval milliseconds of the injectable
// clock while it is enabled and its form is loaded, hidden or not. Setting Enabled or Interval starts
// the count afresh; a late tick fires once, not once per interval missed.
#include <cstdint>

#include "platform/forms/Control.h"

namespace forms {

class Timer : public Control {
 public:
  Timer();
  ~Timer() override;

  ControlKind kind() const override { return ControlKind::Timer; }
  const char* typeName() const override { return "Timer"; }
  bool hasTabIndex() const override { return false; }
  bool receivesMouse() const override { return false; }
  bool isWindowed() const override { return false; }

  int interval() const { return interval_; }
  void setInterval(int ms);  // 0 .. 65535; 0 stops the timer. Raises 380 outside.

  // Counting, and not inside its own handler.
  bool running() const;
  // The clock tick at which the timer fires next (meaningful while running).
  std::uint32_t due() const { return due_; }
  // Starts the count afresh from now.
  void restart();

  Event<> Tick;

 protected:
  void copyFrom(const Control& other) override;
  void sited() override { restart(); }
  void stateChanged() override { restart(); }

 private:
  friend class Runtime;
  void fire(std::uint32_t now);

  int interval_ = 0;
  std::uint32_t due_ = 0;
  bool inHandler_ = false;
  std::uint64_t id_ = 0;
};

}  // namespace forms
