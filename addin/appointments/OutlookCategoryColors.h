#pragma once
// Outlook's category colours: each category's colour number (1-25) turned into an RGB value through
// Outlook's fixed table, kept by category name for the calendar reader, which paints a row with its
// first category's colour.
#include <array>
#include <cstdint>
#include <optional>
#include <string>
#include <unordered_map>
#include <vector>

#include "platform/vb/Variant.h"

namespace dayloom {

// Outlook's 25 category colours, colour number 1 first, as red + 256 * green + 65536 * blue.
inline constexpr std::array<std::int32_t, 25> outlookColourTable = {
    10658536, 9288185,  9362936, 9500666, 7130746,  13294753, 11654088, 15513500, 15245237,
    12758745, 14342619, 9598571, 12697026, 7302509, 5131601,  2432192,  877280,   3578817,
    112058,   2854964,  8035631, 4295799, 10835501, 11025757, 6899089};

// The colour of a colour number; nullopt outside 1..25 (a category without colour).
std::optional<std::int32_t> outlookCategoryColour(double colourNumber);

// Category name to colour. The key is the name's letters, digits and single spaces, without
// regard to case, so names that differ only in punctuation share one entry: the first one added
// keeps it. A category without colour has an Empty colour.
class CategoryColourMap {
 public:
  // False when the key was there already (the map is unchanged).
  bool add(const std::string& name, vb::Variant colour);
  // Raises Invalid procedure call (5) for a name whose key is not there, as a collection lookup.
  const vb::Variant& colourOf(const std::string& name) const;
  long count() const { return static_cast<long>(colours_.size()); }

 private:
  static std::string keyOf(const std::string& name);
  std::unordered_map<std::string, std::size_t> byKey_;
  std::vector<vb::Variant> colours_;
};

// A new map of the namespace's categories, then the session's (later names already there are
// skipped). Errors are reported and the rest goes on; the result may be empty.
CategoryColourMap loadOutlookCategoryColors(const vb::Variant& outlookApp);
// Adds the categories of an Outlook Categories collection (a folder's Session.Categories) to the
// map, ignoring every error.
CategoryColourMap& loadOutlookCategoryColors(const vb::Variant& outlookApp, CategoryColourMap& colourMap,
                                             const vb::Variant& categories);

}  // namespace dayloom
