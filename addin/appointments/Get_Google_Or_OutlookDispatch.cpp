/*
 * Makes the gatherer callable by method name with Variant arguments. The constructor registers one
 * lambda per member; each converts its arguments, calls the gatherer_ owned by this object and
 * wraps the answer in a Variant. The lambdas hold this, so they are valid only as long as the
 * object itself.
 */
#include "addin/appointments/Get_Google_Or_OutlookDispatch.h"

#include <memory>

#include "platform/vb/Convert.h"

namespace dayloom {

Get_Google_Or_OutlookDispatch::Get_Google_Or_OutlookDispatch() : AutomationObject("Get_Google_Or_Outlook") {
  using com::Args;
  method("BLANK_APT", [this](Args&) { return vb::Variant(gatherer_.BLANK_APT()); });
  method("showGoogleSetup", [this](Args& a) { return vb::Variant(gatherer_.showGoogleSetup(a.ref(0))); });
  method("showCommonSetup", [this](Args& a) {
    // A local is needed because the parameter is a bool&. The gatherer passes it on by value, so
    // there is nothing to hand back.
    bool forSchedule = vb::CBool(a.required(1));
    const bool ok = gatherer_.showCommonSetup(a.ref(0), forSchedule);
    return vb::Variant(ok);
  });
  method("showOutlookSetup", [this](Args& a) { return vb::Variant(gatherer_.showOutlookSetup(a.ref(0))); });
  method("showDayloSetup", [this](Args& a) { return vb::Variant(gatherer_.showDayloSetup(a.ref(0))); });
  method("showImportFromRangeSetup", [this](Args& a) { return vb::Variant(gatherer_.showImportFromRangeSetup(a.ref(0))); });
  method("Get_Apts", [this](Args& a) {
    // The typed arguments are converted before the gatherer runs, so one that does not convert
    // ends the call before a source is read.
    const std::string key = vb::CStr(a.required(0));
    const vb::Date lower = vb::CDate(a.required(1)), upper = vb::CDate(a.required(2));
    bool google = vb::CBool(a.required(3)), import = vb::CBool(a.required(4)), outlook = vb::CBool(a.required(5));
    bool notes = vb::CBool(a.required(6)), forExcel = vb::CBool(a.required(7)), batch = vb::CBool(a.required(8));
    vb::Date batchStart = vb::CDate(a.required(9)), batchEnd = vb::CDate(a.required(10));
    bool split = vb::CBool(a.required(11));
    vb::Variant app = a.required(12);
    vb::Variant table = gatherer_.Get_Apts(key, lower, upper, google, import, outlook, notes, forExcel, batch, batchStart,
                                           batchEnd, split, app, a[13], a[14]);
    // Get_Apts can change these two: with forExcel False and import True, the caller's argument 4
    // comes back False, and argument 12 becomes the application the import used.
    a.ref(4) = vb::Variant(import);
    a.ref(12) = app;
    return table;
  });
  method("IsOutlookVisible", [this](Args& a) { return vb::Variant(gatherer_.IsOutlookVisible(a.required(0))); });
  method("QuickSort", [this](Args& a) {
    (void)a.required(0);
    // Omitted bounds become 0 and 0, the same defaults as in the C++ declaration.
    gatherer_.QuickSort(a.ref(0), a.has(1) ? vb::CLng(a[1]) : 0, a.has(2) ? vb::CLng(a[2]) : 0);
    return vb::Variant();
  });
  method("GetDisplayTimeFormats", [this](Args& a) { return vb::Variant(gatherer_.GetDisplayTimeFormats(vb::CStr(a.required(0)))); });
}

// Each call of the factory makes a new object with its own gatherer, so kept feeds and batch state
// are not shared between created objects.
com::CoClass GetGoogleOrOutlookCoClass() {
  return {"Get_Google_Or_Outlook", kGetGoogleOrOutlookProgId, kGetGoogleOrOutlookClsid,
          [] { return std::make_shared<Get_Google_Or_OutlookDispatch>(); }};
}

}  // namespace dayloom
