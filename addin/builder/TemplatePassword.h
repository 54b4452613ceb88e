#pragma once
// The password that guards the add-in workbook's template sheets. The workbook generator protects
// the workbook with the default; the builder reads the setting so that a re-protected workbook can
// be matched without a rebuild.
namespace dayloom {

inline constexpr const char* kTemplatePasswordSection = "Dayloom";
inline constexpr const char* kTemplatePasswordKey = "AddinTemplatePassword";
inline constexpr const char* kDefaultTemplatePassword = "dl4-templates";

}  // namespace dayloom
