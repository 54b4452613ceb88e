/*
 * Runs the whole uninstall from the form's Load event while the window shows the progress, and
 * leaves the result in exitCode_. uninstall() first asks its questions about other users, Excel
 * and Word, and only there can it still end through cancel(). From then on a failing step is
 * passed over so that the later ones still run, and finish() ends the run. Excel, the tray program
 * and Word are dealt with before the library is unregistered and files are deleted, as a running
 * program can keep those in use. Things that stayed behind collect in the shared state(), and
 * finish() derives the exit code from them.
 */
#include "setup/uninstall/Form1.h"

#include <algorithm>
#include <chrono>
#include <cstdint>
#include <exception>
#include <memory>
#include <thread>

#include "common/SetupHelpers.h"
#include "common/ScrollingDayloV3_Translation.h"
#include "common/SetupLanguage.h"
#include "platform/forms/Color.h"
#include "platform/forms/Constants.h"
#include "platform/forms/StdFont.h"
#include "platform/vb/Clock.h"
#include "platform/vb/Convert.h"
#include "platform/vb/Error.h"
#include "platform/vb/Strings.h"
#include "platform/win/Environment.h"
#include "platform/win/Files.h"
#include "platform/win/Messages.h"
#include "platform/win/Modules.h"
#include "platform/win/Process.h"
#include "platform/win/ProcessTable.h"
#include "platform/win/RegSvr32.h"
#include "platform/win/Registry.h"
#include "platform/win/VbSettings.h"
#include "platform/win/WScriptShell.h"
#include "platform/win/Windows.h"
#include "platform/win/WmiProcess.h"
#include "setup/uninstall/LogdInUsers.h"
#include "setup/uninstall/Logger.h"
#include "setup/uninstall/OfficeCleanup.h"
#include "setup/uninstall/UninstallState.h"

