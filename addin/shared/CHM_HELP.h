#pragma once
// The product's help in the help viewer (HH.EXE), at a topic or at its start page, in the help file
// of the interface language: "DayloomHelp.chm" beside the library, or "Dayloom-Ayuda.chm" for
// Spanish and Portuguese. Each caller makes one, calls it once and drops it; the viewer stays open.
// A missing help file, or a viewer that cannot show it, is told to the user in their language with
// the file's name, and logged.
#include <cstdint>
#include <string>

#include "platform/com/AutomationObject.h"
#include "platform/com/Registration.h"

namespace dayloom {

inline constexpr const char* kChmHelpProgId = "DayloomV4.CHM_HELP";
inline constexpr const char* kChmHelpClsid = "{5E2B7A61-3C0D-4E8F-9A14-6B7C2D31F0A9}";

class CHM_HELP {
 public:
  // parentObj is accepted and unused, as callers pass their form. Topic 0 is the start page.
  void DayloomHelp(const vb::Variant& parentObj = vb::Variant(), std::int32_t id = 0);
  // Nothing closes the viewer; kept for callers that ask.
  void Force_Close_Help() {}

  // The help file of the interface language, a Windows path.
  static std::string helpFilePath();
};

// The class as late-bound callers reach it, by ProgID "DayloomV4.CHM_HELP".
class CHM_HELPDispatch : public com::AutomationObject {
 public:
  CHM_HELPDispatch();

 private:
  CHM_HELP help_;
};

com::CoClass ChmHelpCoClass();

}  // namespace dayloom
