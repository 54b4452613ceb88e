#include "platform/excel/WorkbookCode.h"

#include "platform/excel/Workbook.h"
#include "platform/win/Modules.h"

namespace excel {

bool openWorkbookCode(Workbook& book, CodeHost& host, std::string* error) {
  return win::runDocumentCode(
      book.FullName(), book.Name(), "Workbook_Open",
      [&](void* entry) { reinterpret_cast<WorkbookOpenProc>(entry)(book, host); }, error);
}

}  // namespace excel
