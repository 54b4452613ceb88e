#include "platform/excel/FormulaEval.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <optional>
#include <vector>

#include "platform/excel/FormulaFunctions.h"
#include "platform/excel/FormulaValues.h"
#include "platform/excel/Limits.h"

namespace excel {

// Walks a tree once; names are evaluated through their own trees, at a bounded depth so that a
// name defined through itself, or names nested in deep formulas, end in an error rather than a
// stack overflow.
class Evaluator {
 public:
  explicit Evaluator(const EvalContext& context) : context_(context) {}

  const EvalContext& context() const { return context_; }

  EvalResult eval(const Node& n) {
    if (depth_ >= kMaxEvaluationDepth) return CellValue(ErrorCode::Ref);
    ++depth_;
    EvalResult r = evalNode(n);
    --depth_;
    return r;
  }

  // scalar(eval(n)) without building a reference or copying its sheet's name: most operands are
  // a cell, a name for one, a constant or a function's value.
  CellValue evalScalar(const Node& n) {
    if (depth_ >= kMaxEvaluationDepth) return CellValue(ErrorCode::Ref);
    ++depth_;
    CellValue r = scalarNode(n);
    --depth_;
    return r;
  }

 private:
  CellValue scalarNode(const Node& n) {
    switch (n.kind) {
      case NodeKind::Number: return CellValue(n.number);
      case NodeKind::Paren: return evalScalar(n.args[0]);
      case NodeKind::Function: return scalar(function(n));
      case NodeKind::Ref: {
        const Reference& r = n.ref;
        if (r.deleted) return CellValue(ErrorCode::Ref);
        if (r.sheet.empty()) return scalarOf(context_.currentSheet(), r.range);
        if (!context_.sheetExists(r.sheet)) return CellValue(ErrorCode::Ref);
        return scalarOf(r.sheet, r.range);
      }
      case NodeKind::Name: {
        std::size_t slot = 0;
        const NameDefinition* def = resolve(n, &slot);
        if (!def) return CellValue(ErrorCode::Name);
        if (nameDepth_ >= kMaxNameDepth) return CellValue(ErrorCode::Ref);
        // A name for a cell or an area reads the same value however often the formula repeats it:
        // cells do not change while a formula is evaluated, nor does the formula's own cell. Below
        // the depth limit only, where the reference itself would be read.
        const bool remember = def->refersTo.kind == NodeKind::Ref && slot < nameCount_ && depth_ < kMaxEvaluationDepth;
        if (remember && names_[slot].value) return *names_[slot].value;
        ++nameDepth_;
        CellValue r = evalScalar(def->refersTo);
        --nameDepth_;
        if (remember) names_[slot].value = r;
        return r;
      }
      default: return scalar(evalNode(n));
    }
  }

  EvalResult evalNode(const Node& n) {
    switch (n.kind) {
      case NodeKind::Number: return CellValue(n.number);
      case NodeKind::Text: return CellValue(n.text);
      case NodeKind::Bool: return CellValue(n.boolean);
      case NodeKind::Error: return CellValue(n.error);
      case NodeKind::Missing: return CellValue();
      case NodeKind::Paren: return eval(n.args[0]);
      case NodeKind::Ref: return reference(n.ref);
      case NodeKind::Name: return name(n);
      case NodeKind::Function: return function(n);
      case NodeKind::Array: return array(n);
      case NodeKind::Unary: {
        NumberOrError v = toNumber(evalScalar(n.args[0]), context_.dateSystem());
        if (v.error) return CellValue(*v.error);
        return CellValue(n.op == Op::Minus ? -v.number : v.number);
      }
      case NodeKind::Percent: {
        // 1%%% nests without parentheses, as deep as the formula is long: unwound here.
        int times = 0;
        const Node* operand = &n;
        for (; operand->kind == NodeKind::Percent; operand = &operand->args[0]) ++times;
        NumberOrError v = toNumber(evalScalar(*operand), context_.dateSystem());
        if (v.error) return CellValue(*v.error);
        double x = v.number;
        for (int i = 0; i < times; ++i) x /= 100;
        return CellValue(x);
      }
      case NodeKind::Binary: return binary(n);
    }
    return CellValue(ErrorCode::Value);
  }

 public:
  // One value from a result: a reference meets the current cell's row or column (implicit intersection).
  // A result no longer needed gives up its value rather than copying it.
  CellValue scalar(EvalResult&& r) const {
    if (CellValue* v = std::get_if<CellValue>(&r)) return std::move(*v);
    return scalar(static_cast<const EvalResult&>(r));
  }
  CellValue scalar(const EvalResult& r) const {
    if (const CellValue* v = std::get_if<CellValue>(&r)) return *v;
    if (const ArrayValue* a = std::get_if<ArrayValue>(&r)) return a->values.empty() ? CellValue() : a->at(0, 0);
    const RefValue& ref = std::get<RefValue>(r);
    return scalarOf(ref.sheet, ref.range);
  }

