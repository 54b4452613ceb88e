#include "platform/excel/Macros.h"

#include "platform/excel/Application.h"
#include "platform/excel/Errors.h"
#include "platform/excel/WorkbookModel.h"
#include "platform/vb/Error.h"
#include "platform/vb/Strings.h"

namespace excel {

namespace {
std::string key(std::string_view name) { return vb::LCase(name); }
}  // namespace

void Macros::add(std::string name, detail::Macro macro) {
  std::string k = key(name);
  detail::extrasOf(*book_).macros[k] = {std::move(name), std::move(macro)};
}

void Macros::remove(std::string_view name) { detail::extrasOf(*book_).macros.erase(key(name)); }

bool Macros::contains(std::string_view name) const { return detail::findMacro(*book_, name) != nullptr; }

std::vector<std::string> Macros::names() const {
  std::vector<std::string> out;
  for (const auto& [k, m] : detail::extrasOf(*book_).macros) out.push_back(m.first);
  return out;
}

const detail::Macro* detail::findMacro(WorkbookData& book, std::string_view name) {
  if (!book.extras) return nullptr;
  auto it = book.extras->macros.find(key(name));
  return it == book.extras->macros.end() ? nullptr : &it->second.second;
}

excel::Macros Workbook::Macros() const { return excel::Macros(open()); }

vb::Variant Application::Run(std::string_view macro, std::vector<vb::Variant> args) {
  // "Book!Name" and "'Book name'!Name" name the workbook; a bare name is looked for in the active
  // workbook first, then in the others in the order they were opened.
  std::string_view bookName, name = macro;
  if (auto bang = macro.rfind('!'); bang != std::string_view::npos) {
    bookName = macro.substr(0, bang);
    name = macro.substr(bang + 1);
    if (bookName.size() >= 2 && bookName.front() == '\'' && bookName.back() == '\'') bookName = bookName.substr(1, bookName.size() - 2);
  }
  std::vector<detail::WorkbookData*> books;
  if (d_->active && bookName.empty()) books.push_back(d_->active);
  for (const auto& w : d_->workbooks)
    if (bookName.empty() || detail::sameText(w->data().name, bookName)) books.push_back(&w->data());
  for (detail::WorkbookData* book : books)
    if (const detail::Macro* m = detail::findMacro(*book, name)) {
      const detail::Macro call = *m;  // the macro may replace itself while it runs
      return call(args);
    }
  raiseApplicationError("Cannot run the macro '" + std::string(macro) +
                                             "'. The macro may not be available in this workbook or all macros may be disabled.");
}

}  // namespace excel
