/*
 * Builds the about box in code, fills it as it loads and answers its clicks and keys. The
 * constructor places the controls with provisional captions and binds the handlers; loaded() then
 * puts in translations and the values found on this machine. Each value is set in a step of its
 * own, so one that fails leaves the other rows intact. Loading also changes a stored setting:
 * Shift or Ctrl held down turns debug mode on and reveals the error log row, and opening without
 * them turns it off.
 */
#include "addin/entry/AboutD.h"

#include "addin/entry/LibraryPictures.h"
#include "addin/shared/ClassKeyState.h"
#include "addin/shared/ErrorsAndLogger.h"
#include "addin/shared/Globals_Version.h"
#include "addin/shared/Globals_Windows.h"
#include "addin/shared/GoodAnyProject_Paths.h"
#include "addin/shared/GoodAnyProject_Programs.h"
#include "addin/shared/Settings.h"
#include "addin/shared/Translation.h"
#include "addin/shared/UserInfo.h"
#include "platform/forms/Constants.h"
#include "platform/win/Files.h"
#include "platform/win/Input.h"
#include "platform/win/Process.h"
#include "platform/win/ShellExecute.h"
#include "platform/win/Windows.h"

namespace dayloom {

namespace {

constexpr const char* kCopyTip = "Click me to put this into the windows clipboard.";

// The site address HomePageUrl builds on.
std::string siteAddress() {
  // Callers append paths that begin with a slash, so trailing ones are dropped here: a stored
  // value ending in "//" loses both, and adding "/support" gives a single slash. The empty test
  // stops the loop when the value is nothing but slashes.
  std::string site = ReadSetting(kSettingsApp, "Dayloom", "SiteAddress", vb::Variant(DefaultSiteAddress));
  while (!site.empty() && site.back() == '/') site.pop_back();
  return site;
}

}  // namespace

// The control members are references, so each must be bound here to the control add creates. They
// are initialized in the order the header declares them, whatever order this list has.
AboutD::AboutD()
    : LabelVersion(add<forms::Label>("LabelVersion")),
      LabelDllVersion(add<forms::Label>("LabelDllVersion")),
      Label6(add<forms::Label>("Label6")),
      LabelOSversion(add<forms::Label>("LabelOSversion")),
      Label7(add<forms::Label>("Label7")),
      LabelExcelVersion(add<forms::Label>("LabelExcelVersion")),
      LabelWordVersionx(add<forms::Label>("LabelWordVersionx")),
      LabelWordVersion(add<forms::Label>("LabelWordVersion")),
      Label1(add<forms::Label>("Label1")),
      LabelPath(add<forms::Label>("LabelPath")),
      Label4(add<forms::Label>("Label4")),
      LabelHolidayFile(add<forms::Label>("LabelHolidayFile")),
      LabelErrorLog(add<forms::Label>("LabelErrorLog")),
      LabelErrorLogfile(add<forms::Label>("LabelErrorLogfile")),
      Label3(add<forms::Label>("Label3")),
      Label9(add<forms::Label>("Label9")),
      Label5(add<forms::Label>("Label5")),
      Image2(add<forms::Image>("Image2")),
      Command1(add<forms::CommandButton>("Command1")) {
  setCaption("About Dayloom");
  setWindowClass("AboutD");
  setBorderStyle(forms::vbFixedDialog);
  // Lets the form's KeyPress handler see a key before the control with the focus does, so typing
  // closes the box wherever the focus is.
  setKeyPreview(true);
  move(0, 0, 8700, 4500);  // wide enough for the notes file's path on one line
  Image2.move(120, 120, 1200, 1200);
  Image2.setPicture(LibraryFormPicture(kAboutPictureFile));  // the product picture the build drew
  struct Row {
    forms::Label& caption;
    const char* text;
    forms::Label& value;
    // Shown until loaded() sets the real value, and left standing when that step fails.
    const char* design;
  };
  const Row rows[] = {{LabelVersion, "Version:", LabelDllVersion, ""},
                      {Label6, "User OS Version:", LabelOSversion, ""},
                      {Label7, "User Excel Version:", LabelExcelVersion, "Not Available"},
                      {LabelWordVersionx, "User Word Version:", LabelWordVersion, "Not Available"},
                      {Label1, "Install Folder:", LabelPath, "n/a"},
                      {Label4, "User Notes File:", LabelHolidayFile, "n/a"},
                      {LabelErrorLog, "Error Log:", LabelErrorLogfile, ""}};
  // Seven rows 300 apart start at 240, so the last one begins at 2040 and ends at 2295, clear of
  // the links at 2520. One more row would end at 2595 and run into them.
  double top = 240;
  for (const Row& r : rows) {
    r.caption.setCaption(r.text);
    r.caption.move(1440, top, 1800, 255);
    r.value.setCaption(r.design);
    r.value.move(3300, top, 5200, 255);
    top += 300;
  }
  LabelPath.setToolTipText(kCopyTip);
  LabelErrorLogfile.setToolTipText(kCopyTip);
  // The hidden row keeps its place at the end of the list, so loaded() can reveal it without
  // moving anything.
  LabelErrorLog.setVisible(false);
  LabelErrorLogfile.setVisible(false);
  Label3.setCaption("Home");
  Label3.move(1440, 2520, 900, 255);
  Label9.setCaption("Support");
  Label9.move(2520, 2520, 900, 255);
  Label5.move(120, 1440, 1200, 600);
  Command1.setCaption("OK");
  Command1.setDefault(true);
  Command1.move(3690, 3240, 1215, 375);

  Load = [this] { loaded(); };
  Command1.Click = [this] { unload(); };
  KeyPress = [this](int&) {
    // In a developer run an error from unload() is left to surface; otherwise it is swallowed.
    if (IsDeveloperRun()) return (void)unload();
    try {
      unload();
    } catch (...) {
    }
  };
  Label3.Click = [this] { openSite(HomePageUrl()); };
  Label5.Click = [this] { openSite(HomePageUrl()); };
  Label9.Click = [this] { openSite(siteAddress() + TranslateText("/support", "/es/Soporte", "/pt/Suporte")); };
  LabelPath.Click = [this] { copyLabel(LabelPath); };
  LabelErrorLogfile.Click = [this] {
    // One try covers all the steps: when copying fails, the log is not opened either.
    try {
      copyLabel(LabelErrorLogfile);
      // When the shell cannot open the log with a program of its own, Notepad shows it.
      if (!shellOpenAndWait(LabelErrorLogfile.caption(), false))
        win::Shell("Notepad.exe \"" + LogFilePath() + "\"", win::WindowStyle::NormalFocus);
    } catch (...) {
    }
  };
}

void AboutD::translate() {
  const int language = GetUILanguage();
  // 2 is Spanish and 3 Portuguese; any other language keeps the English captions from the
  // constructor.
  if (language != 2 && language != 3) return;
  const bool es = language == 2;
  LabelVersion.setCaption(es ? "Versión: " : "Versão: ");
  Label6.setCaption(es ? "Sistema Operativo: " : "Sistema Operacional: ");
  Label7.setCaption(es ? "Versión de Excel: " : "Versão do Excel: ");
  LabelWordVersionx.setCaption(es ? "Versión de Word: " : "Versão do Word: ");
  Label1.setCaption(es ? "Carpeta de Instalación: " : "Pasta de instalação: ");
  LabelErrorLog.setCaption(es ? "Registro de Errores: " : "Log de erros: ");
  Label3.setCaption(es ? "Inicio" : "Casa");
  Label9.setCaption(es ? "Ayuda" : "Ajuda");
  const char* tip = es ? "Clic aqui para copiar al portapapeles." : "Clique aqui para copiar para o Clipboard.";
  LabelPath.setToolTipText(tip);
  LabelErrorLogfile.setToolTipText(tip);
}

void AboutD::loaded() {
  // Runs one step and drops whatever it throws, so later steps still run. Work that belongs
  // together, such as the debug mode branch, has to stay within one call.
  auto quietly = [](auto step) {
    try {
      step();
    } catch (...) {
    }
  };
  quietly([&] { translate(); });
  quietly([&] { LabelDllVersion.setCaption(AppVersionText()); });
  quietly([&] { LabelOSversion.setCaption(getWindowsVersionName()); });
  quietly([&] { LabelPath.setCaption(win::programFolder()); });
  quietly([&] {
    // If the version cannot be read, the exception comes before setCaption and the label keeps
    // "Not Available". With no stored build the text ends after "Build".
    LabelExcelVersion.setCaption(std::to_string(GetExcelVersion()) + " Build " +
                                 ReadSetting(kSettingsApp, kSettingsApp, "ExcelBuild", vb::Variant("")));
  });
  quietly([&] { LabelWordVersion.setCaption(GetWordVersionText()); });
  quietly([&] {
    // The keys are read at this moment, so they must still be down while the box loads.
    if (ClassKeyState().isShiftOrCtrlPressed()) {
      // Stored before the row is shown: if writing fails, the step ends here and the error log row
      // stays hidden.
      WriteSetting(kSettingsApp, kSettingsApp, "DebugMode", "1");
      LabelErrorLog.setVisible(true);
      LabelErrorLogfile.setVisible(true);
      LabelErrorLogfile.setCaption(FileExists(LogFilePath()) ? LogFilePath() : "None");
    } else {
      // RemoveSetting can raise an error when the value is not there; quietly absorbs it.
      RemoveSetting(kSettingsApp, kSettingsApp, "DebugMode");
    }
  });
  quietly([&] { LabelHolidayFile.setCaption(UserNotesFile()); });
  quietly([&] {
    // Skipped while the form has no window handle.
    if (hWnd()) SetTopMost(hWnd(), true);
  });
}

void AboutD::openSite(const std::string& page) {
  // A page that cannot be opened is ignored, so the click then has no visible effect.
  try {
    win::ShellExecute(hWnd(), "", page, "", "", win::SW_SHOWNORMAL);
  } catch (...) {
  }
}

void AboutD::copyLabel(const forms::Label& label) {
  // Clearing first keeps a picture or other format from staying on the clipboard beside the new
  // text. Exceptions are left to the calling handler.
  win::input().clearClipboard();
  win::input().setClipboardText(label.caption());
}

}  // namespace dayloom
