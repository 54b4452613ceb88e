#pragma once
// The part every control shares: identity (Name, Index), place (Container, Left/Top/Width/Height in
// the container's twips, ZOrder), Visible and Enabled (both inherited from the containers), Tag,
// ToolTipText, colours, Font, the tab order and focus, and the events most controls raise.
//
// Controls are made by the form or user control that owns them (ControlSet::add) and live as long
// as their owner, except run-time members of control arrays, which Unload destroys. No event is
// raised while controls are being destroyed.
#include <memory>
#include <string>

#include "platform/forms/Color.h"
#include "platform/forms/Event.h"
#include "platform/forms/StdFont.h"
#include "platform/win/WinTypes.h"

namespace forms {

class Container;
class ControlArrayBase;
class ControlSet;
class Form;
class UserControl;

enum class ControlKind {
  Label,
  TextBox,
  CommandButton,
  CheckBox,
  OptionButton,
  Frame,
  ComboBox,
  ListBox,
  PictureBox,
  Image,
  Line,
  Shape,
  Timer,
  UpDown,
  UserControl,
};

class Control {
 public:
  Control(const Control&) = delete;
  Control& operator=(const Control&) = delete;
  virtual ~Control();

  virtual ControlKind kind() const = 0;
  virtual const char* typeName() const = 0;  // VB's TypeName: "Label", "CommandButton" ...

  // ---- Identity ----
  const std::string& name() const { return name_; }
  int index() const { return index_; }  // -1 outside a control array
  bool isArrayMember() const { return array_ != nullptr; }
  std::string path() const;  // "Label1(3)" or "Label1"
  bool isSited() const { return owner_ != nullptr; }
  ControlSet& owner() const;  // raises Object variable not set (91) before the control is sited
  Form& form() const;         // the top-level form that shows the control
  Form* formIfAny() const;    // the same, or nullptr while a user control holding it is not sited
  UserControl* enclosingUserControl() const;  // the user control whose part this control is, if any

  // ---- Place ----
  Container& container() const;
  // Raises Invalid procedure call (5) for a container of another owner, the control itself or a
  // container inside it.
  void setContainer(Container& container);
  double left() const { return left_; }
  double top() const { return top_; }
  double width() const { return width_; }
  double height() const { return height_; }
  void setLeft(double v) { move(v, top_, width_, height_); }
  void setTop(double v) { move(left_, v, width_, height_); }
  void setWidth(double v) { move(left_, top_, v, height_); }
  void setHeight(double v) { move(left_, top_, width_, v); }
  // VB's Move; a negative width or height raises Invalid property value (380).
  virtual void move(double left, double top, double width, double height);
  // The control's top-left corner in its form's client area, in twips.
  double formX() const;
  double formY() const;
  // VB's ZOrder: 0 to the front of its container (its layer: labels, lines, shapes and images always
  // lie behind windowed controls), 1 to the back.
  void zOrder(int position = 0);

  // ---- State ----
  bool visible() const { return visible_; }
  void setVisible(bool on);
  bool enabled() const { return enabled_; }
  void setEnabled(bool on);
  // Visible here and in every container, on a form that is shown.
  bool isShowing() const;
  // Enabled here, in every container and on the form.
  bool isEnabledInForm() const;

  const std::string& tag() const { return tag_; }
  void setTag(std::string tag) { tag_ = std::move(tag); }
  const std::string& toolTipText() const { return toolTip_; }
  void setToolTipText(std::string text);
  int mousePointer() const { return mousePointer_; }
  void setMousePointer(int pointer);

  OleColor backColor() const { return backColor_; }
  void setBackColor(OleColor c);
  OleColor foreColor() const { return foreColor_; }
  void setForeColor(OleColor c);

  // The control's own font object; changing it restyles the control.
  StdFont& font();
  const StdFont& font() const;
  // VB's Set Font = f: the control takes f's attributes; its font object stays its own.
  void setFont(const StdFont& font) { this->font().assign(font); }

