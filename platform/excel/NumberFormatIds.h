#pragma once
// The number formats a workbook file names by id alone (ids below 164 without a numFmt record).
// The table is Excel's for en-US; the currency and accounting ids (5-8, 41-44) and the short date
// ids (14, 22) follow the user's locale as Excel's do, so a file reads and writes back the same id.
#include <optional>
#include <string>
#include <string_view>

namespace excel {

// The code of a built-in id in the user's locale; empty for an id without one.
std::string builtInFormatCode(int id);
// The built-in id of a code in the user's locale; nullopt for a code of its own.
std::optional<int> builtInFormatId(std::string_view code);

}  // namespace excel
