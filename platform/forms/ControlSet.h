#pragma once
// The controls a form (or a user control) owns, in form order, with their tab order and their
// control arrays.
//
//   auto& ok = add<CommandButton>("CommandOK");
//   auto& days = addArray<Label>("Label1", 7, &frame);   // design-time members 0..6
//   days.load(7);                                         // VB's Load Label1(7)
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "platform/forms/Control.h"

namespace forms {

class Container;
class Form;

class ControlArrayBase {
 public:
  virtual ~ControlArrayBase() = default;
  const std::string& name() const { return name_; }
  int count() const { return count_; }
  // Raise Subscript out of range (9) for an array without members.
  int lbound() const;
  int ubound() const;
  bool exists(int index) const { return index >= 0 && index < static_cast<int>(byIndex_.size()) && byIndex_[index]; }
  // Raises Control array element doesn't exist (340).
  Control& member(int index) const;
  // VB's Load: a new member that copies the properties and handlers of the member with the lowest
  // index, hidden, in the same container, in front. Raises Object already loaded (360) for an
  // index in use and Invalid property value (380) for a negative one.
  Control& loadMember(int index);
  // VB's Unload: raises 340 for a missing index and Can't unload controls created at design time
  // (362) for a member made with the form.
  void unload(int index);
  // Members in index order.
  std::vector<Control*> members() const;

 protected:
  ControlArrayBase(ControlSet& owner, std::string name) : owner_(owner), name_(std::move(name)) {}
  virtual std::unique_ptr<Control> make() const = 0;

 private:
  friend class ControlSet;
  void place(int index, Control* c);

  ControlSet& owner_;
  std::string name_;
  // By index, null where no member is loaded: a calendar reads its hundreds of cells by index on
  // every draw and every mark.
  std::vector<Control*> byIndex_;
  int count_ = 0;
};

template <class T>
class ControlArray : public ControlArrayBase {
 public:
  ControlArray(ControlSet& owner, std::string name) : ControlArrayBase(owner, std::move(name)) {}
  T& operator()(int index) const { return static_cast<T&>(member(index)); }
  T& load(int index) { return static_cast<T&>(loadMember(index)); }
  std::vector<T*> all() const {
    std::vector<T*> out;
    for (Control* c : members()) out.push_back(static_cast<T*>(c));
    return out;
  }

 protected:
  std::unique_ptr<Control> make() const override { return std::make_unique<T>(); }
};

class ControlSet {
 public:
  ControlSet() = default;
  ControlSet(const ControlSet&) = delete;
  ControlSet& operator=(const ControlSet&) = delete;
  virtual ~ControlSet();

  // Makes a control of this set, sited in the given container (the set's own surface by default).
  template <class T>
  T& add(std::string name, Container* in = nullptr) {
    return static_cast<T&>(adopt(std::make_unique<T>(), std::move(name), -1, in, nullptr, true));
  }
  // A control array with design-time members 0 .. count - 1.
  template <class T>
  ControlArray<T>& addArray(std::string name, int count, Container* in = nullptr) {
    auto array = std::make_unique<ControlArray<T>>(*this, name);
    auto& ref = *array;
    arrays_.push_back(std::move(array));
    for (int i = 0; i < count; ++i) adopt(std::make_unique<T>(), name, i, in, &ref, true);
    return ref;
  }

  // VB's Controls collection: every control of the set in form order.
  std::vector<Control*> controls() const;
  // By name, without regard to case; index -1 for a control outside an array.
  Control* findControl(std::string_view name, int index = -1) const;
  // Controls that have a TabIndex, in tab order.
  const std::vector<Control*>& tabOrder() const { return tabOrder_; }

  // The top-level form of the set (a user control's host form); raises 91 while a user control
  // is not sited yet.
  virtual Form& ownerForm() = 0;
  // The same, or nullptr while there is none.
  virtual Form* formIfAny() = 0;
  // Where controls go by default.
  virtual Container& surface() = 0;
  // The font new controls start with.
  virtual const StdFont& ambientFont() const = 0;

 protected:
  // Destroys every control without raising events; owners call it first in their destructors.
  void destroyControls();
  bool destroyingControls() const { return tearingDown_; }
  // Destroys the run-time members of every control array (a form's Unload).
  void unloadRunTimeMembers();

 private:
  friend class Control;
  friend class ControlArrayBase;

  Control& adopt(std::unique_ptr<Control> control, std::string name, int index, Container* in,
                 ControlArrayBase* array, bool designTime);
  void destroy(Control& control);  // a run-time array member
  void setTabIndex(Control& control, int index);

  std::vector<std::unique_ptr<Control>> controls_;
  std::vector<std::unique_ptr<ControlArrayBase>> arrays_;
  std::vector<Control*> tabOrder_;
  bool tearingDown_ = false;
};

}  // namespace forms
