// The screen backend: each shown form is a top-level X window that shows exactly the renderer's
// pixels, and the person's input reaches the model through UserInput. Menus, tool tips and message
// boxes are drawn by this layer itself, in override-redirect windows or as forms.
#include <algorithm>
#include <cmath>
#include <cctype>
#include <cstdlib>
#include <map>
#include <functional>
#include <iostream>
#include <memory>
#include <string>
#include <vector>

#include "platform/forms/Buttons.h"
#include "platform/forms/ColorDialogForm.h"
#include "platform/forms/Form.h"
#include "platform/forms/Label.h"
#include "platform/forms/ListControls.h"
#include "platform/forms/TextBox.h"
#include "platform/forms/Menu.h"
#include "platform/forms/MessageBoxForm.h"
#include "platform/forms/Render.h"
#include "platform/forms/Runtime.h"
#include "platform/forms/Units.h"
#include "platform/forms/UserInput.h"
#include "platform/forms/WindowLink.h"
#include "platform/forms/WindowMetrics.h"
#include "platform/forms/fltk/Screen.h"
#include "platform/vb/Clock.h"
#include "platform/vb/Error.h"
#include "platform/win/Messages.h"
#include "platform/win/Windows.h"

// The toolkit and X11 come last: their macros (KeyPress ...) would clash with the model's names.
#include <FL/Fl.H>
#include <FL/Fl_File_Chooser.H>
#include <FL/Fl_Double_Window.H>
#include <FL/Fl_Menu_Window.H>
#include <FL/fl_draw.H>
#include <FL/fl_utf8.h>
#include <FL/x.H>
#include <X11/Xatom.h>
#include <X11/Xutil.h>

#include "platform/forms/fltk/XDevices.h"


namespace forms {
namespace screen {
namespace {

// How long the pointer rests on a control before its tool tip shows.
constexpr double kToolTipDelaySeconds = 0.5;
// The longest a loop waits without a timer due, so that flags set elsewhere are seen.
constexpr double kIdleWaitSeconds = 0.25;

// A picture as the RGB bytes fl_draw_image takes.
std::vector<unsigned char> rgbBytes(const win::Picture& p) {
  std::vector<unsigned char> out(static_cast<std::size_t>(p.width) * p.height * 3);
  for (std::size_t i = 0; i < p.pixels.size(); ++i) {
    out[3 * i] = static_cast<unsigned char>(p.pixels[i] >> 16);
    out[3 * i + 1] = static_cast<unsigned char>(p.pixels[i] >> 8);
    out[3 * i + 2] = static_cast<unsigned char>(p.pixels[i]);
  }
  return out;
}

int shiftMask() {
  const int s = Fl::event_state();
  return ((s & FL_SHIFT) ? vbShiftMask : 0) | ((s & FL_CTRL) ? vbCtrlMask : 0) | ((s & FL_ALT) ? vbAltMask : 0);
}

int buttonOf(int flButton) {
  switch (flButton) {
    case FL_LEFT_MOUSE: return vbLeftButton;
    case FL_RIGHT_MOUSE: return vbRightButton;
    case FL_MIDDLE_MOUSE: return vbMiddleButton;
    default: return 0;
  }
}

int buttonsHeld() {
  const int s = Fl::event_state();
  return ((s & FL_BUTTON1) ? vbLeftButton : 0) | ((s & FL_BUTTON3) ? vbRightButton : 0) |
         ((s & FL_BUTTON2) ? vbMiddleButton : 0);
}

// VB's key code of a key of the X keyboard; 0 for keys VB has no code for.
int keyCodeOf(int key) {
  if (key >= 'a' && key <= 'z') return key - 'a' + vbKeyA;
  if (key >= '0' && key <= '9') return key;
  if (key >= FL_F + 1 && key <= FL_F + 12) return 0x70 + key - FL_F - 1;
  if (key >= FL_KP + '0' && key <= FL_KP + '9') return 0x60 + key - FL_KP - '0';
  switch (key) {
    case FL_Enter:
    case FL_KP_Enter: return vbKeyReturn;
    case FL_Escape: return vbKeyEscape;
    case FL_Tab: return vbKeyTab;
    case FL_BackSpace: return vbKeyBack;
    case FL_Delete: return vbKeyDelete;
    case FL_Insert: return 0x2D;
    case FL_Home: return 0x24;
    case FL_End: return 0x23;
    case FL_Page_Up: return 0x21;
    case FL_Page_Down: return 0x22;
    case FL_Left: return vbKeyLeft;
    case FL_Up: return vbKeyUp;
    case FL_Right: return vbKeyRight;
    case FL_Down: return vbKeyDown;
    case ' ': return vbKeySpace;
    case FL_Shift_L:
    case FL_Shift_R: return 0x10;
    case FL_Control_L:
    case FL_Control_R: return 0x11;
    case FL_Alt_L:
    case FL_Alt_R: return 0x12;
    case ',': return 188;
    case '-': return 189;
    case '.': return 190;
    case '/': return 191;
    case ';': return 186;
    case '=': return 187;
    case '[': return 219;
    case '\\': return 220;
    case ']': return 221;
    case '\'': return 222;
    case '`': return 192;
    default: return 0;
  }
}

std::vector<char32_t> codePoints(const char* text, int length) {
  std::vector<char32_t> out;
  for (int i = 0; i < length;) {
    int len = 0;
    const unsigned cp = fl_utf8decode(text + i, text + length, &len);
    out.push_back(static_cast<char32_t>(cp));
    i += std::max(1, len);
  }
  return out;
}

// Adds or removes one of the window manager's states (_NET_WM_STATE_ABOVE ...): on the property for
// a window manager that reads it when the window maps, and by message to one already running.
void setWmState(Window xid, const char* state, bool on) {
  Display* d = fl_display;
  const Atom wmState = XInternAtom(d, "_NET_WM_STATE", False);
  const Atom value = XInternAtom(d, state, False);
  std::vector<Atom> states;
  Atom type;
  int format;
  unsigned long count = 0, after = 0;
  unsigned char* data = nullptr;
  if (XGetWindowProperty(d, xid, wmState, 0, 64, False, XA_ATOM, &type, &format, &count, &after, &data) == Success && data &&
      format == 32)
    states.assign(reinterpret_cast<const Atom*>(data), reinterpret_cast<const Atom*>(data) + count);
  if (data) XFree(data);
  std::erase(states, value);
  if (on) states.push_back(value);
  XChangeProperty(d, xid, wmState, XA_ATOM, 32, PropModeReplace, reinterpret_cast<const unsigned char*>(states.data()),
                  static_cast<int>(states.size()));
  XEvent e{};
  e.xclient.type = ClientMessage;
  e.xclient.window = xid;
  e.xclient.message_type = wmState;
  e.xclient.format = 32;
  e.xclient.data.l[0] = on ? 1 : 0;  // add or remove
  e.xclient.data.l[1] = static_cast<long>(value);
  e.xclient.data.l[3] = 1;
  XSendEvent(d, DefaultRootWindow(d), False, SubstructureRedirectMask | SubstructureNotifyMask, &e);
}

class ScreenBackend;
ScreenBackend* theBackend = nullptr;
// The window the toolkit put this process's clipboard text on.
Window clipboardOwner = None;

// A window that shows a fixed picture: pop-up menus and tool tips.
class PictureWindow : public Fl_Menu_Window {
 public:
  PictureWindow(int x, int y, const win::Picture& p) : Fl_Menu_Window(x, y, p.width, p.height) {
    set(p);
    end();
    clear_border();
    set_override();
  }
  void set(const win::Picture& p) {
    picture_ = p;
    rgb_ = rgbBytes(p);
    redraw();
  }
  void draw() override { fl_draw_image(rgb_.data(), 0, 0, picture_.width, picture_.height, 3, 0); }

