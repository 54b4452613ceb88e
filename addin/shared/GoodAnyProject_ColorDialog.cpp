#include "addin/shared/GoodAnyProject_ColorDialog.h"

#include <string>

#include "addin/shared/Settings.h"
#include "platform/forms/Constants.h"
#include "platform/forms/Dialogs.h"
#include "platform/vb/Error.h"

namespace dayloom {

const std::array<std::int32_t, 16> kCustomColorPalette = {
    14937583, 16313054, 16248809, 15593209, 15398642, 15919853, 16249829, 15529214,
    12835293, 15849925, 15853019, 14474738, 14545386, 15524069, 15986395, 14281213,
};

namespace {

constexpr const char* kSection = "ShowColorDialog";

std::string slotKey(std::size_t slot) { return "Custom" + std::to_string(slot); }

}  // namespace

std::int32_t chooseColorDialog(win::HWND ownerWindow, bool fullOpen, std::int32_t initialColour) {
  forms::ColorDialog dialog;
  dialog.owner = ownerWindow;
  for (std::size_t slot = 0; slot < dialog.customColors.size(); ++slot) {
    vb::resumeNext([&] { RemoveSetting(kSettingsApp, kSection, slotKey(slot)); });
    std::int32_t colour = 0;
    vb::resumeNext([&] {
      colour = SettingLong(ReadSetting(kSettingsApp, kSection, slotKey(slot), kCustomColorPalette[slot])).value_or(0);
    });
    dialog.customColors[slot] = static_cast<forms::OleColor>(colour);
  }

  std::int32_t initial = initialColour;
  if (initialColour != 0) {
    try {
      initial = static_cast<std::int32_t>(forms::translateColor(static_cast<forms::OleColor>(initialColour)));
    } catch (...) {
      initial = -1;
    }
  }
  dialog.color = static_cast<forms::OleColor>(initial);
  dialog.flags = forms::cdlCCRGBInit | forms::cdlCCSolidColor | forms::cdlCCAnyColor | (fullOpen ? forms::cdlCCFullOpen : 0);

  std::int32_t result = -1;
  vb::resumeNext([&] {
    if (forms::ChooseColor(dialog)) result = static_cast<std::int32_t>(dialog.color);
  });

  for (std::size_t slot = 0; slot < dialog.customColors.size(); ++slot)
    vb::resumeNext([&] {
      WriteSetting(kSettingsApp, kSection, slotKey(slot),
                   std::to_string(static_cast<std::int32_t>(dialog.customColors[slot])));
    });
  return result;
}

}  // namespace dayloom
