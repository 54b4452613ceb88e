#include "platform/excel/Calculation.h"

#include <algorithm>

#include "platform/excel/WorkbookModel.h"

namespace excel::detail {

namespace {
constexpr int kBlockRows = 64;
constexpr int kMaxBlockEntries = 64;  // larger areas are scanned instead of indexed
}  // namespace

std::string_view WorkbookContext::currentSheet() const { return sheet_.name; }

bool WorkbookContext::sheetExists(std::string_view sheet) const { return book_.findSheet(sheet) != nullptr; }

CellValue WorkbookContext::cell(std::string_view sheet, const CellAddress& at) const {
  const SheetData* s = sheet.empty() ? &sheet_ : book_.findSheet(sheet);
  if (!s) return ErrorCode::Ref;
  const Cell* c = s->cells.find(at);
  return c ? c->value : CellValue();
}

void WorkbookContext::forEachValue(std::string_view sheet, const RangeRef& range,
                                   const std::function<void(const CellAddress&, const CellValue&)>& visit) const {
  const SheetData* s = sheet.empty() ? &sheet_ : book_.findSheet(sheet);
  if (!s) return;
  s->cells.forEach(range, [&](const CellAddress& a, const Cell& c) {
    if (!c.value.isEmpty()) visit(a, c.value);
  });
}

const NameDefinition* WorkbookContext::name(std::string_view sheetQualifier, std::string_view n) const {
  const SheetData* s = sheetQualifier.empty() ? &sheet_ : book_.findSheet(sheetQualifier);
  if (!sheetQualifier.empty() && !s) return nullptr;
  const NameData* d = book_.resolveName(s, n);
  return d ? &d->definition : nullptr;
}

vb::Date WorkbookContext::now() const { return vb::Now(); }

bool Calculation::automatic() const { return book_.app->isAutomatic(); }

std::uint64_t Calculation::key(const SheetData* s, int row, int column) {
  // Sheets are told apart by their position in memory; rows take 21 bits and columns 15.
  return (reinterpret_cast<std::uintptr_t>(s) << 36) ^ (static_cast<std::uint64_t>(row) << 15) ^
         static_cast<std::uint64_t>(column);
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

void Calculation::addAreas(FormulaCell& f, SheetData& host, const FormulaDependencies& deps, int depth) {
  for (const auto& area : deps.areas) {
    SheetData* s = area.sheet.empty() ? &host : book_.findSheet(area.sheet);
    if (!s) continue;
    std::size_t index = areas_.size();
    if (!freeAreas_.empty()) {
      index = freeAreas_.back();
      freeAreas_.pop_back();
      areas_[index] = {s, area.range, &f};
    } else {
      areas_.push_back({s, area.range, &f});
    }
    readsOf_[&f].push_back(index);
    const RangeRef& r = area.range;
    if (r.isSingleCell()) {
      cellReaders_[key(s, r.first.row, r.first.column)].push_back(&f);
      continue;
    }
    if (!isIndexedByBlocks(r)) {
      largeAreas_.push_back(index);
      continue;
    }
    for (int b = (r.first.row - 1) / kBlockRows; b <= (r.last.row - 1) / kBlockRows; ++b)
      for (int c = r.first.column; c <= r.last.column; ++c) blockReaders_[key(s, b, c)].push_back(index);
  }
  // A name reads what its definition reads.
  if (depth > 8) return;
  for (const auto& use : deps.names) {
    std::string lower = foldedName(use.name);
    nameUsers_[lower].push_back(&f);
    namesOf_[&f].push_back(std::move(lower));
    SheetData* qualifier = use.sheetQualifier.empty() ? &host : book_.findSheet(use.sheetQualifier);
    const NameData* d = book_.resolveName(qualifier, use.name);
    if (!d) continue;
    auto scope = d->scope.lock();
    addAreas(f, scope ? *scope : host, dependenciesOf(d->definition.refersTo), depth + 1);
  }
}

void Calculation::index(FormulaCell& f, SheetData& sheet) {
  sheetOf_[&f] = &sheet;
  readsOf_[&f];
  if (f.dependencies.isVolatile) volatiles_.push_back(&f);
  addAreas(f, sheet, f.dependencies, 0);
}

void Calculation::unindex(const FormulaCell& f) {
  auto reads = readsOf_.find(&f);
  if (reads == readsOf_.end()) return;
  FormulaCell* self = const_cast<FormulaCell*>(&f);
  for (std::size_t i : reads->second) {
    Precedent& p = areas_[i];
    const RangeRef& r = p.range;
    if (r.isSingleCell()) {
      auto it = cellReaders_.find(key(p.sheet, r.first.row, r.first.column));
      eraseOne(it->second, self);
      if (it->second.empty()) cellReaders_.erase(it);
    } else if (!isIndexedByBlocks(r)) {
      eraseOne(largeAreas_, i);
    } else {
      for (int b = (r.first.row - 1) / kBlockRows; b <= (r.last.row - 1) / kBlockRows; ++b)
        for (int c = r.first.column; c <= r.last.column; ++c) {
          auto it = blockReaders_.find(key(p.sheet, b, c));
          eraseOne(it->second, i);
          if (it->second.empty()) blockReaders_.erase(it);
        }
    }
    p = {nullptr, {}, nullptr};
    freeAreas_.push_back(i);
  }
  readsOf_.erase(reads);
  sheetOf_.erase(&f);
  eraseOne(volatiles_, self);
  if (auto names = namesOf_.find(&f); names != namesOf_.end()) {
    for (const auto& n : names->second) {
      auto it = nameUsers_.find(n);
      eraseOne(it->second, self);
      if (it->second.empty()) nameUsers_.erase(it);
    }
    namesOf_.erase(names);
  }
}

void Calculation::add(SheetData& sheet, FormulaCell& f) {
  if (indexValid_) index(f, sheet);
}

void Calculation::remove(const FormulaCell& f) {
  if (indexValid_) unindex(f);
}

void Calculation::reindex(FormulaCell& f) {
  if (!indexValid_) return;
  auto it = sheetOf_.find(&f);
  if (it == sheetOf_.end()) return;
  SheetData* sheet = it->second;
  unindex(f);
  index(f, *sheet);
}

void Calculation::rebuild() {
  cellReaders_.clear();
  blockReaders_.clear();
  areas_.clear();
  freeAreas_.clear();
  largeAreas_.clear();
  volatiles_.clear();
  nameUsers_.clear();
  readsOf_.clear();
  sheetOf_.clear();
  namesOf_.clear();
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
  out.reserve(sheetOf_.size());
  for (const auto& [f, s] : sheetOf_) out.emplace_back(const_cast<FormulaCell*>(f), s);
  return out;
}

std::vector<FormulaCell*> Calculation::usersOfName(std::string_view name) {
  if (!indexValid_) rebuild();
  auto it = nameUsers_.find(foldedName(name));
  return it == nameUsers_.end() ? std::vector<FormulaCell*>() : it->second;
}

void Calculation::refresh(std::vector<FormulaCell*> changed) {
  if (!automatic()) return;
  if (!indexValid_) rebuild();
  std::erase_if(changed, [&](FormulaCell* f) { return !sheetOf_.contains(f); });
  if (changed.empty() && volatiles_.empty()) return;
  recalculate(std::move(changed));
}

void Calculation::collect(SheetData& sheet, const RangeRef& range, std::vector<FormulaCell*>& out) {
  if (range.rowCount() == 1 || static_cast<long>(range.rowCount()) * range.columnCount() <= 4096) {
    for (int r = range.first.row; r <= range.last.row; ++r)
      for (int c = range.first.column; c <= range.last.column; ++c) {
        if (auto it = cellReaders_.find(key(&sheet, r, c)); it != cellReaders_.end())
          out.insert(out.end(), it->second.begin(), it->second.end());
      }
  } else {
    for (const auto& [k, readers] : cellReaders_)
      for (FormulaCell* f : readers)
        for (std::size_t i : readsOf_[f])
          if (areas_[i].sheet == &sheet && areas_[i].range.isSingleCell() && range.contains(areas_[i].range.first))
            out.push_back(f);
  }
  const int firstBlock = (range.first.row - 1) / kBlockRows, lastBlock = (range.last.row - 1) / kBlockRows;
  if (static_cast<long>(lastBlock - firstBlock + 1) * range.columnCount() <= 65536) {
    for (int b = firstBlock; b <= lastBlock; ++b)
      for (int c = range.first.column; c <= range.last.column; ++c)
        if (auto it = blockReaders_.find(key(&sheet, b, c)); it != blockReaders_.end())
          for (std::size_t i : it->second)
            if (areas_[i].range.intersects(range)) out.push_back(areas_[i].formula);
  } else {
    for (std::size_t i = 0; i < areas_.size(); ++i)
      if (areas_[i].sheet == &sheet && !areas_[i].range.isSingleCell() && areas_[i].range.intersects(range))
        out.push_back(areas_[i].formula);
  }
  for (std::size_t i : largeAreas_)
    if (areas_[i].sheet == &sheet && areas_[i].range.intersects(range)) out.push_back(areas_[i].formula);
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
  SheetData* s = sheetOf_[&f];
  Cell* cell = s->cells.find(f.at);
  f.dirty = false;
  if (!cell) return;
  WorkbookContext context(book_, *s, f.at);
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
    collect(*sheetOf_[f], RangeRef::cell(f->at), pending);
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
  for (FormulaCell* start : reached) {
    if (start->mark == walk_) continue;
    std::vector<Frame> stack;
    auto open = [&](FormulaCell* f) {
      f->mark = walk_;
      Frame frame{f, {}};
      for (std::size_t i : readsOf_[f]) {
        const Precedent& p = areas_[i];
        p.sheet->cells.forEach(p.range, [&](const CellAddress&, const Cell& c) {
          if (c.formula && c.formula->dirty && c.formula->mark != walk_) frame.next.push_back(c.formula.get());
        });
      }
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
    collect(*sheetOf_[f], RangeRef::cell(f->at), pending);
  }
  return found;
}

SheetData* Calculation::sheetOf(const FormulaCell* f) const {
  auto it = sheetOf_.find(f);
  return it == sheetOf_.end() ? nullptr : it->second;
}

void Calculation::calculateAll() {
  if (!indexValid_) rebuild();
  std::vector<FormulaCell*> all;
  for (const auto& [f, reads] : readsOf_) all.push_back(const_cast<FormulaCell*>(f));
  recalculate(std::move(all));
}

void Calculation::calculateSheet(SheetData& sheet) {
  if (!indexValid_) rebuild();
  std::vector<FormulaCell*> mine;
  for (const auto& [f, s] : sheetOf_)
    if (s == &sheet) mine.push_back(const_cast<FormulaCell*>(f));
  recalculate(std::move(mine));
}

}  // namespace excel::detail
