#pragma once
// Bounds on what the package layer takes from Office files, each with its reason.
#include <cstddef>
#include <cstdint>

namespace ooxml {

// The parts of a package together, inflated, as the zip declares them: real workbooks and documents
// hold a few hundred megabytes of XML at most, and every part read is held in memory while parsed.
inline constexpr std::uint64_t kMaxPackageBytes = std::uint64_t{1} << 30;

// How many times a package, or one part of it, may inflate over its compressed bytes. Office XML
// deflates five to twenty times; a run of one repeated byte deflates up to a thousand times, which
// is how a 1 MB file asks for gigabytes.
inline constexpr std::uint64_t kMaxCompressionRatio = 100;

// Up to this many inflated bytes a part or package may inflate at any ratio: small parts of
// repeated records (styles, empty formatted rows) deflate far and cost nothing.
inline constexpr std::uint64_t kRatioFreeBytes = std::uint64_t{8} << 20;

// Parts in one package. Real files hold dozens; a directory of millions of empty entries would
// otherwise cost minutes of name lookups.
inline constexpr std::uint64_t kMaxParts = 100'000;

// A small file can declare a huge picture; its pixels are not worth gigabytes of memory.
inline constexpr std::uint64_t kMaxPicturePixels = 40'000'000;

// A picture file is read whole before it is decoded. Toolbar pictures and backgrounds are kilobytes
// to a few megabytes; a bigger file is no picture worth holding twice in memory.
inline constexpr std::uint64_t kMaxPictureFileBytes = std::uint64_t{64} << 20;

}  // namespace ooxml
