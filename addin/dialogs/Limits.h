#pragma once
// Bounds the set-up dialogs put on what a person pastes or types and what a saved row may hold.
namespace dayloom {

// A feed address (web address or path) longer than this is refused: real ones are a few hundred
// characters, and the settings store and the log are no place for megabytes.
inline constexpr long kFeedAddressCharsMax = 4096;

}  // namespace dayloom
