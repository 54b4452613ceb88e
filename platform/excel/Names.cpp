#include "platform/excel/Names.h"

#include <algorithm>

#include "platform/excel/FormulaParser.h"
#include "platform/excel/Errors.h"
#include "platform/excel/FormulaWriter.h"
#include "platform/excel/WorkbookModel.h"
#include "platform/vb/Error.h"
#include "platform/vb/Strings.h"

namespace excel {

using detail::NameData;

namespace {

// References written without a sheet are on the given sheet, as Excel stores them.
void qualify(Node& n, const std::string& sheet) {
  if ((n.kind == NodeKind::Ref) && n.ref.sheet.empty()) n.ref.sheet = sheet;
  for (auto& a : n.args) qualify(a, sheet);
}

Node parseDefinition(detail::WorkbookData& book, const detail::SheetData* scope, std::string_view refersTo) {
  Node tree;
  try {
    tree = parseFormula(refersTo);
  } catch (const FormulaSyntaxError&) {
    raiseApplicationError();
  }
  const detail::SheetData* home = scope;
  if (!home) {
    auto active = book.activeSheet.lock();
    home = active ? active.get() : book.sheets.front().get();
  }
  qualify(tree, home->name);
  return tree;
}

}  // namespace

std::string Name::getName() const {
  auto scope = d_->scope.lock();
  return d_->sheetScoped && scope ? quoteSheetName(scope->name) + "!" + d_->name : d_->name;
}

std::string Name::RefersTo() const { return d_->source.current(d_->definition.refersTo); }

void Name::setRefersTo(std::string_view formula) {
  auto scope = d_->scope.lock();
  d_->definition.refersTo = parseDefinition(*book_, d_->sheetScoped ? scope.get() : nullptr, formula);
  book_->calc.nameChanged(d_->name);
}

Range Name::RefersToRange() const {
  const Node& n = d_->definition.refersTo;
  const Node* ref = &n;
  while (ref->kind == NodeKind::Paren && !ref->args.empty()) ref = &ref->args.front();
  if (ref->kind != NodeKind::Ref || ref->ref.deleted) raiseApplicationError();
  detail::SheetData* sheet = book_->findSheet(ref->ref.sheet);
  if (!sheet) raiseApplicationError();
  return Range(book_->sheetHandle(sheet), {ref->ref.range});
}

bool Name::Visible() const { return d_->visible; }
void Name::setVisible(bool visible) { d_->visible = visible; }

void Name::Delete() {
  std::erase(book_->names, d_);
  if (book_->nameIndexValid) std::erase(book_->nameIndex[detail::foldedName(d_->name)], d_);
  book_->calc.nameChanged(d_->name);
}

Name Names::Add(std::string_view name, std::string_view refersTo, bool visible) {
  if (!isValidName(name)) raiseApplicationError("The syntax of this name isn't correct.");
  Node tree = parseDefinition(*book_, scope_.get(), refersTo);
  auto d = book_->findName(scope_.get(), name);
  if (!d) {
    d = std::make_shared<NameData>();
    d->name = std::string(name);
    d->sheetScoped = scope_ != nullptr;
    d->scope = scope_;
    book_->insertName(d);  // in its place in Excel's order, without sorting every name again
  }
  d->definition.refersTo = std::move(tree);
  d->visible = visible;
  book_->calc.nameChanged(d->name);
  return Name(book_, d);
}

Name Names::Add(std::string_view name, const Range& refersTo, bool visible) {
  return Add(name, "=" + refersTo.Address(true, true, false).insert(0, quoteSheetName(refersTo.sheetData()->name) + "!"),
             visible);
}

std::vector<std::shared_ptr<NameData>> Names::members() const {
  std::vector<std::shared_ptr<NameData>> out;
  for (const auto& n : book_->names)
    if (!scope_ || (n->sheetScoped && n->scope.lock() == scope_)) out.push_back(n);
  return out;
}

Name Names::operator()(long index) const {
  auto all = members();
  if (index < 1 || index > static_cast<long>(all.size())) vb::raise(vb::err::SubscriptOutOfRange);
  return Name(book_, all[static_cast<std::size_t>(index - 1)]);
}

Name Names::operator()(std::string_view name) const {
  // "Sheet1!Local" names a sheet's own name from the workbook's list.
  std::shared_ptr<NameData> found;
  if (auto bang = name.rfind('!'); bang != std::string_view::npos) {
    std::string sheet(name.substr(0, bang));
    if (sheet.size() >= 2 && sheet.front() == '\'' && sheet.back() == '\'') sheet = sheet.substr(1, sheet.size() - 2);
    if (detail::SheetData* s = book_->findSheet(sheet)) found = book_->findName(s, name.substr(bang + 1));
  } else {
    found = book_->findName(scope_.get(), name);
  }
  if (!found) vb::raise(vb::err::SubscriptOutOfRange);
  return Name(book_, found);
}

long Names::Count() const { return static_cast<long>(members().size()); }

std::vector<Name> Names::items() const {
  std::vector<Name> out;
  for (const auto& n : members()) out.emplace_back(book_, n);
  return out;
}

}  // namespace excel