 private:
  win::Picture picture_;
  std::vector<unsigned char> rgb_;
};

class FormWindow;

class ScreenBackend : public Backend {
 public:
  explicit ScreenBackend(double dpi) : tpp_(twipsPerPixelAt(dpi)) {
    Fl::screen_xywh(sx_, sy_, sw_, sh_, 0);
    Fl::add_fd(
        win::messageFd(), FL_READ, [](int, void* self) { static_cast<ScreenBackend*>(self)->messagesArrived(); }, this);
  }

  double twipsPerPixelX() const override { return tpp_; }
  double twipsPerPixelY() const override { return tpp_; }
  double screenWidth() const override { return sw_ * tpp_; }
  double screenHeight() const override { return sh_ * tpp_; }
  FrameInsets frameInsets(const Form& form) const override { return standardFrameInsets(form, tpp_); }

  void changed(Form& form, Control*) override { painter_.damage(form); }
  void moved(Form& form, Control& c, double dx, double dy) override { painter_.moved(form, c, dx, dy); }
  void paintNow(Form& form) override;
  void formShown(Form& form) override;
  void formHidden(Form& form) override;
  void formUnloaded(Form& form) override;
  void runModalLoop(Form& form, const std::function<bool()>& done) override;
  void doEvents() override { turn(0); }
  Menu* popupMenu(Form& form, Menu& menu, double x, double y, int flags, Menu* defaultItem) override;
  int messageBox(const MessageBoxRequest& request) override {
    MessageBoxForm box(request);
    box.show(vbModal, Runtime::instance().activeForm());
    const int answer = box.answer();
    box.unload();
    return answer;
  }
  std::optional<std::string> inputBox(const InputBoxRequest& request) override;
  std::optional<std::string> openFileName(const OpenFileRequest& request) override;
  bool chooseColor(ColorRequest& request) override {
    ColorDialogForm dialog(request);
    dialog.show(vbModal, Runtime::instance().activeForm());
    const bool confirmed = dialog.confirmed();
    if (confirmed) request.color = dialog.chosen();
    dialog.unload();
    return confirmed;
  }

