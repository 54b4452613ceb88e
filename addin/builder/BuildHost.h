#pragma once
// The add-in's Excel as one build sees it: absent before init, in which case status and error
// messages go nowhere and any step that needs Excel fails as an unset object would.
#include <optional>

#include "addin/shared/ExcelAppAdapter.h"
#include "platform/excel/Application.h"
#include "platform/vb/Error.h"

namespace dayloom::builder {

// Excel for a step that needs it; before init there is none and the step fails as an unset object.
inline excel::Application& required(excel::Application* app) {
  if (!app) vb::raise(vb::err::ObjectVariableNotSet);
  return *app;
}

class BuildHost {
 public:
  explicit BuildHost(excel::Application* app) : app_(app) {
    if (app_) adapter_.emplace(*app_);
  }
  BuildHost(const BuildHost&) = delete;
  BuildHost& operator=(const BuildHost&) = delete;

  excel::Application* app() const { return app_; }
  MacroHost* host() { return adapter_ ? &*adapter_ : nullptr; }
  excel::Application& application() const { return required(app_); }

 private:
  excel::Application* app_;
  std::optional<ExcelAppAdapter> adapter_;
};

}  // namespace dayloom::builder
