#pragma once
// The greeting on the picker's first use, centred over the picker (even past the screen's edges),
// and the battery test that keeps it away from portable computers running on battery.
#include <functional>

#include "platform/forms/Buttons.h"
#include "platform/forms/Form.h"
#include "platform/forms/PictureBox.h"
#include "platform/win/SystemInfo.h"

namespace dayloom {

class ClassIsLapTop {
 public:
  using Query = std::function<bool(win::SYSTEM_POWER_STATUS*)>;
  explicit ClassIsLapTop(Query query = &win::GetSystemPowerStatus) : query_(std::move(query)) {}
  // On battery: Windows knows the battery life time. False when the call fails.
  bool isLaptopRunning();

 private:
  Query query_;
};

class FormWelcome : public forms::Form {
 public:
  FormWelcome();
  forms::PictureBox& Image1;
  forms::CommandButton& CommandOK;
  // The form to centre on; set before the show.
  forms::Form* ownerForm = nullptr;

 private:
  void loaded();
};

}  // namespace dayloom
