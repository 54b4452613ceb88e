#pragma once
// Worksheet functions for code (Application.WorksheetFunction): they take ranges, arrays and
// values, and raise 1004 where the cell formula would give an error value.
#include <string>
#include <string_view>
#include <variant>
#include <vector>

#include "platform/excel/Range.h"
#include "platform/vb/Variant.h"

namespace excel {

// A range or a value (an array counts as its elements).
class FunctionArg {
 public:
  FunctionArg(const Range& r) : v_(r) {}
  FunctionArg(const vb::Variant& v) : v_(v) {}
  FunctionArg(double d) : v_(vb::Variant(d)) {}
  FunctionArg(int i) : v_(vb::Variant(i)) {}
  // Values in row-major order; a range gives its first area's cells.
  std::vector<vb::Variant> values() const;
  bool isDirect() const;
  vb::Variant asVariant() const;  // a range's Value  // a single value written in the call, not a range or an array

 private:
  std::variant<Range, vb::Variant> v_;
};

class WorksheetFunction {
 public:
  // Numbers of ranges and arrays; values given directly count when they read as numbers.
  double Sum(const std::vector<FunctionArg>& args) const;
  double Max(const std::vector<FunctionArg>& args) const;  // 0 when there is no number
  double Min(const std::vector<FunctionArg>& args) const;
  // The 1-based position of value: matchType 0 exact (text without regard to case, * and ?
  // wildcards not taken), 1 the largest value <= it in ascending data, -1 the smallest >= it in
  // descending data. Raises 1004 when nothing matches.
  double Match(const vb::Variant& value, const FunctionArg& lookup, int matchType = 1) const;
  // Rows become columns; a one-dimensional array becomes one column.
  vb::Variant Transpose(const FunctionArg& values) const;
  std::string Proper(std::string_view text) const;
};

}  // namespace excel
