#include "platform/excel/ExtrasModel.h"

#include "platform/excel/FormulaParser.h"
#include "platform/excel/FormulaReferences.h"
#include "platform/excel/FormulaWriter.h"
#include "platform/excel/Shapes.h"  // Shapes
#include "platform/excel/WorkbookModel.h"

namespace excel::detail {

SheetExtras& extrasOf(SheetData& sheet) {
  if (!sheet.extras) sheet.extras = std::make_shared<SheetExtras>();
  return *sheet.extras;
}

WorkbookExtras& extrasOf(WorkbookData& book) {
  if (!book.extras) book.extras = std::make_shared<WorkbookExtras>();
  return *book.extras;
}

ApplicationExtras& extrasOf(ApplicationData& app) {
  if (!app.extras) app.extras = std::make_shared<ApplicationExtras>();
  return *app.extras;
}

namespace {

// A validation's formula text with the sheet's own name replaced; text that is no formula, or none
// this parser reads, stays as it was.
std::string repointed(const std::string& formula, std::string_view from, std::string_view to) {
  if (formula.empty() || formula.front() != '=') return formula;
  try {
    Node tree = parseFormula(formula);
    return excel::renameSheet(tree, from, to) ? writeFormula(tree) : formula;
  } catch (const FormulaSyntaxError&) {
    return formula;
  }
}

}  // namespace

void copySheetExtras(const SheetData& from, const std::shared_ptr<SheetData>& to) {
  if (!from.extras) return;
  const SheetExtras& f = *from.extras;
  SheetExtras& x = extrasOf(*to);
  x.pageSetup = f.pageSetup;
  x.view = f.view;
  x.backgroundFile = f.backgroundFile;
  x.backgroundBytes = f.backgroundBytes;
  x.background = f.background;
  // An anchor still on the original would let a change of one sheet show on the other.
  const auto onCopy = [&](const Range& r) { return Range(to, r.areas()); };
  for (const auto& h : f.hyperlinks) {
    if (!h.anchor.isAlive()) continue;
    HyperlinkData link = h;
    link.anchor = onCopy(h.anchor);
    x.hyperlinks.push_back(std::move(link));
  }
  for (const auto& v : f.validations) {
    if (!v.area.isAlive()) continue;
    ValidationData copy = v;
    copy.area = onCopy(v.area);
    copy.formula1 = repointed(v.formula1, from.name, to->name);
    copy.formula2 = repointed(v.formula2, from.name, to->name);
    x.validations.push_back(std::move(copy));
  }
  if (f.autoFilter && f.autoFilter->area.isAlive()) x.autoFilter = AutoFilterData{onCopy(f.autoFilter->area), f.autoFilter->fields};
  copyShapes(from, to);  // Shapes
}

}  // namespace excel::detail
