#include "office/xlam/AddinCode.h"
#include "platform/excel/Macros.h"
#include "platform/vb/Convert.h"

namespace addin_workbook {

void addFormStatusMacros(excel::Workbook& book, excel::CodeHost& host) {
  book.Macros().add("update_DayloomFormStatus", [&host](std::vector<vb::Variant>& args) {
    host.showProgress(args.empty() ? std::string() : vb::CStr(args[0]));
    return vb::Variant();
  });
  book.Macros().add("close_DayloomFormStatus", [&host](std::vector<vb::Variant>&) {
    host.showProgress("");
    return vb::Variant();
  });
}

}  // namespace addin_workbook