  // One turn of the loop: waits for input, a message or the next timer (at most maxWait seconds),
  // then fires due timers and paints what changed.
  void turn(double maxWait) {
    Runtime& rt = Runtime::instance();
    double wait = maxWait;
    if (const auto due = rt.nextTimerDue()) {
      const auto ms = static_cast<std::int32_t>(*due - vb::timeGetTime());
      wait = std::min(wait, std::max(0, ms) / 1000.0);
    }
    if (wait > 0) Fl::wait(wait);
    else Fl::check();
    messagesArrived();
    rt.fireDueTimers();
    paintDamaged();
  }
  void paintDamaged();
  // Runs the window messages that arrived; another program may have made a window topmost.
  void messagesArrived();
  // The window manager's "above" state follows the topmost flag of the window registry.
  void syncAbove(Form& form);
  FormWindow* windowOf(const Form& form) {
    const auto it = windows_.find(&form);
    return it == windows_.end() ? nullptr : it->second.get();
  }
  FormPainter& painter() { return painter_; }
  int px(double twips) const { return static_cast<int>(twipsToPixels(twips, tpp_)); }
  double tpp() const { return tpp_; }
  // Places and sizes the window where the form says.
  void syncWindow(Form& form);

  // Tool tips: the control under a pointer at rest.
  void pointerMoved(Control* c, int rootX, int rootY);
  // Opens a combo box's list under it and blocks until the person chose an item or dismissed it.
  void dropDown(ComboBox& combo);

  void hideToolTip() {
    Fl::remove_timeout(showToolTip, this);
    tip_.reset();
  }

 private:
  static void showToolTip(void* self);

  double tpp_;
  int sx_ = 0, sy_ = 0, sw_ = 1920, sh_ = 1080;
  FormPainter painter_;
  std::map<const Form*, std::unique_ptr<FormWindow>> windows_;
  std::unique_ptr<PictureWindow> tip_;
  Control* tipControl_ = nullptr;
  int tipX_ = 0, tipY_ = 0;
};

class FormWindow : public Fl_Double_Window {
 public:
  FormWindow(ScreenBackend& backend, Form& form, int x, int y, int w, int h)
      : Fl_Double_Window(x, y, w, h), backend_(backend), form_(form) {
    end();
    callback([](Fl_Widget*, void* f) { UserInput::close(*static_cast<Form*>(f)); }, &form_);
  }
  ~FormWindow() override { *alive_ = false; }

  void setPicture(const win::Picture& p) {
    picture_ = p;
    rgb_ = rgbBytes(p);
    redraw();
  }

  void draw() override {
    if (picture_.width > 0) fl_draw_image(rgb_.data(), 0, 0, picture_.width, picture_.height, 3, 0);
  }

  // Moves made by the window manager or the person come back to the form.
  void resize(int x, int y, int w, int h) override {
    const bool changed = x != this->x() || y != this->y() || w != this->w() || h != this->h();
    Fl_Double_Window::resize(x, y, w, h);
    if (syncing_ || !shown() || !changed) return;
    const double t = backend_.tpp();
    const FrameInsets in = backend_.frameInsets(form_);
    const int bar = form_.hasMenuBar() ? kMenuBarPixels : 0;
    // The window holds the menu bar and the client area; the form's rectangle adds the frame.
    form_.move(x * t - in.left, (y + bar) * t - in.top, w * t + in.left + in.right, (h - bar) * t + in.top + in.bottom);
  }
  void place(int x, int y, int w, int h) {
    syncing_ = true;
    resize(x, y, w, h);
    syncing_ = false;
  }

  int handle(int event) override;

 private:
  int menuBarHeight() const { return form_.hasMenuBar() ? kMenuBarPixels : 0; }
  double clientX() const { return Fl::event_x() * backend_.tpp(); }
  double clientY() const { return (Fl::event_y() - menuBarHeight()) * backend_.tpp(); }
  void openBarMenu(const Menu& menu, int left);

  ScreenBackend& backend_;
  Form& form_;
  win::Picture picture_;
  std::vector<unsigned char> rgb_;
  bool syncing_ = false;

 public:
  int above = -1;  // the "above" state last given to the window manager; -1 before the first

