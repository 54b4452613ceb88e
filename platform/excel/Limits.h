#pragma once
// What a workbook file may make this layer spend. Each limit stops a small or damaged file from
// costing far more memory or time than any real workbook needs, with a clear error instead.
#include <cstdint>

namespace excel {

// The parts of a package together, inflated, as the zip declares them: real workbooks hold a few
// hundred megabytes of XML at most, and every part read is held in memory while it is parsed.
inline constexpr std::uint64_t kMaxPackageBytes = std::uint64_t{1} << 30;

// How many times a package, or one part of it, may inflate over its compressed bytes. Workbook XML
// deflates five to twenty times; a run of one repeated byte deflates up to a thousand times, which
// is how a 1 MB file asks for gigabytes.
inline constexpr std::uint64_t kMaxCompressionRatio = 100;

// Up to this many inflated bytes a part or package may inflate at any ratio: small parts of
// repeated records (styles, empty formatted rows) deflate far and cost nothing.
inline constexpr std::uint64_t kRatioFreeBytes = std::uint64_t{8} << 20;

}  // namespace excel
