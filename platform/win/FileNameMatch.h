#pragma once
// File names as Windows compares them: without regard to case, and DOS-style wildcards.
#include <string>
#include <string_view>

namespace win {

// The name upper-cased character by character (UTF-8 in, UTF-8 out), the key Windows compares on.
std::string foldFileName(std::string_view name);

bool sameFileName(std::string_view a, std::string_view b);

bool hasWildcards(std::string_view name);

// Whether name matches pattern as a directory listing does: "*" any run, "?" one character,
// without regard to case; "*.*" matches every name, "x.*" also matches "x", and a pattern that
// ends in "." matches only names without an extension.
bool matchesWildcard(std::string_view pattern, std::string_view name);

}  // namespace win