 private:
  CellValue scalarOf(std::string_view sheet, const RangeRef& range) const {
    if (range.isSingleCell()) return context_.cell(sheet, range.first);
    CellAddress here = context_.currentCell();
    if (range.columnCount() == 1 && here.row >= range.first.row && here.row <= range.last.row)
      return context_.cell(sheet, {here.row, range.first.column});
    if (range.rowCount() == 1 && here.column >= range.first.column && here.column <= range.last.column)
      return context_.cell(sheet, {range.first.row, here.column});
    return CellValue(ErrorCode::Value);
  }

  EvalResult reference(const Reference& r) const {
    if (r.deleted) return CellValue(ErrorCode::Ref);
    std::string sheet = r.sheet.empty() ? std::string(context_.currentSheet()) : r.sheet;
    if (!r.sheet.empty() && !context_.sheetExists(sheet)) return CellValue(ErrorCode::Ref);
    return RefValue{std::move(sheet), r.range};
  }

  static EvalResult array(const Node& n) {
    ArrayValue a;
    a.columns = std::max(n.arrayColumns, 1);
    a.rows = static_cast<int>(n.args.size()) / a.columns;
    a.values.reserve(n.args.size());
    for (const Node& item : n.args) {
      switch (item.kind) {
        case NodeKind::Number: a.values.emplace_back(item.number); break;
        case NodeKind::Text: a.values.emplace_back(item.text); break;
        case NodeKind::Bool: a.values.emplace_back(item.boolean); break;
        case NodeKind::Error: a.values.emplace_back(item.error); break;
        default: a.values.emplace_back(); break;
      }
    }
    return a;
  }

  // Names cannot change while a formula is evaluated: each text is looked up once however often
  // the formula (or the names it reads) repeats it.
  // slot, when given, receives the entry's index (nameCount_ or beyond when it was not kept).
  const NameDefinition* resolve(const Node& n, std::size_t* slot = nullptr) {
    for (std::size_t i = 0; i < nameCount_; ++i)
      if (*names_[i].text == n.text && *names_[i].sheet == n.ref.sheet) {
        if (slot) *slot = i;
        return names_[i].definition;
      }
    const NameDefinition* def = context_.name(n.ref.sheet, n.text);
    if (slot) *slot = nameCount_;
    if (nameCount_ < names_.size()) names_[nameCount_++] = {&n.text, &n.ref.sheet, def, std::nullopt};
    return def;
  }

  EvalResult name(const Node& n) {
    const NameDefinition* def = resolve(n);
    if (!def) return CellValue(ErrorCode::Name);
    if (nameDepth_ >= kMaxNameDepth) return CellValue(ErrorCode::Ref);
    ++nameDepth_;
    EvalResult r = eval(def->refersTo);
    --nameDepth_;
    return r;
  }

  EvalResult function(const Node& n) {
    const FunctionSpec* spec = findFunction(n.text);
    if (!spec) return CellValue(ErrorCode::Name);
    Args args(*this, n.args);
    return spec->impl(args);
  }

  // Operators in a row (1+2+3...) nest to the left as deep as the formula is long: the chain is
  // walked down to its first operand and evaluated back up in a loop, left to right.
  EvalResult binary(const Node& n) {
    // Short chains, nearly all of them, are held without allocating.
    constexpr std::size_t kShortChain = 16;
    std::array<const Node*, kShortChain> shortChain;
    std::vector<const Node*> longChain;
    std::size_t length = 0;
    const Node* first = &n;
    for (; first->kind == NodeKind::Binary; first = &first->args[0]) {
      if (length < kShortChain) shortChain[length] = first;
      else longChain.push_back(first);
      ++length;
    }
    auto at = [&](std::size_t i) -> const Node& { return *(i < kShortChain ? shortChain[i] : longChain[i - kShortChain]); };
    bool anyRange = false;
    for (std::size_t i = 0; i < length && !anyRange; ++i) anyRange = at(i).op == Op::Range;
    // Without ":" every operand is read as one value and so is every step's result.
    if (!anyRange) {
      CellValue result = evalScalar(*first);
      for (std::size_t i = length; i-- > 0;) {
        const Node& op = at(i);
        result = applyValues(op, result, evalScalar(op.args[1]));
      }
      return result;
    }
    auto operand = [&](const Node& op, const Node& x) -> EvalResult {
      return op.op == Op::Range ? eval(x) : EvalResult(evalScalar(x));
    };
    EvalResult result = operand(at(length - 1), *first);
    for (std::size_t i = length; i-- > 0;) {
      const Node& op = at(i);
      result = apply(op, result, operand(op, op.args[1]));
    }
    return result;
  }

  EvalResult apply(const Node& n, const EvalResult& left, const EvalResult& right) const {
    if (n.op == Op::Range) return rangeOperator(left, right);
    // Values are read in place; only a reference or an array is reduced to a copy.
    CellValue leftValue, rightValue;
    const CellValue* pa = std::get_if<CellValue>(&left);
    if (!pa) pa = &(leftValue = scalar(left));
    const CellValue* pb = std::get_if<CellValue>(&right);
    if (!pb) pb = &(rightValue = scalar(right));
    return applyValues(n, *pa, *pb);
  }

