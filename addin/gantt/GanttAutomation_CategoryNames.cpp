// Colour-category names: short, unique among those handed out by this object, the same for the same
// description asked again (letter case aside).
#include "addin/gantt/GanttAutomation.h"
#include "addin/shared/ErrorsAndLogger.h"
#include "addin/shared/GoodAnyProject_Text.h"
#include "platform/vb/Convert.h"
#include "platform/vb/Error.h"
#include "platform/vb/Strings.h"

namespace dayloom {
namespace {

constexpr long kNameLength = 10;

}  // namespace

std::string GanttAutomation::caseKey(std::string text) {
  for (char& c : text) {
    if (static_cast<unsigned char>(c) >= 0x80) return vb::LCase(text);
    if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
  }
  return text;
}

std::string GanttAutomation::ColorCatName_from_Cal_Info(std::string& calendarName, const std::string& sourceCode,
                                                        const std::string& category, bool keepFullName) {
  if (sourceCode == "25") calendarName = "Daylo";
  if (sourceCode == "26") calendarName = "File";
  const std::string key = caseKey(calendarName + "QV!" + sourceCode + "QV!" + category);
  if (const auto found = colorCatNameByInfo_.find(key); found != colorCatNameByInfo_.end()) return found->second;
  try {
    std::string name = alphaNumericOnly(calendarName, true);
    // An Outlook calendar named without letters A-Z or digits ("Календарь") would get no name, so its
    // tasks no bar: it is "Outlook", numbered below when taken.
    if (name.empty() && sourceCode.empty()) name = "Outlook";
    else if (name.empty() && vb::CLng(vb::Variant(sourceCode)) <= 10) name = "Google" + sourceCode;
    if (!category.empty()) {
      std::string combined = name + "." + alphaNumericOnly(category, true);
      if (vb::Len(combined) > kNameLength) {
        if (vb::Len(name) > 4) name = vb::Left(name, 4);
        combined = vb::Left(name + "." + alphaNumericOnly(category, true), kNameLength);
      }
      name = combined;
    } else if (vb::Len(name) > kNameLength && !keepFullName) {
      name = vb::Left(name, kNameLength);
    }
    for (long counter = 1;; ++counter) {
      if (counter > 1) name += std::to_string(counter);
      if (usedColorCatNames_.insert(caseKey(name)).second) break;
    }
    colorCatNameByInfo_[key] = name;
    return name;
  } catch (const vb::Error& e) {
    ReportError("ColorCatName_from_Cal_Info failed: " + vb::errorText(e), "");
    return "";
  }
}

}  // namespace dayloom
