#pragma once
// The value held by a cell: empty, a number (dates are numbers shown with a date format),
// text, a Boolean or one of Excel's error values.
#include <optional>
#include <string>
#include <string_view>
#include <variant>

namespace vb {
class Variant;
}

namespace excel {

// Excel's error values; the numbers are those CVErr carries (xlErrDiv0 = 2007 ...).
enum class ErrorCode : int {
  Null = 2000,
  Div0 = 2007,
  Value = 2015,
  Ref = 2023,
  Name = 2029,
  Num = 2036,
  NA = 2042,
};

std::string_view errorText(ErrorCode e);  // "#DIV/0!" ...
// The error named by text such as "#N/A" (case does not matter); nullopt for other text.
std::optional<ErrorCode> parseErrorText(std::string_view text);

class CellValue {
 public:
  CellValue() = default;  // empty
  CellValue(double d) : v_(d) {}
  CellValue(int i) : v_(static_cast<double>(i)) {}
  CellValue(bool b) : v_(b) {}
  CellValue(ErrorCode e) : v_(e) {}
  CellValue(std::string s) : v_(std::move(s)) {}
  CellValue(const char* s) : v_(std::string(s)) {}

  bool isEmpty() const { return std::holds_alternative<std::monostate>(v_); }
  bool isNumber() const { return std::holds_alternative<double>(v_); }
  bool isText() const { return std::holds_alternative<std::string>(v_); }
  bool isBool() const { return std::holds_alternative<bool>(v_); }
  bool isError() const { return std::holds_alternative<ErrorCode>(v_); }

  // Unchecked access: call only after the matching is...() test.
  double number() const { return std::get<double>(v_); }
  const std::string& text() const { return std::get<std::string>(v_); }
  bool boolean() const { return std::get<bool>(v_); }
  ErrorCode error() const { return std::get<ErrorCode>(v_); }

  // From what code assigns to Range.Value: numbers and dates become numbers, strings text,
  // Booleans, CVErr values errors; Empty and Null clear. Arrays and objects raise Type mismatch.
  static CellValue fromVariant(const vb::Variant& v);
  // What Range.Value reads: a Date when the cell's number format is a date format, else Double.
  vb::Variant toVariant(bool asDate = false) const;

  friend bool operator==(const CellValue&, const CellValue&) = default;

 private:
  std::variant<std::monostate, double, std::string, bool, ErrorCode> v_;
};

}  // namespace excel
