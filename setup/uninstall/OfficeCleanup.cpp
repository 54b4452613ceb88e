/*
 * Takes the add-in out of Excel and Word. The two close functions loop until the program is found
 * closed, the user cancels or the looks run out; they belong before the removal steps, since files
 * that a running Office holds open can't be deleted. Each removal works in the program itself
 * where one can be created, lets that instance go, and deletes the add-in's files from the
 * start-up folders it knows. Errors are caught inside the steps and go to the log or to one shared
 * string for it.
 */
#include "setup/uninstall/OfficeCleanup.h"

#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <exception>

#include "common/SetupHelpers.h"
#include "common/SetupLanguage.h"
#include "platform/com/Creation.h"
#include "platform/com/RunningObjectTable.h"
#include "platform/excel/Application.h"
#include "platform/forms/Constants.h"
#include "platform/vb/Clock.h"
#include "platform/vb/Error.h"
#include "platform/vb/Strings.h"
#include "platform/win/Environment.h"
#include "platform/win/Files.h"
#include "platform/win/Prefix.h"
#include "platform/win/Process.h"
#include "platform/win/ProcessTable.h"
#include "platform/win/Programs.h"
#include "platform/win/RegistrySeed.h"
#include "platform/win/VbSettings.h"
#include "platform/win/Windows.h"
#include "platform/win/WmiProcess.h"
#include "platform/word/Application.h"
#include "platform/word/TemplateCode.h"
#include "setup/uninstall/UninstallState.h"
#include "setup/uninstall/WordSession.h"

