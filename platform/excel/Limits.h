#pragma once
// Bounds on what the workbook layer takes from files and callers, each with its reason (the package
// itself is bounded in platform/ooxml/Limits.h). Formula trees are parsed, written, copied, adjusted
// and evaluated by recursion, so their depth is bounded where they are made: by nesting
// (parentheses, signs, functions) and by operators in a row.
#include <cstddef>

namespace excel {

// Excel refuses a longer formula; counted without the leading "=", in the A1 form a cell stores.
inline constexpr std::size_t kMaxFormulaLength = 8192;

// Excel's limit on functions nested inside the arguments of functions.
inline constexpr int kMaxFunctionNesting = 64;

// Parentheses, signs and functions open inside each other. Each level costs the parser a few
// kilobytes of stack; this keeps a whole parse under a megabyte.
inline constexpr int kMaxFormulaNesting = 255;

// Binary operators and "%" signs in one formula. Operators in a row (1+1+1...) deepen the tree
// without any nesting; an A1 formula within kMaxFormulaLength never has more, and the R1C1 text
// the same formula gives elsewhere has as many.
inline constexpr int kMaxFormulaOperators = static_cast<int>(kMaxFormulaLength);

// Names defined through names, followed while a formula is evaluated: a name defined through
// itself ends as #REF! here.
inline constexpr int kMaxNameDepth = 32;

// Tree levels open at once while a formula and the names it reads are evaluated (under 1 KB of
// stack each). Chains of operators are evaluated in a loop, so one tree within the bounds above
// stays far below this; only names nested in deep formulas reach it, and give #REF!.
inline constexpr int kMaxEvaluationDepth = 4096;

// Names through names followed when the dependencies of a formula are recorded.
inline constexpr int kMaxNameDependencyDepth = 8;

// Excel's sheet size, which a delimited text file opened as a workbook cannot exceed either.
inline constexpr long kMaxSheetRows = 1048576;
inline constexpr long kMaxSheetColumns = 16384;

// A delimited text file opened as a workbook is read whole; larger ones are refused rather than
// held in memory cell by cell.
inline constexpr std::size_t kMaxDelimitedTextBytes = 64u * 1024u * 1024u;

}  // namespace excel