  // ---- Window ----
  // Windowed controls (all but labels, lines, shapes, images and timers) have a window of their
  // own: its handle, made when first asked for; 0 for the others.
  virtual bool isWindowed() const { return !isGraphical(); }
  win::HWND hWnd() const;
  // Paints the control's form at once, even if the program then sleeps without handling events.
  void refresh();

  // ---- Tab order and focus ----
  virtual bool canFocus() const { return false; }        // a kind that can hold the focus
  virtual bool hasTabIndex() const { return true; }
  int tabIndex() const;
  // Moves the control to that place of its owner's tab order and renumbers the others.
  void setTabIndex(int index);
  bool tabStop() const { return tabStop_; }
  void setTabStop(bool on) { tabStop_ = on; }
  bool causesValidation() const { return causesValidation_; }
  void setCausesValidation(bool on) { causesValidation_ = on; }
  // Raises Invalid procedure call (5) when the control cannot take the focus now (hidden, disabled,
  // a kind without focus).
  void setFocus();
  bool hasFocus() const;

  // ---- Events (X and Y in twips from the control's top-left corner) ----
  Event<> Click;
  Event<> DblClick;
  Event<int, int, double, double> MouseDown;  // Button, Shift, X, Y
  Event<int, int, double, double> MouseMove;
  Event<int, int, double, double> MouseUp;
  Event<int&, int> KeyDown;  // KeyCode (set 0 to swallow the key), Shift
  Event<int&, int> KeyUp;
  Event<int&> KeyPress;      // KeyAscii (set 0 to swallow the character)
  Event<> GotFocus;
  Event<> LostFocus;
  Event<bool&> Validate;     // Cancel keeps the focus here
  // The pointer came over the control, and left it again; always in pairs, with or without focus.
  Event<> MouseEnter;
  Event<> MouseLeave;

  // ---- What the user's actions do (UserInput calls these after the matching events) ----
  // A left click: raises Click; buttons, check boxes and option buttons change their value first.
  virtual void userClick();
  // Whether a second click of a double click raises DblClick (else it is another click).
  virtual bool hasDblClick() const { return true; }
  // A key the control handles itself after KeyDown (arrows in a list, editing keys in a text box).
  virtual void userKey(int /*keyCode*/, int /*shift*/) {}
  // A character typed into the control after KeyPress.
  virtual void userChar(char32_t /*ch*/) {}
  // Whether Enter goes to the control rather than to the form's default button.
  virtual bool wantsEnter() const { return false; }
  // Windowless controls never receive the pointer: lines, shapes and timers.
  virtual bool receivesMouse() const { return true; }
  // Labels, lines, shapes and images are painted behind the windowed controls of their container.
  virtual bool isGraphical() const { return false; }

 protected:
  Control();
  // A visible property changed: tells the backend.
  void changed();
  // The Load of a control array member: takes the properties and handlers of another member of
  // the same kind. Overrides copy their own properties after calling this.
  virtual void copyFrom(const Control& other);
  virtual void sited() {}
  virtual void resized() {}
  virtual void fontChanged() {}
  // Visible or Enabled changed here or in a container.
  virtual void stateChanged() {}
  bool tearingDown() const;

 private:
  friend class ControlSet;
  friend class ControlArrayBase;
  friend class Container;
  friend class Form;

  void watchFont();

  ControlSet* owner_ = nullptr;
  Container* container_ = nullptr;
  ControlArrayBase* array_ = nullptr;
  std::string name_;
  int index_ = -1;
  bool designTime_ = true;

  double left_ = 0;
  double top_ = 0;
  double width_ = 0;
  double height_ = 0;
  bool visible_ = true;
  bool enabled_ = true;
  bool tabStop_ = true;
  bool causesValidation_ = true;
  int mousePointer_ = 0;
  std::string tag_;
  std::string toolTip_;
  OleColor backColor_ = vbButtonFace;
  OleColor foreColor_ = vbButtonText;
  mutable std::shared_ptr<StdFont> font_;
  mutable Connection fontWatch_;
  mutable win::HWND hwnd_ = 0;
};

}  // namespace forms
