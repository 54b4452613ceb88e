#include "addin/gantt/GanttAutomationDispatch.h"

#include <array>
#include <memory>
#include <string_view>

#include "platform/excel/ObjectViews.h"
#include "platform/vb/Convert.h"
#include "platform/vb/Error.h"

namespace dayloom {
namespace {

// The interface in its order; a property's Get and Let share one id, as VB gives them.
constexpr std::array<std::string_view, 20> kInterface{
    "insertGantt",  "AboutDayloomGantt",  "removeGanttRightClick", "isTrunning",          "ShowSetTimeLine",
    "ShowTotals",   "ShowWeekends",       "doWiddenTimeline",      "doNarrowTimeline",    "AddLineItem",
    "GotoToday",    "SetView",            "RecalcAllAndRedraw",    "isDayloomGanttSheet", "ShowOptions",
    "ShowColorCategories", "ShowViewManager", "SheetName",         "Automate",            "HighliteRowsOfSelection"};

com::DispId interfaceId(std::string_view member) {
  for (std::size_t i = 0; i < kInterface.size(); ++i)
    if (kInterface[i] == member) return com::kFirstMemberDispId + static_cast<com::DispId>(i);
  vb::raise(vb::err::ObjectDoesntSupport);
}

bool flag(const com::Args& a, std::size_t i) { return a.has(i) && vb::CBool(a[i]); }

}  // namespace

GanttAutomationDispatch::GanttAutomationDispatch() : AutomationObject("GanttAutomation") {
  using com::Args;
  // ExcelApp, startDate, endDate, plotWhatName, plotTextInBars, showAutoFilter, then optional:
  // TargetSheetAfter (a sheet or Nothing), importOutlook, showUserNotes, importICal,
  // importFileorRange, dontShowWeekends.
  method("insertGantt", [this](Args& a) {
    excel::Application* app = excel::applicationOf(a.required(0));
    if (!app) vb::raise(vb::err::TypeMismatch);
    GanttInsertOptions o;
    o.startDate = vb::CDate(a.required(1));
    o.endDate = vb::CDate(a.required(2));
    o.plotWhatName = a.has(3) ? vb::CStr(a[3]) : "";
    o.plotTextInBars = flag(a, 4);
    o.showAutoFilter = flag(a, 5);
    if (a.has(6)) {
      o.TargetSheetAfter = excel::sheetOf(a[6]);
      if (!o.TargetSheetAfter && !a[6].isNothing()) vb::raise(vb::err::TypeMismatch);
    }
    o.importOutlook = flag(a, 7);
    o.showUserNotes = flag(a, 8);
    o.importICal = flag(a, 9);
    o.importFileorRange = flag(a, 10);
    o.dontShowWeekends = flag(a, 11);
    const std::optional<excel::Range> result = gantt_.insertGantt(*app, o);
    return result ? excel::rangeObject(*result) : vb::Variant::nothing();
  }, interfaceId("insertGantt"));
  // Members of the public face that change nothing; GotoToday takes an optional Quiet it ignores.
  method("AboutDayloomGantt", [](Args&) { return vb::Variant(); }, interfaceId("AboutDayloomGantt"));
  method("GotoToday", [](Args&) { return vb::Variant(); }, interfaceId("GotoToday"));
  method("isTrunning", [this](Args&) { return vb::Variant(gantt_.isTrunning()); }, interfaceId("isTrunning"));
  method("removeGanttRightClick", [this](Args&) {
    gantt_.removeGanttRightClick();
    return vb::Variant();
  }, interfaceId("removeGanttRightClick"));
  method("ShowTotals", [this](Args& a) {
    gantt_.ShowTotals(vb::CBool(a.required(0)));
    return vb::Variant();
  }, interfaceId("ShowTotals"));
  // AddBelow, [Quiet] (changes nothing)
  method("AddLineItem", [this](Args& a) {
    gantt_.AddLineItem(vb::CBool(a.required(0)));
    return vb::Variant();
  }, interfaceId("AddLineItem"));
  // aGanttView, [Quiet] (changes nothing)
  method("SetView", [this](Args& a) {
    gantt_.SetView(vb::CLng(a.required(0)));
    return vb::Variant();
  }, interfaceId("SetView"));
  property("ShowWeekends", [this](Args&) { return vb::Variant(gantt_.ShowWeekends()); },
           [this](Args&, const vb::Variant& v) { gantt_.setShowWeekends(vb::CBool(v)); }, {}, interfaceId("ShowWeekends"));
  // [toValueWidth] (-1 or missing: one step from the stored width)
  method("doWiddenTimeline", [this](Args& a) {
    gantt_.doWiddenTimeline(a.has(0) ? vb::CDbl(a[0]) : -1);
    return vb::Variant();
  }, interfaceId("doWiddenTimeline"));
  method("doNarrowTimeline", [this](Args& a) {
    gantt_.doNarrowTimeline(a.has(0) ? vb::CDbl(a[0]) : -1);
    return vb::Variant();
  }, interfaceId("doNarrowTimeline"));
  // startDate, endDate: the days left visible. Reached by name only, for the command line's timeline
  // command; it is not on the interface.
  method("ApplyTimelineSettings", [this](Args& a) {
    gantt_.ApplyTimelineSettings(vb::CDate(a.required(0)), vb::CDate(a.required(1)));
    return vb::Variant();
  }, com::kFirstMemberDispId + static_cast<com::DispId>(kInterface.size()));
  // aGanttSheet: the timeline dialog; answers whether its OK applied the choices.
  method("ShowSetTimeLine", [this](Args& a) {
    const std::optional<excel::Worksheet> sheet = excel::sheetOf(a.required(0));
    if (!sheet) vb::raise(vb::err::TypeMismatch);
    return vb::Variant(gantt_.ShowSetTimeLine(*sheet));
  }, interfaceId("ShowSetTimeLine"));
  // [Quiet] (changes nothing)
  method("ShowOptions", [this](Args& a) {
    gantt_.ShowOptions(flag(a, 0));
    return vb::Variant();
  }, interfaceId("ShowOptions"));
  // Whether the last ShowOptions ended with OK; by name only, for the command line.
  property("OptionsAccepted", [this](Args&) { return vb::Variant(gantt_.optionsAccepted()); }, {}, {},
           com::kFirstMemberDispId + static_cast<com::DispId>(kInterface.size()) + 5);
  // aGanttWorkSheet, [Quiet]
  method("RecalcAllAndRedraw", [this](Args& a) {
    const std::optional<excel::Worksheet> sheet = excel::sheetOf(a.required(0));
    if (!sheet) vb::raise(vb::err::TypeMismatch);
    gantt_.RecalcAllAndRedraw(*sheet, flag(a, 1));
    return vb::Variant();
  }, interfaceId("RecalcAllAndRedraw"));
  method("isDayloomGanttSheet",
         [this](Args& a) { return vb::Variant(gantt_.isDayloomGanttSheet(excel::sheetOf(a.required(0)), flag(a, 1))); },
         interfaceId("isDayloomGanttSheet"));
  method("ShowViewManager", [this](Args& a) {
    gantt_.ShowViewManager(flag(a, 0));
    return vb::Variant();
  }, interfaceId("ShowViewManager"));
  // [Quiet] (changes nothing); True when the window was closed with OK.
  method("ShowColorCategories", [this](Args& a) { return vb::Variant(gantt_.ShowColorCategories(flag(a, 0))); },
         interfaceId("ShowColorCategories"));
  property("SheetName", [this](Args&) { return vb::Variant(gantt_.SheetName()); }, {}, {}, interfaceId("SheetName"));
  // Automate(aGanttWorkSheet) = on: the sheet attached and its automation switched; the Get answers
  // whether the attached sheet is automated.
  property("Automate", [this](Args&) { return vb::Variant(gantt_.automated()); },
           [this](Args& a, const vb::Variant& v) {
             gantt_.setAutomate(excel::sheetOf(a.required(0)), vb::CBool(v));
           },
           {}, interfaceId("Automate"));
  property("HighliteRowsOfSelection", [this](Args&) { return vb::Variant(gantt_.HighliteRowsOfSelection()); },
           [this](Args&, const vb::Variant& v) { gantt_.setHighliteRowsOfSelection(vb::CBool(v)); }, {},
           interfaceId("HighliteRowsOfSelection"));
}

com::CoClass GanttAutomationCoClass() {
  return {"GanttAutomation", kGanttAutomationProgId, kGanttAutomationClsid,
          [] { return std::make_shared<GanttAutomationDispatch>(); }};
}

}  // namespace dayloom
