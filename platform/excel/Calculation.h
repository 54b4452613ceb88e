#pragma once
// A workbook's calculation: which formulas read which cells, and recalculating them in dependency
// order, either what a change reaches (automatic) or everything (Calculate).
#include <cstdint>
#include <functional>
#include <map>
#include <set>
#include <string>
#include <string_view>
#include <unordered_map>
#include <utility>
#include <vector>

#include "platform/excel/CellStore.h"
#include "platform/excel/FormulaEval.h"

namespace excel::detail {

struct NameData;
struct SheetData;
struct WorkbookData;

class Calculation;

// What the evaluator reads of a workbook, from one formula's cell.
class WorkbookContext : public EvalContext {
 public:
  // calc, when given, resolves names through the lookups of its current pass.
  WorkbookContext(const WorkbookData& book, const SheetData& sheet, CellAddress at, Calculation* calc = nullptr)
      : book_(book), sheet_(sheet), at_(at), calc_(calc) {}
  std::string_view currentSheet() const override;
  CellAddress currentCell() const override { return at_; }
  bool sheetExists(std::string_view sheet) const override;
  CellValue cell(std::string_view sheet, const CellAddress& at) const override;
  void forEachValue(std::string_view sheet, const RangeRef& range,
                    const std::function<void(const CellAddress&, const CellValue&)>& visit) const override;
  const NameDefinition* name(std::string_view sheetQualifier, std::string_view name) const override;
  vb::Date now() const override;
  DateSystem dateSystem() const override;

 private:
  const SheetData* sheetNamed(std::string_view sheet) const;

  const WorkbookData& book_;
  const SheetData& sheet_;
  CellAddress at_;
  Calculation* calc_;
};

class Calculation {
 public:
  explicit Calculation(WorkbookData& book) : book_(book) {}

  // Formulas were added, removed or rewritten in bulk, or names changed: the graph is rebuilt when next needed.
  void invalidate() { indexValid_ = false; }
  // One formula entered or about to go: the graph follows it without a rebuild. remove must come
  // before the formula is destroyed; reindex after its references were moved in place (the names
  // it uses must be the same).
  void add(SheetData& sheet, FormulaCell& f);
  void remove(const FormulaCell& f);
  void reindex(FormulaCell& f);
  // A sheet joined the workbook with its formulas and the names scoped to it: they are indexed,
  // unless a formula already indexed names a sheet of that name, which it may now read.
  void sheetAdded(SheetData& sheet);

  // Every formula of the workbook with its sheet.
  std::vector<std::pair<FormulaCell*, SheetData*>> formulas();
  // A name was added, deleted or redefined: the formulas that use its text resolve it again and,
  // in automatic mode, are recalculated with what depends on them.
  void nameChanged(std::string_view name);
  // A name's references moved with its cells: its cells are indexed again once, not once per
  // formula; the formulas that read it are added to `users` for recalculation.
  void nameMoved(const NameData& name, std::vector<FormulaCell*>& users);
  // Formulas whose meaning changed: in automatic mode they, the volatile ones and what depends on
  // them are recalculated.
  void refresh(std::vector<FormulaCell*> changed);

  // Cells of a sheet got new values: in automatic mode what depends on them is recalculated.
  // enteredFormulas: formulas were written into the range; they are computed even under manual calculation.
  void changed(SheetData& sheet, const RangeRef& range, bool enteredFormulas = false);
  // Every formula of the workbook (Calculate, a switch to automatic).
  void calculateAll();
  // Every formula of one sheet (Worksheet.Calculate).
  void calculateSheet(SheetData& sheet);
  // These formulas, and as in every calculation the volatile ones, with what depends on them;
  // formulas this engine cannot evaluate keep their values.
  void calculate(std::vector<FormulaCell*> formulas);

  // Formulas that read a cell of the range directly, and those that read them in turn.
  std::vector<FormulaCell*> directDependents(SheetData& sheet, const RangeRef& range);
  std::vector<FormulaCell*> allDependents(SheetData& sheet, const RangeRef& range);
  SheetData* sheetOf(const FormulaCell* f) const;

  bool automatic() const;

  // What a formula on sheet means by the name text (WorkbookData::resolveName), looked up once a
  // pass while the graph is indexed or formulas are computed, since names cannot change then.
  const NameData* resolveName(const SheetData* sheet, std::string_view text);

 private:
  // Marks one such pass; the lookups are forgotten when it ends.
  class NamePass {
   public:
    explicit NamePass(Calculation& calc) : calc_(calc), outer_(calc.inPass_) { calc.inPass_ = true; }
    ~NamePass() {
      calc_.inPass_ = outer_;
      if (!outer_) calc_.resolved_.clear();
    }
    NamePass(const NamePass&) = delete;
    NamePass& operator=(const NamePass&) = delete;

