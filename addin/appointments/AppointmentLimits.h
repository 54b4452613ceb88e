#pragma once
// Bounds on what the appointment sources take from outside, each with its reason.
#include <cstddef>

namespace dayloom {

// A delimited file read with the automatic width never gives more columns: the import reads nine.
inline constexpr int kImportDefaultColumns = 350;

// Import files are streamed, but their rows are checked one by one: a larger file is refused
// rather than keeping a build busy for minutes.
inline constexpr std::size_t kMaxImportFileBytes = 256u * 1024u * 1024u;

// Rows of one gathered appointment table, all sources together. Far above any real range's
// entries, and a row costs under a kilobyte, so a table stays near a gigabyte at the most; what a
// source would add beyond it is left out and reported.
inline constexpr std::size_t kMaxAptRows = 1'000'000;

}  // namespace dayloom
