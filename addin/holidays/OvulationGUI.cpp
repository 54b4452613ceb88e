/*
 * Turns saved cycle settings into coloured calendar days and offers that, with the options dialog,
 * to automation callers. Both shading entry points end in one routine that wraps the host's way of
 * colouring a day in a paint callback; paintCycleDays then does the date arithmetic without
 * knowing the host. The dialog and its accepted flag live in the shared module state, while the
 * cycle inputs are read afresh from the settings on each shading call. The dispatch class at the
 * end converts the callers' variants and forwards to the same object.
 */
#include "addin/holidays/OvulationGUI.h"

#include <algorithm>
#include <cmath>

#include "addin/holidays/FormOvulation.h"
#include "addin/shared/ErrorsAndLogger.h"
#include "addin/shared/Globals_ModuleState.h"
#include "addin/shared/Globals_Colors.h"
#include "addin/shared/Settings.h"
#include "addin/shared/Translation.h"
#include "platform/excel/ObjectViews.h"
#include "platform/excel/Worksheet.h"
#include "platform/com/Dispatch.h"
#include "platform/vb/Clock.h"
#include "platform/vb/Convert.h"
#include "platform/vb/Error.h"
#include "platform/forms/Constants.h"
#include "platform/vb/Strings.h"

namespace dayloom {
namespace {

constexpr const char* kSection = "FormOvulation";
constexpr vb::Date kStaleAfterDays = 150;  // an older last period is not trusted
constexpr vb::Date kAheadDays = 750;       // cycles are not projected further than this
// Four days before ovulation, the day itself and two after; the window arithmetic in
// paintCycleDays and the size of the fertile ramp must agree with this number.
constexpr int kFertileDays = 7;

std::string setting(const char* key, const vb::Variant& fallback) { return ReadSetting(kSettingsApp, kSection, key, fallback); }

std::int32_t whole(const char* key, std::int32_t fallback) {
  const std::string text = setting(key, fallback);
  return vb::CLng(vb::Variant(text));  // a value that is not a number fails the call, as any other fault
}

}  // namespace

// The answer travels through the shared accepted flag, not through the form. A fault while showing
// or unloading is swallowed, and the form is dropped afterwards, so the next call builds a new
// one.
bool OvulationGUI::ShowOvualtionForm(const vb::Variant& aApp, std::int32_t sessionID, const std::string& Mode) {
  ModuleState& shared = Shared();
  if (!shared.OvulationForm) shared.OvulationForm = std::make_shared<FormOvulation>();
  auto* form = dynamic_cast<FormOvulation*>(shared.OvulationForm.get());
  if (!form) return false;
  form->hostIsExcel = vb::UCase(Mode) == "EXCEL";
  bool accepted = false;
  try {
    // Cleared before the form shows, so that an OK from an earlier run cannot count for this one.
    shared.OvulationFormAccepted = false;
    form->hostApplication = aApp;
    form->sessionID = sessionID;
    form->show(forms::vbModal);
  } catch (const std::exception&) {
  }
  // A separate try, so the form is unloaded even when showing it failed. The flag is read first,
  // which keeps the answer if unloading raises.
  try {
    accepted = shared.OvulationFormAccepted;
    form->unload();
  } catch (const std::exception&) {
  }
  shared.OvulationForm.reset();
  return accepted;
}

std::string OvulationGUI::generic(const std::string&) const { return ""; }

// The flow pass runs before the fertile pass, so on a day that belongs to both, the fertile colour
// is painted last and stays.
bool OvulationGUI::paintCycleDays(vb::Date lowbound, vb::Date highBound, const std::function<void(vb::Date, long)>& paint) {
  vb::Array flowRamp(1, 5), fertileRamp(1, kFertileDays);
  GetShadingColorRamps(flowRamp, fertileRamp);
  const std::int32_t cycleRead = whole("TextDuration", 0);
  const std::string lastText = setting("LabelLastODate", 0);
  // Nothing saved reads as the default 0, a date serial (no date), which the checks below turn into
  // the not-set-up message; a saved date is its text.
  const vb::Variant lastValue(lastText);
  // Numeric text is taken as a date serial, other text as a written date; text that is neither
  // raises out of this method.
  const vb::Date lastPeriod = vb::IsNumeric(lastValue) ? vb::CDate(vb::Variant(vb::CDbl(lastValue))) : vb::CDate(lastValue);
  const std::int32_t flow = whole("TextDisDuration", 0);
  const bool showFlow = SettingBool(setting("CheckShowDisDuration", true)).value_or(true);
  const bool showFertile = SettingBool(setting("CheckShowFertile", true)).value_or(true);
  const std::int32_t luteal = whole("TextLeteal", 14);

  const vb::Date today = vb::Today();
  // A period exactly 150 days old still passes. With today at serial 45000, the oldest accepted
  // start is 44850, so the default 0 fails.
  if (flow == 0 || cycleRead == 0 || lastPeriod < today - kStaleAfterDays) {
    MsgBoxLang(vb::Variant(vb::Array::of({vb::Variant(std::string("Dayloom detected that Ovulation has not been Setup or contains stale inputs.\n"
                                                                  "Setup Ovulation to use this feature.")),
                                          vb::Variant(std::string("Dayloom ha detectado que la Ovulación no ha sido configurada o contiene "
                                                                  "entradas obsoletas.\nConfigure la Ovulación para usar esta función")),
                                          vb::Variant(std::string()), vb::Variant(std::string())})),
               64, vb::Variant(std::string("Dayloom")));
    return false;
  }
  // A cycle shorter than a day would never move the passes forward.
  const std::int32_t cycle = std::max(cycleRead, 1);
  if (showFlow) {
    for (vb::Date start = lastPeriod; start <= highBound && start <= today + kAheadDays; start += cycle) {
      // start + flow is the first day after the flow, so cycles that ended before the range are
      // skipped without testing their days.
      if (start + flow < lowbound) continue;
      for (std::int32_t i = 1; i <= flow; ++i) {
        const vb::Date day = start + i - 1;
        // The flow ramp has five shades; from the sixth day on, the fifth is reused.
        if (day >= lowbound && day <= highBound) paint(day, vb::CLng(flowRamp(std::min(i, 5))));
      }
    }
  }
  if (showFertile) {
    // Ovulation is counted back from the next cycle's start: start 1000, cycle 28 and luteal 14
    // give ovulation 1014 and the window 1010..1016. The exit test uses the window's first day
    // because a long luteal value can put it before the cycle's start.
    for (vb::Date start = lastPeriod;; start += cycle) {
      const vb::Date ovulation = start + cycle - luteal;
      const vb::Date first = ovulation - 4, last = ovulation + 2;
      if (first > highBound || start > today + kAheadDays) break;
      if (last < lowbound) continue;
      for (int i = 1; i <= kFertileDays; ++i) {
        const vb::Date day = first + i - 1;
        if (day >= lowbound && day <= highBound) paint(day, vb::CLng(fertileRamp(i)));
      }
    }
  }
  return true;
}

// Adapts the map to the item lookups of the other overload. The lambdas hold references to days,
// which is enough because the painting finishes before this call returns.
void OvulationGUI::addOvulationShading(const OvulationDayTargets& days, bool includeRowAbove, vb::Date lowbound,
                                       vb::Date highBound, const std::string& Mode) {
  if (vb::UCase(Mode) != "EXCEL") return;  // the builders' ranges are Excel's
  OvulationDayItems items;
  items.first = [&] {
    if (days.empty()) vb::raise(vb::err::SubscriptOutOfRange);
    return excel::rangeObject(days.begin()->second);
  };
  items.item = [&](const std::string& key) {
    const auto found = days.find(key);
    if (found == days.end()) vb::raise(vb::err::SubscriptOutOfRange);
    return excel::rangeObject(found->second);
  };
  addOvulationShading(items, includeRowAbove, lowbound, highBound, Mode);
}

// A vb::Error from a lookup, a setting or the host ends the painting and is reported here, not
// passed on; days already coloured stay coloured.
void OvulationGUI::addOvulationShading(const OvulationDayItems& items, bool includeRowAbove, vb::Date lowbound,
                                       vb::Date highBound, const std::string& Mode) {
  try {
    std::function<void(vb::Date, long)> paint;
    if (vb::UCase(Mode) == "EXCEL") {
      const std::optional<excel::Range> first = excel::rangeOf(items.first());
      if (!first) vb::raise(vb::err::TypeMismatch);
      AddShadingColorsToPalette(first->Parent().Parent());
      const long width = first->Rows(1).Count();
      // width is captured by value because paint outlives the block that declares it; the other
      // captures refer to parameters, which last until the call ends.
      paint = [&, width](vb::Date day, long colour) {
        const std::optional<excel::Range> block = excel::rangeOf(items.item(IntText(vb::Variant(day))));
        if (!block) vb::raise(vb::err::TypeMismatch);
        // For a block at C5:E9 the row above is C4:E4: one cell up from the top left, widened to
        // the first block's width.
        excel::Range target = includeRowAbove ? block->Cells(1, 1).Offset(-1, 0).Resize(1, width) : block->Rows(1);
        target.Interior().setColor(colour);
      };
    } else {
      // Any other text than "WORD" probes the Excel block width on the Word objects, which fails.
      if (Mode != "WORD") (void)com::CallByName(com::CallByName(items.first(), "Rows", com::CallType::Method, {vb::Variant(1)}),
                                                "Count", com::CallType::Get);
      // includeRowAbove has no effect on this path; the day's own item takes the colour.
      paint = [&](vb::Date day, long colour) {
        const vb::Variant shading = com::CallByName(items.item(IntText(vb::Variant(day))), "Shading", com::CallType::Get);
        com::CallByName(shading, "BackgroundPatternColor", com::CallType::Let, {vb::Variant(static_cast<std::int32_t>(colour))});
      };
    }
    paintCycleDays(lowbound, highBound, paint);
  } catch (const vb::Error& e) {
    ReportError(vb::errorText(e) + "   |AddholM", "addOvulationShading");
  }
}

OvulationGUIDispatch::OvulationGUIDispatch(std::shared_ptr<OvulationGUI> object)
    : AutomationObject("OvulationGUI"), object_(std::move(object)) {
  using com::Args;
  method("ShowOvualtionForm", [this](Args& a) {
    return vb::Variant(object_->ShowOvualtionForm(a.required(0), vb::CLng(a.required(1)), vb::CStr(a.required(2))));
  });
  method("generic", [this](Args& a) { return vb::Variant(object_->generic(vb::CStr(a.required(0)))); });
  // colOfRangesOrCells, includeRowAbove, lowbound, highBound, Mode: the days looked up in the
  // caller's collection by key, as VB does.
  method("addOvulationShading", [this](Args& a) {
    const vb::Variant days = a.required(0);
    OvulationDayItems items;
    // A number selects by position and a string by key, so the day keys, though they look like
    // numbers, must be passed as strings.
    items.first = [&] { return com::CallByName(days, "Item", com::CallType::Method, {vb::Variant(1)}); };
    items.item = [&](const std::string& key) { return com::CallByName(days, "Item", com::CallType::Method, {vb::Variant(key)}); };
    object_->addOvulationShading(items, vb::CBool(a.required(1)), vb::CDate(a.required(2)), vb::CDate(a.required(3)),
                                 vb::CStr(a.required(4)));
    return vb::Variant();
  });
  // Beyond the class's members: the add-in workbook runs it as it closes, so that "Dont Remember
  // Settings." holds when the host ends.
  method("ForgetUnrememberedSettings", [](Args&) {
    ForgetUnrememberedOvulationData();
    return vb::Variant();
  });
}

// Each object made by the factory gets its own OvulationGUI, but all of them share the one form
// slot in the module state.
com::CoClass OvulationGUICoClass() {
  return {"OvulationGUI", kOvulationGUIProgId, kOvulationGUIClsid, [] { return std::make_shared<OvulationGUIDispatch>(); }};
}

}  // namespace dayloom
