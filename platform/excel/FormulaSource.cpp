/*
 * Pairs a formula's file text with a hash of its tree as written out, so that current can tell
 * whether the text still describes the tree. Call keep with the tree as read, before any edit,
 * because that hash is the baseline.
 */
#include "platform/excel/FormulaSource.h"

#include <functional>

#include "platform/excel/FormulaFunctions.h"
#include "platform/excel/FormulaWriter.h"

namespace excel {

namespace {

// Hashes the written text, so trees that write alike count as unchanged.
std::size_t hashOf(const Node& tree) { return std::hash<std::string>{}(writeFormula(tree)); }

}  // namespace

void FormulaSource::keep(std::string fileText, const Node& tree) {
  if (!fileText.empty() && fileText.front() == '=') fileText.erase(0, 1);
  text = std::move(fileText);
  treeHash = hashOf(tree);
}

std::string FormulaSource::current(const Node& tree) const {
  if (!text.empty() && hashOf(tree) == treeHash) return "=" + text;
  return writeFormula(tree);
}

Node unreadFormula() {
  Node n;
  n.kind = NodeKind::Error;
  n.error = ErrorCode::Name;
  return n;
}

bool callsUnknownFunction(const Node& tree) {
  if (tree.kind == NodeKind::Function && !findFunction(tree.text)) return true;
  for (const Node& arg : tree.args)
    if (callsUnknownFunction(arg)) return true;
  return false;
}

}  // namespace excel
