#pragma once
// The backend without a screen: the default in tests and wherever no display is wanted. A test acts
// as the person in front of the forms (clicks, keys, menus, the close box) and reads back what that
// person would see: a text description, or the pixels the screen would show (screenshot). Paints
// are counted as the screen would make them; their pixels are kept only when a test asks.
//
// Code that waits for the person (a modal form's loop, a pop-up menu, a message box, an input box,
// the colour dialog) takes the next step of a script that the test wrote beforehand, in order:
//
//   ui.then([&] { ui.type("Dentist"); ui.click(dialog.Command1); });   // inside the modal loop
//   ui.answerMsgBox(vbYes);                                            // the next message box
//
// A box or menu that the script does not expect, a modal loop with nothing left to do, or an action
// a person could not take (clicking a hidden control, a form under a modal one) fails loudly: the
// failure is recorded in failures() and thrown as ScriptError.
//
// Timers fire as the test moves the manual clock with advanceMs (each at its due time), or at the
// current time with doEvents.
//
// The keys, pointer and clipboard of platform/win (GetKeyState, GetCursorPos ...) are the backend's
// scripted devices while ScopedHeadless installs it: the pointer follows the test's pointer actions,
// and when the program moves it (SetCursorPos) the control under its new place gets a MouseMove at
// the next doEvents, as Windows delivers it.
#include <array>
#include <cstdint>
#include <deque>
#include <functional>
#include <memory>
#include <optional>
#include <stdexcept>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "platform/forms/Backend.h"
#include "platform/forms/Constants.h"
#include "platform/forms/Render.h"
#include "platform/win/Input.h"

namespace forms {

class ComboBox;
class Control;
class ListBox;

class ScriptError : public std::logic_error {
 public:
  using std::logic_error::logic_error;
};

struct ShownMessageBox {
  std::string prompt;
  int buttons = 0;
  std::string title;
  int answer = 0;
};

struct ShownInputBox {
  std::string prompt;
  std::string title;
  std::string defaultText;
  std::optional<std::string> answer;  // nullopt: cancelled
};

struct ShownPopup {
  std::string menu;                // the menu's name
  double x = 0;                    // where it opened, in the form's client twips
  double y = 0;
  std::vector<std::string> items;  // captions of the visible items, separators as "-"
  std::string chosen;              // the chosen item's name, "" when dismissed
};

class Headless : public Backend {
 public:
  explicit Headless(double dpi = 96, int screenWidthPixels = 1920, int screenHeightPixels = 1080);

  // ---- The script ----
  void then(std::function<void()> action);
  void answerMsgBox(int answer, std::string promptContains = {});
  void dismissMsgBox(std::string promptContains = {});  // Escape, or the close box
  void answerInputBox(std::string text);
  void cancelInputBox();
  void choosePopupItem(Menu& item);
  void dismissPopup();
  void answerColor(OleColor color, std::optional<std::array<OleColor, 16>> customColors = {});
  void cancelColor(std::optional<std::array<OleColor, 16>> customColors = {});
  std::size_t pendingSteps() const { return script_.size(); }
  // Forgets the steps no box or loop took (a step's code may belong to a module about to unload).
  void dropScript() { script_.clear(); }

  // ---- Acting now (false: the control or form is disabled, so nothing happened) ----
  bool click(Control& c, int button = vbLeftButton, int shift = 0);           // at its centre
  bool clickAt(Control& c, double x, double y, int button = vbLeftButton, int shift = 0);
  bool doubleClick(Control& c, int button = vbLeftButton, int shift = 0);
  bool mouseDown(Control& c, double x, double y, int button = vbLeftButton, int shift = 0);
  bool mouseUp(Control& c, double x, double y, int button = vbLeftButton, int shift = 0);
  bool mouseMove(Control& c, double x, double y, int button = 0, int shift = 0);
  // At a point of a form's client area (twips): whatever lies there takes the click or the move.
  bool clickForm(Form& f, double x, double y, int button = vbLeftButton, int shift = 0);
  bool moveMouse(Form& f, double x, double y, int button = 0, int shift = 0);
  // Keys go to the active form.
  void press(int keyCode, int shift = 0);
  void type(std::string_view text);
  bool choose(Menu& item);  // from the menu bar
  void closeBox(Form& f);
  void activate(Form& f);   // a click on the window's title bar
  bool select(ComboBox& combo, int index);
  bool select(ComboBox& combo, std::string_view itemText);
  bool select(ListBox& list, int index);
  // A notch of the wheel (delta +-120 a notch, keys MK_...) with the pointer over the control; the
  // message goes where the focus is (UserInput::wheel). False when no window handled it.
  bool wheel(Control& c, int delta, int keys = 0);
  // The pointer leaves every window of the program.
  void leaveWindows();

  // ---- Time ----
  // Moves the manual clock (vb::ScopedManualClock) on, firing each timer as it falls due.
  void advanceMs(std::uint32_t ms);
  void doEvents() override;

  // The keys, pointer and clipboard the program reads.
  win::ScriptedInput& devices();
  std::shared_ptr<win::InputDevices> sharedDevices() const;

