#pragma once
// How formulas convert and compare values: text read as a number or date in the user's locale,
// numbers written as text, Excel's order of mixed values.
#include <optional>
#include <string>
#include <string_view>

#include "platform/excel/CellValue.h"
#include "platform/excel/DateSystem.h"

namespace excel {

// Text as a number the way arithmetic reads it: the locale's decimal mark and grouping, a sign or
// parentheses, an exponent, a trailing "%", the locale's currency symbol, or a date or time in the
// locale's form ("3/4/2024", "12:30"). nullopt for other text.
std::optional<double> numberFromText(std::string_view text);
// The same with dates counted in the workbook's date system.
std::optional<double> numberFromText(std::string_view text, DateSystem system);

// A number as "&" and functions write it: up to 15 significant digits, the locale's decimal mark
// ("0.333333333333333", "1E+20").
std::string textOfNumber(double value);

// A value as "&" writes it: "TRUE"/"FALSE", numbers as textOfNumber, empty as "". Not for errors.
std::string textOfValue(const CellValue& value);

// Number or error for arithmetic: empty is 0, Booleans 1 and 0, text through numberFromText
// (#VALUE! when it is not a number), errors pass through.
struct NumberOrError {
  double number = 0;
  std::optional<ErrorCode> error;
};
NumberOrError toNumber(const CellValue& value);
NumberOrError toNumber(const CellValue& value, DateSystem system);

// Truth for IF, AND, NOT ...: numbers non-zero, "TRUE"/"FALSE" text; other text #VALUE!.
struct BoolOrError {
  bool value = false;
  std::optional<ErrorCode> error;
};
BoolOrError toBool(const CellValue& value);

// Excel's order: numbers < text (in the locale's collation, without regard to case) < FALSE < TRUE; an empty value takes the
// other side's kind (0, "" or FALSE). Numbers equal to 15 significant digits compare equal.
// Errors are not compared (callers propagate them first). Returns <0, 0 or >0.
int compareValues(const CellValue& a, const CellValue& b);

// x with 15 significant digits, the precision Excel computes and compares with.
double roundTo15Digits(double x);

// Excel's 1900 serial of a vb::Date (they differ before 1 March 1900); nullopt before 1 January 1900
// except for a time alone (0 <= d < 1).
std::optional<double> excelSerialOfVbDate(double vbDate);
// The same in either date system; nullopt before the system's first day except for a time alone.
std::optional<double> excelSerialOfVbDate(double vbDate, DateSystem system);
// The vb::Date of a serial of the system (a time alone, below 1, stays as it is).
double vbDateOfSerial(double serial, DateSystem system);

}  // namespace excel
