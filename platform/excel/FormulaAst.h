#pragma once
// The syntax tree of an A1 formula. Nodes keep the blanks written before their tokens and their
// parentheses, so that a formula written back after an adjustment looks as it was typed.
#include <memory>
#include <string>
#include <vector>

#include "platform/excel/Address.h"
#include "platform/excel/CellValue.h"

namespace excel {

// One rectangular reference as written: a cell (A1), an area (A1:B2), whole columns (A:C) or whole
// rows (1:3), each corner part relative or absolute. A reference whose cells were deleted is #REF!.
struct Reference {
  enum class Form { Cell, Area, Columns, Rows };
  std::string sheet;  // empty: the sheet of the formula's cell
  Form form = Form::Cell;
  RangeRef range;
  bool firstRowAbs = false, firstColAbs = false, lastRowAbs = false, lastColAbs = false;
  bool deleted = false;  // written as #REF! (keeping the sheet: Sheet2!#REF!)
  bool sheetDeleted = false;  // with deleted: its sheet is gone, written #REF!A1 with the cells kept
};

enum class NodeKind {
  Number,
  Text,
  Bool,
  Error,
  Ref,
  Name,      // a defined name; ref.sheet holds a sheet qualifier ('Sheet 1'!Total)
  Function,  // text holds the name in capitals; args the arguments
  Unary,     // op '-' or '+'; args[0]
  Percent,   // args[0] followed by %
  Binary,    // args[0] op args[1]
  Paren,     // ( args[0] )
  Missing,   // an argument left out: IF(A1,,2)
  Array,     // an array constant {1,2;3,4}: args holds the items row by row, arrayColumns per row
};

enum class Op { Plus, Minus, Mul, Div, Pow, Concat, Eq, Ne, Lt, Le, Gt, Ge, Range };

struct Node {
  NodeKind kind = NodeKind::Missing;
  double number = 0;
  bool boolean = false;
  ErrorCode error = ErrorCode::Value;
  Op op = Op::Plus;
  std::string text;  // Text value, Name, Function name
  Reference ref;     // Ref; the sheet qualifier of a Name
  std::vector<Node> args;
  int arrayColumns = 0;  // Array

  // Blanks written before this node's own token: before a leaf, a function's name, an operator
  // (Unary, Binary, Percent) or an opening parenthesis.
  std::string space;
  // Function and Paren: blanks before each "," and before ")"; one entry per argument (Paren: one).
  std::vector<std::string> closeSpaces;
};

// A formula cell's tree, shared by the copies of that formula (a copied sheet shares its
// template's trees): read freely, and edit() first gives the cell a tree of its own when another
// copy still shares it. A workbook is used from one thread, so the share count cannot change
// under an edit.
class FormulaTree {
 public:
  FormulaTree() = default;
  FormulaTree(Node tree) : node_(std::make_shared<Node>(std::move(tree))) {}

  const Node& get() const { return node_ ? *node_ : empty(); }
  operator const Node&() const { return get(); }

  Node& edit() {
    if (!node_) node_ = std::make_shared<Node>();
    else if (node_.use_count() > 1) node_ = std::make_shared<Node>(*node_);
    return *node_;
  }

 private:
  static const Node& empty() {
    static const Node none;
    return none;
  }
  std::shared_ptr<Node> node_;
};

}  // namespace excel