  // ---- What a person sees ----
  const std::vector<ShownMessageBox>& messageBoxes() const { return messageBoxes_; }
  const std::vector<ShownInputBox>& inputBoxes() const { return inputBoxes_; }
  const std::vector<ShownPopup>& popups() const { return popups_; }
  std::vector<Form*> visibleForms() const;
  // The pointer, in screen pixels.
  win::POINT cursor() const;
  // A text picture of a shown form: caption, then one line per shown control with its text.
  std::string describe(const Form& f) const;
  // What the form's window shows: its last painted pixels while pictures are kept, else a fresh
  // picture of it.
  win::Picture screenshot(const Form& f);
  // Keep the pixels of every paint (a test that looks at what was painted when); off by default so
  // that scripts that never look at pixels do not draw.
  void keepPictures(bool on) { keepPictures_ = on; }
  // How often the form was painted: once per turn of the loop after changes, and at each Refresh.
  int paintCount(const Form& f) const { return painter_.paintCount(f); }
  // Pixels drawn by the form's last paint (kept pictures only).
  long lastPaintArea(const Form& f) const { return painter_.lastPaintArea(f); }
  const std::vector<std::string>& failures() const { return failures_; }
  // The failures so far, which are then forgotten (for a test that provokes them on purpose).
  std::vector<std::string> takeFailures() { return std::exchange(failures_, {}); }

  // ---- Backend ----
  double twipsPerPixelX() const override { return tpp_; }
  double twipsPerPixelY() const override { return tpp_; }
  double screenWidth() const override { return screenWidth_ * tpp_; }
  double screenHeight() const override { return screenHeight_ * tpp_; }
  FrameInsets frameInsets(const Form& form) const override;
  void changed(Form& f, Control*) override { painter_.damage(f); }
  void moved(Form& f, Control& c, double dx, double dy) override { painter_.moved(f, c, dx, dy); }
  void paintNow(Form& f) override;
  void formShown(Form& f) override { painter_.damage(f); }
  void formHidden(Form&) override {}
  void formUnloaded(Form& f) override { painter_.forget(f); }
  void runModalLoop(Form& form, const std::function<bool()>& done) override;
  Menu* popupMenu(Form& form, Menu& menu, double x, double y, int flags, Menu* defaultItem) override;
  int messageBox(const MessageBoxRequest& request) override;
  std::optional<std::string> inputBox(const InputBoxRequest& request) override;
  bool chooseColor(ColorRequest& request) override;

 private:
  struct Step {
    enum Kind { Action, MessageBox, InputBox, Popup, Color };
    explicit Step(Kind k) : kind(k) {}
    Kind kind;
    std::function<void()> action;
    int answer = 0;
    bool dismiss = false;
    std::string expect;
    std::string text;
    Menu* item = nullptr;
    OleColor color = 0;
    std::optional<std::array<OleColor, 16>> custom;
  };
  static const char* describeKind(Step::Kind kind);
  Step take(Step::Kind wanted, const std::string& waiting);
  [[noreturn]] void fail(const std::string& message);
  // Checks that a person can reach the control now; false when it is disabled.
  bool reachable(Control& c, const char* action);
  Form& activeForm(const char* action);
  void pointAt(const Form& f, double clientX, double clientY);
  // Gives the control under the pointer the MouseMove of a pointer the program moved.
  void deliverPointer();
  // Paints the forms that changed since the last turn.
  void paintDamaged();
  class Devices;
  friend class Devices;

  double tpp_;
  int screenWidth_;
  int screenHeight_;
  std::deque<Step> script_;
  std::vector<ShownMessageBox> messageBoxes_;
  std::vector<ShownInputBox> inputBoxes_;
  std::vector<ShownPopup> popups_;
  std::vector<std::string> failures_;
  std::shared_ptr<Devices> devices_;
  bool pointerMoved_ = false;
  FormPainter painter_;
  bool keepPictures_ = false;
};

// Installs a fresh headless backend for a scope and restores the previous backend after it.
class ScopedHeadless {
 public:
  explicit ScopedHeadless(double dpi = 96);
  ~ScopedHeadless();
  ScopedHeadless(const ScopedHeadless&) = delete;
  ScopedHeadless& operator=(const ScopedHeadless&) = delete;
  Headless& operator*() { return *ui_; }
  Headless* operator->() { return ui_.get(); }

 private:
  std::shared_ptr<Headless> ui_;
  std::shared_ptr<Backend> previous_;
  std::shared_ptr<win::InputDevices> previousDevices_;
};

// Forgets, when the command that scripted a dialog ends, the steps it never came to take: their code
// may belong to a module about to unload, and they must not reach a later dialog. No screen: nothing.
class ScriptScope {
 public:
  explicit ScriptScope(Headless* screen) : screen_(screen) {}
  ~ScriptScope() {
    if (screen_) screen_->dropScript();
  }
  ScriptScope(const ScriptScope&) = delete;
  ScriptScope& operator=(const ScriptScope&) = delete;

 private:
  Headless* screen_;
};

}  // namespace forms
