#pragma once
// The tray program's hidden window: starts the icon and the hot-key poll, carries out the icon's
// menu, and ends when closed (other programs post WM_CLOSE to the window titled "FormDayloCaller").
#include <cstdint>
#include <optional>
#include <string>

#include "platform/forms/Form.h"
#include "platform/forms/Timer.h"
#include "platform/win/InstanceLock.h"
#include "tray/AxTrayCtl.h"

namespace dayloom {

class FormDayloCaller : public forms::Form {
 public:
  static constexpr int kTimerMs = 110;

  // commandLine: the program's arguments, as VB's Command$.
  explicit FormDayloCaller(std::string commandLine);
  ~FormDayloCaller() override;

  void Timer1_Timer();
  void setIcon();
  void closeOtherInstance();
  int iconDay() const { return iconDay_; }
  // False once start-up decided this instance ends.
  bool started() const { return started_; }

  // The menu's commands.
  void callOptions();
  void aboutDayloom();
  void closeDayloom();

  AxTrayCtl& AxTrayCtl1 = add<AxTrayCtl>("AxTrayCtl1");
  forms::Timer& Timer1 = add<forms::Timer>("Timer1");

 private:
  void Form_Load();
  bool hotKeyDown() const;
  // Runs a modal command of the library; a close asked for meanwhile is carried out afterwards.
  template <class F>
  void modal(F&& command);

  std::string commandLine_;
  std::optional<win::InstanceLock> instance_;
  int iconDay_ = 0;
  // Monotonic ticks, so that a clock set back never silences the hot key.
  std::optional<std::uint32_t> lastHotKeyTick_;
  std::optional<std::uint32_t> lastCheckTick_;
  bool started_ = false;
  int modalDepth_ = 0;
  bool closePending_ = false;
};

}  // namespace dayloom
