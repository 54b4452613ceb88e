#pragma once
// The add-in workbook's code, module by module, as its macro project holds it.
#include <memory>
#include <ostream>
#include <string>
#include <vector>

#include "platform/com/Dispatch.h"
#include "platform/excel/WorkbookCode.h"
#include "platform/excel/Workbook.h"

namespace addin_workbook {

// "update_DayloomFormStatus" (text, [sheet or workbook]) and "close_DayloomFormStatus": the progress window,
// which the host shows as its progress line.
void addFormStatusMacros(excel::Workbook& book, excel::CodeHost& host);

// "holidays [SET [YEAR]]": the holidays of a set in a year, through the main library's Holiday class.
excel::HostCommand holidaysCommand();

// "gather --from DATE --to DATE [--csv FILE]... [--range FILE!Sheet!A1:F50]... [--notes] [--filter
// TEXT] [--split] [--xlsx OUT]": the appointments of the range through the main library's gatherer,
// one a line, TAB-separated; the sources and the filter hold for this call only.
excel::HostCommand gatherCommand(excel::CodeHost& host);

// "calendar monthly|weekly|agenda|table ...": calendars built by the main library's builder into a new
// workbook (its empty first sheet dropped) or into an existing one; the written path on `out`. Exit 0
// written, 1 failed, 2 a bad command line (nothing written, no setting changed).
excel::HostCommand calendarCommand(excel::CodeHost& host, excel::Workbook& addin);

// "ovulation": without options, the ovulation options dialog on the host's screen (exit 1 when there
// is none, or on Cancel); "--last-period DATE [--cycle N] [--flow N] [--luteal N]" saves what its OK
// would save. Exit 0 saved, 2 a bad command line.
excel::HostCommand ovulationCommand(excel::CodeHost& host);

// The end of the session, as the workbook closes: the cycle values the user chose not to remember go.
void forgetUnrememberedCycle();

// "picker [FILE [CELL]] | --standalone, [--screenshot PNG]": the date picker on screen through the main
// library's Excel_Calendar, picks going into CELL of FILE (a new workbook without), which is saved
// when the picker closes; --standalone shows it as Windows_Calendar does. --screenshot writes the
// picker as first shown and closes it. Exit 0 done, 1 failed (no display too), 2 a bad command line.
excel::HostCommand pickerCommand(excel::CodeHost& host);

// "gantt insert --from DATE --to DATE ...": a Gantt sheet built by the main library's GanttAutomation
// into a new workbook or after a sheet of an existing one; "gantt edit FILE --set CELL=VALUE ...": the
// values typed into an automated Gantt sheet, which redraws, then saved; "recalc", "pick", "menu",
// "view" and "totals" redraw, double-click, right-click, freeze or hide on it. The written path on `out`.
// Exit 0 written, 1 failed (the file untouched), 2 a bad command line (nothing written, no setting
// changed).
excel::HostCommand ganttCommand(excel::CodeHost& host);
// "gantt options FILE [choices]" (the words after "gantt"): the plot options dialog of an automated
// Gantt sheet, its choices made headless then OK, or on the screen; the file saved after OK.
int ganttOptions(excel::CodeHost& host, const std::vector<std::string>& arguments, std::ostream& out);
// "setup format [--schedule] | notes | outlook | palette [--initial N] [--simple]": the main library's
// set-up dialogs by ProgID on the host's screen; --screenshot PNG writes the dialog as first shown and
// cancels it, without a screen. Exit 0 on OK (the palette prints its value), 1 cancelled or not
// opened, 2 a bad command line.
excel::HostCommand setupCommand(excel::CodeHost& host);
// "setup import [WORKBOOK]": the import set-up dialog with the workbook active (never saved). The
// arguments start with "import". Exit codes as the other set-up dialogs.
int setupImport(excel::CodeHost& host, const std::vector<std::string>& arguments, std::ostream& out);

// "GanttAddLines" and "GanttAddLinesBelow", which the Gantt's right-click entries name: task rows added
// above or below the selection by the Gantt object held (see GanttHold).
void addGanttMacros(excel::Workbook& book);

// The Gantt object that automates a sheet, held for the add-in's macros while it lives.
class GanttHold {
 public:
  explicit GanttHold(std::shared_ptr<com::Dispatch> gantt);
  ~GanttHold();
  GanttHold(const GanttHold&) = delete;
  GanttHold& operator=(const GanttHold&) = delete;

 private:
  std::weak_ptr<com::Dispatch> previous_;
};

}  // namespace addin_workbook
