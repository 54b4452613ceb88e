#pragma once
// Word's command bars as templates customise them: the built-in bars ("Menu Bar" with its "Tools"
// menu, the "Text" and "Lists" context menus) and the controls code adds to them. A control is found
// by its caption (compared exactly, as Word does); Reset puts a bar back to its built-in controls.
// Every change marks the Normal template changed, which its Save then writes.
#include <memory>
#include <string>
#include <string_view>
#include <vector>

namespace word {

namespace detail {
struct CommandBarsData;
struct ControlData;
}  // namespace detail

class CommandBarControls;

class CommandBarControl {
 public:
  CommandBarControl(std::shared_ptr<detail::CommandBarsData> bars, std::shared_ptr<detail::ControlData> control)
      : bars_(std::move(bars)), c_(std::move(control)) {}
  std::string Caption() const;
  bool BuiltIn() const;
  // The controls of a pop-up (a menu); raises 438 for a button.
  CommandBarControls Controls() const;
  // Raises 5 when the control was deleted already.
  void Delete();

 private:
  std::shared_ptr<detail::CommandBarsData> bars_;
  std::shared_ptr<detail::ControlData> c_;
};

class CommandBarControls {
 public:
  CommandBarControls(std::shared_ptr<detail::CommandBarsData> bars, std::shared_ptr<detail::ControlData> owner)
      : bars_(std::move(bars)), owner_(std::move(owner)) {}
  long Count() const;
  // Raises 5 when none has the caption.
  CommandBarControl Item(std::string_view caption) const;
  CommandBarControl operator()(std::string_view caption) const { return Item(caption); }
  // A control added by code (not built in); a pop-up when `popup`. A temporary one lasts for the
  // session and changes no template.
  CommandBarControl Add(std::string_view caption, bool popup = false, bool temporary = false);
  std::vector<std::string> captions() const;

 private:
  std::shared_ptr<detail::CommandBarsData> bars_;
  std::shared_ptr<detail::ControlData> owner_;
};

class CommandBar {
 public:
  CommandBar(std::shared_ptr<detail::CommandBarsData> bars, std::shared_ptr<detail::ControlData> bar)
      : bars_(std::move(bars)), bar_(std::move(bar)) {}
  std::string Name() const;
  CommandBarControls Controls() const { return CommandBarControls(bars_, bar_); }
  // Back to the built-in controls: what code added goes, what it deleted of them comes back. A bar
  // that has only its built-in controls is left unchanged.
  void Reset();

 private:
  std::shared_ptr<detail::CommandBarsData> bars_;
  std::shared_ptr<detail::ControlData> bar_;
};

class CommandBars {
 public:
  CommandBars();
  // Raises 5 for a bar Word does not have.
  CommandBar Item(std::string_view name) const;
  CommandBar operator()(std::string_view name) const { return Item(name); }
  // Whether something changed since the Normal template was last saved.
  bool changed() const;
  void setChanged(bool changed);

 private:
  std::shared_ptr<detail::CommandBarsData> d_;
};

}  // namespace word
