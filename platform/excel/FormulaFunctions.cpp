/*
 * Carries out the worksheet functions a formula can call: dates, logic, arithmetic, aggregates,
 * lookup and text. The evaluator finds a function by name through findFunction, which probes a
 * hash table built at compile time from the function table, and calls its implementation with an
 * Args. An argument is evaluated only when the implementation asks for it: value() reduces it to
 * one value, raw() keeps a reference or an array whole. The helpers pair a converted argument with
 * an optional error, and implementations hand that error back as their result. Nothing is
 * remembered between calls; cells, clock and date system come through the context.
 */
#include "platform/excel/FormulaFunctions.h"

#include <algorithm>
#include <array>
#include <cctype>
#include <cmath>
#include <cstdlib>
#include <optional>

#include "platform/excel/DateSystem.h"
#include "platform/excel/FormulaValues.h"
#include "platform/excel/NumberFormat.h"
#include "platform/vb/DateTime.h"
#include "platform/vb/Strings.h"

namespace excel {

namespace {

// ---- argument helpers ----

CellValue err(ErrorCode e) { return CellValue(e); }

// A numeric argument; errors come back in the optional.
struct Num {
  // Meaningful only while error is unset, so callers test error before they read it.
  double value = 0;
  std::optional<ErrorCode> error;
};

// Evaluates the argument anew at each call, which is why implementations read it once and keep the
// Num. The date system goes along because text that spells a date converts to a serial that
// depends on it.
Num number(const Args& a, int i) {
  NumberOrError n = toNumber(a.value(i), a.context().dateSystem());
  return {n.number, n.error};
}

Num numberOr(const Args& a, int i, double fallback) {
  // Only an argument past the end of the list takes the fallback. One left blank after a comma is
  // missing too, but goes on to number() as an empty value: LEFT(A1) uses the fallback 1,
  // LEFT(A1,) converts the blank.
  if (a.isMissing(i) && i >= a.count()) return {fallback, std::nullopt};
  return number(a, i);
}

// Text of an argument, with its error if it is one.
struct Str {
  std::string value;
  std::optional<ErrorCode> error;
};

Str text(const Args& a, int i) {
  CellValue v = a.value(i);
  // An error is carried apart instead of being spelled out, so that a text function returns
  // #DIV/0! itself and not its letters.
  if (v.isError()) return {{}, v.error()};
  return {textOfValue(v), std::nullopt};
}

// What aggregates see of their arguments: every value of a reference (visited, with fromRef set)
// and each direct value. Returns the first error the visitor reports.
template <typename Visit>
std::optional<ErrorCode> forEachArgValue(const Args& a, const Visit& visit) {
  std::optional<ErrorCode> first;
  for (int i = 0; i < a.count() && !first; ++i) {
    // Blank arguments never reach the visitor: SUM(1,,2) sees two values.
    if (a.isMissing(i)) continue;
    EvalResult r = a.raw(i);
    if (const RefValue* ref = std::get_if<RefValue>(&r)) {
      a.context().forEachValue(ref->sheet, ref->range, [&](const CellAddress&, const CellValue& v) {
        // The visit over a reference cannot be stopped from here, so once an error is found the
        // remaining cells are passed over. This keeps the first error in reading order instead of
        // the last.
        if (!first) first = visit(v, true);
      });
    } else if (const ArrayValue* array = std::get_if<ArrayValue>(&r)) {
      // The items of an array count as the cells of a reference do.
      for (const CellValue& v : array->values)
        if (!first && !v.isEmpty()) first = visit(v, true);
    } else {
      // With fromRef false the visitor may convert the value: a typed "3" can count where a cell
      // holding the same text is skipped.
      first = visit(std::get<CellValue>(r), false);
    }
  }
  return first;
}

// The numbers SUM, MIN and MAX take: numbers of references (their text, Booleans and blanks are
// skipped) and direct arguments converted (TRUE is 1, "3" is 3; other text is #VALUE!).
template <typename F>
std::optional<ErrorCode> forEachNumber(const Args& a, const F& f) {
  return forEachArgValue(a, [&](const CellValue& v, bool fromRef) -> std::optional<ErrorCode> {
    if (v.isError()) return v.error();
    if (v.isNumber()) {
      f(v.number());
      return std::nullopt;
    }
    // Errors are tested before this skip, so an error in a cell still ends the sum while text in a
    // cell does not. With the text "5" in A1, SUM(A1,"3") is 3.
    if (fromRef || v.isEmpty()) return std::nullopt;
    NumberOrError n = toNumber(v, a.context().dateSystem());
    if (n.error) return n.error;
    f(n.number);
    return std::nullopt;
  });
}

// Excel's ROUND: half away from zero on the value's first 15 significant digits, so that
// ROUND(2.675, 2) is 2.68 although the double lies just below.
double roundHalfAway(double x, int digits) {
  if (!std::isfinite(x)) return x;
  // The scale is always a positive power of ten, and the sign of digits chooses between
  // multiplying and dividing. ROUND(1234,-2) divides by 100 to 12.34, rounds to 12 and multiplies
  // back to 1200.
  double scale = std::pow(10.0, std::abs(digits));
  double scaled = digits >= 0 ? x * scale : x / scale;
  double r = std::round(roundTo15Digits(scaled));
  return digits >= 0 ? r / scale : r * scale;
}

// The fraction of a serial is the time of day, so floor leaves the day alone. Empty when the
// clock's date has no serial in the workbook's date system, which the callers report as #NUM!.
std::optional<double> serialOfToday(const EvalContext& c, bool withTime) {
  auto s = excelSerialOfVbDate(c.now(), c.dateSystem());
  if (!s) return std::nullopt;
  return withTime ? *s : std::floor(*s);
}

// A date argument: a serial of Excel's range (text read as a date), or #VALUE!/#NUM!.
struct DateArg {
  YearMonthDay ymd{};
  double serial = 0;
  std::optional<ErrorCode> error;
};

// A failed conversion keeps its own error; a number that is no date becomes #NUM!. The serial is
// handed back with its time fraction, so a caller that needs the whole day must floor it.
DateArg dateArg(const Args& a, int i) {
  Num n = number(a, i);
  if (n.error) return {{}, 0, n.error};
  auto ymd = dateOfSerial(n.value, a.context().dateSystem());
  if (!ymd) return {{}, 0, ErrorCode::Num};
  return {*ymd, n.value, std::nullopt};
}

// ---- date functions ----

EvalResult fnDate(const Args& a) {
  Num y = number(a, 0), m = number(a, 1), d = number(a, 2);
  // All three arguments are evaluated first, then the leftmost error wins.
  for (const Num* n : {&y, &m, &d})
    if (n->error) return err(*n->error);
  double year = std::trunc(y.value), month = std::trunc(m.value), day = std::trunc(d.value);
  if (year < 0 || year >= 10000) return err(ErrorCode::Num);
  // Years below 1900 count from 1900: DATE(108,1,2) falls in 2008. The test for negative years
  // must come first, or -5 would turn into 1895.
  if (year < 1900) year += 1900;
  // Bounds the values before they are cast to long, where an oversized double would be undefined
  // behaviour.
  if (std::fabs(month) > 1e6 || std::fabs(day) > 1e8) return err(ErrorCode::Num);
  const DateSystem system = a.context().dateSystem();
  // Month and day go on unreduced, even outside 1 to 12 or 1 to 31, so the range test has to be
  // made on the finished serial.
  long serial = serialOfDate(static_cast<long>(year), static_cast<long>(month), static_cast<long>(day), system);
  if (serial < 0 || serial > maxDateSerial(system)) return err(ErrorCode::Num);
  return CellValue(static_cast<double>(serial));
}

EvalResult fnYear(const Args& a) {
  DateArg d = dateArg(a, 0);
  return d.error ? err(*d.error) : CellValue(d.ymd.year);
}
EvalResult fnMonth(const Args& a) {
  DateArg d = dateArg(a, 0);
  return d.error ? err(*d.error) : CellValue(d.ymd.month);
}
EvalResult fnDay(const Args& a) {
  DateArg d = dateArg(a, 0);
  return d.error ? err(*d.error) : CellValue(d.ymd.day);
}

EvalResult fnWeekday(const Args& a) {
  DateArg d = dateArg(a, 0);
  if (d.error) return err(*d.error);
  Num type = numberOr(a, 1, 1);
  if (type.error) return err(*type.error);
  int t = static_cast<int>(std::trunc(type.value));
  int w = weekdaySundayFirst(static_cast<long>(std::floor(d.serial)), a.context().dateSystem());  // 1 Sunday .. 7 Saturday
  int start;                                                          // the weekday counted as 1
  int base = 1;
  // The accepted types are 1 to 3 and 11 to 17. Types 12 to 16 start the week on Tuesday to
  // Saturday, so 12 gives 3 and 16 gives 7. Type 3 starts on Monday like type 2 but counts from 0.
  if (t == 1 || t == 17) start = 1;
  else if (t == 2 || t == 11) start = 2;
  else if (t == 3) start = 2, base = 0;
  else if (t >= 12 && t <= 16) start = t - 9;
  else return err(ErrorCode::Num);
  // Adding 7 keeps the remainder from going negative. A Wednesday (4) with type 2 gives (4 - 2 +
  // 7) % 7 + 1 = 3; a Sunday (1) gives (1 - 2 + 7) % 7 + 1 = 7.
  return CellValue((w - start + 7) % 7 + base);
}

EvalResult fnToday(const Args& a) {
  auto s = serialOfToday(a.context(), false);
  return s ? CellValue(*s) : err(ErrorCode::Num);
}

EvalResult fnNow(const Args& a) {
  auto s = serialOfToday(a.context(), true);
  return s ? CellValue(*s) : err(ErrorCode::Num);
}

EvalResult fnEomonth(const Args& a) {
  Num start = number(a, 0), months = number(a, 1);
  if (start.error) return err(*start.error);
  if (months.error) return err(*months.error);
  const DateSystem system = a.context().dateSystem();
  auto ymd = dateOfSerial(start.value, system);
  if (!ymd) return err(ErrorCode::Num);
  double m = std::trunc(months.value);
  // 120000 months are 10000 years, more than the calendar used here spans, so a larger shift
  // cannot land on a date. The limit also keeps the cast and the sum below within a long.
  if (std::fabs(m) > 120000) return err(ErrorCode::Num);
  // Day 0 of the following month is the last day of the wanted one, whatever its length. From 31
  // January 2024 with 1 month this asks for month 3, day 0, which is 29 February.
  long serial = serialOfDate(ymd->year, ymd->month + static_cast<long>(m) + 1, 0, system);
  // The end of a month before the system's first day (31 December 1899 is the 1900 system's 0)
  // is no date.
  if (serial < firstDateSerial(system) || serial > maxDateSerial(system)) return err(ErrorCode::Num);
  return CellValue(static_cast<double>(serial));
}

EvalResult fnDatevalue(const Args& a) {
  CellValue v = a.value(0);
  if (v.isError()) return v;
  // Only text is accepted: a number, even a valid serial, gives #VALUE!.
  if (!v.isText()) return err(ErrorCode::Value);
  vb::Date d = 0;
  if (!vb::TryParseDateText(v.text(), d)) return err(ErrorCode::Value);
  const DateSystem system = a.context().dateSystem();
  auto serial = excelSerialOfVbDate(d, system);
  // The serial still holds any time written in the text, so the last valid day may exceed the
  // limit by a fraction; floor drops the time afterwards.
  if (!serial || *serial > maxDateSerial(system) + 1.0) return err(ErrorCode::Value);
  return CellValue(std::floor(*serial));
}

EvalResult fnText(const Args& a) {
  CellValue v = a.value(0);
  if (v.isError()) return v;
  Str format = text(a, 1);
  if (format.error) return err(*format.error);
  if (format.value.empty()) return CellValue(std::string());  // not General: an empty format shows nothing
  const DateSystem system = a.context().dateSystem();
  // Text that reads as a number is formatted as that number, so a cell holding "3" as text goes
  // through the number format like 3. Other text is passed to the format as it is.
  if (v.isText())
    if (auto n = numberFromText(v.text(), system)) v = CellValue(*n);
  if (v.isEmpty()) v = CellValue(0.0);
  // A malformed format code is reported by an exception, which must not leave the function: the
  // formula shows #VALUE! instead.
  try {
    FormattedValue f = NumberFormat::get(format.value)->format(v, system);
    if (f.overflow) return err(ErrorCode::Value);
    return CellValue(std::move(f.text));
  } catch (const FormatCodeError&) {
    return err(ErrorCode::Value);
  }
}

// ---- logic ----

EvalResult fnIf(const Args& a) {
  BoolOrError c = toBool(a.value(0));
  if (c.error) return err(*c.error);
  // The condition picks an argument index, 1 or 2. A third argument not written at all gives
  // FALSE, while one left blank gives 0: when A1 is true, IF(A1,,2) is 0.
  int branch = c.value ? 1 : 2;
  if (branch >= a.count()) return CellValue(false);
  if (a.isMissing(branch)) return CellValue(0.0);
  // Only the chosen branch is evaluated, so an error in the other one does not matter. It is
  // returned raw, which lets IF yield a reference that ":" or ROW can use.
  return a.raw(branch);
}

EvalResult andOr(const Args& a, bool isAnd) {
  // The starting result is the neutral one, TRUE for AND and FALSE for OR. any records whether a
  // value took part, because without one the answer is #VALUE! and not this start.
  bool any = false, result = isAnd;
  auto e = forEachArgValue(a, [&](const CellValue& v, bool fromRef) -> std::optional<ErrorCode> {
    if (v.isError()) return v.error();
    // Text in cells is ignored, but text given directly goes on to toBool and may fail there.
    if (fromRef && (v.isText() || v.isEmpty())) return std::nullopt;
    if (v.isEmpty()) return std::nullopt;
    BoolOrError b = toBool(v);
    if (b.error) return b.error;
    any = true;
    // There is no early exit once the outcome is settled, since a later error must still win:
    // AND(FALSE,1/0) is #DIV/0!.
    result = isAnd ? (result && b.value) : (result || b.value);
    return std::nullopt;
  });
  if (e) return err(*e);
  if (!any) return err(ErrorCode::Value);
  return CellValue(result);
}

EvalResult fnAnd(const Args& a) { return andOr(a, true); }
EvalResult fnOr(const Args& a) { return andOr(a, false); }

EvalResult fnNot(const Args& a) {
  BoolOrError b = toBool(a.value(0));
  return b.error ? err(*b.error) : CellValue(!b.value);
}

EvalResult fnTrue(const Args&) { return CellValue(true); }
EvalResult fnFalse(const Args&) { return CellValue(false); }

EvalResult fnIferror(const Args& a) {
  EvalResult r = a.raw(0);
  // The test looks at the reduced value, but the result is returned unreduced, so a reference
  // stays a reference. A range that does not meet the formula's row or column reduces to #VALUE!
  // and therefore gives the fallback.
  if (!a.valueOf(r).isError()) return r;
  if (a.isMissing(1)) return CellValue(0.0);
  return a.raw(1);
}

EvalResult fnIserror(const Args& a) { return CellValue(a.value(0).isError()); }

EvalResult fnIsblank(const Args& a) {
  EvalResult r = a.raw(0);
  // Only a reference can be blank: ISBLANK("") is FALSE, and so is a reference that resolves to an
  // error.
  if (!std::holds_alternative<RefValue>(r)) return CellValue(false);
  return CellValue(a.valueOf(r).isEmpty());
}

// ---- math ----

EvalResult fnInt(const Args& a) {
  // Rounds towards minus infinity, not towards zero: INT(-1.5) is -2.
  Num n = number(a, 0);
  return n.error ? err(*n.error) : CellValue(std::floor(n.value));
}

EvalResult fnAbs(const Args& a) {
  Num n = number(a, 0);
  return n.error ? err(*n.error) : CellValue(std::fabs(n.value));
}

EvalResult fnMod(const Args& a) {
  Num n = number(a, 0), d = number(a, 1);
  if (n.error) return err(*n.error);
  if (d.error) return err(*d.error);
  if (d.value == 0) return err(ErrorCode::Div0);
  // Floor gives the result the sign of the divisor, unlike std::fmod. MOD(-3,2) is -3 - 2 * -2 =
  // 1, and MOD(3,-2) is 3 - (-2 * -2) = -1.
  return CellValue(n.value - d.value * std::floor(n.value / d.value));
}

EvalResult fnRound(const Args& a) {
  Num n = number(a, 0), d = number(a, 1);
  if (n.error) return err(*n.error);
  if (d.error) return err(*d.error);
  double digits = std::trunc(d.value);
  // Past 308 the power of ten would itself overflow a double. That many decimals leave the number
  // as it is, and that many places left of the point leave 0.
  if (std::fabs(digits) > 308) return CellValue(digits > 0 ? n.value : 0.0);
  return CellValue(roundHalfAway(n.value, static_cast<int>(digits)));
}

EvalResult fnSum(const Args& a) {
  double sum = 0;
  auto e = forEachNumber(a, [&](double v) { sum += v; });
  if (e) return err(*e);
  return CellValue(sum);
}

EvalResult minMax(const Args& a, bool isMax) {
  // Unset until a number is seen, so the first one is taken whatever its sign: MAX(-5,-2) is -2,
  // not 0. Zero is the answer only when there are no numbers.
  std::optional<double> best;
  auto e = forEachNumber(a, [&](double v) {
    if (!best || (isMax ? v > *best : v < *best)) best = v;
  });
  if (e) return err(*e);
  return CellValue(best.value_or(0.0));
}

EvalResult fnMin(const Args& a) { return minMax(a, false); }
EvalResult fnMax(const Args& a) { return minMax(a, true); }

EvalResult fnCount(const Args& a) {
  double count = 0;
  // The visitor never reports an error, so error values are passed over and the count goes on.
  // COUNT(1,"3",TRUE,"x") is 3, while text and Booleans in cells do not count.
  forEachArgValue(a, [&](const CellValue& v, bool fromRef) -> std::optional<ErrorCode> {
    if (v.isNumber()) ++count;
    else if (!fromRef && (v.isBool() || (v.isText() && numberFromText(v.text())))) ++count;
    return std::nullopt;
  });
  return CellValue(count);
}

EvalResult fnCounta(const Args& a) {
  double count = 0;
  forEachArgValue(a, [&](const CellValue& v, bool fromRef) -> std::optional<ErrorCode> {
    // Errors and empty text are values too and count; only an empty value from a reference or an
    // array does not.
    if (!v.isEmpty() || !fromRef) ++count;
    return std::nullopt;
  });
  return CellValue(count);
}

// ---- references and lookup ----

EvalResult rowOrColumn(const Args& a, bool row) {
  if (a.count() == 0 || a.isMissing(0)) {
    CellAddress c = a.context().currentCell();
    return CellValue(row ? c.row : c.column);
  }
  EvalResult r = a.raw(0);
  // A plain value has no position, so only a reference is accepted; an error that came in its
  // place is passed on unchanged.
  if (const CellValue* v = std::get_if<CellValue>(&r)) return v->isError() ? *v : err(ErrorCode::Value);
  if (!std::holds_alternative<RefValue>(r)) return err(ErrorCode::Value);
  const RangeRef& range = std::get<RefValue>(r).range;
  // An area answers with its top left corner: ROW(B5:C9) is 5.
  return CellValue(row ? range.first.row : range.first.column);
}

EvalResult fnRow(const Args& a) { return rowOrColumn(a, true); }
EvalResult fnColumn(const Args& a) { return rowOrColumn(a, false); }

// Excel's wildcards for exact matches: * any run, ? one character, ~ escapes the next one.
bool wildcardMatch(std::string_view text, std::string_view pattern) {
  // starP is the latest * met and starT the text position up to which it has matched. Going back
  // to the latest star is enough, so there is no recursion. The comparison is by exact bytes: the
  // caller brings both sides to capitals first.
  std::size_t t = 0, p = 0, starP = std::string_view::npos, starT = 0;
  while (t < text.size()) {
    if (p < pattern.size() && pattern[p] == '*') {
      starP = p++;
      starT = t;
    } else if (p < pattern.size() && (pattern[p] == '?' ||
                                       (pattern[p] == '~' && p + 1 < pattern.size() && pattern[p + 1] == text[t]) ||
                                       (pattern[p] != '~' && pattern[p] == text[t]))) {
      p += pattern[p] == '~' ? 2 : 1;
      ++t;
    } else if (starP != std::string_view::npos) {
      // After a mismatch the last star takes in one more byte and the rest of the pattern is tried
      // again. For "ABCAC" and "A*C" the first C matches too early, with text left over, so the
      // star grows until the final C ends both.
      p = starP + 1;
      t = ++starT;
    } else {
      return false;
    }
  }
  while (p < pattern.size() && pattern[p] == '*') ++p;
  // A match needs the pattern used up as well; stars left at the end stand for an empty run and
  // were skipped above.
  return p == pattern.size();
}

bool sameKind(const CellValue& a, const CellValue& b) {
  // Empty values and errors belong to no kind, so MATCH passes over them, and the number 1 never
  // matches the text "1".
  return (a.isNumber() && b.isNumber()) || (a.isText() && b.isText()) || (a.isBool() && b.isBool());
}

EvalResult fnMatch(const Args& a) {
  CellValue lookup = a.value(0);
  if (lookup.isError()) return lookup;
  if (lookup.isEmpty()) return err(ErrorCode::NA);
  Num type = numberOr(a, 2, 1);
  if (type.error) return err(*type.error);
  // Only the sign of the type counts: above 0 searches ascending values, below 0 descending ones,
  // and 0 wants an exact match.
  int mode = type.value > 0 ? 1 : (type.value < 0 ? -1 : 0);
  EvalResult r = a.raw(1);
  std::vector<std::pair<int, CellValue>> items;  // position in the vector, value
  if (const CellValue* v = std::get_if<CellValue>(&r)) {
    if (v->isError()) return *v;
    items.emplace_back(1, *v);
  } else if (const ArrayValue* array = std::get_if<ArrayValue>(&r)) {
    if (array->rows != 1 && array->columns != 1) return err(ErrorCode::NA);
    for (std::size_t i = 0; i < array->values.size(); ++i) items.emplace_back(static_cast<int>(i) + 1, array->values[i]);
  } else {
    const RefValue& ref = std::get<RefValue>(r);
    bool column = ref.range.columnCount() == 1;
    if (!column && ref.range.rowCount() != 1) return err(ErrorCode::NA);
    a.context().forEachValue(ref.sheet, ref.range, [&](const CellAddress& at, const CellValue& v) {
      // The visit leaves out cells without a value, so the position comes from the address and not
      // from a running count. In A1:A5 with A2 blank, a hit in A3 is still 3.
      int pos = column ? at.row - ref.range.first.row + 1 : at.column - ref.range.first.column + 1;
      items.emplace_back(pos, v);
    });
  }
  std::string pattern = lookup.isText() ? vb::UCase(lookup.text()) : std::string();
  // "~" alone also turns on wildcard matching, since the pattern may hold an escaped star such as
  // "~*" that must lose its "~".
  bool wild = lookup.isText() && pattern.find_first_of("*?~") != std::string::npos;
  std::optional<int> found;
  for (const auto& [pos, v] : items) {
    if (!sameKind(v, lookup)) continue;
    if (mode == 0) {
      bool hit = wild ? wildcardMatch(vb::UCase(v.text()), pattern) : compareValues(v, lookup) == 0;
      if (hit) return CellValue(pos);
      continue;
    }
    // Approximate: values sorted ascending (1) or descending (-1); stop at the first one past the lookup.
    int c = compareValues(v, lookup);
    // found trails one step behind, holding the last value not past the lookup. MATCH(5,{1,3,7})
    // accepts 1 and 3, stops at 7 and gives 2; MATCH(5,{9,6,3},-1) accepts 9 and 6, stops at 3 and
    // also gives 2.
    if ((mode == 1 && c > 0) || (mode == -1 && c < 0)) break;
    found = pos;
    if (c == 0) break;
  }
  if (!found) return err(ErrorCode::NA);
  return CellValue(*found);
}

// INDEX into an array constant: one index into a single row or column counts along it; 0 takes a
// whole row or column.
EvalResult indexArray(const ArrayValue& array, int ri, int ci, bool twoIndexes) {
  if (!twoIndexes && (array.rows == 1 || array.columns == 1)) {
    // The only index arrives in ri, so for a single row it is moved to the column.
    // INDEX({5,6,7},2) starts with ri 2 and ci 0, becomes ri 1 and ci 2, and gives 6.
    if (array.rows == 1) std::swap(ri, ci);
    if (array.rows == 1 && ri == 0) ri = 1;
    if (array.columns == 1 && ci == 0) ci = 1;
  }
  if (ri > array.rows || ci > array.columns) return err(ErrorCode::Ref);
  if (ri > 0 && ci > 0) return array.at(ri - 1, ci - 1);
  // At least one index is 0 here, so a row, a column or the whole array is copied, row by row as
  // ArrayValue keeps its items.
  ArrayValue part;
  part.rows = ri > 0 ? 1 : array.rows;
  part.columns = ci > 0 ? 1 : array.columns;
  for (int r = 0; r < array.rows; ++r)
    for (int c = 0; c < array.columns; ++c)
      if ((ri == 0 || r == ri - 1) && (ci == 0 || c == ci - 1)) part.values.push_back(array.at(r, c));
  return part;
}

EvalResult fnIndex(const Args& a) {
  EvalResult r = a.raw(0);
  Num row = number(a, 1);
  Num col = numberOr(a, 2, 0);
  if (row.error) return err(*row.error);
  if (col.error) return err(*col.error);
  if (row.value < 0 || col.value < 0) return err(ErrorCode::Value);
  int ri = static_cast<int>(std::trunc(row.value)), ci = static_cast<int>(std::trunc(col.value));
  if (const CellValue* v = std::get_if<CellValue>(&r)) {
    if (v->isError()) return *v;
    // A single value acts as a table of one cell, where index 0 and index 1 both mean that cell.
    return ri <= 1 && ci <= 1 ? *v : err(ErrorCode::Ref);
  }
  if (const ArrayValue* array = std::get_if<ArrayValue>(&r)) return indexArray(*array, ri, ci, a.count() >= 3);
  RefValue ref = std::get<RefValue>(r);
  RangeRef range = ref.range;
  // One index into a single row counts along it.
  if (a.count() < 3 && range.rowCount() == 1 && range.columnCount() > 1) std::swap(ri, ci);
  if (ri > range.rowCount() || ci > range.columnCount()) return err(ErrorCode::Ref);
  // Each index above 0 shrinks its direction to one line; 0 leaves it whole. INDEX(B2:D10,3,2)
  // gives row 2 + 3 - 1 = 4 and column 2 + 2 - 1 = 3, so C4. The result stays a reference, which
  // makes A1:INDEX(...) possible.
  if (ri > 0) range.first.row = range.last.row = range.first.row + ri - 1;
  if (ci > 0) range.first.column = range.last.column = range.first.column + ci - 1;
  return RefValue{ref.sheet, range};
}

// ---- text ----

EvalResult fnLen(const Args& a) {
  Str s = text(a, 0);
  return s.error ? err(*s.error) : CellValue(static_cast<double>(vb::Len(s.value)));
}

EvalResult leftRight(const Args& a, bool left) {
  Str s = text(a, 0);
  if (s.error) return err(*s.error);
  Num n = numberOr(a, 1, 1);
  if (n.error) return err(*n.error);
  if (n.value < 0) return err(ErrorCode::Value);
  // Capped before the cast, because a long may have only 32 bits.
  long count = static_cast<long>(std::min(std::trunc(n.value), 1e9));
  return CellValue(left ? vb::Left(s.value, count) : vb::Right(s.value, count));
}

EvalResult fnLeft(const Args& a) { return leftRight(a, true); }
EvalResult fnRight(const Args& a) { return leftRight(a, false); }

EvalResult fnMid(const Args& a) {
  Str s = text(a, 0);
  if (s.error) return err(*s.error);
  Num start = number(a, 1), count = number(a, 2);
  if (start.error) return err(*start.error);
  if (count.error) return err(*count.error);
  if (start.value < 1 || count.value < 0) return err(ErrorCode::Value);
  long from = static_cast<long>(std::min(std::trunc(start.value), 1e9));
  long n = static_cast<long>(std::min(std::trunc(count.value), 1e9));
  // A start past the end is no error but gives empty text; only a start below 1 or a negative
  // count is #VALUE!.
  if (from > vb::Len(s.value)) return CellValue(std::string());
  return CellValue(vb::Mid(s.value, from, n));
}

EvalResult fnConcatenate(const Args& a) {
  std::string out;
  for (int i = 0; i < a.count(); ++i) {
    // Each argument is reduced to one value, so an area is not joined cell by cell: it gives the
    // cell in line with the formula, or #VALUE!.
    Str s = text(a, i);
    if (s.error) return err(*s.error);
    out += s.value;
  }
  return CellValue(std::move(out));
}

// Capitals after anything that is not a letter, small letters elsewhere ("2nd" gives "2Nd", as Excel does).
EvalResult fnProper(const Args& a) {
  Str s = text(a, 0);
  if (s.error) return err(*s.error);
  std::string out;
  bool afterLetter = false;
  const std::string& t = s.value;
  for (std::size_t i = 0; i < t.size();) {
    unsigned char c = static_cast<unsigned char>(t[i]);
    // The text is UTF-8: the top bits of the first byte tell how many bytes the character has, so
    // that it is changed in case as a whole and never cut.
    std::size_t len = c < 0x80 ? 1 : (c >> 5) == 0x6 ? 2 : (c >> 4) == 0xE ? 3 : 4;
    std::string ch = t.substr(i, len);
    std::string up = vb::UCase(ch), low = vb::LCase(ch);
    // A character counts as a letter when its two cases differ, which covers accented letters
    // without a table. Digits, apostrophes and scripts without case do not, so the next letter
    // becomes a capital: "o'neil" gives "O'Neil".
    bool letter = up != low || (c < 0x80 && std::isalpha(c));
    out += letter ? (afterLetter ? low : up) : ch;
    afterLetter = letter;
    i += len;
  }
  return CellValue(std::move(out));
}

// Excel's own limit on the arguments of one call, used for the functions that take a list of any
// length.
constexpr int kMany = 255;

// Each row holds the name in capitals, the fewest and the most arguments, a flag and the
// implementation. The flag is set for NOW and TODAY, whose results change with the clock even when
// no cell does.
constexpr std::array kFunctions{
    FunctionSpec{"ABS", 1, 1, false, fnAbs},
    FunctionSpec{"AND", 1, kMany, false, fnAnd},
    FunctionSpec{"COLUMN", 0, 1, false, fnColumn},
    FunctionSpec{"CONCATENATE", 1, kMany, false, fnConcatenate},
    FunctionSpec{"COUNT", 1, kMany, false, fnCount},
    FunctionSpec{"COUNTA", 1, kMany, false, fnCounta},
    FunctionSpec{"DATE", 3, 3, false, fnDate},
    FunctionSpec{"DATEVALUE", 1, 1, false, fnDatevalue},
    FunctionSpec{"DAY", 1, 1, false, fnDay},
    FunctionSpec{"EOMONTH", 2, 2, false, fnEomonth},
    FunctionSpec{"FALSE", 0, 0, false, fnFalse},
    FunctionSpec{"IF", 2, 3, false, fnIf},
    FunctionSpec{"IFERROR", 2, 2, false, fnIferror},
    FunctionSpec{"INDEX", 2, 3, false, fnIndex},
    FunctionSpec{"INT", 1, 1, false, fnInt},
    FunctionSpec{"ISBLANK", 1, 1, false, fnIsblank},
    FunctionSpec{"ISERROR", 1, 1, false, fnIserror},
    FunctionSpec{"LEFT", 1, 2, false, fnLeft},
    FunctionSpec{"LEN", 1, 1, false, fnLen},
    FunctionSpec{"MATCH", 2, 3, false, fnMatch},
    FunctionSpec{"MAX", 1, kMany, false, fnMax},
    FunctionSpec{"MID", 3, 3, false, fnMid},
    FunctionSpec{"MIN", 1, kMany, false, fnMin},
    FunctionSpec{"MOD", 2, 2, false, fnMod},
    FunctionSpec{"MONTH", 1, 1, false, fnMonth},
    FunctionSpec{"NOT", 1, 1, false, fnNot},
    FunctionSpec{"NOW", 0, 0, true, fnNow},
    FunctionSpec{"OR", 1, kMany, false, fnOr},
    FunctionSpec{"PROPER", 1, 1, false, fnProper},
    FunctionSpec{"RIGHT", 1, 2, false, fnRight},
    FunctionSpec{"ROUND", 2, 2, false, fnRound},
    FunctionSpec{"ROW", 0, 1, false, fnRow},
    FunctionSpec{"SUM", 1, kMany, false, fnSum},
    FunctionSpec{"TEXT", 2, 2, false, fnText},
    FunctionSpec{"TODAY", 0, 0, true, fnToday},
    FunctionSpec{"TRUE", 0, 0, false, fnTrue},
    FunctionSpec{"WEEKDAY", 1, 2, false, fnWeekday},
    FunctionSpec{"YEAR", 1, 1, false, fnYear},
};

static_assert(std::is_sorted(kFunctions.begin(), kFunctions.end(),
                             [](const FunctionSpec& x, const FunctionSpec& y) { return x.name < y.name; }),
              "the table is kept in order for whoever reads it");

}  // namespace

namespace {

// Every function call of every evaluation looks its name up: an open table keyed by a short hash
// of the name, so that a lookup costs a few instructions and one comparison.
constexpr std::size_t kSlots = 128;  // a power of two, over three times the functions

// The length and the first and last letters tell the known names nearly apart.
constexpr std::size_t slotOf(std::string_view name) {
  // front() and back() are undefined on an empty name, so it is sent to a fixed slot.
  if (name.empty()) return 0;
  const auto first = static_cast<unsigned char>(name.front()), last = static_cast<unsigned char>(name.back());
  // The mask stands for a remainder and works only because kSlots is a power of two. SUM gives 3 +
  // 83 * 6 + 77 = 578, which leaves slot 66.
  return (name.size() + first * 6u + last) & (kSlots - 1);
}

// Names are a few letters: compared in place rather than through a call.
constexpr bool sameName(std::string_view a, std::string_view b) {
  if (a.size() != b.size()) return false;
  for (std::size_t i = 0; i < a.size(); ++i)
    if (a[i] != b[i]) return false;
  return true;
}

// Each function sits in its own slot or the next free one after it, wrapping at the end. MID and
// MOD both hash to 21; MID comes first in the function table and takes it, so MOD lands in 22.
// Nothing is ever removed, so an empty slot proves that a name is unknown.
constexpr std::array<const FunctionSpec*, kSlots> kTable = [] {
  std::array<const FunctionSpec*, kSlots> t{};
  for (const FunctionSpec& f : kFunctions) {
    std::size_t i = slotOf(f.name);
    while (t[i]) i = (i + 1) & (kSlots - 1);
    t[i] = &f;
  }
  return t;
}();

// Empty slots are also what ends the search for an unknown name. With 128 slots the table may grow
// to 42 functions (126); a 43rd stops the build until kSlots is doubled.
static_assert(kFunctions.size() * 3 < kSlots, "the table stays sparse enough for short probes");

}  // namespace

// Follows the same probe order as the building of kTable, and the two must change together. The
// comparison is exact, so the name must be in capitals, as the tree stores it. Returns nullptr for
// an unknown name, which the evaluator turns into #NAME?.
const FunctionSpec* findFunction(std::string_view name) {
  for (std::size_t i = slotOf(name);; i = (i + 1) & (kSlots - 1)) {
    const FunctionSpec* f = kTable[i];
    if (!f || sameName(f->name, name)) return f;
  }
}

}  // namespace excel
