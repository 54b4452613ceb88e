// The main library DayloomV4.dll: its public classes, creatable by ProgID ("DayloomV4." + class name)
// once registered, and the entry points of an in-process server.
#include "addin/appointments/Get_Google_Or_Outlook.h"
#include "addin/appointments/Get_Google_Or_OutlookDispatch.h"
#include "addin/builder/AptGatherer.h"
#include "addin/builder/XLCalendarCreatorDispatch.h"
#include "addin/entry/EntryDispatch.h"
#include "addin/holidays/BackgroundWallPaperExcel.h"
#include "addin/holidays/BackgroundWallPaperWord.h"
#include "addin/holidays/HolidayDispatch.h"
#include "addin/holidays/OvulationGUI.h"
#include "addin/shared/CHM_HELP.h"
#include "platform/com/InprocServer.h"
#include "platform/excel/ObjectViews.h"

namespace {

// The calendar builders gather their appointments through the library's own gatherer.
class SourcesGatherer final : public dayloom::AptGatherer {
 public:
  vb::Variant readInApts_Plus_Get_RowsPer(const dayloom::AptRequest& r, std::int32_t& maxPerDay) override {
    vb::Date first = r.first, last = r.last, batchStart = r.batchStart, batchEnd = r.batchEnd;
    bool notes = r.userNotes, outlook = r.outlook, google = r.google, import = r.importFileOrRange, batch = r.batchMode;
    vb::Variant application = r.application ? excel::applicationObject(*r.application) : vb::Variant::nothing();
    vb::Variant workbook = r.workBook ? excel::workbookObject(*r.workBook) : vb::Variant::nothing();
    return gatherer_.readInApts_Plus_Get_RowsPer(first, last, notes, outlook, google, import, maxPerDay, batch, batchStart,
                                                  batchEnd, application, workbook);
  }
  vb::Variant Get_Apts(const dayloom::AptRequest& r, bool repeatMultiDayEvents) override {
    bool google = r.google, import = r.importFileOrRange, outlook = r.outlook, notes = r.userNotes, forExcel = true;
    bool batch = r.batchMode;
    vb::Date batchStart = r.batchStart, batchEnd = r.batchEnd;
    vb::Variant application = r.application ? excel::applicationObject(*r.application) : vb::Variant::nothing();
    return gatherer_.Get_Apts(dayloom::AptsCallerKey(), r.first, r.last, google, import, outlook, notes, forExcel, batch,
                              batchStart, batchEnd, repeatMultiDayEvents, application);
  }

 private:
  dayloom::Get_Google_Or_Outlook gatherer_;
};

std::shared_ptr<com::ServerLibrary> DayloomV4Library() {
  dayloom::SetAptGathererFactory([] { return std::make_unique<SourcesGatherer>(); });
  dayloom::registerBackgroundService();
  return std::make_shared<com::ServerLibrary>(
      "DayloomV4.dll", std::vector<com::CoClass>{dayloom::HolidayCoClass(), dayloom::ChmHelpCoClass(),
                                                 dayloom::BackgroundWallPaperWordCoClass(), dayloom::OvulationGUICoClass(),
                                                 dayloom::GetGoogleOrOutlookCoClass(), dayloom::XLCalendarCreatorCoClass(),
                                                 dayloom::ExcelCalendarCoClass(), dayloom::WordCalendarCoClass(),
                                                 dayloom::WindowsCalendarCoClass(), dayloom::AboutManagerCoClass()});
}

}  // namespace

DAYLOOM_COM_MODULE(DayloomV4Library)
