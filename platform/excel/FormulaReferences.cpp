/*
 * Rewrites and inspects the references inside a parsed formula tree. The operations walk the nodes
 * through forEachNode, parent first, and those that edit report whether anything changed. The
 * geometry of an insertion, deletion or move is worked out for one range by adjustRange, which
 * adjustIn applies to the live references on the changed sheet. The FormulaTree overloads probe
 * the tree read-only and call edit() only on a hit, so a shared tree is not copied for nothing. A
 * reference marked deleted keeps its old range and qualifier, but shifting and dependency
 * collection pass over it.
 */
#include "platform/excel/FormulaReferences.h"

#include <algorithm>
#include <cctype>
#include <type_traits>

#include "platform/excel/FormulaFunctions.h"

namespace excel {

namespace {

bool equalsNoCase(std::string_view a, std::string_view b) {
  if (a.size() != b.size()) return false;
  // The cast matters: std::tolower is undefined for a negative char.
  for (std::size_t i = 0; i < a.size(); ++i)
    if (std::tolower(static_cast<unsigned char>(a[i])) != std::tolower(static_cast<unsigned char>(b[i])))
      return false;
  return true;
}

// The range's extent along the change's axis and across it.
struct Span {
  int lo, hi;
};

Span along(const RangeRef& r, GridChange::Axis axis) {
  return axis == GridChange::Axis::Rows ? Span{r.first.row, r.last.row} : Span{r.first.column, r.last.column};
}
Span across(const RangeRef& r, GridChange::Axis axis) {
  return axis == GridChange::Axis::Rows ? Span{r.first.column, r.last.column} : Span{r.first.row, r.last.row};
}
// Takes the range by value, so the caller's copy is untouched and the extent across the axis
// carries over.
RangeRef withAlong(RangeRef r, GridChange::Axis axis, Span s) {
  if (axis == GridChange::Axis::Rows) r.first.row = s.lo, r.last.row = s.hi;
  else r.first.column = s.lo, r.last.column = s.hi;
  return r;
}

// A visitor cannot stop the walk; one that has its answer can only return early from each further
// node.
template <typename Visit>
void forEachNode(Node& n, const Visit& visit) {
  visit(n);
  for (Node& child : n.args) forEachNode(child, visit);
}

template <typename Visit>
void forEachNode(const Node& n, const Visit& visit) {
  visit(n);
  for (const Node& child : n.args) forEachNode(child, visit);
}

}  // namespace

// The band fields keep their defaults, 1 and 0, which adjustRange reads as the full width of the
// sheet.
GridChange GridChange::insertRows(std::string sheet, int first, int count) {
  return {std::move(sheet), Axis::Rows, Kind::Insert, first, count};
}
GridChange GridChange::deleteRows(std::string sheet, int first, int count) {
  return {std::move(sheet), Axis::Rows, Kind::Delete, first, count};
}
GridChange GridChange::insertColumns(std::string sheet, int first, int count) {
  return {std::move(sheet), Axis::Columns, Kind::Insert, first, count};
}
GridChange GridChange::deleteColumns(std::string sheet, int first, int count) {
  return {std::move(sheet), Axis::Columns, Kind::Delete, first, count};
}
// Axis, first, count and band stay at their defaults, since adjustRange reads only block, rows and
// columns for a move.
GridChange GridChange::move(std::string sheet, const RangeRef& block, int rows, int columns) {
  GridChange g;
  g.sheet = std::move(sheet);
  g.kind = Kind::Move;
  g.block = block;
  g.rows = rows;
  g.columns = columns;
  return g;
}

std::optional<RangeRef> adjustRange(const RangeRef& range, const GridChange& change) {
  if (change.kind == GridChange::Kind::Move) {
    if (!change.block.contains(range.first) || !change.block.contains(range.last)) return range;
    const RangeRef moved = RangeRef::of({range.first.row + change.rows, range.first.column + change.columns},
                                        {range.last.row + change.rows, range.last.column + change.columns});
    // Nothing is cut at the edge here, unlike an insertion: one corner off the sheet loses the
    // whole range.
    return isValid(moved.first) && isValid(moved.last) ? std::optional<RangeRef>(moved) : std::nullopt;
  }
  const int max = change.axis == GridChange::Axis::Rows ? kMaxRows : kMaxColumns;
  const int acrossMax = change.axis == GridChange::Axis::Rows ? kMaxColumns : kMaxRows;
  Span s = along(range, change.axis);
  // Must come before the arithmetic: deleting 2 rows would otherwise cut A:A to max - 2 rows, and
  // it would no longer be a whole column.
  if (s.lo == 1 && s.hi == max) return range;
  Span band{change.bandFirst, change.bandLast > 0 ? change.bandLast : acrossMax};
  Span a = across(range, change.axis);
  if (a.lo < band.lo || a.hi > band.hi) {
    // Only cells of the band move: a range wholly outside it stays, and so does one that crosses its edge.
    return range;
  }
  const int n = change.count;
  if (change.kind == GridChange::Kind::Insert) {
    if (s.hi < change.first) return range;
    if (s.lo >= change.first) {
      // Only the start decides whether the range is lost; an end pushed past the edge is clamped
      // below.
      if (s.lo + n > max) return std::nullopt;
      s.lo += n;
    }
    // With 2 rows inserted at 5, rows 6 to 8 become 8 to 10, while rows 3 to 8 keep their start
    // and widen to 3 to 10.
    s.hi = std::min(s.hi + n, max);
    return withAlong(range, change.axis, s);
  }
  const int last = change.first + n - 1;
  if (s.hi < change.first) return range;
  if (s.lo > last) return withAlong(range, change.axis, {s.lo - n, s.hi - n});
  if (s.lo >= change.first && s.hi <= last) return std::nullopt;
  // Here the range overlaps the deletion and keeps at least one row or column, so lo <= hi holds.
  // Deleting rows 5 to 7 turns 3 to 10 into 3 to 7, 6 to 10 into 5 to 7, and 3 to 6 into 3 to 4.
  Span out{s.lo < change.first ? s.lo : change.first, s.hi > last ? s.hi - n : change.first - 1};
  return withAlong(range, change.axis, out);
}

namespace {

// On a Node the change is made; on a const Node it is only found out whether it would change
// anything, so that a shared tree is copied only when it must.
template <typename N>
bool adjustIn(N& formula, std::string_view hostSheet, const GridChange& change) {
  // For a const Node the assignments below are discarded at compile time; they would not compile
  // otherwise.
  constexpr bool writes = !std::is_const_v<N>;
  bool changed = false;
  forEachNode(formula, [&](N& n) {
    // The read-only probe is done at its first hit, but the writing pass must go on, as each
    // reference needs its own shift.
    if ((!writes && changed) || n.kind != NodeKind::Ref || n.ref.deleted) return;
    std::string_view sheet = n.ref.sheet.empty() ? hostSheet : std::string_view(n.ref.sheet);
    if (!equalsNoCase(sheet, change.sheet)) return;
    auto moved = adjustRange(n.ref.range, change);
    if (!moved) {
      if constexpr (writes) n.ref.deleted = true;
      changed = true;
    } else if (!(*moved == n.ref.range)) {
      if constexpr (writes) n.ref.range = *moved;
      changed = true;
    }
  });
  return changed;
}

}  // namespace

bool adjustReferences(Node& formula, std::string_view hostSheet, const GridChange& change) {
  return adjustIn(formula, hostSheet, change);
}

bool adjustReferences(FormulaTree& formula, std::string_view hostSheet, const GridChange& change) {
  // The order of the operands is the point: edit() is reached only when the probe through get()
  // found something to change.
  return adjustIn(formula.get(), hostSheet, change) && adjustIn(formula.edit(), hostSheet, change);
}

bool offsetReferences(Node& formula, int rows, int columns) {
  bool changed = false;
  forEachNode(formula, [&](Node& n) {
    if (n.kind != NodeKind::Ref || n.ref.deleted || (rows == 0 && columns == 0)) return;
    Reference& r = n.ref;
    CellAddress first = r.range.first, last = r.range.last;
    bool rowsMove = r.form != Reference::Form::Columns;
    bool colsMove = r.form != Reference::Form::Rows;
    // Each corner follows its own absolute flags, so $A$1:A3 copied two rows down becomes $A$1:A5.
    if (rowsMove && !r.firstRowAbs) first.row += rows;
    if (rowsMove && !r.lastRowAbs) last.row += rows;
    if (colsMove && !r.firstColAbs) first.column += columns;
    if (colsMove && !r.lastColAbs) last.column += columns;
    // One corner off the sheet loses the whole reference, with no clamping: A1 copied one row up
    // would need row 0.
    if (!isValid(first) || !isValid(last)) {
      r.deleted = true;
      changed = true;
      return;
    }
    RangeRef moved = RangeRef::of(first, last);
    if (!(moved == r.range)) {
      r.range = moved;
      changed = true;
    }
  });
  return changed;
}

namespace {

// A reference or name qualified with the sheet: what a rename of that sheet rewrites.
bool qualifiedWith(const Node& n, std::string_view sheet) {
  // An unqualified reference means the formula's own sheet and stays right through a rename
  // without an edit. Deleted references do match, so their qualifier follows too.
  return (n.kind == NodeKind::Ref || n.kind == NodeKind::Name) && !n.ref.sheet.empty() && equalsNoCase(n.ref.sheet, sheet);
}

}  // namespace

bool renameSheet(Node& formula, std::string_view oldName, std::string_view newName) {
  bool changed = false;
  forEachNode(formula, [&](Node& n) {
    if (qualifiedWith(n, oldName)) {
      n.ref.sheet = std::string(newName);
      changed = true;
    }
  });
  return changed;
}

bool renameSheet(FormulaTree& formula, std::string_view oldName, std::string_view newName) {
  return mentionsSheet(formula, oldName) && renameSheet(formula.edit(), oldName, newName);
}

bool mentionsSheet(const Node& formula, std::string_view sheet) {
  bool found = false;
  forEachNode(formula, [&](const Node& n) { found = found || qualifiedWith(n, sheet); });
  return found;
}

// Areas compare by range and exact sheet spelling. A1 and $A$1 therefore give one area, while
// Data!A1 and DATA!A1 give two.
FormulaDependencies dependenciesOf(const Node& formula) {
  FormulaDependencies deps;
  // A reference or name met again adds nothing: the calculation indexes each once.
  forEachNode(formula, [&](const Node& n) {
    if (n.kind == NodeKind::Ref && !n.ref.deleted &&
        std::none_of(deps.areas.begin(), deps.areas.end(), [&](const auto& a) { return a.range == n.ref.range && a.sheet == n.ref.sheet; }))
      deps.areas.push_back({n.ref.sheet, n.ref.range});
    if (n.kind == NodeKind::Name &&
        std::none_of(deps.names.begin(), deps.names.end(), [&](const auto& u) { return u.name == n.text && u.sheetQualifier == n.ref.sheet; }))
      deps.names.push_back({n.ref.sheet, n.text});
    if (n.kind == NodeKind::Function) {
      // An unknown function has no spec and leaves the flag alone.
      if (const FunctionSpec* f = findFunction(n.text); f && f->isVolatile) deps.isVolatile = true;
    }
  });
  return deps;
}

// Has to stay in step with dependenciesOf: same exact comparison, same order of first appearance.
// With Data renamed to New, the areas Data!A1 and DATA!A1 merge into one New!A1, as does a New!A1
// already listed.
FormulaDependencies renamedDependencies(const FormulaDependencies& before, std::string_view oldName,
                                        std::string_view newName) {
  auto renamed = [&](const std::string& sheet) {
    return !sheet.empty() && equalsNoCase(sheet, oldName) ? std::string(newName) : sheet;
  };
  // Two spellings of the old name become one: kept once, where the first stood, as a walk would.
  FormulaDependencies deps;
  // Volatility comes from the functions called, which a sheet rename does not touch.
  deps.isVolatile = before.isVolatile;
  for (const auto& a : before.areas) {
    std::string sheet = renamed(a.sheet);
    if (std::none_of(deps.areas.begin(), deps.areas.end(), [&](const auto& x) { return x.range == a.range && x.sheet == sheet; }))
      deps.areas.push_back({std::move(sheet), a.range});
  }
  for (const auto& u : before.names) {
    std::string sheet = renamed(u.sheetQualifier);
    if (std::none_of(deps.names.begin(), deps.names.end(), [&](const auto& x) { return x.name == u.name && x.sheetQualifier == sheet; }))
      deps.names.push_back({std::move(sheet), u.name});
  }
  return deps;
}

}  // namespace excel