namespace dayloom::uninstall {
namespace {

constexpr const char* kTrayWindow = "FormDayloCaller";
constexpr const char* kTrayProgram = "DayloomV4_SysTray.exe";

// Either sign is enough: the window, or a process of that name in any letter case. A tray program
// that has closed its window but not yet ended therefore still counts as running.
bool trayRuns() {
  if (win::FindWindow(std::nullopt, std::string(kTrayWindow)) != 0) return true;
  for (const auto& p : win::runningProcesses())
    if (vb::LCase(p.imageName) == vb::LCase(kTrayProgram)) return true;
  return false;
}

// The main library's own unregistration, from the file beside this program.
void unregisterLibrary() {
  const std::string library = win::programFolder() + "\\DayloomV4.dll";
  // A library known to the registration table is unregistered through its entry there, and the
  // file is not loaded. When the entry has no unregister function, nothing more is tried.
  if (const auto linked = win::findServerRegistration("DayloomV4.dll")) {
    if (linked->unregisterServer) linked->unregisterServer(library);
    return;
  }
  const auto module = win::LoadLibrary(library);
  if (!module) return;
  using EntryPoint = std::int32_t (*)();
  // The entry point's result is dropped, and a library without this export is passed over
  // silently.
  if (const auto fn = reinterpret_cast<EntryPoint>(module->procAddress("DllUnregisterServer"))) (void)fn();
}

// The trailing backslash matters: RegDelete takes a name that ends in one as a key and any other
// name as a value.
std::string productKeyPath(const char* root) { return std::string(root) + "\\" + setup::kProductKey + "\\"; }

// What the run was to remove and is still there.
void noteKeysLeft() {
  // Opens the keys only to see whether they exist; each one found is noted, and a single note is
  // enough to make finish() report failure.
  auto reg = win::Registry::current();
  for (const auto& [hive, root] : {std::pair{win::Hive::CurrentUser, "HKEY_CURRENT_USER"}, std::pair{win::Hive::LocalMachine, "HKEY_LOCAL_MACHINE"}})
    if (reg->openKey(hive, setup::kProductKey)) noteStayed(productKeyPath(root));
  if (reg->openKey(win::Hive::CurrentUser, win::settingsKeyPath("Dayloom", "")))
    noteStayed("HKEY_CURRENT_USER\\" + win::settingsKeyPath("Dayloom", "") + "\\");
}

// Deletes the product key; a key that kept subkeys (RegDelete refuses those) goes as a tree.
void deleteProductKey(win::Hive hive, const char* root) {
  try {
    win::WScriptShell().RegDelete(productKeyPath(root));
  } catch (const std::exception&) {
    // RegDelete also fails for a key that is not there, so the key is looked up before the tree
    // deletion is tried.
    auto reg = win::Registry::current();
    if (reg->openKey(hive, setup::kProductKey)) ignoringErrors([&] { reg->deleteKey(reg->root(hive), setup::kProductKey, true); });
  }
}

}  // namespace

Form1::Form1() : Label1(add<forms::Label>("Label1")), Label2(add<forms::Label>("Label2")) {
  setCaption("Dayloom Un-Installer");
  setWindowClass("Form1");
  setBackColor(forms::RGB(255, 255, 255));
  setBorderStyle(forms::vbFixedToolWindow);
  setMinButton(false);
  setMaxButton(false);
  setShowInTaskbar(false);
  setStartUpPosition(2);  // centre of the screen
  move(0, 0, 5760, 1425);
  // Read after the border style and size are set, since both decide how much room the labels have.
  const double width = scaleWidth();
  Label1.move(0, 120, width, 660);
  Label1.setFont(forms::StdFont("Arial", 12, true));
  Label1.setForeColor(forms::RGB(128, 0, 0));
  Label1.setBackColor(forms::RGB(255, 255, 255));
  Label1.setAlignment(forms::vbCenter);
  Label1.setWordWrap(true);
  Label1.setCaption("Un-Installing Dayloom . . .");
  // Starts where Label1 ends (120 + 660 = 780) and takes the height that is left; the max keeps
  // that from going negative on a low form.
  Label2.move(0, 780, width, std::max(0.0, scaleHeight() - 780));
  Label2.setFont(forms::StdFont("Arial", 12));
  Label2.setForeColor(forms::RGB(0, 0, 0));
  Label2.setBackStyle(0);  // transparent
  Label2.setAlignment(forms::vbCenter);
  Label2.setWordWrap(true);
  Label2.setCaption("Notice");

  // Asked to close by anything else (the close box, another program) it unloads, as every form does.
  Load = [this] { Form_Load(); };
}

void Form1::Form_Load() {
  if (GetLanguageNumber() == 2) {
    setCaption("Dayloom Des-Instalador");
    Label1.setCaption("Desinstalando Dayloom...");
    Label2.setCaption("Aviso");
  }
  // Shown here because the uninstall runs inside Load; otherwise the window would not be seen
  // until the work was over.
  show();
  Logger logger;
  state().logger = &logger;
  exitCode_ = uninstall();
  // The logger is a local of this method, so the shared pointer must not outlive it.
  state().logger = nullptr;
}

bool Form1::otherUsersAgree() {
  LogdInUsers users;
  // With one user or none there is nothing to ask, and the saved time is neither read nor written.
  if (users.Number_of_logged_in_Users() <= 1) return true;
  const vb::Date now = vb::Now();
  // With no saved time the difference below is 0 seconds, so a first attempt takes the cancelling
  // branch.
  vb::Date last = now;
  const std::string saved = win::GetSetting("Dayloom", "uninstaller", "lastmultiuserlogincheck", "");
  if (!saved.empty()) {
    try {
      last = vb::CDate(vb::Variant(saved));
    } catch (const std::exception&) {
      // An unreadable time counts as very old, which also leads to the cancelling branch.
      last = 0;
    }
  }
  // Dates count in days, so the difference is scaled to seconds: 0.001 day is 86.4 seconds.
  const double seconds = (now - last) * 86400.0;
  bool goOn = false;
  // Only a second attempt more than 20 seconds and less than a day after the last one may go on.
  // Trying again after 60 seconds brings the question; after 10 seconds, or two days later, the
  // run is cancelled once more.
  if (seconds > 20 && seconds < 86400) {
    goOn = setup::msgBoxInLanguage(
               "Dayloom Uninstaller has detected that other users may be logged into this PC.  "
               "To properly UNinstall all other users must be logged off.\r\n\r\n"
               "Are you sure you want to continue ?",
               "El Desinstalador de Dayloom ha detectado que otros usuarios podrían haber iniciado sesión en este computador. "
               "Para desinstalar correctamente todos los otros usuarios deben haber cerrado sesión.\r\n\r\n"
               "Seguro que desea continuar?",
               forms::vbOKCancel, "Dayloom", "Dayloom") != forms::vbCancel;
  } else {
    setup::msgBoxInLanguage(
        "Dayloom Uninstaller has detected that other users may be logged into this PC.  "
        "For proper Uninstallation all other Users must be logged off of this PC.\n\r\n"
        "Uninstaller will now cancel.  Try again after logging off all other Users from this PC.",
        "El Desinstalador de Dayloom ha detectado que otros usuarios podrían haber iniciado sesión en este computador. "
        "Para desinstalar correctamente todos los otros usuarios deben haber cerrado sesión.\r\n\r\n"
        "El desinstalador será cancelado ahora. Intente de nuevo después de cerrar sesión con todos los otros usuarios en este computador.",
        forms::vbCritical | forms::vbOKOnly, "Dayloom", "Dayloom");
  }
  // Saved whatever the outcome, so each attempt restarts the 20 seconds. `now` was taken before
  // the message box, so the time the user spends reading counts towards them.
  ignoringErrors([&] { win::SaveSetting("Dayloom", "uninstaller", "lastmultiuserlogincheck", vb::CStr(vb::Variant::date(now))); });
  return goOn;
}

void Form1::stopTrayProgram() {
  ignoringErrors([] {
    // Posted, not sent: the call returns at once, and the loop below does the waiting.
    if (const win::HWND tray = win::FindWindow(std::nullopt, std::string(kTrayWindow))) win::PostMessage(tray, win::WM_CLOSE, 0, 0);
  });
  // The tray program ends on its own once it has the message; only one that does not in time is
  // ended, and only when the product started it.
  const auto deadline = std::chrono::steady_clock::now() + state().helperLimit;
  try {
    // Ends as soon as neither window nor process is found, or at the deadline. DoEvents lets this
    // form handle its own messages meanwhile, and an error while looking ends the wait early.
    while (trayRuns() && std::chrono::steady_clock::now() < deadline) {
      vb::DoEvents();
      std::this_thread::sleep_for(std::chrono::milliseconds(20));
    }
  } catch (const std::exception&) {
  }
  ignoringErrors([] {
    for (const auto& p : win::queryWin32Process(std::string("Select Name from Win32_Process Where Name = '") + kTrayProgram + "'")) {
      if (!p.startedByProduct) {
        logMsg("DayloomV4_SysTray still running, started by the user");
        continue;
      }
      // A result of 0 means the process was ended; any other number goes into the log.
      const std::uint32_t result = p.Terminate();
      logMsg("Found DayloomV4_SysTray and terminated " + std::string(result == 0 ? "" : "Terminate failed: " + std::to_string(result)));
    }
  });
}

int Form1::cancel() {
  ignoringErrors([this] { unload(); });
  setup::releaseSharedFileSystem();
  logMsg("Uninstall Canceled");
  return kCancelled;
}

int Form1::finish() {
  logMsg("15");
  setup::releaseSharedFileSystem();
  // Must come before the list is read: a key found here is added to `stayed` and turns the result
  // into kFailed.
  ignoringErrors(noteKeysLeft);
  const auto& stayed = state().stayed;
  for (const std::string& what : stayed) logMsg("Not removed: " + what);
  logMsg(stayed.empty() ? "Uninstall completed" : "Uninstall not completed");
  ignoringErrors([this] { unload(); });
  return stayed.empty() ? kDone : kFailed;
}

int Form1::uninstall() {
  resetState();
  // 1. Other users
  bool agreed = true;
  // A check that throws leaves `agreed` true, so failing to count the users does not stop the
  // uninstall. The Excel and Word questions below work the same way.
  ignoringErrors([&] { agreed = otherUsersAgree(); });
  if (!agreed) return cancel();

  // 2. Status
  Label1.setCaption(setup::pickLanguageText("Un-Installing Dayloom . . .", "Desisntalando Dayloom. . ."));
  Label2.setCaption(setup::pickLanguageText("This may take up to 1 minute.", "Esto podría tomar hasta 1 minuto."));

  // 3. Whether Word runs, read once the check has ended
  std::string error;
  // A check that does not end is only logged; the run goes on to the questions.
  if (!runOfficeRunCheck()) error = "OfficeRunCheck did not end";
  logMsg("Ran OfficeRunCheck " + error);

  // 4, 5. The user closes Excel and Word
  bool go = true;
  ignoringErrors([&] { go = closeExcel(false); });
  if (!go) return cancel();
  ignoringErrors([&] { go = closeWord(false); });
  if (!go) return cancel();
  // Comes after the user has agreed to close Word, because /F ends a remaining Word process
  // without asking. It is started and not waited for, hence the short pause before the Office
  // clean-up.
  ignoringErrors([] { win::processRunner().start({"taskkill", {"/F", "/IM", "winword.exe"}, win::SW_HIDE, ""}); });
  logMsg("1");
  ignoringErrors([this] { refresh(); });
  pause(100);

  // 6-8. Excel, the tray program, Word
  ignoringErrors(RemoveFromExcel);
  ignoringErrors([this] { stopTrayProgram(); });
  ignoringErrors(removeDayloomFromWord);

  // 9, 10. The main library
  Label1.setCaption(setup::pickLanguageText("Removing Dayloom files && registry entries . . .", "Removiendo los archivos y registros . . ."));
  ignoringErrors([this] { refresh(); });
  // Has its own handler instead of ignoringErrors so that the reason reaches the log; the files
  // and keys are removed all the same.
  try {
    unregisterLibrary();
  } catch (const std::exception& e) {
    logMsg("DllUnregisterServer: " + describe(e));
  }
  logMsg("6");
  pause(1100);

  // 11. Leftover files
  const std::string folder = win::programFolder();
  // Each file has its own guard, so one that cannot be deleted does not keep the others. The tray
  // program's file can only go once stopTrayProgram() has ended the process.
  for (const char* file : {"\\ScrollingDayloV4.oca", "\\ScrollingDayloV4.Exp", "\\ScrollingDayloV4.lib", "\\PzHovButton.Exp",
                           "\\PzHovButton.lib", "\\DayloomV4.Exp", "\\DayloomV4.lib", "\\DayloomV4_SysTray.exe"})
    ignoringErrors([&] { deleteFile(folder + file); });
  ignoringErrors([] { deleteFile(win::Environ("Temp") + "\\dayloinstall.log"); });

  // 12. Settings
  for (const char* section : {"FormCalOptions", "FormInsertCalendar", "FormDatePicker2", "Installer", "regOpenClose"})
    ignoringErrors([&] { win::DeleteSetting("Dayloom", section); });
  // Without a section this covers the application's settings as a whole, including the
  // "uninstaller" section that otherUsersAgree() writes and the list above leaves out.
  ignoringErrors([] { win::DeleteSetting("Dayloom"); });

  // 13. The product key
  const win::WScriptShell shell;
  // No trailing backslash here, so this deletes the Directory value; the keys themselves follow.
  for (const char* root : {"HKEY_CURRENT_USER", "HKEY_LOCAL_MACHINE"})
    ignoringErrors([&] { shell.RegDelete(std::string(root) + "\\" + setup::kProductKey + "\\Directory"); });
  deleteProductKey(win::Hive::CurrentUser, "HKEY_CURRENT_USER");
  deleteProductKey(win::Hive::LocalMachine, "HKEY_LOCAL_MACHINE");

  // 14.
  return finish();
}

}  // namespace dayloom::uninstall
