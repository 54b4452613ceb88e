// A chosen day into the host: Excel's selection, Word's selection, the clipboard, or back to a
// waiting pick-a-date call; and the navigation keys.
#include <cctype>
#include <cmath>

#include "addin/entry/FormDatePicker2.h"
#include "addin/entry/PickerSettings.h"
#include "addin/shared/FormClipboardConform.h"
#include "addin/shared/Globals_ModuleState.h"
#include "addin/shared/Globals_OptionLists.h"
#include "addin/shared/Globals_Windows.h"
#include "addin/shared/Translation.h"
#include "platform/com/Dispatch.h"
#include "platform/excel/Application.h"
#include "platform/excel/ObjectViews.h"
#include "platform/excel/Range.h"
#include "platform/forms/Constants.h"
#include "platform/vb/Convert.h"
#include "platform/vb/Format.h"
#include "platform/win/Input.h"

namespace dayloom {

namespace {

// Does nothing when the host object is no Excel application. A chosen format goes on before the
// value, because the later test of the displayed text depends on it; with the default format name
// the cells keep the format they have. The one value fills the whole selection.
void insertIntoExcel(vb::Date d, const std::string& formatName) {
  excel::Application* app = excel::applicationOf(vb::Variant(Shared().HostApplication));
  if (!app) return;
  excel::Range sel = app->Selection();
  if (!IsDefaultDateFormatName(PickerOption("ComboDateFormat", ""))) sel.setNumberFormat(ToExcelNumberFormat(formatName));
  const vb::Variant value(vb::Variant::date(d));
  if (PickerFlag("OptionAutoFit", true)) {
    sel.setValue(value);
    const excel::Range columns = sel.Columns();
    for (long c = 1; c <= sel.ColumnsCount(); ++c) {
      // Excel shows a date as a run of # when the column is too narrow, so only such columns are
      // widened and the others keep their width. The test reads just the top cell of each selected
      // column, which is enough because every selected cell gets the same date.
      const excel::Range column = columns.Columns(c);
      if (column.Cells(1, 1).Text().starts_with('#')) column.EntireColumn().AutoFit();
    }
  } else if (PickerFlag("OptionShrinkToFit", false)) {
    sel.setShrinkToFit(true);
    sel.setValue(value);
  } else {
    sel.setValue(value);
  }
}

void insertIntoWord(vb::Date d) {
  if (!Shared().WordApplication) return;
  const std::string format = ChosenDateFormatName();
  const vb::Variant selection = Shared().WordApplication->get("Selection");
  // Word may hand back no selection, for instance with no document open; the day is then dropped
  // without an error.
  if (!selection.isObject() || selection.isNothing()) return;
  // An empty format name means the system's own date text from CStr; otherwise the day is
  // formatted with weeks starting on Sunday and week 1 holding January 1.
  const std::string text = format.empty() ? vb::CStr(vb::Variant::date(d))
                                          : vb::Format(vb::Variant::date(d), format, vb::vbSunday, vb::vbFirstJan1);
  selection.object()->let("Text", vb::Variant(text));
}

}  // namespace

// Decides whether this click counts. With the double-click option at "1" only a double click
// inserts, otherwise only a single one, so a double click never inserts twice. Modes 1 and 4 read
// one option, modes 2 and 5 another, and other modes accept either kind.
void FormDatePicker2::dayClicked(vb::Date d, bool doubleClick) {
  const int mode = Shared().HostMode;
  bool inserts = true;
  if (mode == 1 || mode == 4) inserts = PickerIsOne("CheckDoubleClick", "0") == doubleClick;
  if (mode == 2 || mode == 5) inserts = PickerIsOne("CheckDoubleClickWord", "0") == doubleClick;
  if (inserts) insertPickedDate(d);
}

void FormDatePicker2::insertPickedDate(vb::Date d) {
  // Recorded before anything that can fail, since RunPickADate reads it once the window has gone.
  PickedDate = d;
  const int mode = Shared().HostMode;
  try {
    if (mode == 1) {
      insertIntoExcel(d, dateFormatName_);
    } else if (mode == 4 || mode == 5) {
      // Hiding ends the modal show that RunPickADate is waiting in; the day travels back through
      // PickedDate and nothing is written to the host here.
      hide();
    } else if (mode == 2) {
      insertIntoWord(d);
    } else if (mode == 3) {
      const std::string format = ChosenDateFormatName();
      std::string text;
      // A format that raises or yields nothing falls back to the short date below, so the
      // clipboard does not end up with empty text.
      try {
        if (!format.empty()) text = vb::Format(vb::Variant::date(d), format, vb::vbSunday, vb::vbFirstJan1);
      } catch (...) {
        text.clear();
      }
      if (text.empty()) text = vb::Format(vb::Variant::date(d), "Short Date");
      win::input().clearClipboard();
      win::input().setClipboardText(text);
      if (!PickerFlag("DontShowCopyConfirm", false)) {
        FormClipboardConform notice;
        notice.init(text);
        notice.load();
        if (PickerIsOne("CheckAlwaysOnTop", "1") && notice.hWnd()) SetTopMost(notice.hWnd(), true);
        notice.show(forms::vbModal, this);
      }
    }
  } catch (...) {
  }
}

void FormDatePicker2::keyPressed(int keyAscii) {
  // Upper-casing makes g and G the same key; the mask keeps the value in the range toupper
  // accepts.
  const char key = static_cast<char>(std::toupper(keyAscii & 0xFF));
  const int language = GetUILanguage();
  struct Keys {
    char today, gotoDate, current, holidayCal;
  };
  const Keys keys = language == 3 ? Keys{'H', 'D', 'A', 'C'} : language == 2 ? Keys{'H', 'F', 'V', 'C'} : Keys{'T', 'G', 'V', 'H'};
  const PickerCalendar& cal = ScrollingCalendar1;
  if (key == keys.today) {
    cal.GotoToday();
  } else if (key == keys.gotoDate) {
    cal.gotoDate(0);
  } else if (key == keys.current) {
    cal.GotoCurrentValue();
  } else if (key == 'N') {
    cal.addNote(0, "");
  } else if (key == keys.holidayCal) {
    cal.call("ShowInHolidayCal");
  } else if (key == 'I') {
    cal.call("ShowHolInf");
  }
}

}  // namespace dayloom
