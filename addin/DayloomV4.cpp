// The main library DayloomV4.dll: its public classes, creatable by ProgID ("DayloomV4." + class name)
// once registered, and the entry points of an in-process server.
#include "addin/appointments/Get_Google_Or_OutlookDispatch.h"
#include "addin/appointments/SourcesGatherer.h"
#include "addin/builder/AptGatherer.h"
#include "addin/builder/XLCalendarCreatorDispatch.h"
#include "addin/dialogs/ColorPicker.h"
#include "addin/dialogs/SetupDialogFactory.h"
#include "addin/entry/EntryDispatch.h"
#include "addin/gantt/GanttAutomationDispatch.h"
#include "addin/holidays/BackgroundWallPaperExcel.h"
#include "addin/holidays/BackgroundWallPaperWord.h"
#include "addin/holidays/HolidayDispatch.h"
#include "addin/holidays/OvulationGUI.h"
#include "addin/shared/CHM_HELP.h"
#include "platform/com/InprocServer.h"

namespace {

// Prepares the library before handing it out: the gatherer factory, the background service and the
// setup dialogs are registered first, and only then is the server object built from the DLL's name
// and its list of classes. Whoever receives the object therefore finds those registrations already
// made.
std::shared_ptr<com::ServerLibrary> DayloomV4Library() {
  // The factory is handed over uncalled, so no gatherer is made at this point.
  dayloom::SetAptGathererFactory(dayloom::makeSourcesGatherer);
  dayloom::registerBackgroundService();
  dayloom::registerSetupDialogs();
  // The returned object learns of its classes from this vector alone, so a new public class needs
  // its entry here as well as its include above.
  return std::make_shared<com::ServerLibrary>(
      "DayloomV4.dll", std::vector<com::CoClass>{dayloom::HolidayCoClass(), dayloom::ChmHelpCoClass(),
                                                 dayloom::BackgroundWallPaperWordCoClass(), dayloom::OvulationGUICoClass(),
                                                 dayloom::GetGoogleOrOutlookCoClass(), dayloom::XLCalendarCreatorCoClass(),
                                                 dayloom::ExcelCalendarCoClass(), dayloom::WordCalendarCoClass(),
                                                 dayloom::WindowsCalendarCoClass(), dayloom::AboutManagerCoClass(),
                                                 dayloom::GanttAutomationCoClass(),
                                                 dayloom::ColorPickerCoClass()});
}

}  // namespace

// The function has internal linkage, so this line must stay in the same source file, below the
// definition.
DAYLOOM_COM_MODULE(DayloomV4Library)
