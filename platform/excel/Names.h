#pragma once
// Defined names of a workbook and of its sheets. A sheet's own name wins over the workbook's on that sheet.
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "platform/excel/Range.h"
#include "platform/vb/Variant.h"

namespace excel {

namespace detail {
struct NameData;
struct WorkbookData;
struct SheetData;
}

class Name {
 public:
  Name(detail::WorkbookData* book, std::shared_ptr<detail::NameData> data) : book_(book), d_(std::move(data)) {}

  std::string getName() const;  // "Sheet1!Local" for a sheet's name
  std::string RefersTo() const;  // "=Sheet1!$A$1", "=\"text\"", "=5"
  std::string RefersToLocal() const { return RefersTo(); }
  void setRefersTo(std::string_view formula);
  Range RefersToRange() const;  // raises 1004 when the name is not a reference
  vb::Variant Value() const { return vb::Variant(RefersTo()); }
  bool Visible() const;
  void setVisible(bool visible);
  void Delete();

 private:
  detail::WorkbookData* book_;
  std::shared_ptr<detail::NameData> d_;
};

// The names of a workbook (all of them, as Workbook.Names lists them) or of one sheet.
class Names {
 public:
  Names(detail::WorkbookData* book, std::shared_ptr<detail::SheetData> scope) : book_(book), scope_(std::move(scope)) {}

  // refersTo: a formula text ("=Sheet1!$A$1", "=\"text\"", "=5"); references without a sheet are
  // on the active sheet. Replaces a name of the same scope. Raises 1004 for a name Excel refuses.
  Name Add(std::string_view name, std::string_view refersTo, bool visible = true);
  Name Add(std::string_view name, const Range& refersTo, bool visible = true);
  Name operator()(long index) const;  // 1-based in Excel's order; raises 9
  Name operator()(std::string_view name) const;  // raises 9
  Name Item(std::string_view name) const { return (*this)(name); }
  long Count() const;
  std::vector<Name> items() const;

 private:
  std::vector<std::shared_ptr<detail::NameData>> members() const;
  detail::WorkbookData* book_;
  std::shared_ptr<detail::SheetData> scope_;  // nullptr: the workbook
};

}  // namespace excel