   private:
    Calculation& calc_;
    bool outer_;
  };
  struct ResolvedName {
    const SheetData* sheet;
    std::string text;
    const NameData* name;
  };

  // A cell or area read by a formula or by a name's definition.
  struct Precedent {
    SheetData* sheet;  // nullptr: a free slot, listed in freeAreas_
    RangeRef range;
    FormulaCell* formula;  // nullptr: read by the name node `node`
    int node = -1;
  };
  // A name as formulas on one sheet resolve it: indexed once, however many formulas read it.
  struct NameNode {
    const NameData* name = nullptr;  // nullptr: a free slot, listed in freeNodes_
    SheetData* host = nullptr;
    std::vector<std::string> texts;  // its own and those of the names its definition uses, lower case
    std::vector<std::size_t> areas;
    std::vector<int> children;  // nodes of the names its definition uses
    std::vector<int> nodeUsers;
    std::vector<FormulaCell*> formulaUsers;
    std::uint32_t mark = 0;
  };

  void rebuild();
  SheetData* sheetFor(std::string_view name, SheetData& home);
  void index(FormulaCell& f, SheetData& sheet);
  void unindex(const FormulaCell& f);
  std::size_t addArea(SheetData& sheet, const RangeRef& range, FormulaCell* formula, int node);
  void dropArea(std::size_t i);
  void addOwnAreas(FormulaCell& f, SheetData& sheet, std::vector<std::size_t>& reads);
  int nodeFor(const NameData& name, SheetData& host, int depth);
  void addNodeAreas(int id, SheetData& host, const FormulaDependencies& deps);
  void dropNode(int id, std::vector<FormulaCell*>& orphans);
  void usersOfNode(int id, std::vector<FormulaCell*>& out);
  template <typename Visit>
  void forEachArea(FormulaCell& f, const Visit& visit);
  void reach(std::size_t area, std::vector<FormulaCell*>& out);
  void collect(SheetData& sheet, const RangeRef& range, std::vector<FormulaCell*>& out);
  void recalculate(std::vector<FormulaCell*> dirty);
  void compute(FormulaCell& f);

  static std::uint64_t key(const SheetData* s, int row, int column);
  void countColumn(const SheetData* s, int column, int by);

  WorkbookData& book_;
  bool indexValid_ = false;
  std::unordered_map<std::uint64_t, std::vector<std::size_t>> cellReaders_;   // single cells
  std::unordered_map<std::uint64_t, std::vector<std::size_t>> blockReaders_;  // small areas by 64-row block
  // Per sheet and column, how many entries of the two maps above it has: a write to columns no
  // formula reads costs one lookup rather than one per cell.
  std::unordered_map<const SheetData*, std::vector<int>> columnEntries_;
  std::vector<Precedent> areas_;
  std::vector<std::size_t> freeAreas_;
  std::vector<std::size_t> largeAreas_;
  std::vector<FormulaCell*> volatiles_;
  std::unordered_map<std::string, std::vector<FormulaCell*>> nameUsers_;  // formulas by the names they write
  // What the graph holds of each indexed formula, in one entry so that indexing a formula or
  // letting it go is one lookup.
  struct Indexed {
    SheetData* sheet = nullptr;
    std::vector<std::size_t> reads;  // its own areas
    std::vector<std::string> names;  // the keys it has in nameUsers_
    std::vector<int> nodes;          // the name nodes it reads
  };
  std::unordered_map<const FormulaCell*, Indexed> indexed_;
  std::vector<NameNode> nodes_;
  std::vector<int> freeNodes_;
  std::map<std::pair<const NameData*, const SheetData*>, int> nodeIndex_;
  std::unordered_map<const NameData*, std::vector<int>> nodesOfName_;
  std::unordered_map<std::string, std::vector<int>> nodesByText_;
  std::set<std::string> missingSheets_;  // sheets read by indexed formulas or names but absent, lower case
  std::uint32_t walk_ = 0, nodeWalk_ = 0;
  std::vector<int> pendingNodes_;  // forEachArea's walk, kept to spare an allocation per formula
  std::vector<int> readColumns_;   // collect's columns, likewise
  // Calculate and its like: formulas this engine cannot evaluate keep their values.
  bool recalculatingAll_ = false;
  bool inPass_ = false;
  std::vector<ResolvedName> resolved_;  // a few texts: a scan costs less than a hash
};

}  // namespace excel::detail
