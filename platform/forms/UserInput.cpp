#include "platform/forms/UserInput.h"

#include "platform/forms/Buttons.h"
#include "platform/forms/Container.h"
#include "platform/forms/Control.h"
#include "platform/forms/Form.h"
#include "platform/forms/Menu.h"
#include "platform/win/Messages.h"

namespace forms {
namespace {

Control* hovered = nullptr;

// The pointer is over c now (nullptr: a form's own surface).
void pointerOver(Control* c) {
  if (c == hovered) return;
  Control* previous = hovered;
  hovered = c;
  if (previous) previous->MouseLeave.raise(previous->index());
  // A handler may have moved the pointer on again.
  if (c && hovered == c) c->MouseEnter.raise(c->index());
}

bool usable(const Control* c) { return c && c->isShowing() && c->isEnabledInForm(); }

bool inside(double x, double y, double left, double top, double width, double height) {
  return x >= left && y >= top && x < left + width && y < top + height;
}

Control* hit(Container& in, double x, double y) {
  if (!inside(x, y, in.clientFormX(), in.clientFormY(), in.scaleWidth(), in.scaleHeight())) return nullptr;
  const auto& children = in.children();
  // Windowed controls lie in front of the graphical ones.
  for (bool graphical : {false, true}) {
    for (auto it = children.rbegin(); it != children.rend(); ++it) {
      Control* c = *it;
      if (c->isGraphical() != graphical || !c->visible() || !c->receivesMouse()) continue;
      if (!inside(x, y, c->formX(), c->formY(), c->width(), c->height())) continue;
      if (auto* container = dynamic_cast<Container*>(c))
        if (Control* deeper = hit(*container, x, y)) return deeper;
      return c;
    }
  }
  return nullptr;
}

}  // namespace

void UserInput::mouseDown(Control& c, int button, int shift, double x, double y) {
  pointerOver(&c);
  if (button == vbLeftButton && c.canFocus() && usable(&c)) c.form().moveFocus(&c);
  c.MouseDown.raise(c.index(), button, shift, x, y);
}

void UserInput::mouseUp(Control& c, int button, int shift, double x, double y) {
  c.MouseUp.raise(c.index(), button, shift, x, y);
}

void UserInput::mouseMove(Control& c, int button, int shift, double x, double y) {
  pointerOver(&c);
  c.MouseMove.raise(c.index(), button, shift, x, y);
}

void UserInput::click(Control& c, int button, int shift, double x, double y) {
  mouseDown(c, button, shift, x, y);
  mouseUp(c, button, shift, x, y);
  if (button == vbLeftButton) c.userClick();
}

void UserInput::doubleClick(Control& c, int button, int shift, double x, double y) {
  click(c, button, shift, x, y);
  if (c.hasDblClick()) {
    if (button == vbLeftButton) c.DblClick.raise(c.index());
    mouseUp(c, button, shift, x, y);
  } else {
    click(c, button, shift, x, y);
  }
}

void UserInput::formMouseDown(Form& f, int button, int shift, double x, double y) {
  pointerOver(nullptr);
  f.MouseDown.raise(-1, button, shift, x, y);
}

void UserInput::formMouseUp(Form& f, int button, int shift, double x, double y) {
  f.MouseUp.raise(-1, button, shift, x, y);
}

void UserInput::formMouseMove(Form& f, int button, int shift, double x, double y) {
  pointerOver(nullptr);
  f.MouseMove.raise(-1, button, shift, x, y);
}

void UserInput::formClick(Form& f, int button, int shift, double x, double y) {
  formMouseDown(f, button, shift, x, y);
  formMouseUp(f, button, shift, x, y);
  if (button == vbLeftButton) f.Click.raise(-1);
}

void UserInput::formDoubleClick(Form& f, int button, int shift, double x, double y) {
  formClick(f, button, shift, x, y);
  if (button == vbLeftButton) f.DblClick.raise(-1);
  formMouseUp(f, button, shift, x, y);
}

bool UserInput::keyDown(Form& f, int keyCode, int shift) {
  Control* target = f.focusedControl();
  if (keyCode == vbKeyTab && f.nextTabStop(nullptr)) {
    if (Control* next = f.nextTabStop(f.activeControl(), (shift & vbShiftMask) != 0)) f.moveFocus(next);
    return false;
  }
  if (keyCode == vbKeyReturn && !(target && target->wantsEnter())) {
    if (CommandButton* b = f.defaultButton(); usable(b)) {
      b->userClick();
      return false;
    }
  }
  if (keyCode == vbKeyEscape) {
    if (CommandButton* b = f.cancelButton(); usable(b)) {
      b->userClick();
      return false;
    }
  }
  int code = keyCode;
  if (f.keyPreview() || !target) {
    f.KeyDown.raise(-1, code, shift);
    if (code == 0 || !target) return true;
  }
  target->KeyDown.raise(target->index(), code, shift);
  if (code != 0 && f.focusedControl() == target) target->userKey(code, shift);
  return true;
}

void UserInput::keyPress(Form& f, char32_t ch) {
  Control* target = f.focusedControl();
  int ascii = static_cast<int>(ch);
  if (f.keyPreview() || !target) {
    f.KeyPress.raise(-1, ascii);
    if (ascii == 0 || !target) return;
  }
  target->KeyPress.raise(target->index(), ascii);
  if (ascii != 0 && f.focusedControl() == target) target->userChar(static_cast<char32_t>(ascii));
}

void UserInput::keyUp(Form& f, int keyCode, int shift) {
  Control* target = f.focusedControl();
  int code = keyCode;
  if (f.keyPreview() || !target) {
    f.KeyUp.raise(-1, code, shift);
    if (code == 0 || !target) return;
  }
  target->KeyUp.raise(target->index(), code, shift);
}

bool UserInput::close(Form& f, int unloadMode) { return f.unloadWith(unloadMode); }

bool UserInput::chooseMenu(Menu& item) {
  if (!item.isReachable() || item.isSeparator() || !item.items().empty()) return false;
  std::vector<Menu*> above;
  for (Menu* m = item.parent(); m; m = m->parent()) above.insert(above.begin(), m);
  for (Menu* m : above) m->Click.raise(-1);
  item.Click.raise(-1);
  return true;
}

Control* UserInput::controlAt(Form& f, double x, double y) { return hit(f, x, y); }

void UserInput::pointerLeft() { pointerOver(nullptr); }

Control* UserInput::pointerControl() { return hovered; }

void UserInput::forget(const Control& c) {
  if (hovered == &c) hovered = nullptr;
}

bool UserInput::wheel(Form& f, int delta, int keys, int screenX, int screenY) {
  const auto wParam = static_cast<win::WPARAM>((static_cast<std::uint32_t>(static_cast<std::uint16_t>(delta)) << 16) |
                                               static_cast<std::uint16_t>(keys));
  const auto lParam = static_cast<win::LPARAM>((static_cast<std::uint32_t>(static_cast<std::uint16_t>(screenY)) << 16) |
                                               static_cast<std::uint16_t>(screenX));
  for (Control* c = f.focusedControl(); c; c = c->container().asControl())
    if (const win::HWND h = c->hWnd(); h && win::callWindowProc(h, win::WM_MOUSEWHEEL, wParam, lParam)) return true;
  return f.hWnd() && win::callWindowProc(f.hWnd(), win::WM_MOUSEWHEEL, wParam, lParam);
}

}  // namespace forms
