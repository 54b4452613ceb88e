#pragma once
// Bounds on what a calendar store can make the object model do, each with its reason. A store is
// filled by hand or by a sync tool, so every file and folder in it is outside input.
#include <cstddef>
#include <cstdint>

namespace outlook::limits {

// One item file. Real items, attachments inline included, stay far below; a bigger file is left
// out instead of being read into memory.
inline constexpr std::uintmax_t kMaxItemFileBytes = 16u * 1024 * 1024;
// Folders below a calendar folder. People nest a few levels; deeper trees are left out.
inline constexpr int kMaxFolderDepth = 32;
// Folders in the whole store, so a tree of links or a huge mount cannot keep the scan going.
inline constexpr std::size_t kMaxFolders = 10'000;
// A COUNT above this is no real series (the expander would stop it there anyway): left out.
inline constexpr std::int64_t kMaxSeriesCount = 1'000'000;
// Occurrences one series yields to one walk of an Items collection. An endless series reads as
// endless to any caller that walks in order; the bound only keeps a filter that no occurrence
// meets from walking to the end of time.
inline constexpr std::int64_t kMaxOccurrencesPerSeries = 1'000'000;
// The first window of a series' expansion, in days; each later window doubles, so walking n
// occurrences costs O(n) however the series counts.
inline constexpr std::int64_t kFirstWindowDays = 64;
// A filter text; real conditions are a line long.
inline constexpr std::size_t kMaxFilterBytes = 64 * 1024;
// Nesting of parentheses and NOT in a filter.
inline constexpr int kMaxFilterDepth = 64;

}  // namespace outlook::limits
