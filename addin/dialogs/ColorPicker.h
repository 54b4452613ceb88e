#pragma once
// The colour picker the add-in workbook creates by ProgID: the palette dialog, a palette lookup and
// the lightness test. Stateless.
#include <cstdint>

#include "platform/com/AutomationObject.h"
#include "platform/com/InprocServer.h"
#include "platform/vb/Variant.h"

namespace dayloom {

inline constexpr const char* kColorPickerProgId = "DayloomV4.ColorPicker";
inline constexpr const char* kColorPickerClsid = "{6C0E2B7A-91D4-4E3F-8A56-1F7B3C9D2E48}";

class ColorPicker {
 public:
  // The accepted value (a palette index in Excel, a colour elsewhere), or -1 when cancelled.
  std::int32_t PickColor(const vb::Variant& aApp, std::int32_t initColor, bool useColorIndex, bool CalendarMode,
                         const vb::Variant& ParentForm = vb::Variant::missing());
  // The first palette index 1 to 56 holding the colour, or 0; Empty after a reported failure.
  vb::Variant getExcelColorIndex_FromColor(std::int32_t aColorLong, const vb::Variant& anApp,
                                           const vb::Variant& fromBook = vb::Variant::missing());
  bool isLightColor(std::int32_t Acolor);
};

class ColorPickerDispatch : public com::AutomationObject {
 public:
  ColorPickerDispatch();

 private:
  ColorPicker object_;
};

com::CoClass ColorPickerCoClass();

}  // namespace dayloom
