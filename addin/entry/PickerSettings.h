#pragma once
// The options the picker reads, from the options dialog's section, as the dialog writes them. A
// value that does not read as its type takes the default, so a damaged store never stops the picker.
#include <cstdint>
#include <string>
#include <string_view>

namespace dayloom {

inline constexpr std::string_view kOptionsSection = "FormCalOptions";
inline constexpr std::string_view kPickerSection = "FormDatePicker2";

std::string PickerOption(std::string_view key, std::string_view defaultText);
bool PickerFlag(std::string_view key, bool defaultValue);
// "1" and "1.0" count as 1; any text that is not a number counts as not 1.
bool PickerIsOne(std::string_view key, std::string_view defaultText);

// The chosen date-format name, normalized; the first name of the list when none was chosen.
std::string ChosenDateFormatName();

}  // namespace dayloom
