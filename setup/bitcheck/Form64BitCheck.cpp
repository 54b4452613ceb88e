#include "setup/bitcheck/Form64BitCheck.h"

#include "common/ScrollingDayloV3_Translation.h"
#include "platform/forms/Color.h"
#include "platform/forms/Constants.h"
#include "platform/forms/StdFont.h"
#include "platform/win/ShellExecute.h"
#include "platform/win/Windows.h"
#include "setup/bitcheck/ProjectCheck_Translation.h"

namespace dayloom::bitcheck {
namespace {

const std::string kOffice2010Page = std::string(kSiteAddress) + "/Office_2010_Compatibility.html";
const std::string kOffice365Page = std::string(kSiteAddress) + "/Office_365_Compatibility.html";
const std::string kSpanishPage = std::string(kSiteAddress) + "/es/Microsoft-Office-64-Bit-Compatibilidad";

std::string noticeText() {
  return pickLanguageText(
      "Install has detected that you are running 64-Bit Microsoft Office.\n"
      "Dayloom will only work as a Windows stand alone pop-up calendar with 64-Bit Microsoft Office installed.\n\n"
      "Please see below link for more info.",
      "La instalación ha detectado que usted está usando Microsoft Office 64-Bit.\n"
      "Dayloom solo funcionará como un calendario pop-up para Windows cuando Microsoft Office 64-Bit está instalado.\n\n"
      "Por favor vea el enlace de abajo para más información.");
}

}  // namespace

Form64BitCheck::Form64BitCheck()
    : Image1(add<forms::Image>("Image1")),
      Label1(add<forms::Label>("Label1")),
      Label2(add<forms::Label>("Label2")),
      Command1(add<forms::CommandButton>("Command1")) {
  setCaption("Korvel Works Installer");
  setWindowClass("Form64BitCheck");
  setBorderStyle(forms::vbFixedDialog);
  setMinButton(false);
  setShowInTaskbar(false);
  setStartUpPosition(2);  // centre of the screen
  // The layout's size is the client area's; the frame comes on top.
  move(0, 0, 7935, 3015);
  move(0, 0, 7935 + (width() - scaleWidth()), 3015 + (height() - scaleHeight()));
  Image1.move(240, 240, 600, 630);
  // Deeper than the layout's 1275 and as wide as the form for the address: this system's fonts run
  // wider, and the Spanish notice and address would be cut.
  Label1.move(1080, 180, 6615, 1455);
  Label1.setFont(forms::StdFont("MS Sans Serif", 9.75));
  Label2.move(0, 1680, 7935, 300);
  Label2.setCaption(kOffice2010Page);
  Label2.setForeColor(forms::RGB(0, 0, 255));
  Label2.setFont(forms::StdFont("Arial", 9.75, true));
  Label2.font().setUnderline(true);
  Label2.setAlignment(forms::vbCenter);
  Label2.setBackStyle(0);  // transparent
  Command1.move(2640, 2340, 2655, 495);
  Command1.setCaption("OK");
  Command1.setDefault(true);
  Command1.setCancel(true);
  page_ = kOffice2010Page;

  Load = [this] { Form_Load(); };
  Label2.Click = [this] { Label2_Click(); };
  Command1.Click = [this] { unload(); };
}

void Form64BitCheck::Form_Load() {
  if (GetLanguageNumber() == 2) {
    setCaption("Korvel Works Instalador");
    Label2.setCaption(kSpanishPage);
  }
  Label1.setCaption(noticeText());
}

void Form64BitCheck::init(int officeVersion) {
  Label1.setCaption(noticeText());
  if (officeVersion == 14) {
    page_ = kOffice2010Page;
  } else {
    // Every language shows this address; Spanish users still open their own page below.
    Label2.setCaption(kOffice365Page);
    page_ = kOffice365Page;
  }
  page_ = pickLanguageText(page_, kSpanishPage);
}

void Form64BitCheck::Label2_Click() {
  try {
    win::ShellExecute(hWnd(), "", page_, "", "", win::SW_SHOWNORMAL);
  } catch (...) {
    // the notice stays; the address is on it to type by hand
  }
}

}  // namespace dayloom::bitcheck
