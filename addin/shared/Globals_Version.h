#pragma once
// The library's own version (set once in the build) and the Word version from the store.
#include <cstdint>
#include <string>

namespace dayloom {

struct AppVersion {
  int major = 0;
  int minor = 0;
  int revision = 0;
  friend auto operator<=>(const AppVersion&, const AppVersion&) = default;
};

// The three numbers: what to compare versions by, as the text cannot tell 4.12.3 from 4.1.23.
AppVersion AppVersionParts();
// Major, ".", minor and the revision run on ("4.42" for 4.4.2): the log header and the Gantt
// sheets' version name.
std::string AppVersionText();
// That text as a number, read the same in every locale.
float AppVersionNumber();

// The whole number in front of the first "." of the stored Word version, or the whole text as a
// number; 0 when it is empty or no number.
std::int32_t GetWordVersion();

}  // namespace dayloom
