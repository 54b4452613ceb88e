#pragma once
// Excel number formats: a format code is compiled once (and cached by its text), then renders cell
// values as Range.Text and TEXT() show them. Format codes are written as the NumberFormat property
// holds them ("." decimal, "," grouping, English codes); what they show uses the user's locale: its
// decimal and grouping marks, date and time separators, and month and weekday names unless a
// [$-xxxx] prefix names a language.
#include <cstddef>
#include <memory>
#include <stdexcept>
#include <string>
#include <string_view>
#include <vector>

#include "platform/excel/CellValue.h"
#include "platform/excel/DateSystem.h"

namespace excel {

// A code Excel would refuse ("Unable to set the NumberFormat property").
class FormatCodeError : public std::invalid_argument {
 public:
  using std::invalid_argument::invalid_argument;
};

struct FormattedValue {
  std::string text;
  std::string color;  // the colour of the section used ("Red", "Color10"), empty when none
  // A date or time Excel cannot show (negative, after 9999): the cell shows '#' across its width.
  bool overflow = false;
  // "*x": the character repeated to fill the cell, and the byte offset in text where it goes.
  std::string fill;
  std::size_t fillAt = 0;
};

class NumberFormat {
 public:
  // The compiled format of a code; the same object for the same code. Raises FormatCodeError.
  static std::shared_ptr<const NumberFormat> get(std::string_view code);
  static std::shared_ptr<const NumberFormat> general();

  ~NumberFormat();
  NumberFormat(const NumberFormat&) = delete;
  NumberFormat& operator=(const NumberFormat&) = delete;

  const std::string& code() const { return code_; }
  bool isGeneral() const;
  // The first section shows a date or time: reading such a cell's Value gives a Date.
  bool isDate() const;
  // "@": what is typed stays text.
  bool isText() const;

  FormattedValue format(const CellValue& value) const;
  // Dates counted in a workbook's date system.
  FormattedValue format(const CellValue& value, DateSystem system) const;
  std::string text(const CellValue& value) const { return format(value).text; }

  struct Section;

 private:
  explicit NumberFormat(std::string code);
  std::string code_;
  std::vector<Section> sections_;
  friend struct FormatCompiler;
  friend struct FormatRenderer;
};

// What a cell widthChars characters wide shows: General numbers shortened to fit, a number or date
// that still does not fit as '#' across the width, fill characters repeated; text as it is (it
// spills into the next cells).
std::string displayText(const NumberFormat& format, const CellValue& value, int widthChars);
std::string displayText(const NumberFormat& format, const CellValue& value, int widthChars, DateSystem system);

// Excel's General for a number: at most maxChars characters besides the sign, scientific notation
// when the number needs it ("0.333333333", "1.23457E+11", "1E-05"), the locale's decimal mark.
std::string generalNumberText(double value, int maxChars = 11);

}  // namespace excel
