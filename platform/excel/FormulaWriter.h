#pragma once
// Writes a formula tree back as text: A1 (the Formula property) or R1C1 (FormulaR1C1).
#include <string>
#include <string_view>

#include "platform/excel/FormulaAst.h"

namespace excel {

// "=" followed by the expression; references, functions and Booleans in capitals, the blanks and
// parentheses as parsed.
std::string writeFormula(const Node& root);
// The same with R1C1 references relative to host (the formula's cell).
std::string writeFormulaR1C1(const Node& root, const CellAddress& host);

// A sheet name as a formula writes it: quoted with doubled quotes when it needs quotes ('My sheet').
std::string quoteSheetName(std::string_view sheet);

// A number as Excel writes it in a formula: 15 significant digits, plain from 0.00001 up to the
// 15-digit whole numbers ("100000", "0.0001"), with an exponent beyond ("1E+15", "1.5E-06").
std::string formulaNumberText(double value);

}  // namespace excel
