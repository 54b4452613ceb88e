// The workbook's own module: what runs when it opens and when it closes.
#include "office/xlam/AddinCode.h"

// C linkage and default visibility keep the plain name exported, so it can be looked up in a
// shared library. setupCommand keeps a reference to host, which must therefore outlive the
// commands added here.
extern "C" __attribute__((visibility("default"))) void Workbook_Open(excel::Workbook& book, excel::CodeHost& host) {
  addin_workbook::addFormStatusMacros(book, host);
  addin_workbook::addGanttMacros(book);
  host.addCommand(addin_workbook::holidaysCommand());
  host.addCommand(addin_workbook::gatherCommand(host));
  host.addCommand(addin_workbook::calendarCommand(host, book));
  host.addCommand(addin_workbook::ovulationCommand(host));
  host.addCommand(addin_workbook::pickerCommand(host));
  host.addCommand(addin_workbook::ganttCommand(host));
  host.addCommand(addin_workbook::setupCommand(host));
}

// Exported in the same way; neither the workbook nor the host is needed.
extern "C" __attribute__((visibility("default"))) void Workbook_BeforeClose(excel::Workbook&, excel::CodeHost&) {
  addin_workbook::forgetUnrememberedCycle();
}
