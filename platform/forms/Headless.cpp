#include "platform/forms/Headless.h"

#include <algorithm>
#include <sstream>

#include "platform/forms/Buttons.h"
#include "platform/forms/Dialogs.h"
#include "platform/forms/Form.h"
#include "platform/forms/Frame.h"
#include "platform/forms/Label.h"
#include "platform/forms/ListControls.h"
#include "platform/forms/Menu.h"
#include "platform/forms/Runtime.h"
#include "platform/forms/TextBox.h"
#include "platform/forms/Units.h"
#include "platform/forms/UserInput.h"
#include "platform/forms/WindowLink.h"
#include "platform/forms/WindowMetrics.h"
#include "platform/vb/Clock.h"
#include "platform/vb/Codepage.h"

namespace forms {
namespace {

// The key that types a character on a US keyboard, and whether Shift is held for it.
std::pair<int, int> keyFor(char32_t ch) {
  if (ch >= U'a' && ch <= U'z') return {static_cast<int>(ch - U'a') + vbKeyA, 0};
  if (ch >= U'A' && ch <= U'Z') return {static_cast<int>(ch - U'A') + vbKeyA, vbShiftMask};
  if (ch >= U'0' && ch <= U'9') return {static_cast<int>(ch - U'0') + vbKey0, 0};
  if (ch == U' ') return {vbKeySpace, 0};
  if (ch == U'\r' || ch == U'\n') return {vbKeyReturn, 0};
  if (ch == U'\b') return {vbKeyBack, 0};
  switch (ch) {  // the punctuation of dates and times
    case U',': return {188, 0};
    case U'-': return {189, 0};
    case U'.': return {190, 0};
    case U'/': return {191, 0};
    case U':': return {186, vbShiftMask};
    default: return {0, 0};
  }
}

// The character a key types, if any.
std::optional<char32_t> charFor(int keyCode, int shift) {
  if (keyCode >= vbKeyA && keyCode <= vbKeyA + 25)
    return static_cast<char32_t>((shift & vbShiftMask) ? U'A' + (keyCode - vbKeyA) : U'a' + (keyCode - vbKeyA));
  if (keyCode >= vbKey0 && keyCode <= vbKey0 + 9) return static_cast<char32_t>(U'0' + (keyCode - vbKey0));
  switch (keyCode) {
    case vbKeySpace: return U' ';
    case vbKeyReturn: return U'\r';
    case vbKeyEscape: return char32_t{27};
    case vbKeyBack: return U'\b';
    default: return std::nullopt;
  }
}

bool isBelow(const Menu& item, const Menu& menu) {
  for (const Menu* m = item.parent(); m; m = m->parent())
    if (m == &menu) return true;
  return false;
}

}  // namespace

class Headless::Devices : public win::ScriptedInput {
 public:
  explicit Devices(Headless& owner) : owner_(owner) {}
  void setCursorPos(win::POINT p) override {
    ScriptedInput::setCursorPos(p);
    owner_.pointerMoved_ = true;
  }
  void place(win::POINT p) { ScriptedInput::setCursorPos(p); }

