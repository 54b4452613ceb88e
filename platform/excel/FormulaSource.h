#pragma once
// A formula as another program wrote it into a file. The text is kept beside the tree read from it
// and written back as long as the tree still writes as it did when read, so what this engine would
// spell differently (function names in small letters, blanks, syntax it cannot read) survives a
// save; once the formula is moved or changed here, the tree speaks for it.
#include <cstddef>
#include <string>
#include <string_view>

#include "platform/excel/FormulaAst.h"

namespace excel {

struct FormulaSource {
  std::string text;  // without "="; empty: nothing kept
  std::size_t treeHash = 0;

  void keep(std::string fileText, const Node& tree);
  void clear() { text.clear(); }
  // The formula with its "=": the file's text while it still stands for tree, else tree written out.
  std::string current(const Node& tree) const;
};

// A tree standing for a formula this engine cannot read: it evaluates to #NAME?.
Node unreadFormula();

// Whether the tree calls a function this engine does not know.
bool callsUnknownFunction(const Node& tree);

}  // namespace excel
