#include "platform/excel/WorkbookCode.h"

#include <filesystem>
#include <system_error>

#include "platform/excel/Workbook.h"
#include "platform/win/Modules.h"
#include "platform/win/Paths.h"

namespace excel {

namespace {

constexpr const char* kBeforeClose = "Workbook_BeforeClose";

// Whether the code beside the workbook (loaded when it opened) has the entry.
bool codeHas(Workbook& book, const char* entry) {
  try {
    const std::filesystem::path code = win::documentCodeFile(win::windowsToHost(book.FullName()));
    std::error_code ec;
    if (!std::filesystem::exists(code, ec)) return false;
    const auto module = win::loadModuleFile(code);
    return module && module->procAddress(entry);
  } catch (const std::exception&) {
    return false;
  }
}

}  // namespace

bool openWorkbookCode(Workbook& book, CodeHost& host, std::string* error) {
  return win::runDocumentCode(
      book.FullName(), book.Name(), "Workbook_Open",
      [&](void* entry) { reinterpret_cast<WorkbookOpenProc>(entry)(book, host); }, error);
}

bool closeWorkbookCode(Workbook& book, CodeHost& host, std::string* error) {
  if (error) error->clear();
  if (!codeHas(book, kBeforeClose)) return true;
  return win::runDocumentCode(
      book.FullName(), book.Name(), kBeforeClose,
      [&](void* entry) { reinterpret_cast<WorkbookBeforeCloseProc>(entry)(book, host); }, error);
}

}  // namespace excel
