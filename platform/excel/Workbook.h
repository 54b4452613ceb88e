#pragma once
// Workbook: owned by the Application, its sheets and names. Workbooks: the application's list.
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "platform/excel/Names.h"
#include "platform/excel/Worksheet.h"

namespace excel {

namespace detail {
struct ApplicationData;
}

class Workbook {
 public:
  explicit Workbook(std::shared_ptr<detail::WorkbookData> data);
  ~Workbook();
  Workbook(const Workbook&) = delete;
  Workbook& operator=(const Workbook&) = delete;

  std::string Name() const;
  std::string FullName() const;
  std::string Path() const;
  Sheets Worksheets() const { return Sheets(d_.get()); }
  Sheets getSheets() const { return Sheets(d_.get()); }
  excel::Names Names() const;
  Worksheet ActiveSheet() const;
  void Activate();
  void Close(bool saveChanges = false);
  bool Saved() const;
  void setSaved(bool saved);
  bool IsAddin() const;
  void setIsAddin(bool isAddin);
  int FileFormat() const;
  bool ProtectStructure() const;
  bool ProtectWindows() const;
  void Protect(std::string_view password = {}, bool structure = true, bool windows = false);
  void Unprotect(std::string_view password = {});
  Application& getApplication() const;

  detail::WorkbookData& data() const { return *d_; }

 private:
  std::shared_ptr<detail::WorkbookData> d_;
};

class Workbooks {
 public:
  explicit Workbooks(detail::ApplicationData& app) : app_(app) {}
  Workbook& Add();  // "BookN" with one sheet, active
  Workbook& operator()(long index) const;  // raises 9
  Workbook& operator()(std::string_view name) const;
  long Count() const;
  std::vector<Workbook*> items() const;

 private:
  detail::ApplicationData& app_;
};

}  // namespace excel
