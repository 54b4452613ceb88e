#pragma once
// Something controls sit in: a form, a frame, a picture box or a user control. It keeps its children
// back to front and gives them a client area (ScaleWidth x ScaleHeight twips) whose top-left corner
// is their (0, 0).
#include <vector>

namespace forms {

class Control;
class ControlSet;
class Form;

class Container {
 public:
  Container() = default;
  Container(const Container&) = delete;
  Container& operator=(const Container&) = delete;
  virtual ~Container() = default;

  const std::vector<Control*>& children() const { return children_; }  // back to front
  // The controls directly inside, in form order (a frame's Controls collection).
  std::vector<Control*> containedControls();

  virtual double scaleWidth() const = 0;
  virtual double scaleHeight() const = 0;
  // The control that is this container; nullptr for a form.
  virtual Control* asControl() { return nullptr; }
  const Control* asControl() const { return const_cast<Container*>(this)->asControl(); }
  // The controls a container may hold belong to this set.
  virtual ControlSet& containerOwner() = 0;
  // The top-left corner of the client area in the form's client area.
  virtual double clientFormX() const = 0;
  virtual double clientFormY() const = 0;
  virtual bool containerShowing() const = 0;
  virtual bool containerEnabled() const = 0;

  // The redraw switch (WM_SETREDRAW): while it is off nothing inside paints, however often it
  // changes; switching it on paints the container once.
  bool redraw() const { return redraw_; }
  void setRedraw(bool on);

 private:
  friend class Control;
  friend class ControlSet;
  std::vector<Control*> children_;
  bool redraw_ = true;
};

}  // namespace forms