 private:
  Control* pressed_ = nullptr;  // the control a button went down on: it gets the release
  bool pressedForm_ = false;
  // False once the window is gone: a key's handler may unload the form, which ends this window while
  // it is still handling that key.
  std::shared_ptr<bool> alive_ = std::make_shared<bool>(true);
};

int FormWindow::handle(int event) {
  Runtime& rt = Runtime::instance();
  const bool reachable = rt.acceptsInput(form_) && form_.enabled();
  switch (event) {
    case FL_FOCUS:
      if (reachable) form_.activate();
      return 1;
    case FL_UNFOCUS:
      return 1;
    case FL_ENTER:
      return 1;
    case FL_LEAVE:
      backend_.hideToolTip();
      UserInput::pointerLeft();
      return 1;
    case FL_MOVE:
    case FL_DRAG: {
      if (!reachable) return 1;
      const double x = clientX(), y = clientY();
      if (event == FL_DRAG && (pressed_ || pressedForm_)) {
        if (pressed_) UserInput::mouseMove(*pressed_, buttonsHeld(), shiftMask(), x - pressed_->formX(), y - pressed_->formY());
        else UserInput::formMouseMove(form_, buttonsHeld(), shiftMask(), x, y);
        return 1;
      }
      if (y < 0) return 1;  // over the menu bar
      Control* c = UserInput::controlAt(form_, x, y);
      if (c && c->isEnabledInForm()) UserInput::mouseMove(*c, buttonsHeld(), shiftMask(), x - c->formX(), y - c->formY());
      else if (!c) UserInput::formMouseMove(form_, buttonsHeld(), shiftMask(), x, y);
      backend_.pointerMoved(c, Fl::event_x_root(), Fl::event_y_root());
      return 1;
    }
    case FL_PUSH: {
      backend_.hideToolTip();
      if (!reachable) {
        if (Form* modal = rt.frontModalForm())
          if (FormWindow* w = backend_.windowOf(*modal)) w->show();
        return 1;
      }
      form_.activate();
      if (Fl::event_y() < menuBarHeight()) {
        for (const MenuPlace& place : menuBarLayout(form_))
          if (Fl::event_x() >= place.start && Fl::event_x() < place.start + place.extent && place.item->enabled()) {
            openBarMenu(*place.item, place.start);
            break;  // the command may have changed the bar (a reload translates it)
          }
        return 1;
      }
      const int button = buttonOf(Fl::event_button());
      const double x = clientX(), y = clientY();
      Control* c = UserInput::controlAt(form_, x, y);
      if (c && !c->isEnabledInForm()) return 1;
      const bool second = Fl::event_clicks() > 0 && button == vbLeftButton;
      if (auto* combo = dynamic_cast<ComboBox*>(c); combo && button == vbLeftButton && combo->style() != vbComboSimple) {
        UserInput::mouseDown(*c, button, shiftMask(), x - c->formX(), y - c->formY());
        if (c->hasFocus()) backend_.dropDown(*combo);
        return 1;
      }
      if (c) {
        pressed_ = c;
        if (second && c->hasDblClick()) c->DblClick.raise(c->index());
        else UserInput::mouseDown(*c, button, shiftMask(), x - c->formX(), y - c->formY());
      } else {
        pressedForm_ = true;
        if (second) form_.DblClick.raise(-1);
        else UserInput::formMouseDown(form_, button, shiftMask(), x, y);
      }
      return 1;
    }
    case FL_RELEASE: {
      const int button = buttonOf(Fl::event_button());
      const double x = clientX(), y = clientY();
      if (Control* c = pressed_) {
        pressed_ = nullptr;
        const double cx = x - c->formX(), cy = y - c->formY();
        UserInput::mouseUp(*c, button, shiftMask(), cx, cy);
        const bool inside = cx >= 0 && cy >= 0 && cx < c->width() && cy < c->height();
        const bool doubled = Fl::event_clicks() > 0 && c->hasDblClick();
        if (button == vbLeftButton && inside && !doubled && c->isShowing()) c->userClick();
      } else if (pressedForm_) {
        pressedForm_ = false;
        UserInput::formMouseUp(form_, button, shiftMask(), x, y);
        if (button == vbLeftButton && Fl::event_clicks() == 0) form_.Click.raise(-1);
      }
      return 1;
    }
    case FL_MOUSEWHEEL: {
      if (!reachable || Fl::event_dy() == 0) return 1;
      const int s = Fl::event_state();
      const int keys = ((s & FL_SHIFT) ? win::MK_SHIFT : 0) | ((s & FL_CTRL) ? win::MK_CONTROL : 0) |
                       ((s & FL_BUTTON1) ? win::MK_LBUTTON : 0) | ((s & FL_BUTTON3) ? win::MK_RBUTTON : 0) |
                       ((s & FL_BUTTON2) ? win::MK_MBUTTON : 0);
      UserInput::wheel(form_, -Fl::event_dy() * win::WHEEL_DELTA, keys, Fl::event_x_root(), Fl::event_y_root());
      return 1;
    }
    case FL_SHORTCUT:
    case FL_KEYDOWN: {
      if (!reachable) return 1;
      backend_.hideToolTip();
      const int key = Fl::event_key();
      const int code = keyCodeOf(key);
      const int shift = shiftMask();
      if ((shift & vbAltMask) && code >= vbKeyA && code <= vbKeyA + 25) {
        // Alt and an access key opens that menu of the bar.
        for (const MenuPlace& place : menuBarLayout(form_)) {
          const std::string& caption = place.item->caption();
          const auto amp = caption.find('&');
          if (amp != std::string::npos && amp + 1 < caption.size() && std::toupper(caption[amp + 1]) == code &&
              place.item->enabled()) {
            openBarMenu(*place.item, place.start);
            return 1;
          }
        }
      }
      // Alt and Down, or F4, opens the list of the combo box with the focus.
      if (auto* combo = dynamic_cast<ComboBox*>(form_.focusedControl());
          combo && combo->style() != vbComboSimple && (code == 0x73 || (code == vbKeyDown && (shift & vbAltMask)))) {
        backend_.dropDown(*combo);
        return 1;
      }
      bool typing = true;
      const std::shared_ptr<bool> alive = alive_;
      if (code != 0) typing = UserInput::keyDown(form_, code, shift);
      if (!*alive) return 1;
      if (typing && form_.isLoaded() && Fl::event_length() > 0 && !(shift & vbCtrlMask))
        for (char32_t ch : codePoints(Fl::event_text(), Fl::event_length())) {
          UserInput::keyPress(form_, ch);
          if (!*alive) return 1;
        }
      return 1;
    }
    case FL_KEYUP: {
      if (!reachable) return 1;
      if (const int code = keyCodeOf(Fl::event_key()); code != 0 && form_.isLoaded() && form_.visible())
        UserInput::keyUp(form_, code, shiftMask());
      return 1;
    }
    default:
      return Fl_Double_Window::handle(event);
  }
}

void FormWindow::openBarMenu(const Menu& menu, int left) {
  // A bar item without items of its own is a command: it runs at once, as a click on it does.
  if (menu.items().empty()) {
    UserInput::chooseMenu(const_cast<Menu&>(menu));
    return;
  }
  Menu* chosen = backend_.popupMenu(form_, const_cast<Menu&>(menu), left * backend_.tpp(), 0, 0, nullptr);
  if (chosen) UserInput::chooseMenu(*chosen);
}

void ScreenBackend::paintDamaged() {
  for (Form* f : Runtime::instance().forms()) {
    if (!f->visible() || !painter_.isDamaged(*f)) continue;
    syncWindow(*f);
    if (painter_.paint(*f))
      if (FormWindow* w = windowOf(*f)) w->setPicture(painter_.picture(*f));
  }
  Fl::flush();
}

void ScreenBackend::messagesArrived() {
  if (win::pumpMessages() == 0) return;
  for (Form* f : Runtime::instance().forms())
    if (f->visible()) syncAbove(*f);
}

void ScreenBackend::syncAbove(Form& form) {
  FormWindow* w = windowOf(form);
  if (!w || !w->shown() || !form.hWnd()) return;
  const int above = (win::GetWindowLong(form.hWnd(), win::GWL_EXSTYLE) & win::WS_EX_TOPMOST) ? 1 : 0;
  if (above == w->above) return;
  w->above = above;
  setWmState(fl_xid(w), "_NET_WM_STATE_ABOVE", above == 1);
  XFlush(fl_display);
}

void ScreenBackend::paintNow(Form& form) {
  if (!form.visible() || !redrawAllowed(form)) return;
  syncWindow(form);
  if (!painter_.paint(form, true)) return;
  if (FormWindow* w = windowOf(form)) {
    w->setPicture(painter_.picture(form));
    Fl::flush();
    XSync(fl_display, False);
  }
}

void ScreenBackend::syncWindow(Form& form) {
  FormWindow* w = windowOf(form);
  if (!w) return;
  const FrameInsets in = frameInsets(form);
  const int bar = form.hasMenuBar() ? kMenuBarPixels : 0;
  const int x = px(form.left() + in.left), y = px(form.top() + in.top) - bar;
  const int width = std::max(1, px(form.scaleWidth())), height = std::max(1, px(form.scaleHeight()) + bar);
  if (w->x() != x || w->y() != y || w->w() != width || w->h() != height) w->place(x, y, width, height);
  if (form.borderStyle() != vbSizable && form.borderStyle() != vbSizableToolWindow) w->size_range(width, height, width, height);
  w->copy_label(form.caption().c_str());
}

void ScreenBackend::formShown(Form& form) {
  FormWindow* w = windowOf(form);
  if (!w) {
    auto made = std::make_unique<FormWindow>(*this, form, 0, 0, 1, 1);
    w = made.get();
    windows_[&form] = std::move(made);
    w->xclass(form.windowClass().c_str());
    if (form.borderStyle() == vbBSNone) w->clear_border();
  }
  painter_.damage(form);
  syncWindow(form);
  painter_.paint(form, true);
  w->setPicture(painter_.picture(form));
  w->show();
  const Window xid = fl_xid(w);
  if (!form.showInTaskbar()) setWmState(xid, "_NET_WM_STATE_SKIP_TASKBAR", true);
  if (Form* owner = form.owner())
    if (FormWindow* ow = windowOf(*owner)) XSetTransientForHint(fl_display, xid, fl_xid(ow));
  w->above = -1;
  syncAbove(form);
  Fl::flush();
  XSync(fl_display, False);
}

// A borderless modal pop-up takes the pointer, so that a press outside it reaches it (the colour
// pop-ups close on one); any other modal form gives an outer pop-up's grab back while it runs.
void ScreenBackend::runModalLoop(Form& form, const std::function<bool()>& done) {
  Fl_Window* outer = Fl::grab();
  FormWindow* own = form.borderStyle() == vbBSNone ? windowOf(form) : nullptr;
  Fl::grab(own);
  while (!done()) turn(kIdleWaitSeconds);
  Fl::grab(outer && outer->shown() ? outer : nullptr);
}

void ScreenBackend::formHidden(Form& form) {
  if (FormWindow* w = windowOf(form)) {
    // A hidden pop-up no longer takes every event: what follows its closing goes where it is aimed.
    if (Fl::grab() == w) Fl::grab(nullptr);
    w->hide();
  }
  if (tipControl_ && tipControl_->formIfAny() == &form) hideToolTip();
  Fl::flush();
  XSync(fl_display, False);  // the server has unmapped it, and dropped its grab, before we say so
}

void ScreenBackend::formUnloaded(Form& form) {
  if (tipControl_ && tipControl_->formIfAny() == &form) {
    hideToolTip();
    tipControl_ = nullptr;
  }
  windows_.erase(&form);
  painter_.forget(form);
  Fl::flush();
}

void ScreenBackend::pointerMoved(Control* c, int rootX, int rootY) {
  if (c == tipControl_ && tip_) return;
  hideToolTip();
  tipControl_ = c;
  tipX_ = rootX;
  tipY_ = rootY;
  if (c && !c->toolTipText().empty()) Fl::add_timeout(kToolTipDelaySeconds, showToolTip, this);
}

void ScreenBackend::showToolTip(void* self) {
  auto* b = static_cast<ScreenBackend*>(self);
  if (!b->tipControl_ || b->tipControl_->toolTipText().empty()) return;
  b->tip_ = std::make_unique<PictureWindow>(b->tipX_, b->tipY_ + 20, renderToolTip(b->tipControl_->toolTipText()));
  b->tip_->show();
}

// ---- Pop-up menus ----

// Shows a pop-up that takes every event of the program (a click outside reaches it, to dismiss it)
// and runs the loop until it is done.
template <class Popup>
void runGrabbed(Popup& popup) {
  popup.show();
  Fl::grab(&popup);
  while (!popup.done() && popup.shown()) Fl::wait(kIdleWaitSeconds);
  Fl::grab(nullptr);
  popup.hide();
  Fl::flush();
}

class MenuWindow : public PictureWindow {
 public:
  MenuWindow(int x, int y, Menu& menu, Menu* defaultItem)
      : PictureWindow(x, y, renderMenu(menu)), menu_(menu), places_(menuLayout(menu)) {
    for (std::size_t i = 0; i < places_.size(); ++i)
      if (places_[i].item == defaultItem) highlight(static_cast<int>(i));
  }

