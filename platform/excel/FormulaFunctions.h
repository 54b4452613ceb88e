#pragma once
// The worksheet functions the evaluator knows, by name.
#include <string_view>
#include <vector>

#include "platform/excel/FormulaEval.h"

namespace excel {

class Evaluator;

// A function's arguments, evaluated on demand (IF evaluates only the branch it takes).
class Args {
 public:
  Args(Evaluator& evaluator, const std::vector<Node>& nodes) : evaluator_(evaluator), nodes_(nodes) {}

  int count() const { return static_cast<int>(nodes_.size()); }
  bool isMissing(int i) const;            // left out, or beyond the arguments given
  EvalResult raw(int i) const;            // references stay references
  CellValue value(int i) const;           // one value (implicit intersection); Missing is empty
  CellValue valueOf(const EvalResult& r) const;  // the same for a result already evaluated
  const EvalContext& context() const;

 private:
  Evaluator& evaluator_;
  const std::vector<Node>& nodes_;
};

using FunctionImpl = EvalResult (*)(const Args& args);

struct FunctionSpec {
  std::string_view name;
  int minArgs;
  int maxArgs;
  bool isVolatile;  // TODAY, NOW: recalculated on every calculation
  FunctionImpl impl;
};

// nullptr for a function we do not know; name in capitals.
const FunctionSpec* findFunction(std::string_view name);

}  // namespace excel
