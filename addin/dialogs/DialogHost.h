#pragma once
// What the set-up dialogs need to know about the Office application they were opened from.
#include <string>

#include "platform/vb/Variant.h"

namespace excel {
class Application;
class Workbook;
}  // namespace excel

namespace dayloom {

// The application's Name, "" when it has none or cannot tell.
std::string hostName(const vb::Variant& app);
// The upper-cased name contains "EXCEL".
bool hostIsExcel(const vb::Variant& app);
// The major Office version the colour pop-ups are chosen by: Excel's for Excel, else the whole
// number part of the stored Word version (0 when unknown).
int hostExcelVersion(const vb::Variant& app);
int wordVersionNumber();

// The active workbook of an Excel host, adding one when none is open; the added one is closed when
// this object ends, so a dialog never leaves an empty workbook behind.
class PaletteBook {
 public:
  explicit PaletteBook(excel::Application* app);
  ~PaletteBook();
  PaletteBook(const PaletteBook&) = delete;
  PaletteBook& operator=(const PaletteBook&) = delete;

  excel::Workbook* book() const { return book_; }
  bool added() const { return added_; }
  // Closes the workbook this object added, if any, now.
  void release();

 private:
  excel::Application* app_;
  excel::Workbook* book_ = nullptr;
  bool added_ = false;
};

}  // namespace dayloom
