/*
 * Builds the date picker window around a scrolling calendar control and handles what happens in
 * it. The constructor sets the fixed look, menus and handlers, while loadPicker applies the stored
 * options on load or first activation. The calendar reports back by event name through
 * calendarEvent, which passes day clicks, note changes and the customize request on to their
 * methods. Closing the window normally only saves its position and hides it, so the same form can
 * be shown again. Shared().HostMode decides how it is shown again after the options dialog.
 */
#include "addin/entry/FormDatePicker2.h"

#include <utility>

#include "addin/entry/AboutManager.h"
#include "addin/entry/FormWelcome.h"
#include "addin/entry/PickerHolder.h"
#include "addin/entry/PickerSettings.h"
#include "addin/shared/CHM_HELP.h"
#include "addin/entry/UserNotesWriter.h"
#include "addin/holidays/Holiday.h"
#include "addin/shared/ErrorsAndLogger.h"
#include "addin/shared/Globals_ModuleState.h"
#include "addin/shared/Settings.h"
#include "addin/shared/Translation.h"
#include "platform/com/AutomationObject.h"
#include "platform/forms/Color.h"
#include "platform/forms/Constants.h"
#include "platform/forms/Runtime.h"
#include "platform/forms/UserControl.h"
#include "platform/vb/Convert.h"

namespace dayloom {

namespace {

// Red is the lowest byte: rgb(117, 140, 220) gives 117 + 35840 + 14417920 = 14453877. Each part
// must lie in 0 to 255, or it spills into the next colour.
constexpr forms::OleColor rgb(int r, int g, int b) { return static_cast<forms::OleColor>(r + g * 256 + b * 65536); }

// The window as the calendar reaches its host late-bound.
class PickerFace : public com::AutomationObject {
 public:
  // The handlers hold the form by reference, so this object must not be called once the form is
  // gone.
  explicit PickerFace(FormDatePicker2& form) : AutomationObject("FormDatePicker2") {
    method("ShowAbout", [&form](com::Args&) {
      form.ShowAbout();
      return vb::Variant();
    });
    // Passed as a long long so that a 64-bit window handle is not cut short.
    property("hWnd", [&form](com::Args&) { return vb::Variant(static_cast<long long>(form.hWnd())); });
    property("ActiveControl", [&form](com::Args&) {
      forms::Control* active = form.activeControl();
      if (!active) return vb::Variant();
      // Whether the calendar has the focus is settled at the moment of asking, but the date is
      // read only when Value is.
      return vb::Variant(std::make_shared<ActiveControlFace>(form, active == &form.ScrollingCalendar1.control()));
    });
  }

