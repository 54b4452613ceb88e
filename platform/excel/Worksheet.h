#pragma once
// Worksheet: a handle to one sheet of a workbook, and Sheets, a workbook's list of them.
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "platform/excel/Names.h"
#include "platform/excel/Range.h"

namespace excel {

class Workbook;
class Application;
class PageSetup;  // Cell extras
struct WorksheetEvents;  // Events
class Shapes;  // Shapes, comments and pictures
class Comments;
class Hyperlinks;

inline constexpr int xlSheetVisible = -1;
inline constexpr int xlSheetHidden = 0;
inline constexpr int xlSheetVeryHidden = 2;

class Worksheet {
 public:
  explicit Worksheet(std::shared_ptr<detail::SheetData> data) : d_(std::move(data)) {}

  std::string Name() const;
  // Excel's rules: 1 to 31 characters, none of : \ / ? * [ ], unique without regard to case.
  void setName(std::string_view name);
  int Index() const;
  int Visible() const;
  void setVisible(int visible);  // the last visible sheet cannot be hidden
  // No position: into a new workbook that becomes active. Otherwise before or after a sheet.
  void Copy(const std::optional<Worksheet>& before = std::nullopt, const std::optional<Worksheet>& after = std::nullopt) const;
  void Delete();
  void Activate() const;
  void Select() const;

  excel::Range Cells() const;  // every cell
  excel::Range Cells(long row, long column) const;
  excel::Range Range(std::string_view addressOrName) const;
  excel::Range Range(const excel::Range& first, const excel::Range& last) const;
  excel::Range Rows(long row) const;
  excel::Range Columns(long column) const;
  excel::Range Rows() const;
  excel::Range Columns() const;
  excel::Range UsedRange() const;  // A1 on an empty sheet
  excel::Range SpecialCells(int type) const;
  void Calculate() const;
  Names getNames() const;

  void Protect(std::string_view password = {});
  void Unprotect(std::string_view password = {});
  bool ProtectContents() const;

  Workbook& Parent() const;
  Application& getApplication() const;

  const std::shared_ptr<detail::SheetData>& data() const { return d_; }
  friend bool operator==(const Worksheet& a, const Worksheet& b) { return a.d_ == b.d_; }

  // Cell extras
  excel::PageSetup PageSetup() const;
  excel::Hyperlinks Hyperlinks() const;
  bool AutoFilterMode() const;
  void setAutoFilterMode(bool on);  // only False
  void SetBackgroundPicture(std::string_view file);  // "" removes it
  // Events
  WorksheetEvents& Events() const;
  // Shapes, comments and pictures
  excel::Shapes Shapes() const;
  excel::Comments Comments() const;
  // Copied cells go to the destination (the active cell without one); otherwise the clipboard's
  // picture becomes a picture shape at the active cell, and the selection.
  void Paste(const std::optional<excel::Range>& destination = std::nullopt);

 private:
  detail::SheetData& sheet() const;
  std::shared_ptr<detail::SheetData> d_;
};

class Sheets {
 public:
  explicit Sheets(detail::WorkbookData* book) : book_(book) {}
  // A new empty sheet named "SheetN"; by default before the active sheet, as Excel adds it.
  Worksheet Add(const std::optional<Worksheet>& before = std::nullopt, const std::optional<Worksheet>& after = std::nullopt);
  Worksheet operator()(long index) const;              // 1-based; raises 9
  Worksheet operator()(std::string_view name) const;   // raises 9
  Worksheet operator()(const char* name) const { return (*this)(std::string_view(name)); }
  long Count() const;
  std::vector<Worksheet> items() const;
  // The name for a new sheet: the name itself, cut to 31 characters, when the workbook does not
  // have it, else the first of "name (2)" ... "name (121)" it does not have, the name cut so that
  // the whole fits. nullopt when the name is not one a sheet may have, or all are taken.
  std::optional<std::string> freeName(std::string_view name) const;

 private:
  detail::WorkbookData* book_;
};

}  // namespace excel
