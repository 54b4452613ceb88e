#pragma once
// The one picker of the process as the entry classes reach it through the module state.
#include <functional>
#include <string_view>

#include "addin/entry/FormDatePicker2.h"

namespace dayloom {

inline constexpr int StartUpPosition_PerSetOptions = 0;
inline constexpr int StartUpPosition_ForceAtMouse = 1;
inline constexpr int StartUpPosition_ForceAtCenter = 2;
inline constexpr int StartUpPosition_ForceRemember = 3;

// The picker, or null.
FormDatePicker2* CurrentPicker();
// Creates, records and loads the picker when there is none.
FormDatePicker2& EnsurePicker();
// Unloads the picker by code (nothing saved) and drops the shared reference; never fails.
void UnloadPicker() noexcept;
// The start of a modeless show on a hidden picker: the start value and, without a real date and
// with the host's "today" option on, today as the value and the picked date.
void StartHiddenPicker(FormDatePicker2& picker, vb::Date startingDate, std::string_view todayOption);
// The modal pick of both Office hosts once the host is recorded (takeHost runs after any old
// picker ended, since its end drops the shared application objects): a fresh picker, unloaded
// again before the date goes back; 0 when nothing was picked.
vb::Date RunPickADate(vb::Date startingDate, const std::function<void()>& takeHost);
// Runs the step; outside developer mode its errors are swallowed.
void TrapUnlessDeveloper(const std::function<void()>& step);

// The options dialog shown modally and unloaded again; whether OK closed it. A runner set here takes
// the dialog's place (a host that shows its own).
using OptionsDialogRunner = std::function<bool()>;
void SetOptionsDialogRunner(OptionsDialogRunner runner);
bool RunOptionsDialog();

}  // namespace dayloom