namespace dayloom::uninstall {
namespace {

constexpr int kExcelLooks = 11;
constexpr int kWordLooks = 5;
const char* const kAddinFiles[] = {"DayloomV4.xla", "DayloomV4.xlam"};

// Each step runs with errors ignored; the last error's description is kept for the log lines that
// carry it.
std::string& lastError() {
  // One text for all the steps here: a later error replaces the earlier one, and a step that
  // starts its own account clears it first, so that its log line shows no old error.
  static std::string text;
  return text;
}

template <class Body>
void keepingError(Body&& body) {
  try {
    body();
  } catch (const std::exception& e) {
    lastError() = describe(e);
  }
}

bool isImage(const std::string& imageName, std::string_view program) {
  return vb::LCase(win::fileNameOf(imageName)) == vb::LCase(program);
}

// Starts a command of ours hidden, without waiting for it.
void startHidden(const std::string& program, std::vector<std::string> arguments) {
  keepingError([&] { win::processRunner().start({program, std::move(arguments), win::SW_HIDE, ""}); });
}

// Gives an instance only for the generic ProgID or the one of the seeded version: with version 16,
// "Excel.Application" and "Excel.Application.16" work and "Excel.Application.15" gives nullptr.
// Letter case is ignored.
std::unique_ptr<excel::Application> defaultExcel(std::string_view progId) {
  // Excel is installed when its program is registered; the versioned ProgIDs name one version.
  if (setup::regRead("HKEY_LOCAL_MACHINE\\SOFTWARE\\Microsoft\\Windows\\CurrentVersion\\App Paths\\excel.exe\\").empty())
    return nullptr;
  const int version = win::seededOfficeVersion();
  if (version == 0) return nullptr;
  const std::string_view generic = "Excel.Application";
  if (vb::LCase(progId) != vb::LCase(generic) &&
      vb::LCase(progId) != vb::LCase(std::string(generic) + "." + std::to_string(version)))
    return nullptr;
  auto app = std::make_unique<excel::Application>();
  app->setVersion(std::to_string(version) + ".0");
  app->setPaths(win::officeProgramFolder(version), win::Environ("APPDATA") + "\\Microsoft\\Excel\\XLSTART");
  return app;
}

ExcelFactory& excelFactory() {
  static ExcelFactory factory = defaultExcel;
  return factory;
}

std::string wordRunningPath() { return std::string("HKEY_CURRENT_USER\\") + setup::kProductKey + "\\WordRunning"; }

bool deleteWhenThere(const std::string& file) { return setup::fileExistsFso(file) && deleteFile(file); }

void cancelNotice(bool afterWord) {
  setup::msgBoxInLanguage(
      "UNinstalled of Dayloom has been canceled.  Please re-run this UNinstaller if you need to UNinstall.",
      afterWord ? "La desinstalación de Dayloom ha sido cancelada. Por favor vuelva a ejecutar este desinstalador si necesita desinstalar."
                : "Desinstalación de Dayloom ha sido cancelada. Por favor vuelva a ejecutar este desinstalador si necesita desinstalar.",
      forms::vbOKOnly | forms::vbInformation, "Dayloom Un-installer:", "Desinstalador de Dayloom");
}

}  // namespace

void setExcelFactory(ExcelFactory factory) { excelFactory() = factory ? std::move(factory) : ExcelFactory(defaultExcel); }

bool isExcelWindowOpen() {
  try {
    return win::FindWindow(std::string("XLMain"), std::nullopt) != 0;
  } catch (const std::exception&) {
    return false;
  }
}

// Each probe has its own try, so one that raises only hands over to the next. False therefore
// means that none found Excel, which includes probes that failed.
bool excelRuns() {
  try {
    if (com::GetActiveObject("Excel.Application")) return true;
  } catch (const std::exception&) {
  }
  try {
    if (com::runningInOtherProcess("Excel.Application")) return true;
  } catch (const std::exception&) {
  }
  if (isExcelWindowOpen()) return true;
  try {
    for (const auto& p : win::runningProcesses())
      if (isImage(p.imageName, "excel.exe")) return true;
  } catch (const std::exception&) {
  }
  return false;
}

// False is returned for the user's cancel alone; running out of looks is logged and returns true,
// so the run goes on. OK in the box isn't taken as proof: the next turn looks again. When silent,
// the loop just waits 300 ms a turn, about 3.3 seconds for 11 looks.
bool closeExcel(bool silent) {
  // The user closes Excel (and saves or drops their work); we only look again when they say so.
  for (int look = 1; look <= kExcelLooks; ++look) {
    if (!excelRuns()) {
      // Set here too, so the flag also stands when Excel was closed from the start and no box
      // appeared; a cancel on the first look leaves it as it was.
      state().askedExcel = true;
      return true;
    }
    if (!silent) {
      const int answer = setup::msgBoxInLanguage(
          "Dayloom Uninstaller has detected at least 1 open instance\n"
          "of Excel.  All Excel instances must be closed in order for\n"
          "Dayloom to be un-registered with Excel.  Close all instances\n"
          "then click OK to continue.",
          "El instalador de Dayloom ha detectado por lo menos una instancia abierta\n"
          "de Excel. Todas las instancias de Excel deben estar cerradas para que\n"
          "Dayloom pueda remover su registración de Excel. Cierre todas las instancias.\n"
          "y después haga clic en OK para continuar.",
          forms::vbOKCancel | forms::vbExclamation, "Dayloom Un-installer:", "Desinstalador de Dayloom:");
      if (answer == forms::vbCancel) {
        cancelNotice(false);
        return false;
      }
    }
    state().askedExcel = true;
    vb::DoEvents();
    pause(300);
    vb::DoEvents();
  }
  logMsg("Excel still open");
  return true;
}

bool runOfficeRunCheck() {
  try {
    const std::uint32_t pid = win::processRunner().start({win::programFolder() + "\\OfficeRunCheck.exe", {}, win::SW_HIDE, ""});
    // Its flag is read only once it has ended: a late write would show a stale answer, or bring the
    // product key back after the run deleted it.
    return win::processRunner().wait(pid, state().helperLimit);
  } catch (const std::exception& e) {
    lastError() = describe(e);
    return false;
  }
}

void terminateWord() {
  lastError().clear();
  keepingError([] {
    for (const auto& p : win::queryWin32Process("Select Name from Win32_Process Where Name = 'winword.exe'")) {
      if (!p.startedByProduct) continue;  // the user's Word: the user closes it
      const std::uint32_t result = p.Terminate();
      logMsg("Found winword and terminated " + std::string(result == 0 ? "" : "Terminate failed: " + std::to_string(result)));
    }
  });
}

// Each look reads the flag that the Office-running check left in the registry, and the check
// itself runs only at the end of a turn, so the first look depends on a flag written before the
// call. Anything but "1", an empty string included, counts as closed.
bool closeWord(bool silent) {
  for (int look = 1;; ++look) {
    // Tested before the flag is read: turns 1 to 5 look, turn 6 gives up. The note in the state
    // puts Word among the things that stayed behind.
    if (look > kWordLooks) {
      setup::msgBoxInLanguage("Unable to un-install Dayloom from Word.\n"
                              "You may need to delete the Dayloom menu items manually.",
                              "No se pudo desinstalar Dayloom de Word.\n"
                              "Usted podría tener que remover los artículos de menú de Dayloom manualmente.",
                              forms::vbOKOnly | forms::vbInformation, "Dayloom Un-install:", "Desinstalar Dayloom:");
      noteStayed("Word still open");
      return true;
    }
    if (setup::regRead(wordRunningPath()) != "1") {
      state().askedWord = true;
      return true;
    }
    if (!silent) {
      const int answer = setup::msgBoxInLanguage(
          "Dayloom Uninstaller has detected at least 1 open instance\n"
          "of Word.  All Word instances must be closed in order for\n"
          "Dayloom to be un-registered with Word.  Close all instances\n"
          "then click OK to continue.",
          "El instalador de Dayloom ha detectado por lo menos una instancia abierta\n"
          "de Word. Todas las instancias de Word deben estar cerradas para que\n"
          "Dayloom pueda remover su registración de Word. Cierre todas las instancias.\n"
          "y después haga clic en OK para continuar.",
          forms::vbOKCancel, "Dayloom Un-installer:", "Desinstalar Dayloom");
      if (answer == forms::vbCancel) {
        cancelNotice(true);
        return false;
      }
    }
    // The product's own Word is ended first and given 200 ms, so that the check that follows
    // writes its flag without that instance in the way.
    terminateWord();
    pause(200);
    runOfficeRunCheck();
    pause(200);
    vb::DoEvents();
    state().askedWord = true;
  }
}

// Goes through the product's own COM class, so it has to run while the main library is still
// registered; afterwards CreateObject finds no class. A failure is logged and goes no further, and
// the caller continues with the files.
void UNRegisterExcelRegistry_All_Users() {
  try {
    auto calendar = com::CreateObject("DayloomV4.Excel_Calendar");
    auto info = calendar->get("Info").object();
    if (!info) vb::raise(vb::err::ObjectVariableNotSet);
    info->call("genericCall", {vb::Variant(std::string("ROQVRP"))});
  } catch (const std::exception& e) {
    logMsg("UNRegisterExcelRegistry_All_Users: " + describe(e));
  }
}

// Collects the folders from three places: the Excel it creates, the App Paths key if that gave no
// program folder, and the known start-up folders of each version. So the files are looked for even
// when no Excel can be created.
void Remove_From_Excel_Startup() {
  lastError().clear();
  std::unique_ptr<excel::Application> app;
  for (const char* progId : {"Excel.Application", "Excel.Application.12", "Excel.Application.14", "Excel.Application.15",
                             "Excel.Application.16", "Excel.Application.17"}) {
    try {
      app = excelFactory()(progId);
    } catch (const std::exception&) {
      app.reset();
    }
    if (app) break;
  }
  std::string xlstart, userStartup;
  if (!app) {
    logMsg("Remove_From_Excel_Startup: Excel Object could not be created (for startup path determination). Excel not installed?");
  } else {
    std::string version;
    keepingError([&] {
      app->setVisible(false);
      app->setDisplayAlerts(false);
      app->setEnableEvents(false);
      xlstart = app->Path() + "\\XLSTART";
      userStartup = app->StartupPath();
      // The first two characters are enough for the number: "16.0" gives 16, and "9.0" gives "9.",
      // which atoi reads as 9.
      version = std::to_string(std::atoi(app->Version().substr(0, 2).c_str()));
      app->Quit();  // our own invisible instance, with nothing open
    });
    app.reset();
    vb::DoEvents();
    pause(50);
    logMsg("Remove_From_Excel_Startup: Get startup path from Excel object: " + xlstart + "  version:" + version + "  " + lastError());
  }
  if (xlstart.empty()) {
    const std::string folder = setup::regRead("HKEY_LOCAL_MACHINE\\SOFTWARE\\Microsoft\\Windows\\CurrentVersion\\App Paths\\excel.exe\\Path");
    if (!vb::Trim(folder).empty()) xlstart = folder + "\\XLSTART";
  }
  bool success = false;
  if (!xlstart.empty()) {
    deleteFile(xlstart + "\\" + kAddinFiles[0]);
    success = deleteFile(xlstart + "\\" + kAddinFiles[1]) || success;
  }
  // Office has no version 13; the numbering goes from 12 to 14.
  for (int v = 12; v <= 17; ++v) {
    if (v == 13) continue;
    for (const std::string& folder : setup::officeStartupFolders(v)) {
      deleteWhenThere(folder + "\\" + kAddinFiles[0]);
      // The delete stands left of ||, so it runs even when an earlier one succeeded; the other way
      // round it would be skipped.
      success = deleteWhenThere(folder + "\\" + kAddinFiles[1]) || success;
    }
  }
  if (!userStartup.empty()) {
    deleteWhenThere(userStartup + "\\" + kAddinFiles[0]);
    success = deleteWhenThere(userStartup + "\\" + kAddinFiles[1]) || success;
  }
  logMsg(std::string("Done Remove_From_Excel_Startup, SuccessAtLeastOnce: ") + (success ? "True" : "False"));
}

// The two commands are started without waiting, so the pause gives them time to end the processes
// before the add-in list and the files are touched.
void RemoveFromExcel() {
  lastError().clear();
  // The stand-in ends only what the product itself started; a user's Excel is left to the user.
  startHidden("taskkill", {"/F", "/IM", "excel.exe"});
  startHidden("taskkill", {"/F", "/IM", "Dayloom.exe"});
  pause(200);
  UNRegisterExcelRegistry_All_Users();
  Remove_From_Excel_Startup();
  logMsg("Ran RemoveFromExcel " + lastError());
}

// The order matters: the macro and the menus need Word with its templates loaded, the templates
// can go only after Word has quit, and the remembered path is cleared after it has been used.
// Without a Word session the first part is skipped and the known folders are still searched.
void removeDayloomFromWord() {
  logMsg("Before Remove From Word");
  lastError().clear();
  std::unique_ptr<WordSession> word;
  keepingError([&] { word = openWord(); });
  std::string userStartup, userName, wordStartup, wordPath;
  if (word) {
    keepingError([&] {
      wordStartup = word->startupPath();
      wordPath = word->path();
      userName = vb::LCase(word->userName());
    });
  }
  userStartup = vb::LCase(wordStartup);
  if (userStartup.empty()) userStartup = win::Environ("appdata") + "\\microsoft\\word\\startup";
  lastError().clear();
  if (word) {
    keepingError([&] { word->run("uninstallDayloom"); });
    removeDayloomMenus(*word);
    // Saved so that the menus taken out don't come back with the next start of Word.
    keepingError([&] { word->saveNormalTemplate(); });
  }
  logMsg("After Remove QV Menu From Word " + lastError());

  std::vector<std::string> folders = {wordStartup, wordPath.empty() ? std::string() : wordPath + "\\STARTUP",
                                      win::Environ("APPDATA") + "\\microsoft\\word\\startup",
                                      win::GetSetting("Dayloom", "Installer", "RemeberWordPathForUninstall", "")};
  // Windows redirects a program's writes to Program Files here when it lacks the rights for them,
  // so a copy of the template may sit there; 16 gives a folder ending in "\Office16\Startup".
  for (int n : {9, 10, 11, 12, 14, 15, 16, 17})
    folders.push_back(win::Environ("LOCALAPPDATA") + "\\VirtualStore\\Program Files\\Microsoft Office\\Office" + std::to_string(n) +
                      "\\Startup");
  // Word keeps loaded templates open, so the instance must be gone before the files are deleted.
  if (word) {
    keepingError([&] { word->quit(); });
    word.reset();
  }
  vb::DoEvents();
  pause(600);
  vb::DoEvents();
  // Errors are kept folder by folder, so one that fails doesn't end the search of the rest.
  auto removeTemplates = [](const std::string& folder) {
    keepingError([&] {
      deleteWhenThere(folder + "\\Dayloom.dot");
      deleteWhenThere(folder + "\\Dayloom.dotm");
    });
  };
  for (const std::string& folder : folders)
    if (!vb::Trim(folder).empty()) removeTemplates(folder);
  keepingError([&] {
    for (const std::string& folder : setup::startupFoldersOfAllProfiles(userStartup, userName)) removeTemplates(folder);
  });
  keepingError([] { win::DeleteSetting("Dayloom", "Installer", "RemeberWordPathForUninstall"); });
  logMsg("Done removeDayloomFromWord ");
}

}  // namespace dayloom::uninstall