  CellValue applyValues(const Node& n, const CellValue& a, const CellValue& b) const {
    switch (n.op) {
      case Op::Concat:
        if (a.isError()) return a;
        if (b.isError()) return b;
        return CellValue(textOfValue(a) + textOfValue(b));
      case Op::Eq:
      case Op::Ne:
      case Op::Lt:
      case Op::Le:
      case Op::Gt:
      case Op::Ge: {
        if (a.isError()) return a;
        if (b.isError()) return b;
        int c = compareValues(a, b);
        switch (n.op) {
          case Op::Eq: return CellValue(c == 0);
          case Op::Ne: return CellValue(c != 0);
          case Op::Lt: return CellValue(c < 0);
          case Op::Le: return CellValue(c <= 0);
          case Op::Gt: return CellValue(c > 0);
          default: return CellValue(c >= 0);
        }
      }
      default: break;
    }
    NumberOrError x, y;
    if (a.isNumber() && b.isNumber()) {  // nearly always: no conversion to go through
      x.number = a.number();
      y.number = b.number();
    } else {
      x = toNumber(a, context_.dateSystem());
      if (x.error) return CellValue(*x.error);
      y = toNumber(b, context_.dateSystem());
      if (y.error) return CellValue(*y.error);
    }
    double r = 0;
    switch (n.op) {
      case Op::Plus: r = x.number + y.number; break;
      case Op::Minus: r = x.number - y.number; break;
      case Op::Mul: r = x.number * y.number; break;
      case Op::Div:
        if (y.number == 0) return CellValue(ErrorCode::Div0);
        r = x.number / y.number;
        break;
      case Op::Pow:
        if (x.number == 0 && y.number == 0) return CellValue(ErrorCode::Num);
        if (x.number == 0 && y.number < 0) return CellValue(ErrorCode::Div0);
        r = std::pow(x.number, y.number);
        break;
      default: return CellValue(ErrorCode::Value);
    }
    if (!std::isfinite(r)) return CellValue(ErrorCode::Num);
    return CellValue(r);
  }

  // A1:B2 written through names or functions (Start:Finish, A1:INDEX(...)): the box around both.
  static EvalResult rangeOperator(const EvalResult& a, const EvalResult& b) {
    if (const CellValue* v = std::get_if<CellValue>(&a); v) return v->isError() ? *v : CellValue(ErrorCode::Value);
    if (const CellValue* v = std::get_if<CellValue>(&b); v) return v->isError() ? *v : CellValue(ErrorCode::Value);
    if (!std::holds_alternative<RefValue>(a) || !std::holds_alternative<RefValue>(b)) return CellValue(ErrorCode::Value);
    const RefValue& x = std::get<RefValue>(a);
    const RefValue& y = std::get<RefValue>(b);
    if (x.sheet != y.sheet) return CellValue(ErrorCode::Value);
    CellAddress first{std::min(x.range.first.row, y.range.first.row),
                      std::min(x.range.first.column, y.range.first.column)};
    CellAddress last{std::max(x.range.last.row, y.range.last.row), std::max(x.range.last.column, y.range.last.column)};
    return RefValue{x.sheet, {first, last}};
  }

  struct ResolvedName {
    // The texts of a node of the formula or of a name's definition, which outlive the evaluation.
    const std::string* text;
    const std::string* sheet;
    const NameDefinition* definition;
    std::optional<CellValue> value;  // read once for a name that is a reference
  };

  const EvalContext& context_;
  // A scan beyond a few would cost what it saves. Left unset past nameCount_: an evaluation is
  // too short to pay for clearing them.
  std::array<ResolvedName, 8> names_;
  std::size_t nameCount_ = 0;
  int nameDepth_ = 0;
  int depth_ = 0;
};

bool Args::isMissing(int i) const {
  return i >= count() || nodes_[static_cast<std::size_t>(i)].kind == NodeKind::Missing;
}

EvalResult Args::raw(int i) const {
  if (i >= count()) return CellValue();
  return evaluator_.eval(nodes_[static_cast<std::size_t>(i)]);
}

CellValue Args::value(int i) const {
  if (i >= count()) return CellValue();
  return evaluator_.evalScalar(nodes_[static_cast<std::size_t>(i)]);
}

CellValue Args::valueOf(const EvalResult& r) const { return evaluator_.scalar(r); }

const EvalContext& Args::context() const { return evaluator_.context(); }

EvalResult evaluateReferenceOrValue(const Node& formula, const EvalContext& context) {
  Evaluator e(context);
  return e.eval(formula);
}

CellValue evaluate(const Node& formula, const EvalContext& context) {
  Evaluator e(context);
  CellValue v = e.evalScalar(formula);
  if (v.isEmpty()) return CellValue(0.0);
  return v;
}

}  // namespace excel
