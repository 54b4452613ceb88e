/*
 * Computes worksheet functions on arguments that are either VB variants or ranges. FunctionArg
 * hides the difference by flattening both into one list of values; the aggregates filter that list
 * through numbersOf, and Match compares its items one by one as CellValues. Transpose works on the
 * array itself, and Proper hands its text to the formula engine with a context that has no cells.
 */
#include "platform/excel/WorksheetFunction.h"

#include <algorithm>
#include <limits>
#include <optional>

#include "platform/excel/CellValue.h"
#include "platform/excel/Errors.h"
#include "platform/excel/FormulaEval.h"
#include "platform/excel/FormulaValues.h"
#include "platform/vb/Error.h"

namespace excel {

namespace {

// A two-dimensional array is read row by row, which fixes the positions Match returns: in a block
// of two columns, the first item of the second row is number 3. Arrays of more dimensions add
// nothing.
void flatten(const vb::Variant& v, std::vector<vb::Variant>& out) {
  if (!v.isArray()) {
    out.push_back(v);
    return;
  }
  const vb::Array& a = v.array();
  if (a.dimensions() == 2) {
    for (long r = a.LBound(1); r <= a.UBound(1); ++r)
      for (long c = a.LBound(2); c <= a.UBound(2); ++c) out.push_back(a(r, c));
  } else if (a.dimensions() == 1) {
    for (long i = a.LBound(1); i <= a.UBound(1); ++i) out.push_back(a(i));
  }
}

// The numbers an aggregate counts; an error value among them raises.
std::vector<double> numbersOf(const std::vector<FunctionArg>& args, std::string_view member) {
  std::vector<double> out;
  for (const auto& arg : args) {
    // Truth values and texts count only when passed directly: Sum of True and "3" is 4, while the
    // same two values in cells or an array are skipped and give 0. A direct text that is not a
    // number raises.
    const bool direct = arg.isDirect();
    for (const auto& v : arg.values()) {
      if (v.isError()) raiseUnableToGet(member, "WorksheetFunction");
      if (v.isNumber() || v.isDate()) {
        out.push_back(v.numberValue());
      } else if (direct && v.isBool()) {
        out.push_back(v.boolValue() ? 1 : 0);
      } else if (direct && v.isString()) {
        auto n = numberFromText(v.stringValue());
        if (!n) raiseUnableToGet(member, "WorksheetFunction");
        out.push_back(*n);
      }
    }
  }
  return out;
}

CellValue cellOf(const vb::Variant& v) {
  if (v.isDate()) return CellValue(excelSerialOfVbDate(v.dateValue()).value_or(v.dateValue()));
  return CellValue::fromVariant(v);
}

// Evaluates a one-argument function of the formula engine on a text.
class NoCells : public EvalContext {
 public:
  std::string_view currentSheet() const override { return "Sheet1"; }
  CellAddress currentCell() const override { return {1, 1}; }
  bool sheetExists(std::string_view) const override { return false; }
  CellValue cell(std::string_view, const CellAddress&) const override { return {}; }
  void forEachValue(std::string_view, const RangeRef&,
                    const std::function<void(const CellAddress&, const CellValue&)>&) const override {}
  const NameDefinition* name(std::string_view, std::string_view) const override { return nullptr; }
};

}  // namespace

vb::Variant FunctionArg::asVariant() const {
  if (const Range* r = std::get_if<Range>(&v_)) return r->Value();
  return std::get<vb::Variant>(v_);
}

std::vector<vb::Variant> FunctionArg::values() const {
  std::vector<vb::Variant> out;
  if (const Range* r = std::get_if<Range>(&v_)) {
    flatten(r->Value2(), out);
  } else {
    flatten(std::get<vb::Variant>(v_), out);
  }
  return out;
}

bool FunctionArg::isDirect() const {
  const vb::Variant* v = std::get_if<vb::Variant>(&v_);
  return v && !v->isArray();
}

double WorksheetFunction::Sum(const std::vector<FunctionArg>& args) const {
  double total = 0;
  for (double d : numbersOf(args, "Sum")) total += d;
  return total;
}

double WorksheetFunction::Max(const std::vector<FunctionArg>& args) const {
  auto n = numbersOf(args, "Max");
  // Without any number the answer is 0; max_element would return end(), which must not be read.
  return n.empty() ? 0 : *std::max_element(n.begin(), n.end());
}

double WorksheetFunction::Min(const std::vector<FunctionArg>& args) const {
  auto n = numbersOf(args, "Min");
  return n.empty() ? 0 : *std::min_element(n.begin(), n.end());
}

double WorksheetFunction::Match(const vb::Variant& value, const FunctionArg& lookup, int matchType) const {
  const CellValue wanted = cellOf(value);
  if (wanted.isError()) raiseUnableToGet("Match", "WorksheetFunction");
  const auto items = lookup.values();
  std::optional<std::size_t> found;
  for (std::size_t i = 0; i < items.size(); ++i) {
    const CellValue item = cellOf(items[i]);
    // Skipped items still keep their place, since the result comes from i and not from a count of
    // the items compared.
    if (item.isError() || item.isEmpty()) continue;
    const bool sameKind = (item.isNumber() && wanted.isNumber()) || (item.isText() && wanted.isText()) ||
                          (item.isBool() && wanted.isBool());
    if (!sameKind) continue;
    const int cmp = compareValues(item, wanted);
    if (matchType == 0) {
      if (cmp == 0) {
        found = i;
        break;
      }
    } else if (matchType > 0) {
      // The scan stops at the first larger item, so the list must be ascending: 25 in 10, 20, 30
      // stops at 30 and gives 2. Among equal items the last one wins, whereas an exact match takes
      // the first.
      if (cmp > 0) break;
      found = i;
    } else {
      // The mirror case for descending lists: 25 in 30, 20, 10 stops at 20 and gives 1.
      if (cmp < 0) break;
      found = i;
    }
  }
  if (!found) raiseUnableToGet("Match", "WorksheetFunction");
  return static_cast<double>(*found + 1);
}

vb::Variant WorksheetFunction::Transpose(const FunctionArg& values) const {
  const vb::Variant v = values.asVariant();
  if (!v.isArray()) return v;
  const vb::Array& a = v.array();
  if (a.dimensions() == 1) {
    // One dimension counts as a row and becomes a single column. The result starts at 1 whatever
    // the source's bounds: indices 0 to 2 become rows 1 to 3.
    vb::Array out(1, a.UBound(1) - a.LBound(1) + 1, 1, 1);
    for (long i = a.LBound(1); i <= a.UBound(1); ++i) out(i - a.LBound(1) + 1, 1) = a(i);
    return vb::Variant(std::move(out));
  }
  if (a.dimensions() != 2) raiseUnableToGet("Transpose", "WorksheetFunction");
  const long rows = a.UBound(1) - a.LBound(1) + 1, cols = a.UBound(2) - a.LBound(2) + 1;
  vb::Array out(1, cols, 1, rows);
  for (long r = 0; r < rows; ++r)
    for (long c = 0; c < cols; ++c) out(c + 1, r + 1) = a(a.LBound(1) + r, a.LBound(2) + c);
  return vb::Variant(std::move(out));
}

std::string WorksheetFunction::Proper(std::string_view text) const {
  // The call is built as a tree instead of as formula text, so quotes in the text need no
  // escaping.
  Node call;
  call.kind = NodeKind::Function;
  call.text = "PROPER";
  Node arg;
  arg.kind = NodeKind::Text;
  arg.text = std::string(text);
  call.args.push_back(std::move(arg));
  call.closeSpaces.assign(1, std::string());
  const CellValue v = evaluate(call, NoCells());
  if (!v.isText()) raiseUnableToGet("Proper", "WorksheetFunction");
  return v.text();
}

}  // namespace excel
