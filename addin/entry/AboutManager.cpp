/*
 * Shows the about box, puts the library's pictures on the clipboard and runs a few commands chosen
 * by a string. genericCall compares that string exactly, including case. Its false can mean an
 * unknown command, a negative answer or a failure, so callers cannot tell these apart from the
 * result alone.
 */
#include "addin/entry/AboutManager.h"

#include <memory>
#include <utility>

#include "addin/entry/AboutD.h"
#include "addin/entry/LibraryPictures.h"
#include "addin/shared/ErrorsAndLogger.h"
#include "common/Class_Unreg_legacyDaylo.h"
#include "platform/forms/Constants.h"
#include "platform/vb/Error.h"
#include "platform/win/Files.h"
#include "platform/win/Input.h"

namespace dayloom {

void AboutManager::About() {
  auto box = std::make_unique<AboutD>();
  box->show(forms::vbModal);
  // OK or a key press already unloads the box from within, so this only handles one that is still
  // loaded.
  if (box->isLoaded()) box->unload();
}

namespace {

// A picture on the clipboard offers both bitmap formats.
bool pictureWithoutText() {
  auto& clipboard = win::input();
  // Text rules a picture out: copied cells, which offer both, do not count.
  return !clipboard.clipboardText() && clipboard.clipboardPicture().has_value();
}

bool pictureToClipboard(const char* file) {
  return vb::resumeNext(
      [file] { win::input().setClipboardPicture(LoadLibraryPicture(file)); });
}

}  // namespace

bool AboutManager::Icon_InsertCal_ToClipboard() { return pictureToClipboard("InsertDaylo.gif"); }

bool AboutManager::Icon_ShowCal_ToClipboard() { return pictureToClipboard("ShowDaylo.gif"); }

bool AboutManager::genericCall(const std::string& inputString) {
  if (inputString == "RCIP") {
    try {
      // Anything but a picture alone is left on the clipboard untouched.
      if (!pictureWithoutText()) return false;
      win::input().clearClipboard();
      return true;
    } catch (...) {
      return false;
    }
  }
  // Only for the error report: a failure shows #40 in the ISPICB check and #5 elsewhere.
  int step = 5;
  try {
    if (inputString == "ISPICB") {
      step = 40;
      return pictureWithoutText();
    }
    if (inputString == "ROQVR" || inputString == "ROQVRP") {
      auto cleanUp = std::make_unique<Class_Unreg_legacyDaylo>(
          [](const std::string& text, const std::string& location) { WriteLog(text, location); });
      return cleanUp->RemoveLegacyDayloomFrom_HKEY_USERS(inputString == "ROQVRP");
    }
    return false;
  } catch (const std::exception& e) {
    ReportError("Error running " + inputString + " call: #" + std::to_string(step) + "  " + e.what(), "genericCall");
    return false;
  }
}

}  // namespace dayloom
