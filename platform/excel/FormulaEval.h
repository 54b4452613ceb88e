#pragma once
// Evaluates a formula tree against the cells and names a workbook provides through EvalContext.
#include <functional>
#include <string>
#include <string_view>
#include <variant>
#include <vector>

#include "platform/excel/Address.h"
#include "platform/excel/CellValue.h"
#include "platform/excel/DateSystem.h"
#include "platform/excel/FormulaAst.h"
#include "platform/vb/Clock.h"

namespace excel {

// A name's definition as the evaluator needs it: the tree of its RefersTo formula.
struct NameDefinition {
  Node refersTo;
};

// What the evaluator asks of the workbook. Sheets are named as in formulas (without quotes).
class EvalContext {
 public:
  virtual ~EvalContext() = default;

  // The formula's own cell: unqualified references, ROW(), COLUMN() and implicit intersection use it.
  virtual std::string_view currentSheet() const = 0;
  virtual CellAddress currentCell() const = 0;

  virtual bool sheetExists(std::string_view sheet) const = 0;
  // The current value of a cell (a formula cell's computed value).
  virtual CellValue cell(std::string_view sheet, const CellAddress& at) const = 0;
  // Visits the cells of range that hold a value, row by row and left to right.
  virtual void forEachValue(std::string_view sheet, const RangeRef& range,
                            const std::function<void(const CellAddress&, const CellValue&)>& visit) const = 0;
  // A defined name. sheetQualifier is the sheet written before it ('Plan'!Total); without one the
  // current sheet's own name comes before the workbook's. nullptr when no such name exists.
  virtual const NameDefinition* name(std::string_view sheetQualifier, std::string_view name) const = 0;

  // TODAY and NOW.
  virtual vb::Date now() const { return vb::Now(); }
  // How the workbook counts dates: DATE, YEAR, TEXT and date text read as numbers follow it.
  virtual DateSystem dateSystem() const { return DateSystem::From1900; }
};

// A reference with its sheet resolved.
struct RefValue {
  std::string sheet;
  RangeRef range;
  friend bool operator==(const RefValue&, const RefValue&) = default;
};

// An array constant ({1,2;3,4}): its values row by row.
struct ArrayValue {
  int rows = 0, columns = 0;
  std::vector<CellValue> values;
  const CellValue& at(int row, int column) const {  // 0-based
    return values[static_cast<std::size_t>(row) * static_cast<std::size_t>(columns) + static_cast<std::size_t>(column)];
  }
  friend bool operator==(const ArrayValue&, const ArrayValue&) = default;
};

// What an expression yields before it is stored in a cell: a value, a reference (INDEX, names,
// Evaluate("Sheet!Name") give references) or an array.
using EvalResult = std::variant<CellValue, RefValue, ArrayValue>;

EvalResult evaluateReferenceOrValue(const Node& formula, const EvalContext& context);

// The value a cell shows: a reference is reduced to one cell by implicit intersection with the
// current cell (#VALUE! when it does not meet it), an empty cell to 0.
CellValue evaluate(const Node& formula, const EvalContext& context);

}  // namespace excel
