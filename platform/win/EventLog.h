#pragma once
// The machine's event log: where the platform records what went wrong below the product (a module
// that would not load, a class that could not be made). <prefix>/events.log, readable by its user only.
#include <filesystem>
#include <string_view>

namespace win {

std::filesystem::path eventLogFile();

// Appends "yyyy-mm-dd hh:mm:ss source: text" as one line. Never fails its caller.
void logEvent(std::string_view source, std::string_view text);

}  // namespace win
