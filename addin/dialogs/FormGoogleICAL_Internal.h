#pragma once
// What the iCal feeds dialog's files share: colours, the kind marks its rows carry, and the way its
// handlers report a failure and go on.
#include <exception>
#include <functional>
#include <string>

#include "addin/shared/ErrorsAndLogger.h"
#include "platform/forms/Color.h"
#include "platform/forms/Control.h"
#include "platform/vb/Error.h"

namespace dayloom::googleical {

constexpr forms::OleColor kBandFill = 0xF3F0E9;
constexpr forms::OleColor kBandBorder = 0xC0C0C0;
constexpr forms::OleColor kMarkYellow = 0x00FFFF;
constexpr forms::OleColor kInactiveGrey = 0xF4F4F4;
constexpr const char* kFormName = "FormGoogleICAL";
// The example feed address the address box's tooltip shows.
constexpr const char* kAddressExample =
    "https://calendar.google.com/calendar/ical/your.name%40gmail.com/private-0123456789abcdef/basic.ics";

inline std::string describe(const std::exception& e) {
  if (const auto* error = dynamic_cast<const vb::Error*>(&e)) return vb::errorText(*error);
  return e.what();
}

// Runs one step; a failure goes to the log under the location and the caller goes on.
inline void trap(const std::string& location, const std::function<void()>& step) {
  try {
    step();
  } catch (const std::exception& e) {
    ReportError(describe(e), location);
  }
}

// The mark loading and OK treat a row control by: "T" text, "O"/"L" check state, "B" fill colour,
// "APT" text colour and italic, "TIME" bold state; "" for every other control.
inline std::string kindMark(const forms::Control& c) {
  const std::string& n = c.name();
  if (n == "TextGoogCalName" || n == "Text_URL_or_Filename" || n == "Prefix") return "T";
  if (n == "CheckDoImportGoog") return "O";
  if (n == "ShowEndTime" || n == "IncludeLocation" || n == "CheckImportLongDesc") return "L";
  if (n == "LabelSample") return "B";
  if (n == "LabelSampleApt") return "APT";
  if (n == "LabelSampleTime") return "TIME";
  return "";
}

// The row suffix of a settings key: none for row 0 and for controls outside the rows.
inline std::string rowSuffix(int index) { return index >= 1 ? std::to_string(index) : std::string(); }

// A bold state text as a state: "", "0", "FALSE" not bold; "1", "TRUE" all bold; anything else the
// time only.
int boldStateOf(const std::string& text);

}  // namespace dayloom::googleical
