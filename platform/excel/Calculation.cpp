#include "platform/excel/Calculation.h"

#include <algorithm>
#include <utility>

#include "platform/excel/Limits.h"
#include "platform/excel/WorkbookModel.h"

namespace excel::detail {

namespace {
constexpr int kBlockRows = 64;
constexpr int kMaxBlockEntries = 64;  // larger areas are scanned instead of indexed
}  // namespace

std::string_view WorkbookContext::currentSheet() const { return sheet_.name; }

// Most references that name a sheet name the formula's own (a sheet's names refer to it so).
const SheetData* WorkbookContext::sheetNamed(std::string_view sheet) const {
  return sheet.empty() || sheet.data() == sheet_.name.data() || sheet == sheet_.name ? &sheet_ : book_.findSheet(sheet);
}

bool WorkbookContext::sheetExists(std::string_view sheet) const { return sheet == sheet_.name || book_.findSheet(sheet) != nullptr; }

CellValue WorkbookContext::cell(std::string_view sheet, const CellAddress& at) const {
  const SheetData* s = sheetNamed(sheet);
  if (!s) return ErrorCode::Ref;
  const Cell* c = s->cells.find(at);
  return c ? c->value : CellValue();
}

void WorkbookContext::forEachValue(std::string_view sheet, const RangeRef& range,
                                   const std::function<void(const CellAddress&, const CellValue&)>& visit) const {
  const SheetData* s = sheetNamed(sheet);
  if (!s) return;
  s->cells.forEach(range, [&](const CellAddress& a, const Cell& c) {
    if (!c.value.isEmpty()) visit(a, c.value);
  });
}

const NameDefinition* WorkbookContext::name(std::string_view sheetQualifier, std::string_view n) const {
  const SheetData* s = sheetQualifier.empty() ? &sheet_ : book_.findSheet(sheetQualifier);
  if (!sheetQualifier.empty() && !s) return nullptr;
  const NameData* d = calc_ ? calc_->resolveName(s, n) : book_.resolveName(s, n);
  return d ? &d->definition : nullptr;
}

vb::Date WorkbookContext::now() const { return vb::Now(); }

DateSystem WorkbookContext::dateSystem() const { return book_.dateSystem(); }

bool Calculation::automatic() const { return book_.app->isAutomatic(); }

const NameData* Calculation::resolveName(const SheetData* sheet, std::string_view text) {
  if (!inPass_) return book_.resolveName(sheet, text);
  for (const ResolvedName& r : resolved_)
    if (r.sheet == sheet && r.text == text) return r.name;
  const NameData* d = book_.resolveName(sheet, text);
  constexpr std::size_t kMaxResolved = 16;
  if (resolved_.size() < kMaxResolved) resolved_.push_back({sheet, std::string(text), d});
  return d;
}

std::uint64_t Calculation::key(const SheetData* s, int row, int column) {
  // Sheets are told apart by their position in memory; rows take 21 bits and columns 15.
  return (reinterpret_cast<std::uintptr_t>(s) << 36) ^ (static_cast<std::uint64_t>(row) << 15) ^
         static_cast<std::uint64_t>(column);
}

void Calculation::countColumn(const SheetData* s, int column, int by) {
  std::vector<int>& counts = columnEntries_[s];
  if (counts.size() <= static_cast<std::size_t>(column)) counts.resize(static_cast<std::size_t>(column) + 1, 0);
  counts[static_cast<std::size_t>(column)] += by;
}

namespace {

bool isIndexedByBlocks(const RangeRef& r) {
  const long blocks = static_cast<long>((r.last.row - 1) / kBlockRows - (r.first.row - 1) / kBlockRows + 1) *
                      r.columnCount();
  return blocks <= kMaxBlockEntries;
}

template <typename T>
void eraseOne(std::vector<T>& v, const T& x) {
  if (auto it = std::find(v.begin(), v.end(), x); it != v.end()) v.erase(it);
}

}  // namespace

std::size_t Calculation::addArea(SheetData& sheet, const RangeRef& r, FormulaCell* formula, int node) {
  std::size_t index = areas_.size();
  if (!freeAreas_.empty()) {
    index = freeAreas_.back();
    freeAreas_.pop_back();
    areas_[index] = {&sheet, r, formula, node};
  } else {
    areas_.push_back({&sheet, r, formula, node});
  }
  if (r.isSingleCell()) {
    cellReaders_[key(&sheet, r.first.row, r.first.column)].push_back(index);
    countColumn(&sheet, r.first.column, 1);
  } else if (!isIndexedByBlocks(r)) {
    largeAreas_.push_back(index);
  } else {
    for (int b = (r.first.row - 1) / kBlockRows; b <= (r.last.row - 1) / kBlockRows; ++b)
      for (int c = r.first.column; c <= r.last.column; ++c) {
        blockReaders_[key(&sheet, b, c)].push_back(index);
        countColumn(&sheet, c, 1);
      }
  }
  return index;
}

void Calculation::dropArea(std::size_t i) {
  Precedent& p = areas_[i];
  const RangeRef& r = p.range;
  auto drop = [&](auto& map, std::uint64_t k) {
    auto it = map.find(k);
    eraseOne(it->second, i);
    if (it->second.empty()) map.erase(it);
  };
  if (r.isSingleCell()) {
    drop(cellReaders_, key(p.sheet, r.first.row, r.first.column));
    countColumn(p.sheet, r.first.column, -1);
  } else if (!isIndexedByBlocks(r)) {
    eraseOne(largeAreas_, i);
  } else {
    for (int b = (r.first.row - 1) / kBlockRows; b <= (r.last.row - 1) / kBlockRows; ++b)
      for (int c = r.first.column; c <= r.last.column; ++c) {
        drop(blockReaders_, key(p.sheet, b, c));
        countColumn(p.sheet, c, -1);
      }
  }
  p = {nullptr, {}, nullptr, -1};
  freeAreas_.push_back(i);
}

SheetData* Calculation::sheetFor(std::string_view name, SheetData& home) {
  if (name.empty()) return &home;
  SheetData* s = book_.findSheet(name);
  if (!s) missingSheets_.insert(foldedName(name));
  return s;
}

void Calculation::addNodeAreas(int id, SheetData& host, const FormulaDependencies& deps) {
  for (const auto& area : deps.areas) {
    SheetData* s = sheetFor(area.sheet, host);
    if (s) nodes_[id].areas.push_back(addArea(*s, area.range, nullptr, id));
  }
}

int Calculation::nodeFor(const NameData& name, SheetData& host, int depth) {
  // A workbook's name is resolved from the sheet of the formula that reads it, a sheet's own name from its sheet.
  auto scope = name.scope.lock();
  SheetData& home = scope ? *scope : host;
  if (auto it = nodeIndex_.find({&name, &home}); it != nodeIndex_.end()) return it->second;
  if (depth > kMaxNameDependencyDepth) return -1;  // names defined through each other without end
  int id = static_cast<int>(nodes_.size());
  if (!freeNodes_.empty()) {
    id = freeNodes_.back();
    freeNodes_.pop_back();
  } else {
    nodes_.emplace_back();
  }
  nodes_[id].name = &name;
  nodes_[id].host = &home;
  nodeIndex_[{&name, &home}] = id;
  nodesOfName_[&name].push_back(id);
  const FormulaDependencies deps = dependenciesOf(name.definition.refersTo);
  addNodeAreas(id, home, deps);
  std::vector<std::string> texts{foldedName(name.name)};
  for (const auto& use : deps.names) texts.push_back(foldedName(use.name));
  for (const auto& t : texts) nodesByText_[t].push_back(id);
  nodes_[id].texts = std::move(texts);
  for (const auto& use : deps.names) {
    SheetData* qualifier = sheetFor(use.sheetQualifier, home);
    const NameData* d = qualifier ? resolveName(qualifier, use.name) : nullptr;
    if (!d) continue;
    const int child = nodeFor(*d, home, depth + 1);  // may grow nodes_
    if (child < 0 || child == id) continue;
    nodes_[id].children.push_back(child);
    nodes_[child].nodeUsers.push_back(id);
  }
  return id;
}

void Calculation::dropNode(int id, std::vector<FormulaCell*>& orphans) {
  if (!nodes_[id].name) return;
  NameNode node = std::move(nodes_[id]);
  nodes_[id] = NameNode();
  freeNodes_.push_back(id);
  nodeIndex_.erase({node.name, node.host});
  if (auto it = nodesOfName_.find(node.name); it != nodesOfName_.end()) {
    eraseOne(it->second, id);
    if (it->second.empty()) nodesOfName_.erase(it);
  }
  for (const auto& t : node.texts) {
    auto it = nodesByText_.find(t);
    eraseOne(it->second, id);
    if (it->second.empty()) nodesByText_.erase(it);
  }
  for (std::size_t i : node.areas) dropArea(i);
  for (int child : node.children) eraseOne(nodes_[child].nodeUsers, id);
  for (FormulaCell* f : node.formulaUsers) {
    eraseOne(indexed_[f].nodes, id);
    orphans.push_back(f);
  }
  // Names defined through this one resolve again, and so do their formulas.
  for (int parent : node.nodeUsers) {
    eraseOne(nodes_[parent].children, id);
    dropNode(parent, orphans);
  }
}

void Calculation::usersOfNode(int id, std::vector<FormulaCell*>& out) {
  NameNode& node = nodes_[id];
  if (node.mark == nodeWalk_) return;
  node.mark = nodeWalk_;
  out.insert(out.end(), node.formulaUsers.begin(), node.formulaUsers.end());
  for (int parent : node.nodeUsers) usersOfNode(parent, out);
}

template <typename Visit>
void Calculation::forEachArea(FormulaCell& f, const Visit& visit) {
  auto it = indexed_.find(&f);
  if (it == indexed_.end()) return;
  for (std::size_t i : it->second.reads) visit(areas_[i]);
  if (it->second.nodes.empty()) return;
  ++nodeWalk_;
  std::vector<int>& pending = pendingNodes_;
  pending.assign(it->second.nodes.begin(), it->second.nodes.end());
  while (!pending.empty()) {
    NameNode& node = nodes_[pending.back()];
    pending.pop_back();
    if (node.mark == nodeWalk_) continue;
    node.mark = nodeWalk_;
    for (std::size_t i : node.areas) visit(areas_[i]);
    pending.insert(pending.end(), node.children.begin(), node.children.end());
  }
}

void Calculation::addOwnAreas(FormulaCell& f, SheetData& sheet, std::vector<std::size_t>& reads) {
  for (const auto& area : f.dependencies.areas) {
    SheetData* s = sheetFor(area.sheet, sheet);
    if (s) reads.push_back(addArea(*s, area.range, &f, -1));
  }
}

void Calculation::index(FormulaCell& f, SheetData& sheet) {
  Indexed& entry = indexed_[&f];
  entry.sheet = &sheet;
  if (f.dependencies.isVolatile) volatiles_.push_back(&f);
  addOwnAreas(f, sheet, entry.reads);
  for (const auto& use : f.dependencies.names) {
    std::string lower = foldedName(use.name);
    nameUsers_[lower].push_back(&f);
    entry.names.push_back(std::move(lower));
    SheetData* qualifier = sheetFor(use.sheetQualifier, sheet);
    const NameData* d = qualifier ? resolveName(qualifier, use.name) : nullptr;
    if (!d) continue;
    const int id = nodeFor(*d, sheet, 0);
    if (id < 0) continue;
    nodes_[id].formulaUsers.push_back(&f);
    entry.nodes.push_back(id);
  }
}

void Calculation::unindex(const FormulaCell& f) {
  auto entry = indexed_.find(&f);
  if (entry == indexed_.end()) return;
  FormulaCell* self = const_cast<FormulaCell*>(&f);
  for (std::size_t i : entry->second.reads) dropArea(i);
  eraseOne(volatiles_, self);
  for (const auto& n : entry->second.names) {
    auto it = nameUsers_.find(n);
    eraseOne(it->second, self);
    if (it->second.empty()) nameUsers_.erase(it);
  }
  for (int id : entry->second.nodes) eraseOne(nodes_[id].formulaUsers, self);
  indexed_.erase(entry);
}

void Calculation::add(SheetData& sheet, FormulaCell& f) {
  if (indexValid_) index(f, sheet);
}

void Calculation::remove(const FormulaCell& f) {
  if (indexValid_) unindex(f);
}

void Calculation::reindex(FormulaCell& f) {
  if (!indexValid_) return;
  auto it = indexed_.find(&f);
  if (it == indexed_.end()) return;
  // Moving references leaves the names a formula uses as they were: only its own areas change.
  auto& reads = it->second.reads;
  for (std::size_t i : reads) dropArea(i);
  reads.clear();
  addOwnAreas(f, *it->second.sheet, reads);
}

void Calculation::sheetAdded(SheetData& sheet) {
  if (!indexValid_) return;
  if (missingSheets_.contains(foldedName(sheet.name))) {
    invalidate();
    return;
  }
  NamePass pass(*this);
  sheet.cells.forEachCell([&](const CellAddress&, Cell& c) {
    if (c.formula) index(*c.formula, sheet);
  });
}

void Calculation::rebuild() {
  missingSheets_.clear();
  cellReaders_.clear();
  blockReaders_.clear();
  columnEntries_.clear();
  areas_.clear();
  freeAreas_.clear();
  largeAreas_.clear();
  volatiles_.clear();
  nameUsers_.clear();
  indexed_.clear();
  nodes_.clear();
  freeNodes_.clear();
  nodeIndex_.clear();
  nodesOfName_.clear();
  nodesByText_.clear();
  NamePass pass(*this);
  for (const auto& s : book_.sheets) {
    s->cells.forEachCell([&](const CellAddress&, Cell& c) {
      if (c.formula) index(*c.formula, *s);
    });
  }
  indexValid_ = true;
}

std::vector<std::pair<FormulaCell*, SheetData*>> Calculation::formulas() {
  if (!indexValid_) rebuild();
  std::vector<std::pair<FormulaCell*, SheetData*>> out;
  out.reserve(indexed_.size());
  for (const auto& [f, entry] : indexed_) out.emplace_back(const_cast<FormulaCell*>(f), entry.sheet);
  return out;
}

void Calculation::nameChanged(std::string_view name) {
  if (!indexValid_) {
    if (automatic()) calculateAll();
    return;
  }
  const std::string lower = foldedName(name);
  std::vector<FormulaCell*> orphans;
  if (auto it = nameUsers_.find(lower); it != nameUsers_.end()) orphans = it->second;
  if (auto it = nodesByText_.find(lower); it != nodesByText_.end()) {
    const std::vector<int> ids = it->second;
    for (int id : ids) dropNode(id, orphans);
  }
  std::sort(orphans.begin(), orphans.end());
  orphans.erase(std::unique(orphans.begin(), orphans.end()), orphans.end());
  // All of them leave before any comes back, so that no formula meets a node half rebuilt.
  std::vector<SheetData*> sheets;
  for (FormulaCell* f : orphans) {
    sheets.push_back(indexed_[f].sheet);
    unindex(*f);
  }
  for (std::size_t i = 0; i < orphans.size(); ++i) index(*orphans[i], *sheets[i]);
  refresh(std::move(orphans));
}

void Calculation::nameMoved(const NameData& name, std::vector<FormulaCell*>& users) {
  if (!indexValid_) return;
  auto it = nodesOfName_.find(&name);
  if (it == nodesOfName_.end()) return;
  const FormulaDependencies deps = dependenciesOf(name.definition.refersTo);
  ++nodeWalk_;
  for (int id : it->second) {
    for (std::size_t i : nodes_[id].areas) dropArea(i);
    nodes_[id].areas.clear();
    addNodeAreas(id, *nodes_[id].host, deps);
    usersOfNode(id, users);
  }
}

void Calculation::refresh(std::vector<FormulaCell*> changed) {
  if (!automatic()) return;
  if (!indexValid_) rebuild();
  std::erase_if(changed, [&](FormulaCell* f) { return !indexed_.contains(f); });
  if (changed.empty() && volatiles_.empty()) return;
  recalculate(std::move(changed));
}

void Calculation::reach(std::size_t area, std::vector<FormulaCell*>& out) {
  const Precedent& p = areas_[area];
  if (p.formula) out.push_back(p.formula);
  else if (p.node >= 0) usersOfNode(p.node, out);
}

void Calculation::collect(SheetData& sheet, const RangeRef& range, std::vector<FormulaCell*>& out) {
  ++nodeWalk_;
  // The columns of the range that formulas read, in order: most writes meet none.
  std::vector<int>& columns = readColumns_;
  columns.clear();
  if (const auto counts = columnEntries_.find(&sheet); counts != columnEntries_.end()) {
    const std::vector<int>& perColumn = counts->second;
    const int last = std::min(range.last.column, static_cast<int>(perColumn.size()) - 1);
    for (int c = range.first.column; c <= last; ++c)
      if (perColumn[static_cast<std::size_t>(c)] > 0) columns.push_back(c);
  }
  if (range.rowCount() == 1 || static_cast<long>(range.rowCount()) * range.columnCount() <= 4096) {
    for (int r = range.first.row; !columns.empty() && r <= range.last.row; ++r)
      for (int c : columns) {
        if (auto it = cellReaders_.find(key(&sheet, r, c)); it != cellReaders_.end())
          for (std::size_t i : it->second) reach(i, out);
      }
  } else {
    for (std::size_t i = 0; i < areas_.size(); ++i)
      if (areas_[i].sheet == &sheet && areas_[i].range.isSingleCell() && range.contains(areas_[i].range.first))
        reach(i, out);
  }
  const int firstBlock = (range.first.row - 1) / kBlockRows, lastBlock = (range.last.row - 1) / kBlockRows;
  if (static_cast<long>(lastBlock - firstBlock + 1) * range.columnCount() <= 65536) {
    for (int b = firstBlock; !columns.empty() && b <= lastBlock; ++b)
      for (int c : columns) {
        if (auto it = blockReaders_.find(key(&sheet, b, c)); it != blockReaders_.end())
          for (std::size_t i : it->second)
            if (areas_[i].range.intersects(range)) reach(i, out);
      }
  } else {
    for (std::size_t i = 0; i < areas_.size(); ++i)
      if (areas_[i].sheet == &sheet && !areas_[i].range.isSingleCell() && areas_[i].range.intersects(range))
        reach(i, out);
  }
  for (std::size_t i : largeAreas_)
    if (areas_[i].sheet == &sheet && areas_[i].range.intersects(range)) reach(i, out);
}

std::vector<FormulaCell*> Calculation::directDependents(SheetData& sheet, const RangeRef& range) {
  if (!indexValid_) rebuild();
  std::vector<FormulaCell*> found;
  collect(sheet, range, found);
  std::sort(found.begin(), found.end());
  found.erase(std::unique(found.begin(), found.end()), found.end());
  return found;
}

void Calculation::compute(FormulaCell& f) {
  SheetData* s = indexed_[&f].sheet;
  Cell* cell = s->cells.find(f.at);
  f.dirty = false;
  if (!cell || (f.foreign && recalculatingAll_)) return;
  WorkbookContext context(book_, *s, f.at, this);
  CellValue v = evaluate(f.tree, context);
  cell->value = std::move(v);
}

void Calculation::recalculate(std::vector<FormulaCell*> dirty) {
  // Everything the change reaches, through dependents of dependents.
  ++walk_;
  std::vector<FormulaCell*> reached;
  std::vector<FormulaCell*> pending = std::move(dirty);
  pending.insert(pending.end(), volatiles_.begin(), volatiles_.end());
  while (!pending.empty()) {
    FormulaCell* f = pending.back();
    pending.pop_back();
    if (f->mark == walk_) continue;
    f->mark = walk_;
    f->dirty = true;
    reached.push_back(f);
    collect(*indexed_[f].sheet, RangeRef::cell(f->at), pending);
  }
  // Precedents before dependents: a depth-first walk over the dirty precedents of each formula.
  ++walk_;
  std::vector<FormulaCell*> order;
  order.reserve(reached.size());
  struct Frame {
    FormulaCell* f;
    std::vector<FormulaCell*> next;
    std::size_t i = 0;
  };
  std::vector<Frame> stack;
  for (FormulaCell* start : reached) {
    if (start->mark == walk_) continue;
    auto open = [&](FormulaCell* f) {
      f->mark = walk_;
      Frame frame{f, {}};
      auto visit = [&](const Cell& c) {
        if (c.formula && c.formula->dirty && c.formula->mark != walk_) frame.next.push_back(c.formula.get());
      };
      forEachArea(*f, [&](const Precedent& p) {
        if (p.range.isSingleCell()) {
          if (const Cell* c = std::as_const(p.sheet->cells).find(p.range.first)) visit(*c);
        } else {
          p.sheet->cells.forEach(p.range, [&](const CellAddress&, const Cell& c) { visit(c); });
        }
      });
      stack.push_back(std::move(frame));
    };
    open(start);
    while (!stack.empty()) {
      Frame& top = stack.back();
      if (top.i < top.next.size()) {
        FormulaCell* n = top.next[top.i++];
        if (n->mark != walk_) open(n);
      } else {
        order.push_back(top.f);
        stack.pop_back();
      }
    }
  }
  NamePass pass(*this);
  for (FormulaCell* f : order) compute(*f);
}

void Calculation::changed(SheetData& sheet, const RangeRef& range, bool enteredFormulas) {
  if (!indexValid_) rebuild();
  std::vector<FormulaCell*> entered;
  if (enteredFormulas)
    sheet.cells.forEach(range, [&](const CellAddress&, Cell& c) {
      if (c.formula) entered.push_back(c.formula.get());
    });
  if (!automatic()) {
    // Excel computes a formula as it is entered even under manual calculation.
    for (FormulaCell* f : entered) compute(*f);
    return;
  }
  collect(sheet, range, entered);
  if (entered.empty() && volatiles_.empty()) return;
  recalculate(std::move(entered));
}

std::vector<FormulaCell*> Calculation::allDependents(SheetData& sheet, const RangeRef& range) {
  if (!indexValid_) rebuild();
  ++walk_;
  std::vector<FormulaCell*> found, pending;
  collect(sheet, range, pending);
  while (!pending.empty()) {
    FormulaCell* f = pending.back();
    pending.pop_back();
    if (f->mark == walk_) continue;
    f->mark = walk_;
    found.push_back(f);
    collect(*indexed_[f].sheet, RangeRef::cell(f->at), pending);
  }
  return found;
}

SheetData* Calculation::sheetOf(const FormulaCell* f) const {
  auto it = indexed_.find(f);
  return it == indexed_.end() ? nullptr : it->second.sheet;
}

void Calculation::calculateAll() {
  if (!indexValid_) rebuild();
  std::vector<FormulaCell*> all;
  for (const auto& [f, entry] : indexed_) all.push_back(const_cast<FormulaCell*>(f));
  calculate(std::move(all));
}

void Calculation::calculateSheet(SheetData& sheet) {
  if (!indexValid_) rebuild();
  std::vector<FormulaCell*> mine;
  for (const auto& [f, entry] : indexed_)
    if (entry.sheet == &sheet) mine.push_back(const_cast<FormulaCell*>(f));
  calculate(std::move(mine));
}

void Calculation::calculate(std::vector<FormulaCell*> formulas) {
  if (!indexValid_) rebuild();
  recalculatingAll_ = true;
  recalculate(std::move(formulas));
  recalculatingAll_ = false;
}

}  // namespace excel::detail