 private:
  Headless& owner_;
};

Headless::Headless(double dpi, int screenWidthPixels, int screenHeightPixels)
    : tpp_(twipsPerPixelAt(dpi)),
      screenWidth_(screenWidthPixels),
      screenHeight_(screenHeightPixels),
      devices_(std::make_shared<Devices>(*this)) {
  const win::RECT screen{0, 0, screenWidthPixels, screenHeightPixels};
  devices_->setMonitors({{screen, {0, 0, screenWidthPixels, screenHeightPixels - 40}, true}});
}

// ---- The script ----

void Headless::then(std::function<void()> action) {
  Step s(Step::Action);
  s.action = std::move(action);
  script_.push_back(std::move(s));
}

void Headless::answerMsgBox(int answer, std::string promptContains) {
  Step s(Step::MessageBox);
  s.answer = answer;
  s.expect = std::move(promptContains);
  script_.push_back(std::move(s));
}

void Headless::dismissMsgBox(std::string promptContains) {
  Step s(Step::MessageBox);
  s.dismiss = true;
  s.expect = std::move(promptContains);
  script_.push_back(std::move(s));
}

void Headless::answerInputBox(std::string text) {
  Step s(Step::InputBox);
  s.text = std::move(text);
  script_.push_back(std::move(s));
}

void Headless::cancelInputBox() {
  Step s(Step::InputBox);
  s.dismiss = true;
  script_.push_back(std::move(s));
}

void Headless::choosePopupItem(Menu& item) {
  Step s(Step::Popup);
  s.item = &item;
  script_.push_back(std::move(s));
}

void Headless::dismissPopup() {
  Step s(Step::Popup);
  s.dismiss = true;
  script_.push_back(std::move(s));
}

void Headless::answerColor(OleColor color, std::optional<std::array<OleColor, 16>> customColors) {
  Step s(Step::Color);
  s.color = color;
  s.custom = customColors;
  script_.push_back(std::move(s));
}

void Headless::cancelColor(std::optional<std::array<OleColor, 16>> customColors) {
  Step s(Step::Color);
  s.dismiss = true;
  s.custom = customColors;
  script_.push_back(std::move(s));
}

const char* Headless::describeKind(Step::Kind kind) {
  switch (kind) {
    case Step::Action: return "an action";
    case Step::MessageBox: return "a message box answer";
    case Step::InputBox: return "an input box answer";
    case Step::Popup: return "a pop-up menu choice";
    case Step::Color: return "a colour dialog answer";
  }
  return "a step";
}

Headless::Step Headless::take(Step::Kind wanted, const std::string& waiting) {
  if (script_.empty()) fail(waiting + ", but the script has nothing left");
  if (script_.front().kind != wanted)
    fail(waiting + ", but the script's next step is " + describeKind(script_.front().kind));
  Step s = std::move(script_.front());
  script_.pop_front();
  return s;
}

void Headless::fail(const std::string& message) {
  failures_.push_back(message);
  throw ScriptError(message);
}

// ---- Acting now ----

bool Headless::reachable(Control& c, const char* action) {
  Form& f = c.form();
  if (!f.isLoaded() || !f.visible()) fail(std::string("cannot ") + action + " " + c.path() + ": its form is not shown");
  if (!c.isShowing()) fail(std::string("cannot ") + action + " " + c.path() + ": it is hidden");
  if (!Runtime::instance().acceptsInput(f)) {
    fail(std::string("cannot ") + action + " " + c.path() + ": the modal form \"" +
         Runtime::instance().frontModalForm()->caption() + "\" is in front");
  }
  if (!f.enabled() || !c.isEnabledInForm()) return false;
  if (Runtime::instance().activeForm() != &f) f.activate();
  return true;
}

Form& Headless::activeForm(const char* action) {
  Form* f = Runtime::instance().activeForm();
  if (!f || !f->visible()) fail(std::string("cannot ") + action + ": no form is active");
  if (!Runtime::instance().acceptsInput(*f)) fail(std::string("cannot ") + action + ": a modal form is in front");
  return *f;
}

win::ScriptedInput& Headless::devices() { return *devices_; }

std::shared_ptr<win::InputDevices> Headless::sharedDevices() const { return devices_; }

win::POINT Headless::cursor() const { return devices_->cursorPos(); }

void Headless::pointAt(const Form& f, double clientX, double clientY) {
  const FrameInsets in = frameInsets(f);
  devices_->place({static_cast<std::int32_t>(twipsToPixels(f.left() + in.left + clientX, tpp_)),
                   static_cast<std::int32_t>(twipsToPixels(f.top() + in.top + clientY, tpp_))});
}

void Headless::deliverPointer() {
  if (!pointerMoved_) return;
  pointerMoved_ = false;
  const win::POINT p = devices_->cursorPos();
  Runtime& rt = Runtime::instance();
  std::vector<Form*> candidates;
  if (Form* active = rt.activeForm()) candidates.push_back(active);
  for (Form* f : rt.forms())
    if (f != rt.activeForm()) candidates.push_back(f);
  for (Form* f : candidates) {
    if (!f->visible() || !rt.acceptsInput(*f)) continue;
    const FrameInsets in = frameInsets(*f);
    const double x = p.x * tpp_ - f->left() - in.left;
    const double y = p.y * tpp_ - f->top() - in.top;
    if (x < 0 || y < 0 || x >= f->scaleWidth() || y >= f->scaleHeight()) continue;
    if (Control* c = UserInput::controlAt(*f, x, y)) {
      if (c->isEnabledInForm()) UserInput::mouseMove(*c, 0, 0, x - c->formX(), y - c->formY());
    } else {
      UserInput::formMouseMove(*f, 0, 0, x, y);
    }
    return;
  }
}

bool Headless::click(Control& c, int button, int shift) { return clickAt(c, c.width() / 2, c.height() / 2, button, shift); }

bool Headless::clickAt(Control& c, double x, double y, int button, int shift) {
  if (!reachable(c, "click")) return false;
  pointAt(c.form(), c.formX() + x, c.formY() + y);
  UserInput::click(c, button, shift, x, y);
  return true;
}

bool Headless::doubleClick(Control& c, int button, int shift) {
  if (!reachable(c, "double-click")) return false;
  const double x = c.width() / 2, y = c.height() / 2;
  pointAt(c.form(), c.formX() + x, c.formY() + y);
  UserInput::doubleClick(c, button, shift, x, y);
  return true;
}

bool Headless::mouseDown(Control& c, double x, double y, int button, int shift) {
  if (!reachable(c, "press on")) return false;
  pointAt(c.form(), c.formX() + x, c.formY() + y);
  UserInput::mouseDown(c, button, shift, x, y);
  return true;
}

bool Headless::mouseUp(Control& c, double x, double y, int button, int shift) {
  if (!reachable(c, "release on")) return false;
  pointAt(c.form(), c.formX() + x, c.formY() + y);
  UserInput::mouseUp(c, button, shift, x, y);
  return true;
}

bool Headless::mouseMove(Control& c, double x, double y, int button, int shift) {
  if (!reachable(c, "move over")) return false;
  pointAt(c.form(), c.formX() + x, c.formY() + y);
  UserInput::mouseMove(c, button, shift, x, y);
  return true;
}

bool Headless::wheel(Control& c, int delta, int keys) {
  if (!reachable(c, "turn the wheel over")) return false;
  const double x = c.width() / 2, y = c.height() / 2;
  pointAt(c.form(), c.formX() + x, c.formY() + y);
  UserInput::mouseMove(c, 0, 0, x, y);
  const win::POINT p = devices_->cursorPos();
  return UserInput::wheel(c.form(), delta, keys, p.x, p.y);
}

void Headless::leaveWindows() { UserInput::pointerLeft(); }

void Headless::paintNow(Form& f) {
  if (f.visible() && redrawAllowed(f)) painter_.paint(f, true, keepPictures_);
}

void Headless::paintDamaged() {
  for (Form* f : Runtime::instance().forms())
    if (f->visible()) painter_.paint(*f, false, keepPictures_);
}

win::Picture Headless::screenshot(const Form& f) {
  if (keepPictures_ && painter_.paintCount(f) > 0) return painter_.picture(f);
  return renderForm(f);
}

bool Headless::clickForm(Form& f, double x, double y, int button, int shift) {
  if (Control* c = UserInput::controlAt(f, x, y)) return clickAt(*c, x - c->formX(), y - c->formY(), button, shift);
  if (!f.visible()) fail("cannot click \"" + f.caption() + "\": it is not shown");
  if (!Runtime::instance().acceptsInput(f)) fail("cannot click \"" + f.caption() + "\": a modal form is in front");
  if (!f.enabled()) return false;
  f.activate();
  pointAt(f, x, y);
  UserInput::formClick(f, button, shift, x, y);
  return true;
}

bool Headless::moveMouse(Form& f, double x, double y, int button, int shift) {
  if (Control* c = UserInput::controlAt(f, x, y)) return mouseMove(*c, x - c->formX(), y - c->formY(), button, shift);
  if (!f.visible()) fail("cannot move over \"" + f.caption() + "\": it is not shown");
  pointAt(f, x, y);
  UserInput::formMouseMove(f, button, shift, x, y);
  return true;
}

void Headless::press(int keyCode, int shift) {
  Form& f = activeForm("press a key");
  if (!f.enabled()) return;
  if (UserInput::keyDown(f, keyCode, shift))
    if (auto ch = charFor(keyCode, shift)) UserInput::keyPress(f, *ch);
  if (f.isLoaded() && f.visible()) UserInput::keyUp(f, keyCode, shift);
}

void Headless::type(std::string_view text) {
  for (std::size_t pos = 0; pos < text.size();) {
    const char32_t ch = vb::nextCodePoint(text, pos);
    Form& f = activeForm("type");
    if (!f.enabled()) return;
    const auto [key, shift] = keyFor(ch);
    if (key == 0) {
      UserInput::keyPress(f, ch);  // a character without a key of its own
      continue;
    }
    if (UserInput::keyDown(f, key, shift)) UserInput::keyPress(f, ch);
    if (f.isLoaded() && f.visible()) UserInput::keyUp(f, key, shift);
  }
}

bool Headless::choose(Menu& item) {
  Form& f = item.form();
  if (!f.visible()) fail("cannot choose " + item.name() + ": its form is not shown");
  if (!Runtime::instance().acceptsInput(f)) fail("cannot choose " + item.name() + ": a modal form is in front");
  if (!f.enabled()) return false;
  f.activate();
  return UserInput::chooseMenu(item);
}

void Headless::closeBox(Form& f) {
  if (!f.visible()) fail("cannot close \"" + f.caption() + "\": it is not shown");
  if (!f.controlBox() || f.borderStyle() == vbBSNone) fail("cannot close \"" + f.caption() + "\": it has no close box");
  if (!Runtime::instance().acceptsInput(f)) fail("cannot close \"" + f.caption() + "\": a modal form is in front");
  UserInput::close(f, vbFormControlMenu);
}

void Headless::activate(Form& f) {
  if (!f.visible()) fail("cannot activate \"" + f.caption() + "\": it is not shown");
  if (!Runtime::instance().acceptsInput(f)) fail("cannot activate \"" + f.caption() + "\": a modal form is in front");
  f.activate();
}

bool Headless::select(ComboBox& combo, int index) {
  if (!reachable(combo, "choose from")) return false;
  if (index < 0 || index >= combo.listCount())
    fail("cannot choose item " + std::to_string(index) + " of " + combo.path() + ": it has " +
         std::to_string(combo.listCount()));
  if (combo.canFocus()) combo.form().moveFocus(&combo);
  combo.userSelect(index);
  return true;
}

bool Headless::select(ComboBox& combo, std::string_view itemText) {
  for (int i = 0; i < combo.listCount(); ++i)
    if (combo.list(i) == itemText) return select(combo, i);
  fail("cannot choose \"" + std::string(itemText) + "\" in " + combo.path() + ": no such item");
}

bool Headless::select(ListBox& list, int index) {
  if (!reachable(list, "choose from")) return false;
  if (index < 0 || index >= list.listCount())
    fail("cannot choose item " + std::to_string(index) + " of " + list.path() + ": it has " +
         std::to_string(list.listCount()));
  list.form().moveFocus(&list);
  list.userSelect(index);
  return true;
}

// ---- Time ----

void Headless::advanceMs(std::uint32_t ms) {
  auto* clock = dynamic_cast<vb::ManualClock*>(&vb::clock());
  if (!clock) fail("advanceMs needs a manual clock (vb::ScopedManualClock)");
  Runtime& rt = Runtime::instance();
  // Time a handler spends (its Sleep moves the manual clock) counts against the span, so a handler
  // that outlasts its timer's interval cannot keep the span from ending.
  const std::uint32_t end = clock->tickMs() + ms;
  while (true) {
    const auto left = static_cast<std::int32_t>(end - clock->tickMs());
    if (left < 0) return;
    const auto due = rt.nextTimerDue();
    const auto wait = due ? static_cast<std::int32_t>(*due - clock->tickMs()) : 0;
    if (!due || wait > left) break;
    clock->advanceMs(static_cast<std::uint32_t>(std::max(wait, 0)));
    rt.fireDueTimers();
    paintDamaged();
  }
  clock->advanceMs(end - clock->tickMs());
}

void Headless::doEvents() {
  pumpWindowMessages();
  deliverPointer();
  Runtime::instance().fireDueTimers();
  paintDamaged();
}

// ---- Blocking parts ----

void Headless::runModalLoop(Form& form, const std::function<bool()>& done) {
  while (!done()) {
    pumpWindowMessages();
    deliverPointer();
    Runtime::instance().fireDueTimers();
    paintDamaged();
    if (done()) break;
    Step s = take(Step::Action, "the modal form \"" + form.caption() + "\" waits for the user");
    s.action();
  }
}

Menu* Headless::popupMenu(Form&, Menu& menu, double x, double y, int, Menu*) {
  ShownPopup shown{menu.name(), x, y, {}, {}};
  for (const auto& item : menu.items())
    if (item->visible()) shown.items.push_back(item->caption());
  popups_.push_back(shown);
  Step s = take(Step::Popup, "the pop-up menu " + menu.name() + " is open");
  if (s.dismiss) return nullptr;
  Menu& item = *s.item;
  bool reachableItem = isBelow(item, menu) && !item.isSeparator() && item.items().empty();
  for (const Menu* m = &item; reachableItem && m != &menu; m = m->parent())
    reachableItem = m->visible() && m->enabled();
  if (!reachableItem) fail("cannot choose " + item.name() + " in the pop-up menu " + menu.name());
  popups_.back().chosen = item.name();
  return &item;
}

int Headless::messageBox(const MessageBoxRequest& request) {
  messageBoxes_.push_back({request.prompt, request.buttons, request.title, 0});
  Step s = take(Step::MessageBox, "a message box \"" + request.prompt + "\" is shown");
  if (!s.expect.empty() && request.prompt.find(s.expect) == std::string::npos)
    fail("the message box \"" + request.prompt + "\" is not the one the script expected (\"" + s.expect + "\")");
  int answer = s.answer;
  if (s.dismiss) {
    const auto dismissal = msgBoxDismissal(request.buttons);
    if (!dismissal) fail("the message box \"" + request.prompt + "\" cannot be closed without choosing a button");
    answer = *dismissal;
  } else {
    const auto offered = msgBoxAnswers(request.buttons);
    if (std::find(offered.begin(), offered.end(), answer) == offered.end())
      fail("the message box \"" + request.prompt + "\" has no button for answer " + std::to_string(answer));
  }
  messageBoxes_.back().answer = answer;
  return answer;
}

std::optional<std::string> Headless::inputBox(const InputBoxRequest& request) {
  inputBoxes_.push_back({request.prompt, request.title, request.defaultText, std::nullopt});
  Step s = take(Step::InputBox, "an input box \"" + request.prompt + "\" is shown");
  if (s.dismiss) return std::nullopt;
  inputBoxes_.back().answer = s.text;
  return s.text;
}

bool Headless::chooseColor(ColorRequest& request) {
  Step s = take(Step::Color, "the colour dialog is shown");
  if (s.custom) request.custom = *s.custom;
  if (s.dismiss) return false;
  request.color = s.color;
  return true;
}

// ---- Reading ----

FrameInsets Headless::frameInsets(const Form& form) const { return standardFrameInsets(form, tpp_); }

std::vector<Form*> Headless::visibleForms() const {
  std::vector<Form*> out;
  for (Form* f : Runtime::instance().forms())
    if (f->visible()) out.push_back(f);
  return out;
}

std::string Headless::describe(const Form& f) const {
  std::ostringstream out;
  out << "Form \"" << f.caption() << "\"" << (f.visible() ? "" : " (hidden)") << "\n";
  for (Control* c : const_cast<Form&>(f).controls()) {
    if (!c->isShowing()) continue;
    out << "  " << c->path() << " " << c->typeName();
    if (auto* l = dynamic_cast<Label*>(c)) out << " \"" << l->displayText() << "\"";
    if (auto* b = dynamic_cast<CommandButton*>(c)) out << " \"" << b->caption() << "\"";
    if (auto* k = dynamic_cast<CheckBox*>(c)) out << " \"" << k->caption() << "\" " << k->value();
    if (auto* o = dynamic_cast<OptionButton*>(c)) out << " \"" << o->caption() << "\" " << (o->value() ? "on" : "off");
    if (auto* t = dynamic_cast<TextBox*>(c)) out << " \"" << t->text() << "\"";
    if (auto* cb = dynamic_cast<ComboBox*>(c)) out << " \"" << cb->text() << "\"";
    if (auto* fr = dynamic_cast<Frame*>(c)) out << " \"" << fr->caption() << "\"";
    if (!c->isEnabledInForm()) out << " (disabled)";
    out << "\n";
  }
  return out.str();
}

// ---- ScopedHeadless ----

ScopedHeadless::ScopedHeadless(double dpi)
    : ui_(std::make_shared<Headless>(dpi)),
      previous_(Runtime::instance().setBackend(ui_)),
      previousDevices_(win::setInput(ui_->sharedDevices())) {}

ScopedHeadless::~ScopedHeadless() {
  win::setInput(previousDevices_);
  Runtime::instance().setBackend(previous_);
}

}  // namespace forms