 private:
  // Only the default value matters to the calendar: its own value when it holds the focus.
  class ActiveControlFace : public com::AutomationObject {
   public:
    ActiveControlFace(FormDatePicker2& form, bool isCalendar) : AutomationObject("Control") {
      // DISPID_VALUE makes this the default property, so a late-bound caller gets the date from
      // ActiveControl without naming Value.
      property("Value", [&form, isCalendar](com::Args&) {
        return isCalendar ? vb::Variant::date(form.ScrollingCalendar1.value()) : vb::Variant();
      }, {}, {}, com::DISPID_VALUE);
    }
  };
};

}  // namespace

double PixelWidthTwips() { return forms::Screen::twipsPerPixelX(); }
double PixelHeightTwips() { return forms::Screen::twipsPerPixelY(); }

FormDatePicker2::FormDatePicker2()
    : ScrollingCalendar1(*this, "ScrollingCalendar1", [this](std::string_view name, std::span<vb::Variant> args) {
        calendarEvent(name, args);
      }),
      CommandCancel(add<forms::CommandButton>("CommandCancel")),
      TimerShowWelcome(add<forms::Timer>("TimerShowWelcome")) {
  registerHolidayService();
  setCaption("Dayloom");
  setDispatch(std::make_shared<PickerFace>(*this));
  setWindowClass("FormDatePicker2");
  setBorderStyle(forms::vbFixedToolWindow);
  // Lets the form see keys before the focused control does, which keyPressed depends on while the
  // calendar has the focus.
  setKeyPreview(true);
  move(0, 0, 3300, 4400);

  const PickerCalendar& cal = ScrollingCalendar1;
  cal.move(0, 0, 3000, 4000);
  // Gives the control its initial state, so it has to come before the colours, scroll settings and
  // fonts set below.
  cal.control().initNew();
  struct Colour {
    const char* property;
    forms::OleColor value;
  };
  const Colour colours[] = {
      {"LineColor", rgb(117, 140, 220)},         {"DayLineColor", rgb(247, 250, 252)},
      {"monthBackColor", rgb(226, 233, 239)},    {"monthForeColor", forms::vbButtonText},
      {"DayBackColor", rgb(247, 250, 252)},      {"WeekendBackColor", rgb(242, 241, 215)},
      {"DayOfTheWeekBackColor", rgb(85, 133, 204)}, {"DayOfTheWeekForeColor", rgb(255, 255, 255)},
      {"YearBackColor", rgb(85, 133, 204)},      {"NoteForeColor", rgb(0, 0, 255)},
  };
  // System colours such as vbButtonText have the top bit set and turn into negative 32-bit
  // numbers, the form in which OLE colours travel as a Long.
  for (const Colour& c : colours) cal.let(c.property, vb::Variant(static_cast<std::int32_t>(c.value)));
  cal.let("MinScrollDate", vb::Variant::date(-328712));
  cal.let("AutoScroll", vb::Variant(false));
  // Regular weight; the sizes follow the options at load.
  for (auto [property, face] : {std::pair{"DayFont", "Arial"}, std::pair{"DayHeadingFont", "Arial Narrow"},
                                std::pair{"monthAndYearFont", "Arial"}}) {
    const vb::Variant font = cal.get(property);
    // A font the control does not supply is skipped, and the others are still set.
    if (!font.isObject() || font.isNothing()) continue;
    font.object()->let("Name", vb::Variant(std::string(face)));
    font.object()->let("Bold", vb::Variant(false));
  }

  // Beyond the client area: there only for the Escape key.
  CommandCancel.setCaption("Cancel");
  // The cancel button of a form is clicked by Escape, even though at left 8190 it lies far outside
  // a window 3300 wide.
  CommandCancel.setCancel(true);
  CommandCancel.move(8190, 2490, 1155, 585);
  CommandCancel.Click = [this] { cancelCommand(); };

  // An interval of 0 keeps the timer off until activated finds a first run.
  TimerShowWelcome.setInterval(0);
  TimerShowWelcome.Tick = [this] { welcomeTick(); };

  // The internal names given here are the keys by which translateMenus finds the entries, so both
  // places must agree.
  auto& gotoMenu = addMenu("GotoH", "Goto");
  gotoMenu.add("GotoToday", "Today\tT").Click = [this] { ScrollingCalendar1.GotoToday(); };
  gotoMenu.add("GotoADate", "&Goto Date...\tG").Click = [this] { ScrollingCalendar1.gotoDate(0); };
  gotoMenu.add("GotoCV", "Current Value\tV").Click = [this] { ScrollingCalendar1.GotoCurrentValue(); };
  addMenu("Customize", "Customize").Click = [this] { customize(); };
  auto& helpMenu = addMenu("ShowHelp", "Help");
  helpMenu.add("Help", "Dayloom Help").Click = [] { CHM_HELP().DayloomHelp(vb::Variant(), 0); };
  helpMenu.add("About", "About").Click = [this] { ShowAbout(); };


  Load = [this] { loadPicker(); };
  Activate = [this] { activated(); };
  KeyPress = [this](int& keyAscii) { keyPressed(keyAscii); };
  QueryUnload = [this](bool& cancel, int mode) {
    // An unload asked for by code goes through untouched: no position is saved and nothing is
    // hidden.
    if (mode == forms::vbFormCode) return;
    cancelCommand();
    // The close box and the system menu only hide; Windows and the task manager may end it.
    if (mode == forms::vbFormControlMenu) cancel = true;
  };
}

// Clearing the shared alive_ flag tells welcomeTick, which may still be waiting on its modal
// window, that this form no longer exists.
FormDatePicker2::~FormDatePicker2() {
  *alive_ = false;
  ReleaseSharedForms();
  if (IsDeveloperRun()) WriteLog("----------------FormDatePicker2 tERMINATED");
}

void FormDatePicker2::calendarEvent(std::string_view name, std::span<vb::Variant> args) {
  // Events without arguments are treated as commands. This also guarantees that args[0] exists in
  // the lines below, and a name not listed there is ignored.
  if (args.empty()) return calendarCommand(name);
  if (name == "DayClick") dayClicked(vb::CDate(args[0]), false);
  if (name == "DayDoubleClick") dayClicked(vb::CDate(args[0]), true);
  if (name == "holidayAdded" && args.size() >= 2) noteSaved(vb::CDate(args[0]), vb::CStr(args[1]));
  if (name == "noteRemoved") noteRemoved(vb::CDate(args[0]));
}

void FormDatePicker2::calendarCommand(std::string_view name) {
  if (name == "userRequestCustomize") customize();
}

void FormDatePicker2::customize() {
  // Counts the stages passed, only so that an error message can tell where it happened.
  int customizeStep = 0;
  try {
    const int mode = Shared().HostMode;
    customizeStep = 1;
    if (mode < 1 || mode > 5) {
      // Created and released only, as the dialog's own start-up may have done something.
      return;
    }
    // In host mode 3 the calendar's date is not carried over, so whatever loadPicker leaves
    // stands.
    const bool keepsValue = mode != 3;
    const vb::Date kept = keepsValue ? ScrollingCalendar1.value() : 0;
    customizeStep = 2;
    hide();
    const bool ok = RunOptionsDialog();
    customizeStep = 3;
    if (ok) {
      // Holidays and notes are cleared before loading, so marks from the former choice do not stay
      // beside the new ones.
      ScrollingCalendar1.call("clearHolidays");
      ScrollingCalendar1.call("clearNotes");
      loadPicker();
      customizeStep = 4;
      // Put back after loadPicker, so that loading the options cannot change the date the user was
      // on.
      if (keepsValue) ScrollingCalendar1.setValue(kept);
      // Word is told to apply the changes through its own macro. If that fails the picker carries
      // on, and only mode 5 reports it.
      if ((mode == 2 || mode == 5) && Shared().WordApplication) {
        try {
          Shared().WordApplication->call("Run", {vb::Variant("Dayloom_Apply_Customize_Changes")});
        } catch (const std::exception& e) {
          if (mode == 5) ReportError("KQ error: " + std::to_string(customizeStep) + " " + e.what(), "");
        }
      }
      ScrollingCalendar1.call("Redraw");
    }
    customizeStep = 5;
    // Reached after Cancel as well, since the window was hidden before the dialog opened. Modes 1
    // and 2 return at once; the others stay in this call until the window is closed.
    show(mode == 1 || mode == 2 ? forms::vbModeless : forms::vbModal);
  } catch (const std::exception& e) {
    if (IsDeveloperRun()) ReportError("KQ errorB: " + std::to_string(customizeStep) + " " + e.what(), "");
  }
}

void FormDatePicker2::noteSaved(vb::Date d, const std::string& text) {
  const NotesWriteFailure failure = AppendNote(d, text);
  // An empty path means the note was saved. Otherwise the folder flag tells a folder that could
  // not be created from a file that could not be written.
  if (failure.path.empty()) return;
  if (failure.folder)
    MsgBoxLang(TranslateText("Unable to create data path: " + failure.path + "\nUnable to save note/holiday.\n" + failure.error,
                             "No se pudo crear ruta de datos: " + failure.path + "\nNo se pudo guardar nota/dia feriado.\n" + failure.error,
                             "Não é possível criar diretório: " + failure.path + "\nNão foi possível salvar nota.\n" + failure.error),
               forms::vbInformation, vb::Variant("Dayloom"));
  else
    MsgBoxLang(TranslateText("Unable to save data to file: " + failure.path + "\n\n" + failure.error,
                             "No se pudo guardar data al archivo: " + failure.path + "\n\n" + failure.error,
                             "Não foi possível salvar os dados em arquivo: " + failure.path + "\n\n" + failure.error),
               forms::vbInformation, vb::Variant("Dayloom"));
}

void FormDatePicker2::noteRemoved(vb::Date d) {
  const NotesWriteFailure failure = RemoveNotesOfDay(d);
  if (failure.path.empty()) return;
  // The rewrite's message never had a Portuguese text: Portuguese shows the Spanish one.
  MsgBoxLang(TranslateText("Unable to save data to file: " + failure.path + "\n\n" + failure.error,
                           "No se pudo guardar data al archivo: " + failure.path + "\n\n" + failure.error),
             forms::vbInformation, vb::Variant("Dayloom"));
}

void FormDatePicker2::translateMenus() {
  struct Item {
    const char* name;
    const char* spanish;
    const char* portuguese;
  };
  // The text after the tab is the key letter shown beside the entry, and it changes with the
  // language: Today has T, Hoy has H.
  static constexpr Item kItems[] = {
      {"GotoH", "Ir a", "Ir para"},
      {"GotoToday", "&Hoy\tH", "&Hoje\tH"},
      {"GotoADate", "Ir a &Fecha\tF", "Ir para &Data\tD"},
      {"GotoCV", "Valor &Actual\tA", "Valor &Atual\tA"},
      {"Customize", "Personalizar", "Personalizar"},
      {"ShowHelp", "Ayuda", "Ajuda"},
      {"Help", "Ayuda de Dayloom", "Ajuda de Dayloom"},
      {"About", "Acerca de", "Sobre Dayloom"},
  };
  const int language = GetUILanguage();
  if (language != 2 && language != 3) return;
  for (const Item& item : kItems)
    if (forms::Menu* m = findMenu(item.name)) m->setCaption(language == 2 ? item.spanish : item.portuguese);
}

void FormDatePicker2::setValue(vb::Date d) { ScrollingCalendar1.setValue(d); }

void FormDatePicker2::GotoDate(vb::Date d) {
  // The value goes first, because the mouse is then placed on the day that is the calendar's
  // value.
  ScrollingCalendar1.setValue(d);
  ScrollingCalendar1.positionMouseAtValueDate();
}

void FormDatePicker2::ShowAbout() {
  AboutManager().About();
}

void FormDatePicker2::cancelCommand() {
  // Stops a second call that arrives while the first is still saving and hiding.
  if (isHiding_) return;
  isHiding_ = true;
  // A position that cannot be saved must not keep the window from closing.
  try {
    WriteSetting(kSettingsApp, kPickerSection, "Top", IntText(vb::Variant(top())));
    WriteSetting(kSettingsApp, kPickerSection, "Left", IntText(vb::Variant(left())));
  } catch (...) {
  }
  hide();
  isHiding_ = false;
}

void FormDatePicker2::activated() {
  try {
    if (!isLoaded_) loadPicker();
    const double before = height();
    fitWindowToCalendar();
    // The window is placed again only if fitting changed its height, so one that already fits
    // stays where the user put it.
    if (height() != before) setScreenPosition(true);
  } catch (...) {
  }
  try {
    const int mode = Shared().HostMode;
    // A missing setting counts as "1", a first run; text that cannot be read counts as no. Only
    // host modes 1 to 3 show the welcome.
    if (mode >= 1 && mode <= 3 && SettingBool(ReadSetting(kSettingsApp, kPickerSection, "isFirstRun", vb::Variant("1"))).value_or(false)) {
      // The welcome is left to the timer, so that activation can finish before a modal window
      // opens. The setting is cleared at once, so later activations do not ask for it again.
      TimerShowWelcome.setInterval(300);
      WriteSetting(kSettingsApp, kPickerSection, "isFirstRun", "0");
    }
    ScrollingCalendar1.let("markToday", ScrollingCalendar1.get("markToday"));
    ScrollingCalendar1.setFocus();
  } catch (...) {
  }
}

void FormDatePicker2::welcomeTick() {
  // Stops the timer first, otherwise it could tick again while the welcome window is open.
  TimerShowWelcome.setInterval(0);
  try {
    if (!ClassIsLapTop().isLaptopRunning()) {
      // This copy keeps the flag itself in existence even if the form is destroyed during the
      // modal show.
      const std::shared_ptr<bool> alive = alive_;
      FormWelcome welcome;
      welcome.ownerForm = this;
      welcome.show(forms::vbModal, this);
      // No member may be touched before this check, as the form may have been destroyed or
      // unloaded while the welcome was open.
      if (!*alive || !isLoaded()) return;
    }
    ScrollingCalendar1.setFocus();
  } catch (...) {
  }
}

}  // namespace dayloom
