/*
 * Registers on a workbook the two macros that show and close the host's progress display. The
 * showing macro passes on its text and, when a second argument comes, a bracketed name worked out
 * from that sheet or workbook object. Both macros keep a reference to the host, which must outlive
 * them.
 */
#include "office/xlam/AddinCode.h"
#include "platform/com/Dispatch.h"
#include "platform/excel/Macros.h"
#include "platform/vb/Convert.h"
#include "platform/vb/Error.h"

namespace addin_workbook {

namespace {

// "[Book]Sheet" for a sheet, "[Book]" for a workbook, asked late-bound as the macro would; "" for
// no context or one that cannot say.
std::string contextName(const vb::Variant& context) {
  if (!context.isObject() || context.isNothing()) return "";
  std::string name;
  // The name is assigned only in the last step of either path, so an error on the way leaves it
  // empty.
  vb::resumeNext([&] {
    const std::string own = vb::CStr(com::CallByName(context, "Name", com::CallType::Get));
    const vb::Variant parent = com::CallByName(context, "Parent", com::CallType::Get);
    if (com::objectOf(context)->typeName() == "Workbook") {
      name = "[" + own + "]";
      return;
    }
    name = "[" + vb::CStr(com::CallByName(parent, "Name", com::CallType::Get)) + "]" + own;
  });
  return name;
}

}  // namespace

void addFormStatusMacros(excel::Workbook& book, excel::CodeHost& host) {
  book.Macros().add("update_DayloomFormStatus", [&host](std::vector<vb::Variant>& args) {
    // Called without arguments, the macro shows an empty text.
    const std::string text = args.empty() ? std::string() : vb::CStr(args[0]);
    host.showProgress(text, args.size() > 1 ? contextName(args[1]) : std::string());
    return vb::Variant();
  });
  book.Macros().add("close_DayloomFormStatus", [&host](std::vector<vb::Variant>&) {
    host.closeProgress();
    return vb::Variant();
  });
}

}  // namespace addin_workbook
