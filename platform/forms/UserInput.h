#pragma once
// How a person's actions reach the model. A backend calls these with what the user did; they raise
// the events VB raises, in VB's order, and then let the control do what it does by itself (a check
// box toggles, a text box takes the character). They do not check whether a person could reach the
// control; the backend (or the headless driver) decides that.
#include "platform/forms/Constants.h"

namespace forms {

class Container;
class Control;
class Form;
class Menu;

class UserInput {
 public:
  // The pointer on a control; x and y in twips from its top-left corner. A left press gives the
  // focus to a control that can hold it. The pointer reaching another control first raises
  // MouseLeave on the one it was over and MouseEnter on the new one, so the two always pair.
  static void mouseDown(Control& c, int button, int shift, double x, double y);
  static void mouseUp(Control& c, int button, int shift, double x, double y);
  static void mouseMove(Control& c, int button, int shift, double x, double y);
  // Press and release; a left click then clicks (Click, or the control's own click).
  static void click(Control& c, int button, int shift, double x, double y);
  // Click, then the second press: DblClick, or a second click for buttons and check boxes.
  static void doubleClick(Control& c, int button, int shift, double x, double y);

  // The same on the form's own surface (client twips).
  static void formMouseDown(Form& f, int button, int shift, double x, double y);
  static void formMouseUp(Form& f, int button, int shift, double x, double y);
  static void formMouseMove(Form& f, int button, int shift, double x, double y);
  static void formClick(Form& f, int button, int shift, double x, double y);
  static void formDoubleClick(Form& f, int button, int shift, double x, double y);

  // Keys go to the form first when it previews them, then to the focused control (or to the form
  // without one). Tab moves the focus; Enter and Escape press the default and cancel buttons. Returns
  // whether the key goes on to type a character (false when Tab, Enter or Escape were taken).
  static bool keyDown(Form& f, int keyCode, int shift);
  static void keyPress(Form& f, char32_t ch);
  static void keyUp(Form& f, int keyCode, int shift);

  // The close box (or another request to close, by its unload mode).
  static bool close(Form& f, int unloadMode = vbFormControlMenu);
  // An item chosen from the menu bar: the menus above it are clicked as they drop down, then the item.
  // False when the item cannot be reached (hidden, disabled, a separator).
  static bool chooseMenu(Menu& item);

  // The control under a point of the form's client area (twips): the front-most one that takes the
  // pointer, looked for inside containers and clipped to them; nullptr for the form's own surface.
  static Control* controlAt(Form& f, double x, double y);

  // The pointer left every window of this program: MouseLeave on the control it was over.
  static void pointerLeft();
  // The control the pointer is over (nullptr: none, or a form's own surface).
  static Control* pointerControl();
  // A control going away is forgotten without events.
  static void forget(const Control& c);

  // A notch of the wheel (delta +-120 a notch, keys MK_...) with the pointer at a screen point:
  // WM_MOUSEWHEEL goes to the window of the control with the focus, then up its containers'
  // windows to the form's, until a window procedure handles it. False when none did.
  static bool wheel(Form& f, int delta, int keys, int screenX, int screenY);
};

}  // namespace forms
