/*
 * Lets macros drive a calendar creator by member name: the constructor registers handlers that
 * take positional arguments, convert them by VB rules, call the creator_ held in the object and
 * wrap what comes back as a Variant. Object arguments of the wrong kind raise a type mismatch
 * before the creator is called, while optional ones left out fall back to a default. Argument
 * positions are the contract with the calling macros, so a new argument has to go at the end.
 * Several handlers write values back into the caller's arguments, and do so after the creator has
 * returned.
 */
#include "addin/builder/XLCalendarCreatorDispatch.h"

#include <memory>
#include <optional>
#include <string>

#include "platform/excel/ObjectViews.h"
#include "platform/excel/Range.h"
#include "platform/vb/Convert.h"
#include "platform/vb/Error.h"

namespace dayloom {
namespace {

// The has test comes first, so an argument left out reads as False and a[i] is not touched.
bool flag(const com::Args& a, std::size_t i) { return a.has(i) && vb::CBool(a[i]); }

// TargetSheetAfter, third for the agenda, the table and the schedules: a sheet, Nothing or left out.
std::optional<excel::Worksheet> targetSheetAfter(com::Args& a) {
  if (!a.has(2)) return std::nullopt;
  std::optional<excel::Worksheet> sheet = excel::sheetOf(a[2]);
  // An empty result alone is no error, because Nothing is a legal way to name no sheet. Another
  // value that yields no sheet raises.
  if (!sheet && !a[2].isNothing()) vb::raise(vb::err::TypeMismatch);
  return sheet;
}

// The monthly and weekly calendars end with the same arguments, from position first on: asPicture,
// getOutlook, showHolidays, the notes flag, getGoogle, importFileorRange, isLandscape, Mode.
template <class Options>
void calendarFeedArgs(const com::Args& a, std::size_t first, Options& o, bool Options::*notes) {
  // The eight positions follow one another: a monthly call passes first = 5 and reads 5 to 12, a
  // weekly call passes first = 6 and reads 6 to 13.
  o.asPicture = flag(a, first);
  o.getOutlook = flag(a, first + 1);
  o.showHolidays = flag(a, first + 2);
  // The two option types name this field differently, so the caller passes a pointer to the member
  // to fill.
  o.*notes = flag(a, first + 3);
  o.getGoogle = flag(a, first + 4);
  o.importFileorRange = flag(a, first + 5);
  o.isLandscape = flag(a, first + 6);
  o.Mode = a.has(first + 7) ? vb::CStr(a[first + 7]) : "";
}

// The arguments after the two dates that the agenda and the schedules share: TargetSheetAfter,
// StartMonday, dontShowWeekends, asPicture, importOutlook, showHolidays, showUserNotes,
// doImportGoogle, importFileorRange, isLandscape, modeStr.
AgendaOptions dayBuildOptions(com::Args& a) {
  AgendaOptions o;
  // Positions 0 and 1 hold the dates, which the callers convert themselves, so the shared
  // arguments run from 2 to 12.
  o.TargetSheetAfter = targetSheetAfter(a);
  o.StartMonday = flag(a, 3);
  o.dontShowWeekends = flag(a, 4);
  o.asPicture = flag(a, 5);
  o.importOutlook = flag(a, 6);
  o.showHolidays = flag(a, 7);
  o.showUserNotes = flag(a, 8);
  o.doImportGoogle = flag(a, 9);
  o.importFileorRange = flag(a, 10);
  o.isLandscape = flag(a, 11);
  o.modeStr = a.has(12) ? vb::CStr(a[12]) : "";
  return o;
}

}  // namespace

// The handlers capture this, so they must not outlive the object.
XLCalendarCreatorDispatch::XLCalendarCreatorDispatch() : AutomationObject("XLCalendarCreator") {
  using com::Args;
  // The shading object the fills use; the add-in may set one of its own making.
  property(
      "Ovualtion", [this](Args&) { return vb::Variant(std::make_shared<OvulationGUIDispatch>(creator_.Ovualtion)); }, {},
      [this](Args&, const vb::Variant& v) {
        // An object of another class casts to null and raises here, before the creator's current
        // shading object is replaced.
        const auto face = std::dynamic_pointer_cast<OvulationGUIDispatch>(com::objectOf(v));
        if (!face) vb::raise(vb::err::TypeMismatch);
        // Reading the property wraps the creator's object in a new dispatch object each time, so
        // the wrapper is dropped here and the inner object is kept.
        creator_.Ovualtion = face->object();
      });
  method("BatchModeSet", [this](Args& a) {
    return creator_.BatchModeSet(vb::CBool(a.required(0)), vb::CDate(a.required(1)), vb::CDate(a.required(2)));
  });
  property("BatchMode", [this](Args&) { return vb::Variant(creator_.BatchMode()); });
  method("getConstant", [this](Args& a) { return vb::Variant(creator_.getConstant(vb::CStr(a.required(0)))); });
  method("init", [this](Args& a) {
    excel::Workbook* book = excel::workbookOf(a.required(0));
    if (!book) vb::raise(vb::err::TypeMismatch);
    creator_.init(*book);
    return vb::Variant();
  });
  method("insertMonthlyCalendar", [this](Args& a) {
    std::optional<excel::Range> topLeft = excel::rangeOf(a.required(0));
    if (!topLeft) vb::raise(vb::err::TypeMismatch);
    MonthlyCalendarOptions o;
    o.StartMonday = flag(a, 2);
    o.Size = a.has(3) ? vb::CLng(a[3]) : 0;
    o.excludeWeekends = flag(a, 4);
    calendarFeedArgs(a, 5, o, &MonthlyCalendarOptions::GetUserNotes);
    const auto result = creator_.insertMonthlyCalendar(*topLeft, vb::CDate(a.required(1)), o);
    // Written back after the build, so the caller receives the values as the creator left them.
    // The optional arguments are written back only if they were passed.
    a.ref(0) = excel::rangeObject(*topLeft);
    if (a.has(2)) a.ref(2) = vb::Variant(o.StartMonday);
    if (a.has(3)) a.ref(3) = vb::Variant(o.Size);
    return result ? excel::rangeObject(*result) : vb::Variant();
  });
  // The block layout's members: rowsToRemove or rowsToAdd, then the calendar range.
  for (const bool add : {false, true})
    method(add ? "addRowsToDefaultCalendar" : "removeRowsFromDefaultCalendar", [this, add](Args& a) {
      // The handler runs after the loop variable is gone, so add is captured by value. Registering
      // both names from one body keeps their argument checks the same.
      const std::int32_t rows = vb::CLng(a.required(0));
      std::optional<excel::Range> range = excel::rangeOf(a.required(1));
      if (!range) vb::raise(vb::err::TypeMismatch);
      if (add) creator_.addRowsToDefaultCalendar(rows, *range);
      else creator_.removeRowsFromDefaultCalendar(rows, *range);
      return vb::Variant();
    });
  // FromSheet, StartMonday, isWeekly; Nothing when the sheet has no such cells.
  for (const bool captions : {true, false})
    method(captions ? "getAllMonthCaptionCells" : "getAllMonthHolCells", [this, captions](Args& a) {
      const std::optional<excel::Worksheet> sheet = excel::sheetOf(a.required(0));
      if (!sheet) vb::raise(vb::err::TypeMismatch);
      // Both flags are required here, so leaving one out is not read as False as it is with
      // flag().
      const bool monday = vb::CBool(a.required(1)), weekly = vb::CBool(a.required(2));
      const auto cells = captions ? creator_.getAllMonthCaptionCells(*sheet, monday, weekly)
                                  : creator_.getAllMonthHolCells(*sheet, monday, weekly);
      // Nothing rather than the empty Variant of the insert members, so a macro can test the
      // result with Is Nothing.
      return cells ? excel::rangeObject(*cells) : vb::Variant::nothing();
    });
  method("insertWeeksCalendar", [this](Args& a) {
    std::optional<excel::Range> topLeft = excel::rangeOf(a.required(0));
    if (!topLeft) vb::raise(vb::err::TypeMismatch);
    // start and weeks are named variables because their values are written back after the call.
    vb::Date start = vb::CDate(a.required(1));
    std::int32_t weeks = vb::CLng(a.required(2));
    WeeklyCalendarOptions o;
    o.StartMonday = flag(a, 3);
    o.dontShowWeekends = flag(a, 4);
    o.Size = a.has(5) ? vb::CLng(a[5]) : 0;
    calendarFeedArgs(a, 6, o, &WeeklyCalendarOptions::getNotes);
    const auto result = creator_.insertWeeksCalendar(*topLeft, start, weeks, o);
    // Both arguments are required, so no has test is needed before writing to them.
    a.ref(1) = vb::Variant::date(start);
    a.ref(2) = vb::Variant(weeks);
    if (a.has(3)) a.ref(3) = vb::Variant(o.StartMonday);
    if (a.has(5)) a.ref(5) = vb::Variant(o.Size);
    return result ? excel::rangeObject(*result) : vb::Variant();
  });
  // startDate, endDate, then the shared day-build arguments.
  method("insertAgenda", [this](Args& a) {
    vb::Date start = vb::CDate(a.required(0)), end = vb::CDate(a.required(1));
    AgendaOptions o = dayBuildOptions(a);
    const auto result = creator_.insertAgenda(start, end, o);
    // The build turns StartMonday on when weekends are hidden: a call with StartMonday False and
    // dontShowWeekends True gets True back here. The dates are not written back.
    if (a.has(3)) a.ref(3) = vb::Variant(o.StartMonday);
    return result ? excel::rangeObject(*result) : vb::Variant();
  });
  // startDate, endDate, TargetSheetAfter, importOutlook, showUserNotes, doImportGoogle,
  // importFileorRange, isLandscape, AutoFilter (True when left out), modeStr.
  method("insertTable", [this](Args& a) {
    vb::Date start = vb::CDate(a.required(0)), end = vb::CDate(a.required(1));
    TableOptions o;
    o.TargetSheetAfter = targetSheetAfter(a);
    o.importOutlook = flag(a, 3);
    o.showUserNotes = flag(a, 4);
    o.doImportGoogle = flag(a, 5);
    o.importFileorRange = flag(a, 6);
    o.isLandscape = flag(a, 7);
    // flag() would turn a missing argument into False, so the default of True is spelled out.
    o.AutoFilter = !a.has(8) || vb::CBool(a[8]);
    o.modeStr = a.has(9) ? vb::CStr(a[9]) : "";
    const auto result = creator_.insertTable(start, end, o);
    return result ? excel::rangeObject(*result) : vb::Variant();
  });
  // startDate, endDate (both written back as whole days), then the shared day-build arguments.
  for (const bool excel12 : {false, true})
    method(excel12 ? "insertSchedule_Excel12" : "insertSchedule", [this, excel12](Args& a) {
      vb::Date start = vb::CDate(a.required(0)), end = vb::CDate(a.required(1));
      ScheduleOptions o = dayBuildOptions(a);
      const auto result = excel12 ? creator_.insertSchedule_Excel12(start, end, o) : creator_.insertSchedule(start, end, o);
      a.ref(0) = vb::Variant::date(start);
      a.ref(1) = vb::Variant::date(end);
      return result ? excel::rangeObject(*result) : vb::Variant();
    });
  property("isTrunning", [this](Args&) { return vb::Variant(creator_.isTrunning()); });
}

com::CoClass XLCalendarCreatorCoClass() {
  // The factory makes a new object on each call, so callers do not share one creator_.
  return {"XLCalendarCreator", kXLCalendarCreatorProgId, kXLCalendarCreatorClsid,
          [] { return std::make_shared<XLCalendarCreatorDispatch>(); }};
}

}  // namespace dayloom