  bool done() const { return done_; }
  Menu* chosen() const { return chosen_; }

  int handle(int event) override {
    switch (event) {
      case FL_MOVE:
      case FL_DRAG:
        highlight(itemAt(Fl::event_x(), Fl::event_y()));
        return 1;
      case FL_PUSH:
        if (!Fl::event_inside(0, 0, w(), h())) finish(nullptr);  // a click outside dismisses
        return 1;
      case FL_RELEASE:
        if (Fl::event_inside(0, 0, w(), h())) {
          const int i = itemAt(Fl::event_x(), Fl::event_y());
          if (i >= 0 && selectable(i)) finish(places_[static_cast<std::size_t>(i)].item);
        }
        return 1;
      case FL_KEYDOWN:
      case FL_SHORTCUT: {
        const int key = Fl::event_key();
        if (key == FL_Escape) finish(nullptr);
        else if (key == FL_Down) step(1);
        else if (key == FL_Up) step(-1);
        else if ((key == FL_Enter || key == FL_KP_Enter) && highlighted_ >= 0 && selectable(highlighted_))
          finish(places_[static_cast<std::size_t>(highlighted_)].item);
        else if (key >= 'a' && key <= 'z') accessKey(static_cast<char>(key));
        return 1;
      }
      default:
        return PictureWindow::handle(event);
    }
  }

