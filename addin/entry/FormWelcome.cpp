/*
 * Builds the greeting window and tells whether the machine runs on battery. The constructor lays
 * out picture and button and hooks up the Load handler, which sets the caption by language, raises
 * the window above others and centres it on ownerForm, so that pointer must be set before the form
 * loads.
 */
#include "addin/entry/FormWelcome.h"

#include "addin/entry/LibraryPictures.h"
#include "addin/shared/Globals_Windows.h"
#include "addin/shared/Translation.h"
#include "platform/forms/Constants.h"

namespace dayloom {

bool ClassIsLapTop::isLaptopRunning() {
  try {
    win::SYSTEM_POWER_STATUS status;
    // An empty query or a failed call counts as not on battery.
    if (!query_ || !query_(&status)) return false;
    return status.BatteryLifeTime != win::BATTERY_LIFE_UNKNOWN;
  } catch (...) {
    return false;
  }
}

FormWelcome::FormWelcome()
    : Image1(add<forms::PictureBox>("Image1")), CommandOK(add<forms::CommandButton>("CommandOK")) {
  setCaption(" Welcome to Dayloom!");
  setWindowClass("FormWelcome");
  setBorderStyle(forms::vbFixedDialog);
  // The picture is 351 x 178 pixels at 96 dpi, the button under it.
  move(0, 0, 5385, 3690);
  Image1.move(0, 0, 5265, 2670);
  Image1.setBorderStyle(0);
  Image1.setPicture(LibraryFormPicture(kWelcomePictureFile));  // the greeting the build drew
  CommandOK.setCaption("OK");
  CommandOK.setDefault(true);
  CommandOK.move(2040, 2760, 1215, 375);
  CommandOK.Click = [this] { unload(); };
  Load = [this] { loaded(); };
}

void FormWelcome::loaded() {
  try {
    const int language = GetUILanguage();
    if (language == 2) setCaption("Bienvenidos a Dayloom!");
    if (language == 3) setCaption("Bem-vindo ao Dayloom!");
  } catch (...) {
  }
  try {
    if (hWnd()) SetTopMost(hWnd(), true);
  } catch (...) {
  }
  if (ownerForm) {
    const double t = ownerForm->top() + ownerForm->height() / 2 - height() / 2;
    // An owner at 1000 and 3000 wide gives 1000 - (5385 - 3000) / 2 = -192.5, and a negative place
    // is kept.
    const double l = ownerForm->left() - (width() - ownerForm->width()) / 2;
    move(l, t, width(), height());
  }
}

}  // namespace dayloom
