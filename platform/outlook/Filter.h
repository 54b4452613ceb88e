#pragma once
// Conditions of Items.Restrict, in the Jet form: [Property] op value, with = <> < > <= >=, AND, OR,
// NOT and parentheses; keywords in any case, values in single or double quotes (a doubled quote
// stands for itself) or bare. Date values are read as CDate reads them in the current regional
// settings; texts compare without regard to case; [Categories] = 'x' holds when x is one of the
// item's categories.
#include <cstdint>
#include <limits>
#include <memory>
#include <string_view>

#include "platform/outlook/Properties.h"

namespace outlook {

// The error Restrict raises for a condition it cannot read.
inline constexpr int kCannotParse = -2147352567;

// What a condition says about the times of the items it lets through (machine local civil
// seconds): every match starts in [startMin, startMax] and ends at or after endMin.
struct TimeBounds {
  std::int64_t startMin = std::numeric_limits<std::int64_t>::min();
  std::int64_t startMax = std::numeric_limits<std::int64_t>::max();
  std::int64_t endMin = std::numeric_limits<std::int64_t>::min();
};

class Filter {
 public:
  // Raises vb::Error kCannotParse with "Cannot parse condition. Error at "<rest>"." for bad
  // syntax, and with "The property "<name>" in the condition is not valid." for an unknown one.
  static Filter parse(std::string_view text);

  bool matches(const ItemOccurrence& o) const;
  const TimeBounds& bounds() const { return bounds_; }

  struct Node;

 private:
  std::shared_ptr<const Node> root_;
  TimeBounds bounds_;
};

}  // namespace outlook
