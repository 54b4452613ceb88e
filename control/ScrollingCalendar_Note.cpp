// The note routine: the note dialog for the day the control is on, and what a confirmed note does.
#include <memory>

#include "control/InputNote.h"
#include "control/MiscFunctions.h"
#include "control/ScrollingCalendar.h"
#include "platform/com/Dispatch.h"
#include "platform/forms/Constants.h"
#include "platform/forms/Runtime.h"
#include "platform/vb/Convert.h"
#include "platform/vb/Error.h"
#include "platform/win/VbSettings.h"

namespace dayloom {
namespace {

// The options dialog keeps its always-on-top choice here.
constexpr const char* kOptionsApp = "Dayloom";

forms::Form* formOfWindow(win::HWND hwnd) {
  // Null when the window is not a form of this runtime; the dialog is then shown without an owner
  // form, having been given the raw window handle beforehand.
  for (forms::Form* f : forms::Runtime::instance().forms())
    if (f->hWnd() == hwnd) return f;
  return nullptr;
}

}  // namespace

void ScrollingCalendar::addNoteViaUserInput() {
  try {
    // Held in a local so that the lookup, the replacement and the event all concern one day, even
    // if value_ moves while the dialog is up.
    const vb::Date day = value_;
    std::string initial;
    if (!hasNote(day, &initial)) initial.clear();
    auto dialog = std::make_unique<InputNote>();
    dialog->init(initial, day);
    auto host = extenderParent();
    if (!host) vb::raise(91, "The host form has no late-bound face");
    const auto ownerWindow = static_cast<win::HWND>(vb::CLng(host->get("hWnd")));
    dialog->MakePArentOf(ownerWindow);
    // With no stored setting the default "1" applies and the dialog goes on top.
    if (vb::Val(win::GetSetting(kOptionsApp, "FormCalOptions", "CheckAlwaysOnTop", "1")) == 1)
      dialog->SetTopMost(true);
    dialog->show(forms::vbModal, formOfWindow(ownerWindow));
    // A dialog that was not confirmed leaves the existing note as it was.
    if (!dialog->success) {
      dialog->unload();
      return;
    }
    const std::string text = dialog->result;
    dialog->unload();
    // Removing before adding makes this a replacement, and the host then hears of the note through
    // the same holidayAdded call.
    removeNote(day);
    addNote(day, text);
    holidayAdded(day, text);
    refresh();
  } catch (const std::exception& e) {
    ReportError(std::string("AddNoteViaUserInput Err: ") + e.what());
  }
}

}  // namespace dayloom
