#pragma once
// What the control model needs from whatever shows it. A backend renders the model (reading forms
// and controls through their public members), feeds the user's input back through UserInput, and
// runs the blocking parts: modal loops, pop-up menus and the standard dialogs. Product code never
// talks to a backend; the headless one is the default.
#include <array>
#include <functional>
#include <optional>
#include <string>

#include "platform/forms/Color.h"
#include "platform/win/WinTypes.h"

namespace forms {

class Control;
class Form;
class Menu;

// Twips between a form's outer edges and its client area (the menu bar counts to the top).
struct FrameInsets {
  double left = 0;
  double top = 0;
  double right = 0;
  double bottom = 0;
};

struct MessageBoxRequest {
  std::string prompt;
  int buttons = 0;  // VB's code: buttons, icon, default button, modality
  std::string title;
};

struct InputBoxRequest {
  std::string prompt;
  std::string title;
  std::string defaultText;
  std::optional<double> x;  // twips from the screen's left and top edges
  std::optional<double> y;
};

struct OpenFileRequest {
  std::string title;
  std::string filter;  // Excel's form: "Description,*.a;*.b,Other,*.c"
  std::string folder;  // a host folder to start in, "" for the current one
};

struct ColorRequest {
  win::HWND owner = 0;
  OleColor color = 0;                 // the initial colour in, the chosen one out
  std::array<OleColor, 16> custom{};  // the custom colours, as the dialog leaves them
  int flags = 0;                      // cdlCC... flags
};

class Backend {
 public:
  virtual ~Backend() = default;

  virtual double twipsPerPixelX() const = 0;
  virtual double twipsPerPixelY() const = 0;
  virtual double screenWidth() const = 0;  // twips
  virtual double screenHeight() const = 0;
  virtual FrameInsets frameInsets(const Form& form) const = 0;

  // Something a person could see changed (null control: the form itself).
  virtual void changed(Form& form, Control* control) = 0;
  // A control moved by (dx, dy) twips and nothing else about it changed (a canvas scrolling in
  // its viewport): a backend that keeps pixels may shift them.
  virtual void moved(Form& form, Control& control, double /*dx*/, double /*dy*/) { changed(form, &control); }
  // Paints the form now (a Refresh), even if the program then sleeps without handling events;
  // other changes are painted once per turn of the loop.
  virtual void paintNow(Form& form) = 0;
  virtual void formShown(Form& form) = 0;
  virtual void formHidden(Form& form) = 0;
  virtual void formUnloaded(Form& form) = 0;

  // Handles input and due timers until done() holds: the loop of a modal form.
  virtual void runModalLoop(Form& form, const std::function<bool()>& done) = 0;
  // Handles what is pending without waiting (DoEvents).
  virtual void doEvents() = 0;

  // Shows a pop-up menu at (x, y) twips in the form's client area and blocks until the user chose
  // an item (returned) or dismissed the menu (nullptr).
  virtual Menu* popupMenu(Form& form, Menu& menu, double x, double y, int flags, Menu* defaultItem) = 0;
  virtual int messageBox(const MessageBoxRequest& request) = 0;
  // nullopt when the user cancelled.
  virtual std::optional<std::string> inputBox(const InputBoxRequest& request) = 0;
  // A file to open: its host path, nullopt when the user cancelled. Without a chooser of its own a
  // backend asks for the path in an input box (the headless one's script answers it).
  virtual std::optional<std::string> openFileName(const OpenFileRequest& request) {
    InputBoxRequest box;
    box.prompt = request.filter;
    box.title = request.title;
    return inputBox(box);
  }
  // True when the user confirmed; the request then holds the chosen colour. The custom colours are
  // written back either way.
  virtual bool chooseColor(ColorRequest& request) = 0;
};

}  // namespace forms
