/*
 * Carries out what a worksheet handle and a workbook's sheet list are asked to do: naming, hiding,
 * copying, deleting, protecting and addressing cells. A handle shares ownership of the sheet's
 * data, and the operations here start with sheet(), which raises once the sheet is deleted, so a
 * handle may outlive its sheet. Changes that formulas can notice go to the workbook, which
 * rewrites references, and to its Calculation. Copy and Delete bring the sheet and name lists up
 * to date first, then choose the active sheet, and calculate last.
 */
#include "platform/excel/Worksheet.h"

#include <algorithm>

#include "platform/excel/Application.h"
#include "platform/excel/Errors.h"
#include "platform/excel/Events.h"
#include "platform/excel/ExtrasModel.h"
#include "platform/excel/FormulaParser.h"
#include "platform/excel/Workbook.h"
#include "platform/excel/WorkbookModel.h"
#include "platform/vb/Error.h"
#include "platform/vb/Strings.h"

namespace excel {

using detail::SheetData;
using detail::WorkbookData;

namespace {

// Emptiness is tested first because front() and back() need a character. An apostrophe is refused
// only at the ends. Whether the name is taken is left to the callers.
bool nameAllowed(std::string_view name) {
  if (name.empty() || vb::Len(name) > 31) return false;
  if (name.find_first_of(":\\/?*[]") != std::string_view::npos) return false;
  return name.front() != '\'' && name.back() != '\'';
}

// One above the highest number in use, so gaps are not filled: with Sheet1 and Sheet7 the result
// is Sheet8, and with no numbered sheet it is Sheet1.
std::string nextSheetName(const WorkbookData& book) {
  int n = 1;
  for (const auto& s : book.sheets) {
    // Longer than five, so that rest is never empty: all_of accepts an empty text, but stoi would
    // throw on it.
    if (s->name.size() > 5 && detail::sameText(s->name.substr(0, 5), "Sheet")) {
      const std::string rest = s->name.substr(5);
      // At most six digits reach stoi, which keeps the number within int. Longer ones are left to
      // the findSheet loop below: after Sheet999999 it starts at 1000000 and steps past any that
      // exist.
      if (std::all_of(rest.begin(), rest.end(), [](char c) { return c >= '0' && c <= '9'; }) && rest.size() < 7)
        n = std::max(n, std::stoi(rest) + 1);
    }
  }
  while (book.findSheet("Sheet" + std::to_string(n))) ++n;
  return "Sheet" + std::to_string(n);
}

constexpr long kSheetNameMax = 31;

// "X (n)", X cut so that the whole fits a sheet name.
std::string numberedName(std::string_view base, int n) {
  // The suffix is ASCII, so its size is its length in characters: " (2)" leaves 27 of the base, "
  // (121)" leaves 25.
  const std::string suffix = " (" + std::to_string(n) + ")";
  return vb::Left(base, kSheetNameMax - static_cast<long>(suffix.size())) + suffix;
}

// "X (2)", "X (3)" ... the first free, cut to fit 31 characters.
std::string copyName(const WorkbookData& book, const std::string& name) {
  if (!book.findSheet(name)) return name;
  std::string base = name;
  // The number of an earlier copy is dropped first, so copying "Data (2)" leads to "Data (3)" and
  // not to "Data (2) (2)".
  if (auto open = base.rfind(" ("); open != std::string::npos && base.back() == ')') base = base.substr(0, open);
  for (int n = 2;; ++n) {
    std::string candidate = numberedName(base, n);
    if (!book.findSheet(candidate)) return candidate;
  }
}

// The new sheet must already have its workbook and final name: formats are imported into that
// workbook and formulas are rewritten to that name.
void copyCells(const SheetData& from, SheetData& to) {
  detail::FormatImport import(*from.book, *to.book);  // Formatting
  to.cells.copyFrom(from.cells, [&](const CellAddress& at, const Cell& c, Cell& copy) {
    copy.value = c.value;
    copy.format = c.format;
    // A style id is an index into one workbook's FormatTable; copied unchanged, it could mean
    // another format in the target.
    copy.styleId = import(c.styleId);
    if (c.formula) {
      // The copy shares the original's tree unless the formula names the original's sheet, where
      // the copy's own name replaces it.
      FormulaTree tree = c.formula->tree;
      excel::renameSheet(tree, from.name, to.name);
      copy.formula = std::make_unique<FormulaCell>();
      copy.formula->setTree(std::move(tree), renamedDependencies(c.formula->dependencies, from.name, to.name));
      copy.formula->at = at;
    }
  });
  to.merges = from.merges;
  // Formatting and sizes
  for (auto [band, format] : from.rowFormats) to.rowFormats[band] = import(format);
  for (const auto& [band, run] : from.columnFormats) to.columnFormats.set(band, run.last, import(run.value));
  // These are shared pointers to constant formats, not table indices, so they need no import.
  to.rowNumberFormats = from.rowNumberFormats;  // Number formats of whole rows and columns
  to.columnNumberFormats = from.columnNumberFormats;
  to.rowHeights = from.rowHeights;
  to.hiddenRows = from.hiddenRows;
  to.hiddenColumns = from.hiddenColumns;
  to.richText = from.richText;
  to.columnWidths = from.columnWidths;
  to.standardWidth = from.standardWidth;
}

// Whether what a formula or name definition on `from` reads is the copy's own: its cells (unqualified
// or qualified with from's name) and names of from's own, defined the same way, a few levels deep.
bool readsOnlyItsSheet(const FormulaDependencies& deps, const SheetData& from, int depth,
                       std::vector<const detail::NameData*>& namesRead) {
  if (deps.isVolatile || depth > 8) return false;
  for (const auto& area : deps.areas)
    if (!area.sheet.empty() && !detail::sameText(area.sheet, from.name)) return false;
  for (const auto& use : deps.names) {
    if (!use.sheetQualifier.empty() && !detail::sameText(use.sheetQualifier, from.name)) return false;
    // A name of the workbook, or none, may mean something else where the copy lands.
    const detail::NameData* d = from.book->resolveName(&from, use.name);
    if (!d || !d->sheetScoped || d->scope.lock().get() != &from) return false;
    // namesRead is both the result and the record of names already followed; without this test,
    // names that refer to each other would be followed again at every level.
    if (std::find(namesRead.begin(), namesRead.end(), d) != namesRead.end()) continue;
    namesRead.push_back(d);
    if (!readsOnlyItsSheet(dependenciesOf(d->definition.refersTo), from, depth + 1, namesRead)) return false;
  }
  return true;
}

// A copy's formulas keep the values copied with them when computing them again cannot give other
// ones: each reads only cells of its own sheet and names that come along with it, nothing volatile,
// under automatic calculation (so the source's values are current) and the same date system.
// namesRead: the sheet's own names they read, each of which must come along.
bool valuesCarryOver(const SheetData& from, const detail::WorkbookData& to, std::vector<const detail::NameData*>& namesRead) {
  // The same serial number is another day in the other date system, so a formula such as YEAR(A1)
  // could give a different result in the target.
  if (!from.book->calc.automatic() || from.book->dateSystem() != to.dateSystem()) return false;
  bool carry = true;
  // After the first formula that fails, the walk goes on without checking. namesRead may then be
  // incomplete and means something only when the result is true.
  from.cells.forEachCell([&](const CellAddress&, const Cell& c) {
    if (carry && c.formula)
      carry = !c.formula->foreign && !c.formula->dirty &&
              readsOnlyItsSheet(c.formula->dependencies, from, 0, namesRead);
  });
  return carry;
}

// Only areas that spell out the sheet's name count. Names used inside the definition are not
// followed, so one that reaches the sheet through another name gives false.
bool refersToSheet(const detail::NameData& n, const SheetData& sheet) {
  for (const auto& area : dependenciesOf(n.definition.refersTo).areas)
    if (detail::sameText(area.sheet, sheet.name)) return true;
  return false;
}

}  // namespace

SheetData& Worksheet::sheet() const {
  if (!d_ || d_->deleted) vb::raise(424, "Object required");
  return *d_;
}

std::string Worksheet::Name() const { return sheet().name; }

void Worksheet::setName(std::string_view name) {
  SheetData& s = sheet();
  if (s.name == name) return;
  if (!nameAllowed(name)) raiseApplicationError("You typed an invalid name for a sheet or chart.");
  // The search ignores case and may find this very sheet, which is allowed so that "data" can
  // become "Data".
  if (SheetData* other = s.book->findSheet(name); other && other != &s)
    raiseApplicationError("That name is already taken. Try a different one.");
  if (s.book->protectStructure) raiseApplicationError("Workbook is protected and cannot be changed.");
  s.book->renameSheet(s, std::string(name));
}

int Worksheet::Index() const { return sheet().book->indexOf(d_.get()); }
int Worksheet::Visible() const { return sheet().visible; }

void Worksheet::setVisible(int visible) {
  SheetData& s = sheet();
  if (visible != xlSheetVisible && visible != xlSheetHidden && visible != xlSheetVeryHidden) raiseApplicationError();
  if (visible != xlSheetVisible && s.visible == xlSheetVisible) {
    // The count includes this sheet, so 1 means it is the last one shown. Going from hidden to
    // very hidden needs no count.
    const long shown = std::count_if(s.book->sheets.begin(), s.book->sheets.end(),
                                     [](const auto& x) { return x->visible == xlSheetVisible; });
    if (shown <= 1) raiseApplicationError("Unable to set the Visible property of the Worksheet class");
  }
  s.visible = visible;
}

// Fills the new sheet while it is still outside the target's list, then inserts it, brings along
// the names that belong to it, makes it active and calculates.
void Worksheet::Copy(const std::optional<Worksheet>& before, const std::optional<Worksheet>& after) const {
  SheetData& s = sheet();
  detail::ApplicationData& app = *s.book->app;
  WorkbookData* target = nullptr;
  std::size_t position = 0;
  if (before || after) {
    const Worksheet& anchor = before ? *before : *after;
    target = anchor.sheet().book;
    // indexOf counts from 1, the insert position from 0: for the third sheet, before gives 2 and
    // after gives 3. When both are passed, before wins.
    position = static_cast<std::size_t>(target->indexOf(anchor.d_.get()) - (before ? 1 : 0));
  } else {
    // A new workbook without sheets of its own.
    Workbook& created = Workbooks(app).Add();
    target = &created.data();
    target->sheets.clear();
  }
  if (target->protectStructure) raiseApplicationError("Workbook is protected and cannot be changed.");
  auto copy = std::make_shared<SheetData>();
  copy->book = target;
  // Chosen before copyCells, which writes the name into formulas, and before the insert, after
  // which findSheet would find the copy itself.
  copy->name = copyName(*target, s.name);
  copy->visible = xlSheetVisible;
  std::vector<const detail::NameData*> namesRead;
  const bool keepValues = valuesCarryOver(s, *target, namesRead);
  copyCells(s, *copy);
  detail::copySheetExtras(s, copy);  // Cell extras
  // A protected template gives protected copies, with the same password.
  copy->protectContents = s.protectContents;
  copy->password = s.password;
  copy->passwordHash = s.passwordHash;
  target->sheets.insert(target->sheets.begin() + static_cast<long>(position), copy);
  bool globalNameAdded = false;
  // Walks a snapshot of the list, because insertName adds to the same vector when the copy lands
  // in its own workbook.
  for (const auto& n : std::vector<std::shared_ptr<detail::NameData>>(s.book->names)) {
    const bool own = n->sheetScoped && n->scope.lock().get() == &s;
    const bool global = !n->sheetScoped && refersToSheet(*n, s);
    if (!own && !global) continue;
    auto c = std::make_shared<detail::NameData>(*n);
    excel::renameSheet(c->definition.refersTo, s.name, copy->name);
    if (own || target == s.book) {
      // In its own workbook a global name comes along as the copy's local one.
      if (target->findName(copy.get(), c->name)) continue;
      c->sheetScoped = true;
      c->scope = copy;
    } else if (target->findName(nullptr, c->name)) {
      // The target's existing name wins, and the copy's formulas that use it read the target's
      // definition.
      continue;
    } else {
      globalNameAdded = true;
    }
    if (own) std::erase(namesRead, n.get());  // the copy reads this one as the original did
    // Into its place: the next name's lookup reads the index, kept up rather than built again.
    target->insertName(std::move(c));
  }
  target->activeSheet = copy;
  app.active = target;
  target->saved = false;
  // A workbook-wide name may change what the target's own formulas read: they are all indexed again.
  if (globalNameAdded) target->calc.invalidate();
  else target->calc.sheetAdded(*copy);
  // Any name still in namesRead did not come along, so the copied values cannot be relied on and
  // the whole copy is calculated.
  if (keepValues && namesRead.empty()) target->calc.calculate({});
  else target->calc.calculateSheet(*copy);
}

// The handle still owns the data after the sheet leaves the workbook's list, so s stays valid to
// the end.
void Worksheet::Delete() {
  SheetData& s = sheet();
  WorkbookData& book = *s.book;
  if (book.protectStructure) raiseApplicationError("Workbook is protected and cannot be changed.");
  const long shown = std::count_if(book.sheets.begin(), book.sheets.end(),
                                   [](const auto& x) { return x->visible == xlSheetVisible; });
  // Two rules: the only sheet stays whatever its state, and the last visible one stays even beside
  // hidden ones. A hidden sheet can go while a visible one remains.
  if (book.sheets.size() <= 1 || (s.visible == xlSheetVisible && shown <= 1))
    raiseApplicationError("A workbook must contain at least one visible worksheet.");
  const int index = book.indexOf(&s);
  std::erase_if(book.names, [&](const auto& n) { return n->sheetScoped && n->scope.lock().get() == &s; });
  // Also has the index of names rebuilt, which would otherwise still list the names just removed.
  book.sortNames();
  book.sheets.erase(book.sheets.begin() + index - 1);
  book.forgetSheet(s);
  s.deleted = true;
  s.extras.reset();  // its anchors hold the sheet: without this the two never free each other
  // The sheet that moved into the gap becomes active, or the new last one. Deleting the first of
  // three gives min(1, 2) - 1 = 0, the former second; deleting the third gives min(3, 2) - 1 = 1.
  if (book.activeSheet.lock().get() == &s || book.activeSheet.expired())
    book.activeSheet = book.sheets[static_cast<std::size_t>(std::min<int>(index, static_cast<int>(book.sheets.size())) - 1)];
  book.calc.invalidate();
  if (book.calc.automatic()) book.calc.calculateAll();
}

void Worksheet::Activate() const {
  SheetData& s = sheet();
  // Read before the active sheet is overwritten. Null when another workbook was the active one.
  const auto previous = s.book->app->active == s.book ? s.book->activeSheet.lock() : nullptr;  // Events
  s.book->activeSheet = d_;
  s.book->app->active = s.book;
  detail::notifySheetActivation(previous, d_);  // Events
}

void Worksheet::Select() const { Activate(); }

excel::Range Worksheet::Cells() const {
  // Called for its check alone; without it a deleted sheet would still hand out ranges.
  sheet();
  return excel::Range(d_, {RangeRef::of({1, 1}, {kMaxRows, kMaxColumns})});
}

excel::Range Worksheet::Cells(long row, long column) const {
  sheet();
  // Compared as long, before the narrowing to int below.
  if (row < 1 || row > kMaxRows || column < 1 || column > kMaxColumns) raiseApplicationError();
  const CellAddress at{static_cast<int>(row), static_cast<int>(column)};
  return excel::Range(d_, {RangeRef{at, at}});
}

// Each part between commas is tried as an address first, then as a name, so "A1:B2,Total" gives
// two areas in that order. An empty text has no parts and raises.
excel::Range Worksheet::Range(std::string_view text) const {
  SheetData& s = sheet();
  std::vector<RangeRef> areas;
  std::string_view rest = text;
  while (!rest.empty()) {
    const auto comma = rest.find(',');
    const std::string_view part = rest.substr(0, comma);
    if (auto r = parseRangeAddress(part)) {
      areas.push_back(*r);
    } else {
      const detail::NameData* n = s.book->resolveName(&s, part);
      if (!n) raiseApplicationError("Method 'Range' of object '_Worksheet' failed");
      detail::WorkbookContext context(*s.book, s, {1, 1});
      EvalResult result = evaluateReferenceOrValue(n->definition.refersTo, context);
      // The name must lead to a reference on this sheet; a constant, or cells of another sheet,
      // raises. A reference without a sheet counts as this one's.
      const RefValue* ref = std::get_if<RefValue>(&result);
      if (!ref || !detail::sameText(ref->sheet.empty() ? s.name : ref->sheet, s.name))
        raiseApplicationError("Method 'Range' of object '_Worksheet' failed");
      areas.push_back(ref->range);
    }
    if (comma == std::string_view::npos) break;
    rest.remove_prefix(comma + 1);
  }
  if (areas.empty()) raiseApplicationError("Method 'Range' of object '_Worksheet' failed");
  return excel::Range(d_, areas);
}

excel::Range Worksheet::Range(const excel::Range& first, const excel::Range& last) const {
  sheet();
  if (first.sheetData() != d_ || last.sheetData() != d_) raiseApplicationError();
  const RangeRef& a = first.area();
  const RangeRef& b = last.area();
  // The smallest block that holds both, whichever corner comes first: B5 and D2 give B2:D5.
  return excel::Range(d_, {RangeRef::of({std::min(a.first.row, b.first.row), std::min(a.first.column, b.first.column)},
                                        {std::max(a.last.row, b.last.row), std::max(a.last.column, b.last.column)})});
}

excel::Range Worksheet::Rows(long row) const {
  sheet();
  if (row < 1 || row > kMaxRows) raiseApplicationError();
  return excel::Range(d_, {RangeRef::rows(static_cast<int>(row), static_cast<int>(row))});
}

excel::Range Worksheet::Columns(long column) const {
  sheet();
  if (column < 1 || column > kMaxColumns) raiseApplicationError();
  return excel::Range(d_, {RangeRef::columns(static_cast<int>(column), static_cast<int>(column))});
}

excel::Range Worksheet::Rows() const { return Cells(); }
excel::Range Worksheet::Columns() const { return Cells(); }

excel::Range Worksheet::UsedRange() const {
  auto used = sheet().cells.usedArea();
  return excel::Range(d_, {used ? *used : RangeRef::cell({1, 1})});
}

excel::Range Worksheet::SpecialCells(int type) const { return UsedRange().SpecialCells(type); }

void Worksheet::Calculate() const {
  SheetData& s = sheet();
  s.book->calc.calculateSheet(s);
}

Names Worksheet::getNames() const { return excel::Names(sheet().book, d_); }

void Worksheet::Protect(std::string_view password) {
  SheetData& s = sheet();
  s.protectContents = true;
  s.password = std::string(password);
  // Unprotect prefers the verifier while there is one, so an old one kept here would be checked
  // instead of the new password.
  s.passwordHash = {};  // Files
}

void Worksheet::Unprotect(std::string_view password) {
  SheetData& s = sheet();
  // Files: a sheet protected in a file carries only the verifier.
  bool matches = s.passwordHash.empty() ? s.password == password : s.passwordHash.matches(password);
  // The password counts only while the sheet is protected; otherwise any text is accepted.
  if (s.protectContents && !matches) raiseApplicationError("The password you supplied is not correct. Verify that the CAPS LOCK key is off and be sure to use the correct capitalization.");
  s.protectContents = false;
  s.password.clear();
  s.passwordHash = {};  // Files
}

bool Worksheet::ProtectContents() const { return sheet().protectContents; }

Workbook& Worksheet::Parent() const { return *sheet().book->facade; }

Application& Worksheet::getApplication() const { return Parent().getApplication(); }

Worksheet Sheets::Add(const std::optional<Worksheet>& before, const std::optional<Worksheet>& after) {
  if (book_->protectStructure) raiseApplicationError("Workbook is protected and cannot be changed.");
  auto s = std::make_shared<SheetData>();
  s->book = book_;
  s->name = nextSheetName(*book_);
  std::size_t position = 0;
  if (before) {
    position = static_cast<std::size_t>(book_->indexOf(before->data().get()) - 1);
  } else if (after) {
    position = static_cast<std::size_t>(book_->indexOf(after->data().get()));
  } else {
    // The new sheet takes the active sheet's place and pushes it right. Without an active sheet in
    // the list, indexOf gives 0 and the new one goes first.
    const int active = book_->indexOf(book_->activeSheet.lock().get());
    position = active > 0 ? static_cast<std::size_t>(active - 1) : 0;
  }
  // An anchor from another workbook raises here, before the position worked out from it is used.
  if ((before && before->data()->book != book_) || (after && after->data()->book != book_)) raiseApplicationError();
  book_->sheets.insert(book_->sheets.begin() + static_cast<long>(position), s);
  book_->activeSheet = s;
  book_->saved = false;
  return Worksheet(s);
}

std::optional<std::string> Sheets::freeName(std::string_view name) const {
  // The last number tried, not the count of tries: 2 to 121 makes 120 candidates.
  constexpr int kNumberedTries = 121;
  const std::string whole = vb::Left(name, kSheetNameMax);
  if (!nameAllowed(whole)) return std::nullopt;
  if (!book_->findSheet(whole)) return whole;
  for (int n = 2; n <= kNumberedTries; ++n) {
    // Unlike copyName this keeps a number already in the name: with "Data (2)" taken, the next
    // candidate is "Data (2) (2)".
    std::string candidate = numberedName(name, n);
    if (nameAllowed(candidate) && !book_->findSheet(candidate)) return candidate;
  }
  return std::nullopt;
}

Worksheet Sheets::operator()(long index) const {
  if (index < 1 || index > static_cast<long>(book_->sheets.size())) vb::raise(vb::err::SubscriptOutOfRange);
  return Worksheet(book_->sheets[static_cast<std::size_t>(index - 1)]);
}

Worksheet Sheets::operator()(std::string_view name) const {
  SheetData* s = book_->findSheet(name);
  if (!s) vb::raise(vb::err::SubscriptOutOfRange);
  // findSheet gives a bare pointer; the handle needs shared ownership to outlive the sheet's place
  // in the list.
  return Worksheet(book_->sheetHandle(s));
}

long Sheets::Count() const { return static_cast<long>(book_->sheets.size()); }

// The handles are in a list of their own, so sheets can be added or deleted while going through
// it.
std::vector<Worksheet> Sheets::items() const {
  std::vector<Worksheet> out;
  for (const auto& s : book_->sheets) out.emplace_back(s);
  return out;
}

}  // namespace excel
