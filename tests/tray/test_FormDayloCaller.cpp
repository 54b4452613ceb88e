#include "tray/FormDayloCaller.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <functional>
#include <fstream>
#include <string>
#include <vector>

#include "addin/shared/Settings.h"
#include "platform/com/AutomationObject.h"
#include "platform/com/Registration.h"
#include "platform/forms/Constants.h"
#include "platform/forms/Headless.h"
#include "platform/ooxml/Ico.h"
#include "platform/vb/Clock.h"
#include "platform/vb/Convert.h"
#include "platform/vb/DateTime.h"
#include "platform/win/Files.h"
#include "platform/win/InstanceLock.h"
#include "platform/win/Messages.h"
#include "platform/win/Paths.h"
#include "platform/win/Prefix.h"
#include "platform/win/Windows.h"
#include "tray/GlobalsHotKey.h"

namespace dayloom {
namespace {

// The library creates the fake objects itself, so a test has no hold on them and reads their calls
// here. The list outlives each test, which is why the fixture clears it.
std::vector<std::string>& log() {
  static std::vector<std::string> l;
  return l;
}

class RecordingAbout : public com::AutomationObject {
 public:
  RecordingAbout() : AutomationObject("AboutManager") {
    method("About", [](com::Args&) { return log().push_back("About"), vb::Variant(); });
  }
};

// Windows_Calendar as the tray program sees it: every call logged with its arguments.
class RecordingCalendar : public com::AutomationObject {
 public:
  RecordingCalendar() : AutomationObject("Windows_Calendar") {
    // Logs the number and the mode, as in "ShowCalendar 0 modeless". The number tells the callers
    // apart: the hot key passes 0, the icon and the menu pass 1.
    method("ShowCalendar", [](com::Args& a) {
      log().push_back("ShowCalendar " + std::to_string(vb::CLng(a[0])) + " " + (vb::CBool(a[1]) ? "modeless" : "modal"));
      return vb::Variant();
    });
    method("LoadOnly", [](com::Args&) { return log().push_back("LoadOnly"), vb::Variant(); });
    method("Unload_me", [](com::Args&) { return log().push_back("Unload_me"), vb::Variant(); });
    // The two lines enclose whatever happens while the dialog is open, so a test can see whether
    // something came during the call or after it.
    method("ShowOptions", [](com::Args&) {
      log().push_back("ShowOptions");
      if (duringOptions) duringOptions();
      log().push_back("ShowOptions returns");
      return vb::Variant(true);
    });
    method("Info", [](com::Args&) { return vb::Variant(std::shared_ptr<com::Dispatch>(std::make_shared<RecordingAbout>())); });
  }
  // Static, because the calendar that will run it is not created by the test. The fixture resets
  // it, since a handler left behind would refer to a finished test's variables.
  static inline std::function<void()> duringOptions;
};

// The member order matters: the prefix comes first, so that settings, registration and icon files
// land in it, and the recorder exists before it is installed.
class TrayProgram : public ::testing::Test {
 protected:
  win::ScopedPrefix prefix;
  // Noon on 14 March 2026; half a day keeps the tests clear of midnight unless they set the clock
  // themselves.
  vb::ScopedManualClock clock{vb::DateSerial(2026, 3, 14) + 0.5};
  forms::ScopedHeadless ui;
  std::shared_ptr<win::NotifyIconRecorder> shell = std::make_shared<win::NotifyIconRecorder>();
  std::shared_ptr<win::NotificationArea> previous = win::setNotificationArea(shell);
  std::shared_ptr<com::ServerLibrary> library = std::make_shared<com::ServerLibrary>(
      "DayloomV4.dll", std::vector<com::CoClass>{{"Windows_Calendar", "DayloomV4.Windows_Calendar",
                                                  "{6D1A2B3C-4E5F-4061-8273-94A5B6C7D811}",
                                                  [] { return std::make_shared<RecordingCalendar>(); }}});

  // Clears what static variables carry over from the test before, then registers the fake library
  // and writes icons for the 13th to the 15th. The 16th is left without a file, which the midnight
  // test relies on.
  TrayProgram() {
    log().clear();
    RecordingCalendar::duringOptions = nullptr;
    GlobalsHotKey::calendarObject = nullptr;
    com::loadLibrary(library);
    EXPECT_EQ(library->DllRegisterServer("C:\\Program Files\\Dayloom\\DayloomV4.dll"), com::S_OK);
    for (int day : {13, 14, 15}) writeIcon(day);
  }
  ~TrayProgram() override {
    // The calendar object is held in a static and would otherwise live on past this fixture's
    // library.
    GlobalsHotKey::calendarObject = nullptr;
    win::setNotificationArea(previous);
  }

