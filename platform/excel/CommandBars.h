#pragma once
// The application's command bars: the cell context menu ("cell") and the other built-in bars that
// code adds its own controls to. A control's OnAction names a macro that Execute runs through
// Application.Run, as a click on the menu entry does.
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "platform/vb/Variant.h"

namespace excel {

namespace detail {
struct ApplicationData;
struct CommandBarData;
struct CommandBarControlData;
}

// MsoControlType.
inline constexpr int msoControlButton = 1;
inline constexpr int msoControlPopup = 10;

class CommandBarControl {
 public:
  CommandBarControl(detail::ApplicationData* app, std::shared_ptr<detail::CommandBarControlData> control)
      : app_(app), c_(std::move(control)) {}
  int Type() const;
  int Id() const;
  bool BuiltIn() const;
  std::string Caption() const;
  void setCaption(std::string_view caption);
  std::string OnAction() const;
  void setOnAction(std::string_view macro);
  int FaceId() const;
  void setFaceId(int id);
  std::string Tag() const;
  void setTag(std::string_view tag);
  std::string Parameter() const;
  void setParameter(std::string_view parameter);
  bool Enabled() const;
  void setEnabled(bool on);
  bool Visible() const;
  void setVisible(bool on);
  bool BeginGroup() const;
  void setBeginGroup(bool on);
  // Runs the OnAction macro; a control without one does nothing.
  void Execute() const;
  void Delete();

  friend bool operator==(const CommandBarControl& a, const CommandBarControl& b) { return a.c_ == b.c_; }

 private:
  detail::CommandBarControlData& data() const;
  detail::ApplicationData* app_;
  std::shared_ptr<detail::CommandBarControlData> c_;
};

class CommandBarControls {
 public:
  CommandBarControls(detail::ApplicationData* app, std::shared_ptr<detail::CommandBarData> bar) : app_(app), bar_(std::move(bar)) {}
  long Count() const;
  CommandBarControl Item(long index) const;  // 1-based; raises 5 outside
  CommandBarControl Item(std::string_view caption) const;  // raises 5 when none has it
  CommandBarControl operator()(long index) const { return Item(index); }
  CommandBarControl operator()(std::string_view caption) const { return Item(caption); }
  // before: the 1-based place the control takes; 0 puts it last.
  CommandBarControl Add(int type = msoControlButton, int id = 1, const vb::Variant& parameter = {}, long before = 0,
                        bool temporary = false);
  std::vector<CommandBarControl> items() const;

 private:
  detail::ApplicationData* app_;
  std::shared_ptr<detail::CommandBarData> bar_;
};

class CommandBar {
 public:
  CommandBar(detail::ApplicationData* app, std::shared_ptr<detail::CommandBarData> bar) : app_(app), bar_(std::move(bar)) {}
  std::string Name() const;
  CommandBarControls Controls() const { return CommandBarControls(app_, bar_); }
  // The first control with the tag (and, when given, of that type and id), or nullopt.
  std::optional<CommandBarControl> FindControl(int type = 0, int id = 0, std::string_view tag = {}) const;
  // Back to its built-in controls only.
  void Reset();

 private:
  detail::ApplicationData* app_;
  std::shared_ptr<detail::CommandBarData> bar_;
};

class CommandBars {
 public:
  explicit CommandBars(detail::ApplicationData& app) : app_(&app) {}
  CommandBar operator()(std::string_view name) const;  // raises 5 for a bar Excel lacks
  CommandBar Item(std::string_view name) const { return (*this)(name); }
  long Count() const;
  // Temporary controls end with the session, as Excel drops them when it quits.
  void endSession();

 private:
  detail::ApplicationData* app_;
};

}  // namespace excel
