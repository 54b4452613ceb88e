#include "platform/excel/WorkbookCode.h"

#include <system_error>

#include "platform/excel/Workbook.h"
#include "platform/vb/Error.h"
#include "platform/win/Modules.h"
#include "platform/win/Paths.h"

namespace fs = std::filesystem;

namespace excel {

fs::path workbookCodeFile(const fs::path& workbookFile) {
  fs::path code = workbookFile;
  code += ".so";
  return code;
}

bool openWorkbookCode(Workbook& book, CodeHost& host, std::string* error) {
  std::string why;
  const auto done = [&](bool ok) {
    if (error) *error = why;
    return ok;
  };
  fs::path code;
  try {
    code = workbookCodeFile(win::windowsToHost(book.FullName()));
  } catch (const std::exception&) {
    return done(false);  // a workbook we cannot place on disk has no code beside it
  }
  std::error_code ec;
  if (!fs::exists(code, ec)) return done(false);
  const auto module = win::loadModuleFile(code, &why);
  if (!module) return done(false);
  const auto open = reinterpret_cast<WorkbookOpenProc>(module->procAddress("Workbook_Open"));
  if (!open) {
    why = module->windowsPath() + " has no Workbook_Open";
    return done(false);
  }
  try {
    open(book, host);
  } catch (const vb::Error& e) {
    why = book.Name() + ": Workbook_Open failed: " + (e.description().empty() ? vb::errorText(e.number()) : e.description());
    return done(false);
  } catch (const std::exception& e) {
    why = book.Name() + ": Workbook_Open failed: " + e.what();
    return done(false);
  }
  return done(true);
}

}  // namespace excel
