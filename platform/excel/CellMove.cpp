#include "platform/excel/CellMove.h"

#include <algorithm>
#include <type_traits>
#include <utility>
#include <vector>

#include "platform/excel/WorkbookModel.h"

namespace excel::detail {

namespace {

struct Move {
  const SheetData& source;
  RangeRef from;
  const SheetData& target;
  RangeRef to;
  int rows, columns;

  // Rewrites one formula or definition whose unqualified references are on host; on a const Node
  // only finds out whether it would change.
  template <typename N>
  bool follow(N& n, std::string_view host) const {
    constexpr bool writes = !std::is_const_v<N>;
    bool changed = false;
    if (n.kind == NodeKind::Ref && !n.ref.deleted) {
      auto& r = n.ref;
      const std::string_view sheet = r.sheet.empty() ? host : std::string_view(r.sheet);
      if (sameText(sheet, source.name) && from.contains(r.range.first) && from.contains(r.range.last)) {
        if constexpr (writes) {
          r.range = RangeRef::of({r.range.first.row + rows, r.range.first.column + columns},
                                 {r.range.last.row + rows, r.range.last.column + columns});
          if (&source != &target) r.sheet = sameText(host, target.name) ? std::string() : target.name;
        }
        changed = true;
      } else if (sameText(sheet, target.name) && to.contains(r.range.first) && to.contains(r.range.last)) {
        if constexpr (writes) r.deleted = true;  // its cells were pasted over
        changed = true;
      }
    }
    for (N& child : n.args) {
      if (!writes && changed) break;
      changed = follow(child, host) || changed;
    }
    return changed;
  }
  bool follow(FormulaTree& tree, std::string_view host) const {
    return follow(tree.get(), host) && follow(tree.edit(), host);
  }
};

// A formula leaving its sheet keeps reading the cells of that sheet.
void qualify(Node& n, const std::string& sheet) {
  if (n.kind == NodeKind::Ref && n.ref.sheet.empty()) n.ref.sheet = sheet;
  for (Node& child : n.args) qualify(child, sheet);
}

}  // namespace

void moveCells(SheetData& source, const RangeRef& from, SheetData& target, CellAddress to) {
  const RangeRef dest = RangeRef::of(to, {std::min(kMaxRows, to.row + from.rowCount() - 1),
                                          std::min(kMaxColumns, to.column + from.columnCount() - 1)});
  const int rows = to.row - from.first.row, columns = to.column - from.first.column;

  // Take the block out before anything lands, since the two may overlap.
  std::vector<std::pair<CellAddress, Cell>> taken;
  std::vector<CellAddress> addresses;
  source.cells.forEach(from, [&](const CellAddress& at, Cell&) { addresses.push_back(at); });
  for (const auto& at : addresses) {
    taken.emplace_back(at, std::move(*source.cells.find(at)));
    source.cells.erase(at);
  }
  const std::vector<RangeRef> merges = source.merges.inside(from);
  source.merges.removeIntersecting(from, [&](const RangeRef& m) { return from.contains(m.first) && from.contains(m.last); });

  target.cells.clear(dest);
  target.merges.removeIntersecting(dest);
  for (auto& [at, cell] : taken) {
    const CellAddress there{at.row + rows, at.column + columns};
    if (!isValid(there)) continue;
    if (cell.formula) {
      cell.formula->at = there;
      if (&source != &target) qualify(cell.formula->tree.edit(), source.name);
    }
    target.cells.at(there) = std::move(cell);
  }
  for (const auto& m : merges) {
    const RangeRef moved = RangeRef::of({m.first.row + rows, m.first.column + columns}, {m.last.row + rows, m.last.column + columns});
    if (isValid(moved.last)) target.merges.add(moved);
  }

  // Range objects on the sheet follow cells that stayed on it.
  if (&source == &target) source.history.push_back(GridChange::move(source.name, from, rows, columns));

  WorkbookData& book = *target.book;
  if (source.book == &book) {
    const Move move{source, from, target, dest, rows, columns};
    for (const auto& s : book.sheets)
      s->cells.forEachCell([&](const CellAddress&, Cell& c) {
        if (c.formula && move.follow(c.formula->tree, s->name)) c.formula->dependencies = dependenciesOf(c.formula->tree);
      });
    for (const auto& n : book.names) {
      auto scope = n->scope.lock();
      move.follow(n->definition.refersTo, scope ? std::string_view(scope->name) : std::string_view());
    }
  } else {
    source.book->calc.invalidate();
    source.book->saved = false;
    if (source.book->calc.automatic()) source.book->calc.calculateAll();
  }
  book.saved = false;
  book.calc.invalidate();
  if (book.calc.automatic()) book.calc.calculateAll();
  else book.calc.changed(target, dest, true);
}

void shiftNumberFormatBands(SheetData& sheet, const GridChange& change) {
  const bool rows = change.axis == GridChange::Axis::Rows;
  const int crossLimit = rows ? kMaxColumns : kMaxRows;
  if (change.bandFirst > 1 || (change.bandLast != 0 && change.bandLast < crossLimit)) return;  // only whole bands move
  if (!rows) {
    if (change.kind == GridChange::Kind::Insert) sheet.columnNumberFormats.insert(change.first, change.count, kMaxColumns);
    else sheet.columnNumberFormats.remove(change.first, change.count);
    return;
  }
  auto& bands = sheet.rowNumberFormats;
  if (bands.empty()) return;
  const int limit = kMaxRows;
  const auto above = bands.find(change.first - 1);
  const auto format = above == bands.end() ? nullptr : above->second;
  std::map<int, std::shared_ptr<const NumberFormat>> next;
  for (auto& [i, f] : bands) {
    if (i < change.first) next.emplace(i, f);
    else if (change.kind == GridChange::Kind::Insert) {
      if (i + change.count <= limit) next.emplace(i + change.count, f);
    } else if (i >= change.first + change.count) {
      next.emplace(i - change.count, f);
    }
  }
  if (format && change.kind == GridChange::Kind::Insert)
    for (int r = change.first; r < change.first + change.count && r <= limit; ++r) next[r] = format;
  bands = std::move(next);
}

}  // namespace excel::detail
