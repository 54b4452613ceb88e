/*
 * Runs the tray program from a hidden form: loading decides whether this instance stays, then sets
 * up the hot key, the icon and the shared calendar object. From then on a timer polls the keys,
 * changes the icon with the day and renews the check on the calendar object. Icon clicks and menu
 * commands go either to that shared object through GlobalsHotKey or, for the options and about
 * dialogs, to a calendar object made for the one call. Closing is held back while such a dialog is
 * open and carried out when it ends.
 */
#include "tray/FormDayloCaller.h"

#include <utility>

#include "addin/entry/EntryDispatch.h"
#include "addin/shared/Settings.h"
#include "common/ScrollingDayloV3_Translation.h"
#include "platform/com/Creation.h"
#include "platform/forms/Constants.h"
#include "platform/vb/Clock.h"
#include "platform/vb/DateTime.h"
#include "platform/vb/Strings.h"
#include "platform/win/Files.h"
#include "platform/win/Input.h"
#include "platform/win/Messages.h"
#include "platform/win/Windows.h"
#include "tray/GlobalsHotKey.h"

namespace dayloom {
namespace {

constexpr const char* kTitle = "FormDayloCaller";
constexpr std::uint32_t kGuardMs = 2000;
constexpr int kVkC = 67;

// An empty time means it has not happened yet and passes at once. Unsigned subtraction carries
// over the timer's wrap: from 4294967000 to 1000 is 1296 ms, still inside the guard, and to 2000
// it is 2296 ms, which passes.
bool passed(const std::optional<std::uint32_t>& since) {
  return !since || static_cast<std::uint32_t>(vb::timeGetTime() - *since) > kGuardMs;  // wraps safely
}

}  // namespace

FormDayloCaller::FormDayloCaller(std::string commandLine) : commandLine_(std::move(commandLine)) {
  setCaption(kTitle);
  setBorderStyle(forms::vbFixedToolWindow);
  setMinButton(false);
  setMaxButton(false);
  setShowInTaskbar(false);
  Load = [this] { Form_Load(); };
  Timer1.Tick = [this] { Timer1_Timer(); };
  // Another program's WM_CLOSE while a modal dialog of ours is open waits for the dialog to end.
  QueryUnload = [this](bool& cancel, int) {
    // Refusing the unload keeps the form alive beneath the dialog's call; modal() picks up
    // closePending_ afterwards.
    if (modalDepth_ > 0) {
      closePending_ = true;
      cancel = true;
    }
  };
  // The hidden picker is unloaded before anything drops the calendar object, so nothing stays loaded.
  Unload = [this](bool&) {
    Timer1.setEnabled(false);
    // The global is emptied before the call, so code that runs during Unload_me already finds no
    // calendar object. A failure in the call does not stop the form from unloading.
    if (auto calendar = std::exchange(GlobalsHotKey::calendarObject, nullptr)) {
      try {
        calendar->call("Unload_me");
      } catch (const std::exception&) {
      }
    }
    AxTrayCtl1.setVisible(false);
  };
  AxTrayCtl1.onTerminate = [] { GlobalsHotKey::calendarObject = nullptr; };
  AxTrayCtl1.MouseUp = [this](int button) {
    if (button == 2)
      AxTrayCtl1.ShowMenu();
    else
      GlobalsHotKey::showCalendarAtMouse();
  };
  AxTrayCtl1.ShowCal.Click = [] { GlobalsHotKey::showCalendarAtMouse(); };
  AxTrayCtl1.CallOption.Click = [this] { callOptions(); };
  AxTrayCtl1.AboutDayloom.Click = [this] { aboutDayloom(); };
  AxTrayCtl1.CloseDayloom.Click = [this] { closeDayloom(); };
}

FormDayloCaller::~FormDayloCaller() = default;

void FormDayloCaller::Form_Load() {
  const std::string command = vb::UCase(commandLine_);
  // The letters count anywhere in the command line, in either case. C makes the start depend on
  // the system tray setting, and Q silences the message about a running instance.
  if (command.find('C') != std::string::npos) {
    const auto wanted = SettingNumber(ReadSetting(kSettingsApp, "FormCalOptions", "CheckShowInSystemTray", "1"));
    // A missing setting reads as "1" and lets the program start. Any other number, or text that
    // yields none, closes the running instance and this one too.
    if (!wanted || *wanted != 1) {
      closeOtherInstance();
      return;
    }
  }
  instance_.emplace("DayloomV4_SysTray");
  if (!instance_->acquired()) {
    if (command.find('Q') == std::string::npos)
      MsgBoxInLanguage(LanguageVariants{"Dayloom is already running in the System Tray.",
                                        "Dayloom en la Bandeja del Sistema ya está siendo ejecutado.",
                                        "Dayloom já está em execução na bandeja do sistema.", ""},
                       forms::vbOKOnly, LanguageVariants{});
    unload();
    return;
  }
  // The settings come first because the hot key text below depends on them. Picture and tip are
  // set before the icon is made visible, so the add carries both.
  GlobalsHotKey::readHotKeySettings();
  setIcon();
  Timer1.setInterval(kTimerMs);
  Timer1.setEnabled(true);
  const std::string hotKeyText = GlobalsHotKey::hotKeyCtrlShiftC ? "Ctrl-Shift-C" : "Windows Key-C";
  AxTrayCtl1.SetShowMenu_Shortcut_Caption(hotKeyText);
  AxTrayCtl1.setToolTip("Dayloom Quick Launch and hotkey listener (" + hotKeyText + ")");
  AxTrayCtl1.setVisible(true);
  GlobalsHotKey::ensureCalendarObject();
  started_ = true;
}

void FormDayloCaller::setIcon() {
  const int day = vb::Day(vb::Now());
  const std::string path = win::programFolder() + "\\icons\\dayloom" + std::to_string(day) + ".ico";
  IconRef picture = loadTrayIcon(path);
  // A day whose file is missing keeps the day before's picture rather than losing the icon.
  if (picture || iconDay_ == 0) AxTrayCtl1.setIcon(std::move(picture));
  // Recorded even when the file was missing, so the timer does not try to load it again on each
  // tick; the next attempt comes with the next day.
  iconDay_ = day;
}

// Both combinations can be enabled together, and either one is enough. The key states are joined
// with a bitwise and, so the result is nonzero only where the states of all the keys in a
// combination share a set bit.
bool FormDayloCaller::hotKeyDown() const {
  bool pressed = false;
  if (GlobalsHotKey::hotKeyCtrlShiftC)
    pressed = (win::GetAsyncKeyState(win::VK_CONTROL) & win::GetAsyncKeyState(win::VK_SHIFT) &
               win::GetAsyncKeyState(kVkC)) != 0;
  if (GlobalsHotKey::hotKeyWindowsC)
    pressed = pressed || (win::GetAsyncKeyState(win::VK_LWIN) & win::GetAsyncKeyState(kVkC)) != 0;
  return pressed;
}

void FormDayloCaller::Timer1_Timer() {
  // Keys held down fire again only after more than kGuardMs. The time is taken once onHotKey has
  // returned, so however long that call lasts, the full guard still follows it.
  if (hotKeyDown() && passed(lastHotKeyTick_)) {
    GlobalsHotKey::onHotKey();
    lastHotKeyTick_ = vb::timeGetTime();
  }
  if (vb::Day(vb::Now()) != iconDay_) setIcon();
  if (passed(lastCheckTick_)) {
    GlobalsHotKey::ensureCalendarObject();
    lastCheckTick_ = vb::timeGetTime();
  }
}

// Asks the first other window with this form's title to close, then unloads this form whether or
// not one was found. The message is posted, so this instance does not wait for the other to
// finish.
void FormDayloCaller::closeOtherInstance() {
  // Our own hidden window bears the same title: skip it.
  for (win::HWND w = win::FindWindowEx(0, 0, std::nullopt, std::string(kTitle)); w;
       w = win::FindWindowEx(0, w, std::nullopt, std::string(kTitle))) {
    if (w == hWnd()) continue;
    win::PostMessage(w, win::WM_CLOSE, 0, 0);
    break;
  }
  setVisible(false);
  unload();
}

// Runs a command on a new calendar object, not the shared one, and counts it as open meanwhile. A
// close arriving at depth 1 is refused and noted; when the depth is back at 0 the form unloads
// itself. With nested commands only the outermost does so. Standard exceptions are swallowed, so a
// failed command still lowers the count and cannot block closing for good.
template <class F>
void FormDayloCaller::modal(F&& command) {
  ++modalDepth_;
  try {
    auto calendar = com::CreateObject(kWindowsCalendarProgId);
    command(*calendar);
  } catch (const std::exception&) {
  }
  --modalDepth_;
  if (modalDepth_ == 0 && std::exchange(closePending_, false)) unload();
}

void FormDayloCaller::callOptions() {
  modal([](com::Dispatch& calendar) { calendar.call("ShowOptions"); });
  // The dialog may have changed the hot key settings, and hotKeyDown reads them at each tick, so a
  // new choice works without a restart.
  GlobalsHotKey::readHotKeySettings();
}

void FormDayloCaller::aboutDayloom() {
  modal([](com::Dispatch& calendar) { com::objectOf(calendar.call("Info"))->call("About"); });
}

// Anything but OK leaves the program running. On OK the icon goes first, and the Unload handler's
// own setVisible(false) then finds nothing left to do.
void FormDayloCaller::closeDayloom() {
  const std::string& key = AxTrayCtl1.hotKeyText();
  const int answer = MsgBoxInLanguage(
      LanguageVariants{"Closing Dayloom Quick Launch will disable the shortcut for Dayloom (" + key +
                           ").  Are you sure you want to continue?",
                       "Si cierra el Inicio Rápido de Dayloom deshabilitara el acceso rápido para Dayloom (" + key +
                           "). En realidad desea continuar?",
                       "Isto irá fechar Dayloom. Você tem certeza que quer continuar?", ""},
      forms::vbOKCancel, LanguageVariants{"Dayloom"});
  if (answer != forms::vbOK) return;
  AxTrayCtl1.setVisible(false);
  unload();
}

}  // namespace dayloom
