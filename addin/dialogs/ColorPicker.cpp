/*
 * Offers a colour dialog, a palette-index lookup and a lightness test to automation clients. A
 * call arrives at the dispatch object, which converts its variants, fills in omitted options and
 * forwards to the plain picker object it holds. The picker leaves the work to the modal form and
 * the shared colour functions, and lookup errors are reported here instead of reaching the client.
 */
#include "addin/dialogs/ColorPicker.h"

#include "addin/dialogs/FormColors.h"
#include "addin/shared/ErrorsAndLogger.h"
#include "addin/shared/Globals_Colors.h"
#include "platform/excel/Application.h"
#include "platform/excel/ObjectViews.h"
#include "platform/excel/Workbook.h"
#include "platform/forms/Constants.h"
#include "platform/vb/Convert.h"
#include "platform/vb/Error.h"

namespace dayloom {

std::int32_t ColorPicker::PickColor(const vb::Variant& aApp, std::int32_t initColor, bool /*useColorIndex*/,
                                    bool CalendarMode, const vb::Variant& /*ParentForm*/) {
  FormColors form;
  form.setInitial(aApp, initColor, !CalendarMode);
  form.show(forms::vbModal);
  // The modal show returns once the dialog is done, so success is settled here. Both fields are
  // read before the unload, and -1 means no colour was accepted.
  const std::int32_t picked = form.success ? form.result : -1;
  form.unload();
  return picked;
}

vb::Variant ColorPicker::getExcelColorIndex_FromColor(std::int32_t aColorLong, const vb::Variant& anApp,
                                                      const vb::Variant& fromBook) {
  try {
    excel::Application* app = excel::applicationOf(anApp);
    if (!app) vb::raise(vb::err::ObjectVariableNotSet);
    excel::Workbook* book = fromBook.isMissing() ? nullptr : excel::workbookOf(fromBook);
    // An argument that was given but is no workbook fails here; otherwise the null pointer would
    // silently select the active workbook.
    if (!fromBook.isMissing() && !book) vb::raise(vb::err::TypeMismatch);
    // Without a workbook the active one is searched; with none open, one is added first.
    PaletteBook palette(book ? nullptr : app);
    if (!book) book = palette.book();
    return vb::Variant(FindExcelColorIndex(aColorLong, app, book));
  } catch (const vb::Error& e) {
    ReportError(vb::errorText(e), "getExcelColorIndex_FromColor");
  } catch (const std::exception& e) {
    ReportError(e.what(), "getExcelColorIndex_FromColor");
  }
  // Reached only after a reported error: the caller gets an Empty variant, not an index.
  return vb::Variant();
}

bool ColorPicker::isLightColor(std::int32_t Acolor) { return ColorIsLight(Acolor); }

ColorPickerDispatch::ColorPickerDispatch() : AutomationObject("ColorPicker") {
  using com::Args;
  // A call with two arguments runs in calendar mode, so setInitial receives false last.
  method("PickColor", [this](Args& a) {
    return vb::Variant(object_.PickColor(a.required(0), vb::CLng(a.required(1)), vb::CBool(a.value(2, vb::Variant(false))),
                                         vb::CBool(a.value(3, vb::Variant(true))), a[4]));
  });
  method("getExcelColorIndex_FromColor",
         [this](Args& a) { return object_.getExcelColorIndex_FromColor(vb::CLng(a.required(0)), a.required(1), a[2]); });
  method("isLightColor", [this](Args& a) { return vb::Variant(object_.isLightColor(vb::CLng(a.required(0)))); });
}

com::CoClass ColorPickerCoClass() {
  // Each creation makes a new dispatch object with its own picker.
  return {"ColorPicker", kColorPickerProgId, kColorPickerClsid, [] { return std::make_shared<ColorPickerDispatch>(); }};
}

}  // namespace dayloom
