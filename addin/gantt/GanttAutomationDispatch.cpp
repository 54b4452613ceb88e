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
  method("isTrunning", [this](Args&) { return vb::Variant(gantt_.isTrunning()); }, interfaceId("isTrunning"));
  method("isDayloomGanttSheet",
         [this](Args& a) { return vb::Variant(gantt_.isDayloomGanttSheet(excel::sheetOf(a.required(0)), flag(a, 1))); },
         interfaceId("isDayloomGanttSheet"));
  method("ShowViewManager", [this](Args& a) {
    gantt_.ShowViewManager(flag(a, 0));
    return vb::Variant();
  }, interfaceId("ShowViewManager"));
  property("SheetName", [this](Args&) { return vb::Variant(gantt_.SheetName()); }, {}, {}, interfaceId("SheetName"));
  property("HighliteRowsOfSelection", [this](Args&) { return vb::Variant(gantt_.HighliteRowsOfSelection()); },
           [this](Args&, const vb::Variant& v) { gantt_.setHighliteRowsOfSelection(vb::CBool(v)); }, {},
           interfaceId("HighliteRowsOfSelection"));
}

com::CoClass GanttAutomationCoClass() {
  return {"GanttAutomation", kGanttAutomationProgId, kGanttAutomationClsid,
          [] { return std::make_shared<GanttAutomationDispatch>(); }};
}

}  // namespace dayloom
