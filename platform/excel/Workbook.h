#pragma once
// Workbook: owned by the Application, its sheets and names. Workbooks: the application's list.
#include <cstdint>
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
class Window;
class Macros;

class Workbook {
 public:
  explicit Workbook(std::shared_ptr<detail::WorkbookData> data);
  ~Workbook();
  Workbook(const Workbook&) = delete;
  Workbook& operator=(const Workbook&) = delete;

  std::string Name() const;
  std::string FullName() const;
  std::string Path() const;
  Sheets Worksheets() const { return Sheets(&open()); }
  Sheets getSheets() const { return Sheets(&open()); }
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
  // Files: the rounds of the password verifier saved with the protection (Excel writes 100000); a
  // later Unprotect of the saved file costs that many SHA-512 rounds.
  void setProtectionSpinCount(std::uint32_t rounds);
  Application& getApplication() const;

  // Files: fileName is a Windows path; fileFormat 0 takes the format from the extension.
  void Save();
  void SaveAs(std::string_view fileName, int fileFormat = 0);
  bool ReadOnly() const;

  detail::WorkbookData& data() const { return *d_; }

  // Formatting: styles and the palette (colours are longs, 0x00BBGGRR)
  excel::Styles Styles() const { return excel::Styles(d_.get()); }
  long Colors(long index) const;  // 1..56; raises 9 outside
  void setColors(long index, long color);
  vb::Variant Colors() const;  // the whole palette, an array 1 to 56
  void setColors(const vb::Variant& colors);  // a whole palette, as Colors() gives it
  void ResetColors();

  // Windows and macros
  excel::Window ActiveWindow() const;
  excel::Window Windows(long index) const;  // a workbook has one window: index 1
  excel::Macros Macros() const;

 private:
  // Lifetime: a closed workbook's members raise.
  detail::WorkbookData& open() const;
  std::shared_ptr<detail::WorkbookData> d_;
};

class Workbooks {
 public:
  explicit Workbooks(detail::ApplicationData& app) : app_(app) {}
  Workbook& Add();  // "BookN" with one sheet, active
  // Files: a workbook file (Windows path), active; a template opens as a new untitled copy.
  Workbook& Open(std::string_view fileName, bool readOnly = false);
  Workbook& Add(std::string_view templateFileName);
  Workbook& operator()(long index) const;  // raises 9
  Workbook& operator()(std::string_view name) const;
  long Count() const;
  std::vector<Workbook*> items() const;

 private:
  detail::ApplicationData& app_;
};

}  // namespace excel
