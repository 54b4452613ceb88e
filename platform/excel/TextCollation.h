#pragma once
// Text order as worksheet comparisons, MATCH and lookups use it: the user's locale's collation,
// without regard to case but with regard to accents ("é" sorts between "e" and "f").
#include <string_view>

namespace excel {

// <0, 0 or >0. Text that is not valid UTF-8 falls back to its bytes.
int collateText(std::string_view a, std::string_view b);

}  // namespace excel
