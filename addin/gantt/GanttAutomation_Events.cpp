// Automation of the driven sheet: attaching it (its events follow the sheet held), the double click
// that picks a date, the right-click entries that add task rows, and the edit that redraws.
#include "addin/entry/Excel_Calendar.h"
#include "addin/gantt/GanttAutomation.h"
#include "addin/shared/ErrorsAndLogger.h"
#include "addin/shared/GoodAnyProj_Excel_Names.h"
#include "addin/shared/SaveSettings.h"
#include "addin/shared/Translation.h"
#include "platform/excel/CommandBars.h"
#include "platform/excel/Events.h"
#include "platform/excel/ObjectViews.h"
#include "platform/forms/Constants.h"
#include "platform/vb/Clock.h"
#include "platform/vb/Convert.h"
#include "platform/vb/Error.h"

namespace dayloom {
namespace {

// Ties a worksheet to the add-in so that user actions on it keep the chart current.
// setGanttWorkSheet holds the sheet and connects its events, while setAutomate attaches a sheet,
// loads the model and sets isAutomated, which the double click, right click and change handlers
// test before doing anything. Those handlers read the columns and body kept in m_. Menu entries
// live in the application's shared cell menu, so they carry this tag, by which
// removeGanttRightClick finds them again.
constexpr const char* kMenuTag = "Dayloom_Gantt";
constexpr int kAddLineFace = 462;


}  // namespace

// The picker is kept as a callable; the double-click handler reads a zero result as "no date
// picked".
GanttAutomation::GanttAutomation()
    : pickDate_([](excel::Application& app, vb::Date start) {
        Excel_Calendar calendar;
        return calendar.ShowCalendarToPickDate(excel::applicationObject(app), start);
      }) {}

GanttAutomation::~GanttAutomation() = default;

// Attaching the sheet already held returns early and keeps its connections. Passing nullopt
// detaches: connections and sheet are dropped and nothing new is connected.
void GanttAutomation::setGanttWorkSheet(std::optional<excel::Worksheet> sheet) {
  const bool same = sheet && GanttWorkSheet && *sheet == *GanttWorkSheet;
  if (same) return;
  dropStyleLookup();
  events_.clear();
  GanttWorkSheet = std::move(sheet);
  if (!GanttWorkSheet) return;
  excel::WorksheetEvents& e = GanttWorkSheet->Events();
  // The handlers capture this, so the connections in events_ must not outlive the object.
  events_.push_back(e.BeforeDoubleClick.connect([this](excel::Range target, bool& cancel) { GanttWorkSheet_BeforeDoubleClick(target, cancel); }));
  events_.push_back(e.BeforeRightClick.connect([this](excel::Range target, bool& cancel) { GanttWorkSheet_BeforeRightClick(target, cancel); }));
  events_.push_back(e.Change.connect([this](excel::Range target) { GanttWorkSheet_Change(target); }));
  // The cell menu is shared by the whole application, so without this the entries would still show
  // on other sheets.
  events_.push_back(e.Deactivate.connect([this] { removeGanttRightClick(); }));
}

void GanttAutomation::setAutomate(const std::optional<excel::Worksheet>& sheet, bool on) {
  if (!sheet) {
    MsgBoxLang(vb::Variant(vb::Array::of({vb::Variant("No Gantt Sheet Active.  Try again after activating a Dayloom Gantt Sheet."),
                                          vb::Variant("No hay hojas Gantt activas. Intente de nuevo después de activar una hoja Gantt de "
                                                      "Dayloom."),
                                          vb::Variant(""), vb::Variant("")})),
               forms::vbInformation, vb::Variant("Dayloom"));
    return;
  }
  setGanttWorkSheet(sheet);
  bool automate = false;
  // The model is loaded only when switching on. If loading fails, automation stays off and "0" is
  // stored although on was true.
  if (on && LoadGanttModel(false)) {
    automate = true;
    const std::int32_t styleNumber = sheetStyleNumber();
    const excel::Range first = m_.chartBody->Cells(1, 1);
    SetGanttStockStyles(sheet->Parent(), vb::CDbl(first.Font().Size()), vb::CStr(first.Font().Name()), styleNumber);
  }
  // The sheet's own name keeps the state with the workbook; isAutomated is the copy in memory that
  // the handlers test.
  addRangeNameLocal(*sheet, "Dayloom_Gantt_Do_Automate", std::nullopt, automate ? "1" : "0");
  isAutomated = automate;
}

void GanttAutomation::removeGanttRightClick() {
  try {
    if (!GanttWorkSheet) return;
    for (excel::CommandBarControl& control : GanttWorkSheet->getApplication().CommandBars()("cell").Controls().items())
      if (control.Tag() == kMenuTag) control.Delete();
  } catch (const vb::Error&) {
  }
}

void GanttAutomation::GanttWorkSheet_BeforeDoubleClick(const excel::Range& target, bool& cancel) {
  if (!isAutomated) return;
  try {
    for (const std::optional<excel::Range>* column : {&m_.start, &m_.finish}) {
      if (!*column || !excel::Intersect(target, **column)) continue;
      vb::Date start = 0;
      // A cell that holds no date leaves start at 0. Serials below 10 are then replaced by today,
      // and the cast to long cuts off the time of day.
      try {
        start = vb::CDate(target.Cells(1, 1).Value());
      } catch (const vb::Error&) {
      }
      if (start < 10) start = vb::Date(static_cast<long>(vb::Now()));
      const vb::Date picked = pickDate_(GanttWorkSheet->getApplication(), start);
      // Keeps Excel from opening the cell for editing, also when no date was picked.
      cancel = true;
      if (picked != 0) target.Cells(1, 1).setValue(vb::Variant::date(picked));
    }
  } catch (const vb::Error& e) {
    ReportError("GanttWorkSheet_BeforeDoubleClick err: " + vb::errorText(e), "");
  }
}

void GanttAutomation::GanttWorkSheet_BeforeRightClick(const excel::Range& target, bool&) {
  if (!isAutomated) return;
  try {
    // Clears the entries of the previous right click first; otherwise each click would add another
    // pair.
    removeGanttRightClick();
    if (!m_.body) return;
    // Only the part of the selection inside the task body counts. With three task rows selected,
    // RowsCount is 3, the first caption becomes plural and the second entry is greyed out.
    const std::optional<excel::Range> rows = excel::Intersect(target, *m_.body);
    if (!rows) return;
    const bool several = rows->RowsCount() >= 2;
    excel::CommandBarControls controls = GanttWorkSheet->getApplication().CommandBars()("cell").Controls();
    // The entries go to positions 1 and 2, the top of the menu. The last argument makes them
    // temporary, so Excel drops them when it closes.
    excel::CommandBarControl above = controls.Add(excel::msoControlButton, 1, {}, 1, true);
    above.setCaption(several ? "Add Lines &Above" : "Add Line &Above");
    above.setOnAction("DayloomV4.xlam!GanttAddLines");
    above.setFaceId(kAddLineFace);
    above.setTag(kMenuTag);
    excel::CommandBarControl below = controls.Add(excel::msoControlButton, 1, {}, 2, true);
    below.setCaption("Add Line &Below");
    below.setOnAction("DayloomV4.xlam!GanttAddLinesBelow");
    below.setFaceId(kAddLineFace);
    below.setTag(kMenuTag);
    if (several) below.setEnabled(false);
  } catch (const vb::Error&) {
  }
}

void GanttAutomation::GanttWorkSheet_Change(const excel::Range& target) {
  if (!isAutomated) return;
  GanttWorkSheetChange_WithPreventRedoSame(target, true);
  try {
    // Alerts are on after each automated edit, whatever their state was before it.
    GanttWorkSheet->getApplication().setDisplayAlerts(true);
  } catch (const vb::Error&) {
  }
}

}  // namespace dayloom