 private:
  int itemAt(int x, int y) const {
    if (x < 0 || x >= w()) return -1;
    for (std::size_t i = 0; i < places_.size(); ++i)
      if (y >= places_[i].start && y < places_[i].start + places_[i].extent) return static_cast<int>(i);
    return -1;
  }
  bool selectable(int i) const {
    const Menu& m = *places_[static_cast<std::size_t>(i)].item;
    return !m.isSeparator() && m.enabled() && m.items().empty();
  }
  void highlight(int i) {
    if (i == highlighted_) return;
    highlighted_ = i;
    set(renderMenu(menu_, i));
  }
  void step(int direction) {
    const int n = static_cast<int>(places_.size());
    int i = highlighted_;
    for (int k = 0; k < n; ++k) {
      i = ((i < 0 && direction < 0 ? n : i) + direction + n) % n;
      if (!places_[static_cast<std::size_t>(i)].item->isSeparator()) break;
    }
    highlight(i);
  }
  void accessKey(char key) {
    for (std::size_t i = 0; i < places_.size(); ++i) {
      const std::string& caption = places_[i].item->caption();
      const auto amp = caption.find('&');
      if (amp != std::string::npos && amp + 1 < caption.size() && std::tolower(caption[amp + 1]) == key &&
          selectable(static_cast<int>(i)))
        return finish(places_[i].item);
    }
  }
  void finish(const Menu* item) {
    chosen_ = const_cast<Menu*>(item);
    done_ = true;
  }

