/*
 * Reads the host's name and version, from the Excel object when there is one and otherwise by a
 * late-bound call or the stored version, and borrows or adds a workbook for its palette.
 */
#include "addin/dialogs/DialogHost.h"

#include "addin/shared/ExcelAppAdapter.h"
#include "addin/shared/Settings.h"
#include "platform/com/Dispatch.h"
#include "platform/excel/Application.h"
#include "platform/excel/ObjectViews.h"
#include "platform/excel/Workbook.h"
#include "platform/vb/Convert.h"
#include "platform/vb/Error.h"
#include "platform/vb/Math.h"
#include "platform/vb/Strings.h"

namespace dayloom {

std::string hostName(const vb::Variant& app) {
  if (excel::Application* xl = excel::applicationOf(app)) return xl->Name();
  std::string name;
  vb::resumeNext([&] { name = vb::CStr(com::CallByName(app, "Name", com::CallType::Get)); });
  return name;
}

bool hostIsExcel(const vb::Variant& app) { return vb::InStr(vb::UCase(hostName(app)), "EXCEL") > 0; }

int hostExcelVersion(const vb::Variant& app) {
  if (excel::Application* xl = excel::applicationOf(app)) {
    ExcelAppAdapter adapter(*xl);
    return GetExcelVersion(&adapter);
  }
  return GetExcelVersion();
}

int wordVersionNumber() {
  int version = 0;
  // Fix cuts the fraction, 11.8 to 11; text that cannot be converted leaves 0.
  vb::resumeNext([&] { version = static_cast<int>(vb::Fix(vb::CDbl(vb::Variant(GetWordVersionText())))); });
  return version;
}

PaletteBook::PaletteBook(excel::Application* app) : app_(app) {
  if (!app_) return;
  if (app_->Workbooks().Count() == 0) {
    book_ = &app_->Workbooks().Add();
    added_ = true;
  } else {
    book_ = &app_->ActiveWorkbook();
  }
}

PaletteBook::~PaletteBook() { release(); }

void PaletteBook::release() {
  // A workbook that was already open is never closed here. Clearing added_ first makes a second
  // call, such as the destructor's after an explicit release, do nothing.
  if (!added_) return;
  added_ = false;
  vb::resumeNext([&] { book_->Close(false); });
  book_ = nullptr;
}

}  // namespace dayloom
