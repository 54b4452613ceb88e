#pragma once
// Bounds on what the appointment sources take from outside, each with its reason.
#include <cstddef>

namespace dayloom {

// A delimited file read with the automatic width never gives more columns: the import reads nine.
inline constexpr int kImportDefaultColumns = 350;

// Import files are read whole into memory; a larger one is refused instead of exhausting it.
inline constexpr std::size_t kMaxImportFileBytes = 256u * 1024u * 1024u;

}  // namespace dayloom
