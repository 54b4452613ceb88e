/*
 * Lays out a small fixed dialog for one line of text and turns the user's answer into the pair
 * success and result. A caller fills it with init, may name an owner window or ask for topmost,
 * shows it and reads the pair after it has hidden itself. Owner and topmost are kept in members
 * and applied by applyToWindow, which runs both when they are set and on each activation, so they
 * can be asked for before the window exists.
 */
#include "control/InputNote.h"

#include "common/ScrollingDayloV3_Translation.h"
#include "control/MiscFunctions.h"
#include "platform/forms/Constants.h"
#include "platform/vb/Strings.h"
#include "platform/win/Windows.h"

namespace dayloom {
namespace {

constexpr double kClientWidth = 6315;
constexpr double kClientHeight = 1740;

void tahoma(forms::StdFont& f, double size) {
  f.setName("Tahoma");
  f.setSize(size);
}

}  // namespace

InputNote::InputNote() {
  setCaption("Add Note or user Holiday:");
  setBorderStyle(forms::vbFixedDialog);
  setMinButton(false);
  setShowInTaskbar(false);
  setStartUpPosition(forms::vbStartUpOwner);
  move(0, 0, kClientWidth, kClientHeight);
  // The first move shows how much the frame takes away, and this one adds it back. If a width of
  // 6315 leaves an inner width of 6225, the frame took 90 and the new width is 12630 - 6225 =
  // 6405.
  move(0, 0, 2 * kClientWidth - scaleWidth(), 2 * kClientHeight - scaleHeight());

  Label2.move(150, 220, 4455, 435);
  Label2.setCaption("Add note, holiday or daily appointment description:");
  tahoma(Label2.font(), 9);
  LabelDate.move(480, 720, 3975, 300);
  tahoma(LabelDate.font(), 9.75);
  LabelDate.font().setBold(true);
  LabelDate.setForeColor(forms::vbHighlight);
  Text1.move(150, 1140, 6015, 435);
  Text1.setTabIndex(0);
  Command2.move(4980, 180, 1125, 330);
  Command2.setCaption("Cancel");
  tahoma(Command2.font(), 9);
  Command2.setCancel(true);
  Command1.move(4980, 660, 1125, 330);
  Command1.setCaption("OK");
  tahoma(Command1.font(), 9);
  Command1.setDefault(true);

  Load = [this] {
    translate();
    focusText();
  };
  Activate = [this] {
    applyToWindow();
    focusText();
  };
  Command1.Click = [this] {
    // The text is kept untrimmed; trimming only decides success, so blanks alone count as no note
    // although the dialog still closes.
    result = Text1.text();
    success = !vb::Trim(result).empty();
    hide();
  };
  Command2.Click = [this] {
    // result is left as it was, so it means nothing unless success is true.
    success = false;
    hide();
  };
}

void InputNote::translate() {
  const int language = GetLanguageNumber();
  // Other language numbers keep the English captions set in the constructor.
  if (language == 2) {
    setCaption("Añadir Nota o Día Feriado de Usuario:");
    Label2.setCaption("Añadir nota, día feriado, o descripción de cita diaria:");
    Command2.setCaption("Cancelar");
  } else if (language == 3) {
    setCaption("Adicionar Nota:");
    Label2.setCaption("Adicionar nota, feriado, ou calendário diário");
    Command2.setCaption("Cancelar");
  }
}

void InputNote::focusText() {
  try {
    // A refusal is harmless at Load, because Activate asks for the focus again.
    Text1.setFocus();
  } catch (...) {
  }
}

void InputNote::init(const std::string& defText, vb::Date targetDate) {
  try {
    Text1.setText(defText);
    LabelDate.setCaption(formatDateSafe(targetDate, "dddd MMMM D, YYYY"));
  } catch (const std::exception& e) {
    ReportError(std::string("init Inputnote Err:") + e.what());
  }
}

void InputNote::MakePArentOf(win::HWND parentHwnd) {
  owner_ = parentHwnd;
  applyToWindow();
}

void InputNote::SetTopMost(bool on) {
  topMost_ = on;
  applyToWindow();
}

void InputNote::applyToWindow() {
  const win::HWND window = hWnd();
  // Both requests stay in their members until a later call finds a window.
  if (!window) return;
  try {
    if (owner_ && win::GetWindowLong(window, win::GWL_HWNDPARENT) != owner_)
      win::SetWindowLong(window, win::GWL_HWNDPARENT, static_cast<std::int32_t>(owner_));
  } catch (const std::exception& e) {
    ReportError(std::string("MakePArentOf Err:") + e.what());
  }
  if (topMost_) {
    // The request is used up here, so later activations do not raise the window again.
    topMost_ = false;
    setTopMostWindow(window, true);
  }
}

}  // namespace dayloom