  Menu& menu_;
  std::vector<MenuPlace> places_;
  int highlighted_ = -1;
  bool done_ = false;
  Menu* chosen_ = nullptr;
};

Menu* ScreenBackend::popupMenu(Form& form, Menu& menu, double x, double y, int, Menu* defaultItem) {
  hideToolTip();
  FormWindow* w = windowOf(form);
  const int bar = form.hasMenuBar() ? kMenuBarPixels : 0;
  const int rootX = (w ? w->x_root() : 0) + px(x);
  const int rootY = (w ? w->y_root() : 0) + px(y) + bar;
  MenuWindow popup(rootX, rootY, menu, defaultItem);
  runGrabbed(popup);
  return popup.chosen();
}

// ---- Combo drop-downs ----

constexpr int kDropRows = 8;

class DropListWindow : public PictureWindow {
 public:
  DropListWindow(int x, int y, ComboBox& combo)
      : PictureWindow(x, y, renderDropList(combo, 0, rowsOf(combo), combo.listIndex())),
        combo_(combo),
        rows_(rowsOf(combo)),
        row_(dropListRowHeight(combo)),
        highlighted_(combo.listIndex()) {
    first_ = std::clamp(highlighted_ - rows_ + 1, 0, std::max(0, combo.listCount() - rows_));
    show_();
  }
  bool done() const { return done_; }
  int chosen() const { return chosen_; }

  int handle(int event) override {
    switch (event) {
      case FL_MOVE:
      case FL_DRAG:
        if (Fl::event_inside(0, 0, w(), h())) highlight(first_ + (Fl::event_y() - 1) / row_);
        return 1;
      case FL_PUSH:
        if (!Fl::event_inside(0, 0, w(), h())) finish(-1);
        return 1;
      case FL_RELEASE:
        if (Fl::event_inside(0, 0, w(), h())) finish(first_ + (Fl::event_y() - 1) / row_);
        return 1;
      case FL_MOUSEWHEEL:
        scrollTo(first_ + Fl::event_dy());
        return 1;
      case FL_KEYDOWN:
      case FL_SHORTCUT: {
        const int key = Fl::event_key();
        if (key == FL_Escape) finish(-1);
        else if (key == FL_Down) highlight(highlighted_ + 1);
        else if (key == FL_Up) highlight(highlighted_ - 1);
        else if (key == FL_Enter || key == FL_KP_Enter) finish(highlighted_);
        return 1;
      }
      default:
        return PictureWindow::handle(event);
    }
  }

 private:
  static int rowsOf(const ComboBox& c) { return std::max(1, std::min(kDropRows, c.listCount())); }
  void show_() { set(renderDropList(combo_, first_, rows_, highlighted_)); }
  void highlight(int i) {
    if (i < 0 || i >= combo_.listCount() || i == highlighted_) return;
    highlighted_ = i;
    if (i < first_) first_ = i;
    if (i >= first_ + rows_) first_ = i - rows_ + 1;
    show_();
  }
  void scrollTo(int first) {
    first_ = std::clamp(first, 0, std::max(0, combo_.listCount() - rows_));
    show_();
  }
  void finish(int i) {
    chosen_ = i >= 0 && i < combo_.listCount() ? i : -1;
    done_ = true;
  }

