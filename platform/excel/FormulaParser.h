#pragma once
// Reads formula text (as the Formula property holds it: "." decimals, "," between arguments) into a tree.
#include <cstddef>
#include <stdexcept>
#include <string>
#include <string_view>

#include "platform/excel/Address.h"
#include "platform/excel/FormulaAst.h"

namespace excel {

// Text Excel would refuse to enter as a formula.
class FormulaSyntaxError : public std::runtime_error {
 public:
  FormulaSyntaxError(const std::string& what, std::size_t position)
      : std::runtime_error(what), position_(position) {}
  std::size_t position() const noexcept { return position_; }

 private:
  std::size_t position_;
};

// A formula longer or nested deeper than Excel accepts (Limits.h). Refused as any bad formula; a
// file reader names the cell.
class FormulaTooComplex : public FormulaSyntaxError {
 public:
  using FormulaSyntaxError::FormulaSyntaxError;
};

struct FormulaSyntax {
  bool r1c1 = false;       // R1C1 references (FormulaR1C1), relative to host
  CellAddress host{1, 1};  // the formula's cell
};

// The leading "=" is optional. Raises FormulaSyntaxError, also for a known function given too few
// or too many arguments; an unknown function name is accepted (it evaluates to #NAME?). Raises
// FormulaTooComplex past the bounds of Limits.h.
Node parseFormula(std::string_view text, const FormulaSyntax& syntax = {});

// Whether text is a name Excel accepts for Names.Add: a letter, "_" or "\" first, then letters,
// digits, "_", ".", "?" or "\"; not a cell reference and not "R" or "C".
bool isValidName(std::string_view text);

}  // namespace excel
