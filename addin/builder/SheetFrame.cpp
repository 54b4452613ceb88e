/*
 * Copies a template sheet out of the add-in workbook and returns the copy. placeTemplateCopy runs
 * as a chain of steps that share templateSheet and copied: find the template, show it, copy it,
 * hide it, then pick up the copy. The order matters, because Excel does not copy a very hidden
 * sheet and the copy is found as the active sheet afterwards.
 */
#include "addin/builder/SheetFrame.h"

#include "addin/builder/BuildHost.h"
#include "addin/shared/GoodAnyProj_Excel_Names.h"
#include "platform/excel/Workbook.h"

namespace dayloom::builder {
namespace {

constexpr int kOpenXmlWorkbook = 51;

bool hasActiveWorkbook(excel::Application& app) {
  try {
    (void)app.ActiveWorkbook();
    return true;
  } catch (...) {
    return false;
  }
}

// DefaultSaveFormat belongs to the whole application, so the saved value is put back on both ways
// out before an exception travels on.
template <class Copy>
void withOpenXmlDefault(excel::Application& app, Copy&& copy) {
  const int saved = app.DefaultSaveFormat();
  app.setDefaultSaveFormat(kOpenXmlWorkbook);
  try {
    copy();
  } catch (...) {
    app.setDefaultSaveFormat(saved);
    throw;
  }
  app.setDefaultSaveFormat(saved);
}

}  // namespace

std::optional<excel::Worksheet> placeTemplateCopy(excel::Application* app, excel::Workbook* addin, const std::string& sheetName,
                                                  const std::optional<excel::Worksheet>& after, Placement placement,
                                                  const StepRunner& step) {
  std::optional<excel::Worksheet> templateSheet, copy;
  bool copied = false;
  // Screen updating stays off when this returns.
  step([&] { required(app).setScreenUpdating(false); });
  step([&] {
    if (!addin) vb::raise(vb::err::ObjectVariableNotSet);
    templateSheet = addin->Worksheets()(sheetName);
  });
  step([&] { live(templateSheet).setVisible(excel::xlSheetVisible); });
  step([&] {
    excel::Application& a = required(app);
    const bool openXml = placement == Placement::AfterOpenXmlTarget;
    bool newBook = !after || !hasActiveWorkbook(a);
    // The format is asked for only when there is a target, since newBook is already true without
    // one.
    if (!newBook && openXml) newBook = !isOpenXmlWorkbook(*after);
    auto intoNewBook = [&] {
      excel::Workbook& book = a.Workbooks().Add();
      live(templateSheet).Copy(std::nullopt, book.Worksheets()(1));
    };
    // Excel creates a new workbook in the default format, so the default has to change before Add
    // runs.
    if (newBook && openXml) withOpenXmlDefault(a, intoNewBook);
    else if (newBook) intoNewBook();
    else if (!openXml) live(templateSheet).Copy(std::nullopt, *after);
    else {
      try {
        live(templateSheet).Copy(std::nullopt, *after);
      } catch (...) {
        // The second try runs under format 51; if it fails too, the error goes to the step and
        // copied stays false.
        withOpenXmlDefault(a, [&] { live(templateSheet).Copy(std::nullopt, *after); });
      }
    }
    copied = true;
  });
  // A step of its own, so a failed copy does not skip the hiding.
  step([&] { live(templateSheet).setVisible(excel::xlSheetVeryHidden); });
  if (copied) step([&] { copy = required(app).ActiveWorkbook().ActiveSheet(); });
  return copy;
}

}  // namespace dayloom::builder
