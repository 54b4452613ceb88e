#include "platform/excel/WorkbookModel.h"

#include <algorithm>
#include <unordered_set>
#include <type_traits>

#include "platform/excel/CellMove.h"
#include "platform/excel/Sizes.h"
#include "platform/vb/Strings.h"

namespace excel::detail {

namespace {

// Sheet and name texts are compared far more often than they change: ASCII folds inline, without
// the C library's locale call for each character.
char asciiLower(char c) { return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c; }
char asciiUpper(char c) { return c >= 'a' && c <= 'z' ? static_cast<char>(c - 'a' + 'A') : c; }

bool isAscii(std::string_view s) {
  return std::all_of(s.begin(), s.end(), [](char c) { return static_cast<unsigned char>(c) < 0x80; });
}

}  // namespace

bool sameText(std::string_view a, std::string_view b) {
  if (isAscii(a) && isAscii(b))
    return a.size() == b.size() && std::equal(a.begin(), a.end(), b.begin(), [](char x, char y) { return asciiLower(x) == asciiLower(y); });
  // Case folding outside ASCII may change byte lengths.
  return vb::StrComp(a, b, vb::Compare::Text) == 0;
}

std::string foldedName(std::string_view name) {
  if (!isAscii(name)) return vb::LCase(name);
  std::string out(name);
  for (char& c : out) c = asciiLower(c);
  return out;
}

bool isDateFormat(const Cell* cell) { return cell && cell->format && cell->format->isDate(); }

double SheetData::columnWidth(int column) const {
  if (hiddenColumns.contains(column)) return 0;  // Sizes
  const double* width = columnWidths.find(column);
  return width ? *width : standardWidth;
}

SheetData* WorkbookData::findSheet(std::string_view sheetName) const {
  for (const auto& s : sheets)
    if (sameText(s->name, sheetName)) return s.get();
  return nullptr;
}

std::shared_ptr<SheetData> WorkbookData::sheetHandle(const SheetData* sheet) const {
  for (const auto& s : sheets)
    if (s.get() == sheet) return s;
  return nullptr;
}

int WorkbookData::indexOf(const SheetData* sheet) const {
  for (std::size_t i = 0; i < sheets.size(); ++i)
    if (sheets[i].get() == sheet) return static_cast<int>(i) + 1;
  return 0;
}

const std::vector<std::shared_ptr<NameData>>* WorkbookData::namesWithText(std::string_view n) const {
  if (!nameIndexValid) {
    nameIndex.clear();
    for (const auto& d : names) nameIndex[foldedName(d->name)].push_back(d);
    nameIndexValid = true;
  }
  auto it = nameIndex.find(foldedName(n));
  return it == nameIndex.end() ? nullptr : &it->second;
}

std::shared_ptr<NameData> WorkbookData::findName(const SheetData* scope, std::string_view n) const {
  const auto* named = namesWithText(n);
  if (!named) return nullptr;
  for (const auto& d : *named) {
    if (scope == nullptr ? !d->sheetScoped : (d->sheetScoped && d->scope.lock().get() == scope)) return d;
  }
  return nullptr;
}

const NameData* WorkbookData::resolveName(const SheetData* sheet, std::string_view n) const {
  // One lookup of the text for both scopes: the sheet's own name comes before the workbook's.
  const auto* named = namesWithText(n);
  if (!named) return nullptr;
  const NameData* global = nullptr;
  for (const auto& d : *named) {
    if (!d->sheetScoped) global = global ? global : d.get();
    else if (sheet && d->scope.lock().get() == sheet) return d.get();
  }
  return global;
}

namespace {

// Excel lists names by their text without regard to case; a sheet's name reads "Sheet!Local".
std::string listedAs(const NameData& d) {
  auto s = d.scope.lock();
  std::string text = d.sheetScoped && s ? s->name + "!" + d.name : d.name;
  if (!isAscii(text)) return vb::UCase(text);
  for (char& c : text) c = asciiUpper(c);
  return text;
}

}  // namespace

void WorkbookData::insertName(std::shared_ptr<NameData> name) {
  const std::string key = listedAs(*name);
  auto at = std::upper_bound(names.begin(), names.end(), key,
                             [](const std::string& k, const auto& n) { return k < listedAs(*n); });
  if (nameIndexValid) nameIndex[foldedName(name->name)].push_back(name);
  names.insert(at, std::move(name));
}

void WorkbookData::sortNames() {
  nameIndexValid = false;
  // Each name's text once, not once per comparison.
  std::vector<std::pair<std::string, std::shared_ptr<NameData>>> keyed;
  keyed.reserve(names.size());
  for (auto& n : names) keyed.emplace_back(listedAs(*n), std::move(n));
  std::stable_sort(keyed.begin(), keyed.end(), [](const auto& a, const auto& b) { return a.first < b.first; });
  for (std::size_t i = 0; i < keyed.size(); ++i) names[i] = std::move(keyed[i].second);
}

namespace {

// ROW() and COLUMN() without an argument read where the formula stands; so may an area or a name,
// of which a single value takes the cell in the formula's row or column.
bool readsOwnPosition(const Node& n) {
  if (n.kind == NodeKind::Function && n.args.empty() && (n.text == "ROW" || n.text == "COLUMN")) return true;
  if (n.kind == NodeKind::Name || (n.kind == NodeKind::Ref && !n.ref.range.isSingleCell())) return true;
  return std::any_of(n.args.begin(), n.args.end(), readsOwnPosition);
}

// The cells a change deletes, or pushes past the sheet's last row or column.
RangeRef lostCells(const GridChange& change) {
  const bool rows = change.axis == GridChange::Axis::Rows;
  const int limit = rows ? kMaxRows : kMaxColumns;
  const int first = change.kind == GridChange::Kind::Delete ? change.first : limit - change.count + 1;
  const int last = change.kind == GridChange::Kind::Delete ? change.first + change.count - 1 : limit;
  const int bandLast = change.bandLast > 0 ? change.bandLast : (rows ? kMaxColumns : kMaxRows);
  return rows ? RangeRef::of({first, change.bandFirst}, {last, bandLast})
              : RangeRef::of({change.bandFirst, first}, {bandLast, last});
}

}  // namespace

void WorkbookData::applyChange(SheetData& sheet, GridChange change) {
  change.sheet = sheet.name;
  sheet.cells.forEach(lostCells(change), [&](const CellAddress&, Cell& c) {
    if (c.formula) calc.remove(*c.formula);
  });
  std::vector<std::pair<FormulaCell*, SheetData*>> formulas = calc.formulas();
  std::vector<CellAddress> before;
  before.reserve(formulas.size());
  for (const auto& [f, s] : formulas) before.push_back(f->at);
  sheet.cells.apply(change);
  // Only formulas whose references or position changed are recalculated, with their dependents.
  std::vector<FormulaCell*> changed;
  for (std::size_t i = 0; i < formulas.size(); ++i) {
    auto [f, s] = formulas[i];
    if (adjustReferences(f->tree, s->name, change)) {
      f->dependencies = dependenciesOf(f->tree);
      calc.reindex(*f);
      changed.push_back(f);
    } else if (!(f->at == before[i]) && readsOwnPosition(f->tree)) {
      changed.push_back(f);
    }
  }
  for (const auto& n : names) {
    auto scope = n->scope.lock();
    if (!adjustReferences(n->definition.refersTo, scope ? std::string_view(scope->name) : std::string_view(), change))
      continue;
    calc.nameMoved(*n, changed);  // Names: indexed once for all the formulas that read it
  }
  std::vector<RangeRef> merges;
  for (const auto& m : sheet.merges)
    if (auto moved = adjustRange(m, change)) merges.push_back(*moved);
  sheet.merges.assign(std::move(merges));
  const bool wholeColumns = change.axis == GridChange::Axis::Columns && change.bandFirst <= 1 &&
                            (change.bandLast == 0 || change.bandLast >= kMaxRows);
  if (wholeColumns) {
    if (change.kind == GridChange::Kind::Insert) sheet.columnWidths.insert(change.first, change.count, kMaxColumns);
    else sheet.columnWidths.remove(change.first, change.count);
  }
  shiftFormatting(sheet, change);  // Formatting and sizes
  shiftNumberFormatBands(sheet, change);  // Number formats of whole rows and columns
  sheet.history.push_back(std::move(change));
  saved = false;
  std::sort(changed.begin(), changed.end());
  changed.erase(std::unique(changed.begin(), changed.end()), changed.end());
  calc.refresh(std::move(changed));
}

void WorkbookData::renameSheet(SheetData& sheet, std::string newName) {
  const std::string old = sheet.name;
  // Copied sheets share their formulas' trees: a tree found not to name the sheet is not walked
  // again for every copy of it (a year of months renames twelve copies of one template).
  std::unordered_set<const Node*> clean;
  for (const auto& s : sheets)
    s->cells.forEachCell([&](const CellAddress&, Cell& c) {
      if (!c.formula) return;
      const Node* tree = &c.formula->tree.get();
      if (clean.contains(tree)) return;
      if (excel::renameSheet(c.formula->tree, old, newName)) c.formula->dependencies = dependenciesOf(c.formula->tree);
      else clean.insert(tree);
    });
  for (const auto& n : names) excel::renameSheet(n->definition.refersTo, old, newName);
  sheet.name = std::move(newName);
  sortNames();
  calc.invalidate();
}

namespace {

// References and sheet-qualified names of a sheet that is gone become #REF!. On a const Node it
// is only found out whether any would.
template <typename N>
bool dropSheet(N& n, std::string_view gone) {
  constexpr bool writes = !std::is_const_v<N>;
  bool changed = false;
  if ((n.kind == NodeKind::Ref || n.kind == NodeKind::Name) && !n.ref.sheet.empty() && sameText(n.ref.sheet, gone)) {
    if constexpr (writes) {
      if (n.kind == NodeKind::Name) {
        n.kind = NodeKind::Error;
        n.error = ErrorCode::Ref;
      }
      n.ref.sheet.clear();
      n.ref.deleted = true;
      n.ref.sheetDeleted = n.kind == NodeKind::Ref;  // written #REF!A1, as Excel does
    }
    changed = true;
  }
  for (N& child : n.args) {
    if (!writes && changed) break;
    changed = dropSheet(child, gone) || changed;
  }
  return changed;
}

bool dropSheet(FormulaTree& tree, std::string_view gone) {
  return dropSheet(tree.get(), gone) && dropSheet(tree.edit(), gone);
}

}  // namespace

void WorkbookData::forgetSheet(const SheetData& sheet) {
  for (const auto& s : sheets) {
    if (s.get() == &sheet) continue;
    s->cells.forEachCell([&](const CellAddress&, Cell& c) {
      if (c.formula && dropSheet(c.formula->tree, sheet.name)) c.formula->dependencies = dependenciesOf(c.formula->tree);
    });
  }
  for (const auto& n : names)
    if (n->scope.lock().get() != &sheet) dropSheet(n->definition.refersTo, sheet.name);
  calc.invalidate();
}

}  // namespace excel::detail
