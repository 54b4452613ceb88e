#pragma once
// Progress reports of long builds: the add-in workbook's progress window, reached through its macros
// "update_DayloomFormStatus" and "close_DayloomFormStatus" (part of the Globals module). A host
// without the macros, Word without the add-in template say, simply shows no progress.
#include <string>

#include "addin/shared/ErrorsAndLogger.h"
#include "platform/vb/Variant.h"

namespace dayloom {

// "" or "FALSE" in any case gives the status bar back (StatusBar = False) and runs no macro; any
// other text runs "update_DayloomFormStatus" with it, and with the context (the sheet or workbook
// being built) as a second argument when one is given. Every failure is ignored.
void UpdateStatusForm(MacroHost* hostApplication, const std::string& text, const vb::Variant& context = vb::Variant()) noexcept;

// Runs "close_DayloomFormStatus". Every failure is ignored; no host, nothing happens.
void CloseStatusForm(MacroHost* hostApplication) noexcept;

}  // namespace dayloom
