#pragma once
// Option lists several dialogs and builders offer: the date formats of the picker, the holiday
// countries with their data files and the religions (copied once from the holiday component), and
// the time formats of the builders, with the helpers that turn a chosen entry into a format.
#include <string>
#include <vector>

#include "platform/vb/Variant.h"

namespace dayloom {

// Filled by LoadSharedLists; empty until then. Holiday lists are 1-based variant lists as the
// holiday component returns them (Empty until a holiday component answered).
const std::vector<std::string>& DateFormatNames();  // positions 0..18
const vb::Variant& CountryNames();
const vb::Variant& CountryDataFiles();
const vb::Variant& ReligionNames();

// Fills the four lists in the interface language. Outside developer mode a failing holiday
// component leaves the holiday lists as they were.
void LoadSharedLists();

// "aa" → "yy" (the Spanish and Portuguese year), then any name of the system's long or short date
// format becomes "Long Date" or "Short Date".
std::string NormalizeDateFormatName(const std::string& name);
// "Long Date" and "Short Date" to Excel number formats; other formats unchanged.
std::string ToExcelNumberFormat(const std::string& name);
// Whether the entry means "keep the cell's format" (the system default, or nothing chosen).
bool IsDefaultDateFormatName(const std::string& name);

struct TimeFormat {
  std::string displayName;
  bool isDefault = false;
  std::string excelFormat;
};
// The six time formats, rows 1..6 as elements 0..5.
std::vector<TimeFormat> GetTimeFormatList();
// The Excel format of a display name (exact text), the default row's for any other name.
std::string GetExcelTimeFormat(const std::string& displayName);

}  // namespace dayloom
