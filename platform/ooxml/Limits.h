#pragma once
// Bounds on what the package layer takes from Office files, each with its reason.
#include <cstddef>
#include <cstdint>

namespace ooxml {

// No part of a real workbook or document comes near this; a zip bomb stops here instead of filling
// memory.
inline constexpr std::uint64_t kMaxPartSize = std::uint64_t{1} << 30;

// Parts in one package. Real files hold dozens; a directory of millions of empty entries would
// otherwise cost minutes of name lookups.
inline constexpr std::uint64_t kMaxParts = 100'000;

// A small file can declare a huge picture; its pixels are not worth gigabytes of memory.
inline constexpr std::uint64_t kMaxPicturePixels = 40'000'000;

}  // namespace ooxml