  ComboBox& combo_;
  int rows_;
  int row_;
  int highlighted_;
  int first_ = 0;
  bool done_ = false;
  int chosen_ = -1;
};

void ScreenBackend::dropDown(ComboBox& combo) {
  hideToolTip();
  if (combo.listCount() == 0 || combo.locked()) return;
  FormWindow* w = windowOf(combo.form());
  if (!w) return;
  const int bar = combo.form().hasMenuBar() ? kMenuBarPixels : 0;
  DropListWindow list(w->x_root() + px(combo.formX()), w->y_root() + bar + px(combo.formY() + combo.height()), combo);
  runGrabbed(list);
  if (list.chosen() >= 0) combo.userSelect(list.chosen());
}

// ---- Input box ----

class InputBoxForm : public Form {
 public:
  explicit InputBoxForm(const InputBoxRequest& r) {
    setCaption(r.title);
    setBorderStyle(vbFixedDialog);
    setShowInTaskbar(false);
    setWindowClass("#32770");
    const double t = Runtime::instance().backend().twipsPerPixelX();
    const FrameInsets in = Runtime::instance().backend().frameInsets(*this);
    move(0, 0, 360 * t + in.left + in.right, 150 * t + in.top + in.bottom);
    if (r.x && r.y) {
      move(*r.x, *r.y, width(), height());
    } else {
      setStartUpPosition(vbStartUpScreen);
    }
    prompt.setCaption(r.prompt);
    prompt.setWordWrap(true);
    prompt.move(9 * t, 9 * t, 260 * t, 90 * t);
    ok.setCaption("OK");
    ok.setDefault(true);
    ok.move(276 * t, 9 * t, 75 * t, 23 * t);
    cancel.setCaption("Cancel");
    cancel.setCancel(true);
    cancel.move(276 * t, 38 * t, 75 * t, 23 * t);
    text.setText(r.defaultText);
    text.setSelLength(static_cast<long>(r.defaultText.size()));
    text.move(9 * t, 114 * t, 342 * t, 21 * t);
    text.setTabIndex(0);
    ok.Click = [this] {
      answer = text.text();
      hide();
    };
    cancel.Click = [this] { hide(); };
  }
  Label& prompt = add<Label>("Prompt");
  TextBox& text = add<TextBox>("Text");
  CommandButton& ok = add<CommandButton>("OK");
  CommandButton& cancel = add<CommandButton>("Cancel");
  std::optional<std::string> answer;
};

std::optional<std::string> ScreenBackend::inputBox(const InputBoxRequest& request) {
  InputBoxForm box(request);
  box.show(vbModal, Runtime::instance().activeForm());
  auto answer = box.answer;
  box.unload();
  return answer;
}

// Excel's filter ("Text,*.a;*.b,Other,*.c") as FLTK's chooser takes it ("Text ({*.a,*.b})\tOther (*.c)").
std::string chooserPattern(const std::string& filter) {
  std::vector<std::string> parts;
  std::size_t start = 0;
  for (;;) {
    const std::size_t comma = filter.find(',', start);
    parts.push_back(filter.substr(start, comma == std::string::npos ? std::string::npos : comma - start));
    if (comma == std::string::npos) break;
    start = comma + 1;
  }
  std::string pattern;
  for (std::size_t i = 0; i + 1 < parts.size(); i += 2) {
    std::string globs = parts[i + 1];
    globs.erase(std::remove(globs.begin(), globs.end(), ' '), globs.end());
    std::replace(globs.begin(), globs.end(), ';', ',');
    if (globs.find(',') != std::string::npos) globs = "{" + globs + "}";
    if (!pattern.empty()) pattern += "\t";
    pattern += parts[i] + " (" + globs + ")";
  }
  return pattern.empty() ? "*" : pattern;
}

std::optional<std::string> ScreenBackend::openFileName(const OpenFileRequest& request) {
  const std::string folder = request.folder.empty() ? std::string() : request.folder + "/";
  const char* chosen = fl_file_chooser(request.title.c_str(), chooserPattern(request.filter).c_str(),
                                       folder.empty() ? nullptr : folder.c_str(), 0);
  if (!chosen) return std::nullopt;
  return std::string(chosen);
}

}  // namespace
}  // namespace screen

std::shared_ptr<Backend> openScreen() {
  static std::shared_ptr<screen::ScreenBackend> opened;
  if (opened) return opened;
  const char* name = std::getenv("DISPLAY");
  if (!name || !*name)
    vb::raise(vb::err::ApplicationDefined,
              "No X display: DISPLAY is not set; windows need an X server (a desktop, or xvfb-run)");
  Display* d = XOpenDisplay(name);
  if (!d)
    vb::raise(vb::err::ApplicationDefined, std::string("No X display: cannot reach the display \"") + name +
                                               "\"; windows need an X server (a desktop, or xvfb-run)");
  fl_open_display(d);
  Fl::visual(FL_RGB);
  // Twips per pixel from the server's resolution (15 at 96 dpi).
  const double mm = DisplayWidthMM(d, DefaultScreen(d));
  const double dpi = mm > 0 ? DisplayWidth(d, DefaultScreen(d)) * 25.4 / mm : 96.0;
  opened = std::make_shared<screen::ScreenBackend>(dpi);
  screen::theBackend = opened.get();
  Runtime::instance().setBackend(opened);
  win::setInput(std::make_shared<screen::XDevices>(
      d,
      [](const std::string& text) {
        Fl::copy(text.c_str(), static_cast<int>(text.size()), 1);
        XFlush(fl_display);
        screen::clipboardOwner = XGetSelectionOwner(fl_display, XInternAtom(fl_display, "CLIPBOARD", False));
      },
      [] {
        const Window owner = XGetSelectionOwner(fl_display, XInternAtom(fl_display, "CLIPBOARD", False));
        return owner != None && owner == screen::clipboardOwner;
      }));
  return opened;
}

bool openScreenWhenDisplayed(std::string_view prefix) {
  const char* name = std::getenv("DISPLAY");
  if (!name || !*name) return false;
  try {
    openScreen();
    return true;
  } catch (const std::exception& e) {
    std::cerr << prefix << ": " << e.what() << '\n';
    return false;
  }
}

void watchDescriptor(int fd, std::function<void()> onReadable) {
  static std::map<int, std::function<void()>> watched;  // for the life of the program
  watched[fd] = std::move(onReadable);
  Fl::add_fd(fd, FL_READ, [](int readable, void*) {
    if (const auto it = watched.find(readable); it != watched.end()) it->second();
  }, nullptr);
}

void runUntilLastFormUnloads() {
  auto* b = screen::theBackend;
  if (!b) return;
  while (!Runtime::instance().forms().empty()) b->turn(screen::kIdleWaitSeconds);
}

}  // namespace forms
