#pragma once
// The add-in's Excel as one build sees it: absent before init, in which case status and error
// messages go nowhere and any step that needs Excel fails as an unset object would.
#include <optional>

#include "addin/shared/ExcelAppAdapter.h"
#include "platform/excel/Application.h"
#include "platform/vb/Error.h"

namespace dayloom::builder {

class BuildHost {
 public:
  explicit BuildHost(excel::Application* app) : app_(app) {
    if (app_) adapter_.emplace(*app_);
  }
  BuildHost(const BuildHost&) = delete;
  BuildHost& operator=(const BuildHost&) = delete;

  excel::Application* app() const { return app_; }
  MacroHost* host() { return adapter_ ? &*adapter_ : nullptr; }
  excel::Application& application() const {
    if (!app_) vb::raise(vb::err::ObjectVariableNotSet);
    return *app_;
  }

 private:
  excel::Application* app_;
  std::optional<ExcelAppAdapter> adapter_;
};

}  // namespace dayloom::builder
