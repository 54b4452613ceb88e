#pragma once
// The forms layer's process-wide state: the backend in use, the loaded forms (VB's Forms
// collection), which form is active, the stack of modal forms and the timers. Timers run on the
// injectable clock of platform/vb: they fall due by its millisecond tick and fire when the backend
// handles events (its loop, a modal loop, DoEvents, or the headless backend moving a manual clock).
#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "platform/forms/Backend.h"

namespace forms {

class Control;
class Form;
class Timer;

class Runtime {
 public:
  static Runtime& instance();

  Backend& backend();
  // Installs a backend; nullptr restores the default headless one. Returns the previous backend.
  std::shared_ptr<Backend> setBackend(std::shared_ptr<Backend> backend);

  const std::vector<Form*>& forms() const { return forms_; }  // loaded, in load order
  Form* activeForm() const { return active_; }
  Form* modalForm() const { return modal_.empty() ? nullptr : modal_.back(); }
  // The modal form a person sees in front: one already hidden no longer blocks, even before the
  // loop that showed it has ended.
  Form* frontModalForm() const;
  // False while a modal form other than this one is up: a person cannot reach the form then.
  bool acceptsInput(const Form& form) const;

  // The title of message boxes and input boxes that are given none (VB's App.Title).
  const std::string& appTitle() const { return appTitle_; }
  void setAppTitle(std::string title) { appTitle_ = std::move(title); }

  // Fires every timer that is due at the clock's current tick, once each, earliest first.
  // Returns how many fired.
  int fireDueTimers();
  // The tick at which the next timer falls due; nullopt when none is running.
  std::optional<std::uint32_t> nextTimerDue() const;

 private:
  friend class Form;
  friend class Timer;

  Runtime();
  void formLoaded(Form& form);
  void formUnloaded(Form& form);
  void formDestroyed(Form& form);
  void setActive(Form* form);
  // The form that becomes active when the active one goes: its owner when shown, else the one
  // activated most recently.
  Form* nextActiveAfter(const Form& leaving) const;
  void pushModal(Form& form) { modal_.push_back(&form); }
  void popModal(Form& form);
  std::uint64_t addTimer(Timer& timer);
  void removeTimer(std::uint64_t id);
  bool hasTimer(std::uint64_t id) const;

  std::shared_ptr<Backend> backend_;
  std::vector<Form*> forms_;
  std::vector<Form*> activations_;  // most recent last
  Form* active_ = nullptr;
  std::vector<Form*> modal_;
  std::vector<std::pair<std::uint64_t, Timer*>> timers_;  // in creation order
  std::uint64_t nextTimerId_ = 0;
  std::string appTitle_ = "Dayloom";
};

// VB's Screen object.
class Screen {
 public:
  static double twipsPerPixelX() { return Runtime::instance().backend().twipsPerPixelX(); }
  static double twipsPerPixelY() { return Runtime::instance().backend().twipsPerPixelY(); }
  static double width() { return Runtime::instance().backend().screenWidth(); }
  static double height() { return Runtime::instance().backend().screenHeight(); }
  static Form* activeForm() { return Runtime::instance().activeForm(); }
  // The active form's ActiveControl; nullptr without an active form.
  static Control* activeControl();
};

}  // namespace forms
