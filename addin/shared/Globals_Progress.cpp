#include "addin/shared/Globals_Progress.h"

#include "platform/vb/Error.h"
#include "platform/vb/Strings.h"

namespace dayloom {

void UpdateStatusForm(MacroHost* hostApplication, const std::string& text, const vb::Variant& context) noexcept {
  if (!hostApplication) return;
  if (text.empty() || vb::UCase(text) == "FALSE") {
    vb::resumeNext([&] { hostApplication->setStatusBar(vb::Variant(false)); });
    return;
  }
  vb::resumeNext([&] {
    std::vector<vb::Variant> arguments{vb::Variant(text)};
    if (context.isObject() && !context.isNothing()) arguments.push_back(context);
    hostApplication->Run("update_DayloomFormStatus", std::move(arguments));
  });
}

void CloseStatusForm(MacroHost* hostApplication) noexcept {
  if (!hostApplication) return;
  vb::resumeNext([&] { hostApplication->Run("close_DayloomFormStatus", {}); });
}

}  // namespace dayloom
