/*
 * Adapts the builders' AptRequest to the argument lists of Get_Google_Or_Outlook. Both overrides
 * unpack the request, wrap the raw application pointer as a Variant and pass the call on to the
 * one gatherer_ member, whose table they hand back.
 */
#include "addin/appointments/SourcesGatherer.h"

#include "addin/appointments/Get_Google_Or_Outlook.h"
#include "platform/excel/ObjectViews.h"

namespace dayloom {

namespace {

class SourcesGatherer final : public AptGatherer {
 public:
  vb::Variant readInApts_Plus_Get_RowsPer(const AptRequest& r, std::int32_t& maxPerDay) override {
    // Local copies, so whatever the gatherer does to these arguments, the const request stays as
    // it was.
    vb::Date first = r.first, last = r.last, batchStart = r.batchStart, batchEnd = r.batchEnd;
    bool notes = r.userNotes, outlook = r.outlook, google = r.google, import = r.importFileOrRange, batch = r.batchMode;
    // A null pointer becomes Nothing here and is not dereferenced.
    vb::Variant application = r.application ? excel::applicationObject(*r.application) : vb::Variant::nothing();
    vb::Variant workbook = r.workBook ? excel::workbookObject(*r.workBook) : vb::Variant::nothing();
    return gatherer_.readInApts_Plus_Get_RowsPer(first, last, notes, outlook, google, import, maxPerDay, batch, batchStart,
                                                  batchEnd, application, workbook);
  }
  vb::Variant Get_Apts(const AptRequest& r, bool repeatMultiDayEvents) override {
    // forExcel is always true on this path, and the request's workBook is not passed on.
    bool google = r.google, import = r.importFileOrRange, outlook = r.outlook, notes = r.userNotes, forExcel = true;
    bool batch = r.batchMode;
    vb::Date batchStart = r.batchStart, batchEnd = r.batchEnd;
    vb::Variant application = r.application ? excel::applicationObject(*r.application) : vb::Variant::nothing();
    return gatherer_.Get_Apts(AptsCallerKey(), r.first, r.last, google, import, outlook, notes, forExcel, batch,
                              batchStart, batchEnd, repeatMultiDayEvents, application);
  }

 private:
  Get_Google_Or_Outlook gatherer_;
};

}  // namespace

std::unique_ptr<AptGatherer> makeSourcesGatherer() { return std::make_unique<SourcesGatherer>(); }

}  // namespace dayloom