  static std::string iconPath(int day) { return win::programFolder() + "\\icons\\dayloom" + std::to_string(day) + ".ico"; }
  // Paints all 256 pixels with the day's number as the colour, so one pixel tells which file was
  // loaded: the 14th gives 0xFF00000E.
  static void writeIcon(int day) {
    const auto file = win::windowsToHost(iconPath(day));
    std::filesystem::create_directories(file.parent_path());
    const win::Picture p{16, 16, std::vector<std::uint32_t>(256, 0xFF000000u + static_cast<std::uint32_t>(day))};
    std::ofstream(file, std::ios::binary) << ooxml::encodeIco({p});
  }
  static void option(const char* key, const char* value) { WriteSetting(kSettingsApp, "FormCalOptions", key, value); }
  std::optional<win::IconTable::Icon> shownIcon() const {
    const auto icons = shell->icons();
    if (icons.empty()) return std::nullopt;
    return icons.at(0);
  }
  // Throws when no icon is shown, which fails the test instead of reading an empty value.
  std::uint32_t iconPixel() const {
    return win::iconPicture(shownIcon().value().hIcon)->pixels.at(0);
  }
  // The keys stay down over any number of timer ticks until letGo is called.
  void hold(std::initializer_list<int> keys) {
    for (int k : keys) ui->devices().press(k);
  }
  void letGo(std::initializer_list<int> keys) {
    for (int k : keys) ui->devices().release(k);
  }
  // Counts since the log was last cleared, whatever the arguments were.
  int shows() const { return static_cast<int>(std::count_if(log().begin(), log().end(), [](const std::string& s) { return s.starts_with("ShowCalendar"); })); }
};

// The form itself stays invisible but can be found by its title, which is how other programs reach
// it. Loading the library ahead shows up as a single LoadOnly, with no picker opened.
TEST_F(TrayProgram, StartsWithTodaysIconTipMenuAndTheLibraryLoaded) {
  FormDayloCaller form("/q /c");
  form.load();
  ASSERT_TRUE(form.started());
  EXPECT_FALSE(form.visible());
  EXPECT_EQ(win::FindWindow(std::nullopt, std::string("FormDayloCaller")), form.hWnd());
  const auto icon = shownIcon();
  ASSERT_TRUE(icon);
  EXPECT_EQ(icon->tip, "Dayloom Quick Launch and hotkey listener (Ctrl-Shift-C)");
  EXPECT_EQ(icon->callbackMessage, 512u);
  EXPECT_EQ(shell->calls().back().data.uFlags, 7u);
  EXPECT_EQ(iconPixel(), 0xFF00000Eu);  // the 14th's file
  EXPECT_EQ(form.iconDay(), 14);
  EXPECT_EQ(form.AxTrayCtl1.ShowCal.caption(), "Show Calendar\tCtrl-Shift-C");
  EXPECT_EQ(log(), std::vector<std::string>{"LoadOnly"});
  EXPECT_EQ(form.Timer1.interval(), 110);
}

// Without c on the command line the option is ignored, so "0" with "/q" still starts. With c, in
// either case and with or without the slash, the option must be the number 1: "1.0" counts, while
// "2" and "abc" are taken as off.
TEST_F(TrayProgram, TrayOptionDecidesOnlyWithC) {
  struct Case {
    const char* value;
    const char* commandLine;
    bool starts;
  };
  const Case cases[] = {{"1", "/q /c", true}, {"0", "/q /c", false}, {"abc", "/Q /C", false},
                        {"2", "c", false},    {"0", "/q", true},     {"1.0", "/c", true}};
  for (const auto& c : cases) {
    SCOPED_TRACE(std::string(c.value) + " " + c.commandLine);
    option("CheckShowInSystemTray", c.value);
    // A running instance's window, which should hear WM_CLOSE when the option is off.
    std::vector<win::UINT> heard;
    // It has the same title as the real form and exists before it, so the search for a running
    // instance finds this window.
    const win::HWND running = win::createWindow({"FormDayloCaller", "ThunderRT6FormDC", 0, {0, 0, 10, 10}, false, false, 0});
    win::setWindowProc(running, [&](win::HWND, win::UINT m, win::WPARAM, win::LPARAM) { return heard.push_back(m), true; });
    {
      FormDayloCaller form(c.commandLine);
      form.load();
      EXPECT_EQ(form.started(), c.starts);
      EXPECT_EQ(form.isLoaded(), c.starts);
      EXPECT_EQ(shell->icons().size(), c.starts ? 1u : 0u);
      // Delivers the posted messages before heard is compared.
      win::pumpMessages();
    }
    EXPECT_EQ(heard, c.starts ? std::vector<win::UINT>{} : std::vector<win::UINT>{win::WM_CLOSE});
    win::DestroyWindow(running);
  }
}

// Holding the lock makes the form behave as a second instance. With q it ends without a word;
// otherwise it shows one box and then ends, and in neither case does it add an icon.
TEST_F(TrayProgram, SecondInstanceEndsSilentlyWithQElseSaysSoInTheLanguage) {
  const win::InstanceLock running("DayloomV4_SysTray");
  ASSERT_TRUE(running.acquired());
  {
    FormDayloCaller form("/q /c");
    form.load();
    EXPECT_FALSE(form.isLoaded());
  }
  EXPECT_TRUE(ui->messageBoxes().empty());
  struct Case {
    const char* language;
    const char* text;
  };
  const Case cases[] = {{"1", "Dayloom is already running in the System Tray."},
                        {"2", "Dayloom en la Bandeja del Sistema ya está siendo ejecutado."},
                        {"3", "Dayloom já está em execução na bandeja do sistema."},
                        {"4", "Dayloom is already running in the System Tray."}};
  // With the automatic choice off, LanguageValue decides. The unknown value 4 falls back to
  // English.
  option("LanguageIsAuto", "False");
  for (const auto& c : cases) {
    option("LanguageValue", c.language);
    // The answer has to be waiting before load, because the box is shown and answered inside it.
    ui->answerMsgBox(forms::vbOK);
    FormDayloCaller form("/c");
    form.load();
    EXPECT_FALSE(form.isLoaded());
    ASSERT_FALSE(ui->messageBoxes().empty());
    EXPECT_EQ(ui->messageBoxes().back().prompt, c.text);
    EXPECT_EQ(ui->messageBoxes().back().buttons, forms::vbOKOnly);
  }
  EXPECT_TRUE(shell->icons().empty());
}

// Ticks come every 110 ms and a held key acts again on the first tick at least two seconds after
// the last action. The actions fall at 110, 2200 and 4290 ms: one by 2110 ms and three by 5000 ms.
TEST_F(TrayProgram, HotKeyActsAtOnceThenOnlyAfterTwoSecondsEvenWhenTheClockGoesBack) {
  FormDayloCaller form("/q /c");
  form.load();
  log().clear();
  hold({win::VK_CONTROL, win::VK_SHIFT, 'C'});
  ui->advanceMs(110);
  EXPECT_EQ(log(), std::vector<std::string>{"ShowCalendar 0 modeless"});
  ui->advanceMs(2000);
  EXPECT_EQ(shows(), 1);
  ui->advanceMs(2890);  // held five seconds in all
  EXPECT_EQ(shows(), 3);
  letGo({win::VK_CONTROL, win::VK_SHIFT, 'C'});
  ui->advanceMs(3000);
  // The two seconds have passed by now, but the date says otherwise. If the wait were measured by
  // the date, the key would stay dead for about an hour.
  clock->set(vb::Now() - 1.0 / 24);  // the clocks go back an hour
  hold({win::VK_CONTROL, win::VK_SHIFT, 'C'});
  ui->advanceMs(110);
  EXPECT_EQ(shows(), 4);
}

TEST_F(TrayProgram, HotKeyCombinationsFollowTheSettings) {
  struct Case {
    const char* ctrlShiftC;
    const char* windowsC;
    std::vector<int> keys;
    bool opens;
    const char* tipKey;
  };
  // The tip names Ctrl-Shift-C whenever that option is on and the Windows key otherwise, even with
  // both options off. Of the two Windows keys, the left one opens the picker and the right one
  // does not.
  const Case cases[] = {
      {"True", "False", {win::VK_CONTROL, win::VK_SHIFT, 'C'}, true, "Ctrl-Shift-C"},
      {"True", "False", {win::VK_CONTROL, 'C'}, false, "Ctrl-Shift-C"},
      {"True", "False", {win::VK_LWIN, 'C'}, false, "Ctrl-Shift-C"},
      {"False", "True", {win::VK_LWIN, 'C'}, true, "Windows Key-C"},
      {"False", "True", {win::VK_RWIN, 'C'}, false, "Windows Key-C"},
      {"True", "True", {win::VK_LWIN, 'C'}, true, "Ctrl-Shift-C"},
      {"False", "False", {win::VK_CONTROL, win::VK_SHIFT, 'C'}, false, "Windows Key-C"},
      {"False", "False", {win::VK_LWIN, 'C'}, false, "Windows Key-C"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(std::string(c.ctrlShiftC) + c.windowsC + std::to_string(c.keys.size()));
    option("OptionCtrlShiftC", c.ctrlShiftC);
    option("OptionWindowsC", c.windowsC);
    log().clear();
    shell->clear();
    FormDayloCaller form("/q /c");
    form.load();
    EXPECT_EQ(shownIcon().value().tip, std::string("Dayloom Quick Launch and hotkey listener (") + c.tipKey + ")");
    for (int k : c.keys) ui->devices().press(k);
    ui->advanceMs(110);
    for (int k : c.keys) ui->devices().release(k);
    ui->advanceMs(110);  // the presses seen since the last query are spent
    EXPECT_EQ(shows(), c.opens ? 1 : 0);
    form.unload();
    // Lets go of this case's calendar, so the next form has to fetch its own.
    GlobalsHotKey::calendarObject = nullptr;
  }
}

// The title of the front window decides. The lower-case Word title with blanks around it shows
// that neither case nor outer blanks hide a match.
TEST_F(TrayProgram, HotKeyDoesNothingWhileOfficeOrOursIsInFront) {
  FormDayloCaller form("/q /c");
  form.load();
  struct Case {
    const char* title;
    bool opens;
  };
  const Case cases[] = {{"Book1 - Microsoft Excel", false}, {"  document1 - microsoft word  ", false},
                        {"Dayloom", false},                 {"Terminal", true}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.title);
    log().clear();
    const win::HWND front = win::createWindow({c.title, "Other", 0, {0, 0, 100, 100}, true, false, 0});
    win::SetForegroundWindow(front);
    hold({win::VK_CONTROL, win::VK_SHIFT, 'C'});
    ui->advanceMs(110);
    letGo({win::VK_CONTROL, win::VK_SHIFT, 'C'});
    // The count is taken after more than two seconds with the keys up, so a delayed opening would
    // be noticed and no wait carries over to the next case.
    ui->advanceMs(2200);
    EXPECT_EQ(shows(), c.opens ? 1 : 0);
    win::DestroyWindow(front);
  }
}

TEST_F(TrayProgram, AtMidnightTheIconChangesAndAMissingFileKeepsThePicture) {
  // Midnight is 2000 ms away: the first 1100 ms stop short of it, and the second reach 2200 ms and
  // pass it.
  clock->set(vb::DateSerial(2026, 3, 14) + 1 - 2.0 / 86400);  // two seconds to midnight
  FormDayloCaller form("/q /c");
  form.load();
  ui->advanceMs(1100);
  EXPECT_EQ(iconPixel(), 0xFF00000Eu);
  EXPECT_EQ(form.iconDay(), 14);
  ui->advanceMs(1100);
  EXPECT_EQ(form.iconDay(), 15);
  EXPECT_EQ(iconPixel(), 0xFF00000Fu);
  EXPECT_EQ(shell->calls().back().message, win::NIM_MODIFY);
  clock->set(vb::DateSerial(2026, 3, 16) + 0.5);  // no file for the 16th
  ui->advanceMs(110);
  // iconDay follows the date even when the picture could not be loaded, so the two differ here:
  // day 16 with the picture of the 15th.
  EXPECT_EQ(form.iconDay(), 16);
  ASSERT_TRUE(shownIcon());
  EXPECT_EQ(iconPixel(), 0xFF00000Fu);
}

TEST_F(TrayProgram, ClicksOnTheIconOpenThePickerOrTheMenu) {
  FormDayloCaller form("/q /c");
  form.load();
  log().clear();
  const auto icon = shownIcon().value();
  win::deliverIconCallback(icon.hWnd, icon.callbackMessage, 514);  // left button up
  EXPECT_EQ(log(), std::vector<std::string>{"ShowCalendar 1 modeless"});
  // Queued before the click, since the menu opens and runs the choice while the callback is being
  // delivered.
  ui->choosePopupItem(form.AxTrayCtl1.AboutDayloom);
  win::deliverIconCallback(icon.hWnd, icon.callbackMessage, 517);  // right button up
  ASSERT_EQ(ui->popups().size(), 1u);
  EXPECT_EQ(log().back(), "About");
  ui->choosePopupItem(form.AxTrayCtl1.ShowCal);
  form.AxTrayCtl1.ShowMenu();
  EXPECT_EQ(log().back(), "ShowCalendar 1 modeless");
}

// Cancel leaves the form and its icon untouched. OK removes the icon, unloads the picker and then
// releases the calendar. The C++ object outlives its unloading, so the test can still ask it.
TEST_F(TrayProgram, CloseAsksFirstThenEndsWithThePickerUnloaded) {
  FormDayloCaller form("/q /c");
  form.load();
  ui->answerMsgBox(forms::vbCancel);
  form.closeDayloom();
  ASSERT_EQ(ui->messageBoxes().size(), 1u);
  EXPECT_EQ(ui->messageBoxes()[0].prompt,
            "Closing Dayloom Quick Launch will disable the shortcut for Dayloom (Ctrl-Shift-C).  Are you sure you want to continue?");
  EXPECT_EQ(ui->messageBoxes()[0].title, "Dayloom");
  EXPECT_EQ(ui->messageBoxes()[0].buttons, forms::vbOKCancel);
  EXPECT_TRUE(form.isLoaded());
  EXPECT_TRUE(shownIcon());
  ui->answerMsgBox(forms::vbOK);
  form.closeDayloom();
  EXPECT_FALSE(form.isLoaded());
  EXPECT_FALSE(shownIcon());
  EXPECT_EQ(log().back(), "Unload_me");
  EXPECT_FALSE(GlobalsHotKey::calendarObject);
}

// One loaded form serves all cases, so the language has to be read again at each closing and not
// just at the start.
TEST_F(TrayProgram, CloseConfirmationInEachLanguage) {
  option("LanguageIsAuto", "False");
  FormDayloCaller form("/q /c");
  form.load();
  struct Case {
    const char* language;
    const char* text;
  };
  const Case cases[] = {
      {"2", "Si cierra el Inicio Rápido de Dayloom deshabilitara el acceso rápido para Dayloom (Ctrl-Shift-C). En realidad desea continuar?"},
      {"3", "Isto irá fechar Dayloom. Você tem certeza que quer continuar?"},
      {"4", "Closing Dayloom Quick Launch will disable the shortcut for Dayloom (Ctrl-Shift-C).  Are you sure you want to continue?"}};
  for (const auto& c : cases) {
    option("LanguageValue", c.language);
    ui->answerMsgBox(forms::vbCancel);
    form.closeDayloom();
    EXPECT_EQ(ui->messageBoxes().back().prompt, c.text);
  }
}

TEST_F(TrayProgram, WindowCloseFromAnotherProgramEndsIt) {
  FormDayloCaller form("/q /c");
  form.load();
  ASSERT_TRUE(win::PostMessage(form.hWnd(), win::WM_CLOSE, 0, 0));
  // PostMessage only queues the close; the form ends when the queue is worked off. No question is
  // asked on this path.
  win::pumpMessages();
  EXPECT_FALSE(form.isLoaded());
  EXPECT_FALSE(shownIcon());
  EXPECT_EQ(log().back(), "Unload_me");
}

// The close arrives while ShowOptions is still running. Ending there would unload the calendar in
// the middle of its own call, so the form stays loaded, remembers the close and ends once the
// dialog has returned.
TEST_F(TrayProgram, WindowCloseDuringOptionsEndsOnceTheDialogReturned) {
  FormDayloCaller form("/q /c");
  form.load();
  RecordingCalendar::duringOptions = [&] {
    win::PostMessage(form.hWnd(), win::WM_CLOSE, 0, 0);  // turning the tray off
    win::pumpMessages();
    log().push_back(form.isLoaded() ? "still loaded" : "unloaded");
  };
  form.callOptions();
  EXPECT_FALSE(form.isLoaded());
  const std::vector<std::string> expected{"LoadOnly", "ShowOptions", "still loaded", "ShowOptions returns", "Unload_me"};
  EXPECT_EQ(log(), expected);
}

// A missing library does not stop the start; the form goes on without a calendar and a hot key
// press opens nothing. After registration a later tick finds the library without help from the
// user.
TEST_F(TrayProgram, LibraryOutOfReachIsTriedAgainEveryTwoSeconds) {
  library->DllUnregisterServer();
  FormDayloCaller form("/q /c");
  form.load();
  EXPECT_TRUE(form.started());
  EXPECT_FALSE(GlobalsHotKey::calendarObject);
  hold({win::VK_CONTROL, win::VK_SHIFT, 'C'});
  ui->advanceMs(110);
  letGo({win::VK_CONTROL, win::VK_SHIFT, 'C'});
  EXPECT_EQ(shows(), 0);
  ASSERT_EQ(library->DllRegisterServer("C:\\Program Files\\Dayloom\\DayloomV4.dll"), com::S_OK);
  ui->advanceMs(2200);
  EXPECT_TRUE(GlobalsHotKey::calendarObject);
  // The earlier press is not made up for: the log holds the load and no ShowCalendar.
  EXPECT_EQ(log(), std::vector<std::string>{"LoadOnly"});
}

}  // namespace
}  // namespace dayloom
