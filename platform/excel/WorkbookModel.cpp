#include "platform/excel/WorkbookModel.h"

#include <algorithm>

#include "platform/vb/Strings.h"

namespace excel::detail {

bool sameText(std::string_view a, std::string_view b) {
  auto ascii = [](std::string_view s) {
    return std::all_of(s.begin(), s.end(), [](char c) { return static_cast<unsigned char>(c) < 0x80; });
  };
  if (ascii(a) && ascii(b)) {
    return a.size() == b.size() && std::equal(a.begin(), a.end(), b.begin(), [](char x, char y) {
             return std::tolower(static_cast<unsigned char>(x)) == std::tolower(static_cast<unsigned char>(y));
           });
  }
  // Case folding outside ASCII may change byte lengths.
  return vb::StrComp(a, b, vb::Compare::Text) == 0;
}

bool isDateFormat(const Cell* cell) { return cell && cell->format && cell->format->isDate(); }

double SheetData::columnWidth(int column) const {
  auto it = columnWidths.find(column);
  return it == columnWidths.end() ? standardWidth : it->second;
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

std::shared_ptr<NameData> WorkbookData::findName(const SheetData* scope, std::string_view n) const {
  if (!nameIndexValid) {
    nameIndex.clear();
    for (const auto& d : names) nameIndex[vb::LCase(d->name)].push_back(d);
    nameIndexValid = true;
  }
  auto it = nameIndex.find(vb::LCase(n));
  if (it == nameIndex.end()) return nullptr;
  for (const auto& d : it->second) {
    if (scope == nullptr ? !d->sheetScoped : (d->sheetScoped && d->scope.lock().get() == scope)) return d;
  }
  return nullptr;
}

const NameData* WorkbookData::resolveName(const SheetData* sheet, std::string_view n) const {
  if (sheet)
    if (auto local = findName(sheet, n)) return local.get();
  return findName(nullptr, n).get();
}

void WorkbookData::sortNames() {
  nameIndexValid = false;
  // Excel lists names by their text without regard to case; a sheet's name reads "Sheet!Local".
  auto shown = [](const NameData& d) {
    auto s = d.scope.lock();
    return vb::UCase(d.sheetScoped && s ? s->name + "!" + d.name : d.name);
  };
  std::stable_sort(names.begin(), names.end(), [&](const auto& a, const auto& b) { return shown(*a) < shown(*b); });
}

void WorkbookData::applyChange(SheetData& sheet, GridChange change) {
  change.sheet = sheet.name;
  sheet.cells.apply(change);
  for (const auto& s : sheets) {
    s->cells.forEachCell([&](const CellAddress&, Cell& c) {
      if (c.formula && adjustReferences(c.formula->tree, s->name, change))
        c.formula->dependencies = dependenciesOf(c.formula->tree);
    });
  }
  for (const auto& n : names) {
    auto scope = n->scope.lock();
    adjustReferences(n->definition.refersTo, scope ? std::string_view(scope->name) : std::string_view(), change);
  }
  std::vector<RangeRef> merges;
  for (const auto& m : sheet.merges)
    if (auto moved = adjustRange(m, change)) merges.push_back(*moved);
  sheet.merges = std::move(merges);
  const bool wholeColumns = change.axis == GridChange::Axis::Columns && change.bandFirst <= 1 &&
                            (change.bandLast == 0 || change.bandLast >= kMaxRows);
  if (wholeColumns) {
    std::map<int, double> widths;
    for (auto [col, w] : sheet.columnWidths) {
      if (col < change.first) {
        widths[col] = w;
      } else if (change.kind == GridChange::Kind::Insert) {
        if (col + change.count <= kMaxColumns) widths[col + change.count] = w;
      } else if (col >= change.first + change.count) {
        widths[col - change.count] = w;
      }
    }
    sheet.columnWidths = std::move(widths);
  }
  sheet.history.push_back(std::move(change));
  saved = false;
  calc.invalidate();
  if (calc.automatic()) calc.calculateAll();
}

void WorkbookData::renameSheet(SheetData& sheet, std::string newName) {
  const std::string old = sheet.name;
  for (const auto& s : sheets)
    s->cells.forEachCell([&](const CellAddress&, Cell& c) {
      if (c.formula && excel::renameSheet(c.formula->tree, old, newName))
        c.formula->dependencies = dependenciesOf(c.formula->tree);
    });
  for (const auto& n : names) excel::renameSheet(n->definition.refersTo, old, newName);
  sheet.name = std::move(newName);
  sortNames();
  calc.invalidate();
}

}  // namespace excel::detail
