#pragma once
// The macros of a workbook, which Application.Run calls. Our workbooks hold no code: the owner of a
// workbook (the host program, a test) registers C++ callables under the macros' names.
#include <string>
#include <string_view>
#include <vector>

#include "platform/excel/ExtrasModel.h"

namespace excel {

class Macros {
 public:
  explicit Macros(detail::WorkbookData& book) : book_(&book) {}
  // Replaces a macro of the same name, compared without regard to case.
  void add(std::string name, detail::Macro macro);
  void remove(std::string_view name);
  bool contains(std::string_view name) const;
  std::vector<std::string> names() const;

 private:
  detail::WorkbookData* book_;
};

namespace detail {
// The macro of a workbook, or nullptr.
const Macro* findMacro(WorkbookData& book, std::string_view name);
}

}  // namespace excel
