#include "platform/excel/SheetDump.h"

#include <algorithm>
#include <sstream>

#include "platform/excel/Formatting.h"
#include "platform/excel/FormulaWriter.h"
#include "platform/excel/Shapes.h"  // Shapes
#include "platform/excel/WorkbookModel.h"
#include "platform/excel/XlsxXml.h"

namespace excel {

namespace {

std::string valueText(const CellValue& v) {
  if (v.isEmpty()) return "empty";
  if (v.isNumber()) return "number " + xlsx::numberText(v.number());  // exact: a dump shows every change
  if (v.isText()) return "text " + dumpQuoted(v.text());
  if (v.isBool()) return v.boolean() ? "bool TRUE" : "bool FALSE";
  return "error " + std::string(errorText(v.error()));
}

std::string widthText(double w) {
  std::ostringstream s;
  s << w;
  return s.str();
}

}  // namespace

std::string dumpSheet(const Worksheet& sheet) {
  const detail::SheetData& s = *sheet.data();
  std::string out = "sheet " + dumpQuoted(s.name) + "\n";
  if (s.visible != -1) out += "visible " + std::to_string(s.visible) + "\n";
  const_cast<CellStore&>(s.cells).forEachCell([&](const CellAddress& at, Cell& c) {
    std::string line = toA1(at) + " = ";
    line += c.formula ? "formula " + dumpQuoted(c.formula->text()) + " -> " + valueText(c.value) : valueText(c.value);
    if (c.format && !c.format->isGeneral()) line += " | format " + dumpQuoted(c.format->code());
    out += line + "\n";
  });
  std::vector<RangeRef> merges = s.merges.all();
  std::sort(merges.begin(), merges.end(), [](const RangeRef& a, const RangeRef& b) {
    return a.first.row != b.first.row ? a.first.row < b.first.row : a.first.column < b.first.column;
  });
  for (const auto& m : merges) out += "merge " + m.address(false, false) + "\n";
  for (const auto& [column, run] : s.columnWidths)
    if (run.value != s.standardWidth) out += "width " + columnSpan(column, run.last) + " " + widthText(run.value) + "\n";
  if (s.book) out += detail::dumpFormatting(s);  // Formatting and sizes
  if (s.book) {
    for (const auto& n : s.book->names) {
      auto scope = n->scope.lock();
      bool mine = n->sheetScoped && scope.get() == &s;
      bool pointsHere = false;
      if (!n->sheetScoped)
        for (const auto& area : dependenciesOf(n->definition.refersTo).areas)
          pointsHere = pointsHere || detail::sameText(area.sheet, s.name);
      if (!mine && !pointsHere) continue;
      out += std::string(mine ? "local " : "name ") + dumpQuoted(n->name) + " " + dumpQuoted(writeFormula(n->definition.refersTo)) +
             (n->visible ? "" : " hidden") + "\n";
    }
  }
  out += detail::dumpShapes(s);  // Shapes
  return out;
}

std::string dumpQuoted(std::string_view s) {
  std::string out = "\"";
  for (char c : s) {
    if (c == '"' || c == '\\') out += '\\';
    if (c == '\n') {
      out += "\\n";
      continue;
    }
    out += c;
  }
  return out + "\"";
}

}  // namespace excel
