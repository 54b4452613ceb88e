#include "addin/holidays/FormOvulation.h"

#include <cstdlib>
#include <mutex>

#include "addin/shared/CHM_HELP.h"
#include "addin/shared/ErrorsAndLogger.h"
#include "addin/shared/Globals_ModuleState.h"
#include "addin/shared/GoodAnyProject_Text.h"
#include "addin/shared/Settings.h"
#include "addin/shared/Translation.h"
#include "platform/com/Creation.h"
#include "platform/com/Dispatch.h"
#include "platform/excel/Application.h"
#include "platform/excel/ObjectViews.h"
#include "platform/forms/Constants.h"
#include "platform/vb/Clock.h"
#include "platform/vb/Convert.h"
#include "platform/vb/Error.h"
#include "platform/vb/Format.h"

namespace dayloom {

namespace {

constexpr const char* kSection = "FormOvulation";
constexpr const char* kNoDefault = "NoDefault";
constexpr double kTwipsPerPoint = 20;
constexpr forms::OleColor kDarkBlue = 0x400000;  // RGB(0, 0, 64)
constexpr forms::OleColor kDarkRed = 0x000080;   // RGB(128, 0, 0)
constexpr forms::OleColor kLinkBlue = 0xFF2904;  // RGB(4, 41, 255)
constexpr int kHelpTopic = 25;
constexpr int kCustomPointer = 99;  // the link hand
constexpr vb::Date kRecentPickDays = 30;  // an older stored date opens the picker at today

constexpr const char* kDontRememberTip =
    "Dayloom respects your privacy!  Checked: settings will be deleted upon closing this Excel/Word session.  "
    "UNchecked: settings will be remembered. ";
const char* const kCycleKeys[] = {"TextDuration", "TextDisDuration", "TextLeteal", "LabelLastODate", "LabelLastODateV"};

std::string setting(const char* key, const vb::Variant& fallback) { return ReadSetting(kSettingsApp, kSection, key, fallback); }

// The step limits of one text box; a text that is no number is left as typed.
void step(forms::TextBox& box, int by, int low, int high) {
  const vb::Variant text(box.text());
  if (!vb::IsNumeric(text)) return;
  const double value = vb::CDbl(text);
  if ((by < 0 && value > low) || (by > 0 && value < high)) box.setText(vb::CStr(vb::Variant(value + by)));
}

void placeInPoints(forms::Control& c, double left, double top, double width, double height) {
  c.move(left * kTwipsPerPoint, top * kTwipsPerPoint, width * kTwipsPerPoint, height * kTwipsPerPoint);
}

// Runs at the end of the host process, which is the end of the Office session the dialog served.
void forgetAtSessionEnd() {
  try {
    ForgetUnrememberedOvulationData();
  } catch (...) {
  }
}

}  // namespace

void ForgetUnrememberedOvulationData() {
  if (SettingBool(setting("CheckDontRemember", false)).value_or(false)) ForgetOvulationCycleData();
}

void ForgetOvulationCycleData() {
  for (const char* key : kCycleKeys) {
    try {
      RemoveSetting(kSettingsApp, kSection, key);
    } catch (const vb::Error&) {  // a key never saved
    }
  }
}

FormOvulation::FormOvulation()
    : Frame1(add<forms::Frame>("Frame1")),
      Label5(add<forms::Label>("Label5", &Frame1)),
      CommandDownDuration(add<forms::CommandButton>("CommandDownDuration", &Frame1)),
      TextDuration(add<forms::TextBox>("TextDuration", &Frame1)),
      CommandUpDuration(add<forms::CommandButton>("CommandUpDuration", &Frame1)),
      Label4(add<forms::Label>("Label4", &Frame1)),
      LabelLastODate(add<forms::Label>("LabelLastODate", &Frame1)),
      Label7(add<forms::Label>("Label7", &Frame1)),
      LabelDownDisDuration(add<forms::CommandButton>("LabelDownDisDuration", &Frame1)),
      TextDisDuration(add<forms::TextBox>("TextDisDuration", &Frame1)),
      LabelUpDisDuration(add<forms::CommandButton>("LabelUpDisDuration", &Frame1)),
      Label8(add<forms::Label>("Label8", &Frame1)),
      LabelDownL(add<forms::CommandButton>("LabelDownL", &Frame1)),
      TextLeteal(add<forms::TextBox>("TextLeteal", &Frame1)),
      LabelUpL(add<forms::CommandButton>("LabelUpL", &Frame1)),
      CheckShowDisDuration(add<forms::CheckBox>("CheckShowDisDuration", &Frame1)),
      LabelColor1(add<forms::Label>("LabelColor1", &Frame1)),
      CheckShowFertile(add<forms::CheckBox>("CheckShowFertile", &Frame1)),
      LabelColor2(add<forms::Label>("LabelColor2", &Frame1)),
      CheckDontRemember(add<forms::CheckBox>("CheckDontRemember", &Frame1)),
      LabelDisclaimer(add<forms::Label>("LabelDisclaimer", &Frame1)),
      CommandOK(add<forms::CommandButton>("CommandOK")),
      CommandCancel(add<forms::CommandButton>("CommandCancel")) {
  setCaption("Dayloom");
  setWindowClass("FormOvulation");
  setBorderStyle(forms::vbFixedDialog);
  move(0, 0, 352 * kTwipsPerPoint, 290 * kTwipsPerPoint);
  // A single ampersand would mark an access key and vanish from the frame.
  Frame1.setCaption("Ovulation && Fertility Calendar:");
  placeInPoints(Frame1, 10, 6, 332, 219);
  struct Text {
    forms::Label& label;
    const char* caption;
    double top, height;
  };
  for (const Text& t : {Text{Label5, "Typical cycle duration in days:", 15, 12}, Text{Label4, "Last known period start date:", 36, 12},
                        Text{Label7, "Typical discharge duration, days:", 58, 12},
                        Text{Label8, "Luteal Phase duration:\r\n(set as 14 if unknown)", 80, 26}}) {
    t.label.setCaption(t.caption);
    placeInPoints(t.label, 18, t.top, 144, t.height);
    t.label.setForeColor(kDarkBlue);
    t.label.setTag(kNoDefault);
  }
  Label8.setWordWrap(true);
  struct Stepper {
    forms::CommandButton& down;
    forms::TextBox& box;
    forms::CommandButton& up;
    const char* value;
    double top;
  };
  for (const Stepper& s : {Stepper{CommandDownDuration, TextDuration, CommandUpDuration, "28", 12},
                           Stepper{LabelDownDisDuration, TextDisDuration, LabelUpDisDuration, "5", 54},
                           Stepper{LabelDownL, TextLeteal, LabelUpL, "14", 80}}) {
    s.down.setCaption("\u25BC");
    placeInPoints(s.down, 168, s.top, 9.8, 18);
    s.down.setTag(kNoDefault);
    s.box.setText(s.value);
    placeInPoints(s.box, 177, s.top, 24, 18);
    s.box.setTag("TextWeeks");
    s.up.setCaption("\u25B2");
    placeInPoints(s.up, 199, s.top, 9.6, 18);
    s.up.setTag(kNoDefault);
  }
  LabelLastODate.setCaption("Click to Set");
  placeInPoints(LabelLastODate, 168, 36, 168, 12);
  LabelLastODate.setForeColor(kDarkRed);
  LabelLastODate.setMousePointer(kCustomPointer);
  LabelLastODate.setToolTipText("Click to Change");
  // Each marking is a ticked box with its colour swatch on the same line.
  const auto markingRow = [](forms::CheckBox& check, const char* caption, double checkWidth, forms::Label& swatch,
                             forms::OleColor colour, double top) {
    check.setCaption(caption);
    placeInPoints(check, 18, top, checkWidth, 16);
    check.setValue(forms::vbChecked);
    swatch.setBackColor(colour);
    placeInPoints(swatch, 192, top, 16, 16);
    swatch.setTag(kNoDefault);
  };
  markingRow(CheckShowDisDuration, "Mark Period dischage duration:", 168, LabelColor1, 0xBCB0FA,  // RGB(250, 176, 188)
             114);
  markingRow(CheckShowFertile, "Mark most fertile days:", 164, LabelColor2, 0xFFB9E4, 138);  // RGB(228, 185, 255)
  CheckDontRemember.setCaption("Dont Remember Settings.");
  placeInPoints(CheckDontRemember, 18, 162, 160, 16);
  CheckDontRemember.setToolTipText(kDontRememberTip);
  LabelDisclaimer.setCaption("Click here for help or important information on this feature.");
  placeInPoints(LabelDisclaimer, 18, 183, 300, 21);
  LabelDisclaimer.setForeColor(kLinkBlue);
  LabelDisclaimer.setMousePointer(kCustomPointer);
  LabelDisclaimer.setTag(kNoDefault);
  CommandOK.setCaption("OK");
  CommandOK.setDefault(true);
  placeInPoints(CommandOK, 36, 234, 90, 24);
  CommandCancel.setCaption("Cancel");
  CommandCancel.setCancel(true);
  placeInPoints(CommandCancel, 222, 234, 90, 24);
  for (forms::Control* c : controls()) {
    forms::StdFont tahoma("Tahoma", 8.25);
    c->setFont(tahoma);
  }

  Shared().OvulationFormAccepted = false;
  Activate = [this] { activated(); };
  CommandDownDuration.Click = [this] { step(TextDuration, -1, 10, 50); };
  CommandUpDuration.Click = [this] { step(TextDuration, 1, 10, 50); };
  LabelDownDisDuration.Click = [this] { step(TextDisDuration, -1, 1, 6); };
  LabelUpDisDuration.Click = [this] { step(TextDisDuration, 1, 1, 6); };
  LabelDownL.Click = [this] { step(TextLeteal, -1, 10, 18); };
  LabelUpL.Click = [this] { step(TextLeteal, 1, 10, 18); };
  CheckShowDisDuration.Click = [this] { RefreshOkButton(); };
  CheckShowFertile.Click = [this] { RefreshOkButton(); };
  LabelLastODate.Click = [this] { pickDate(); };
  LabelDisclaimer.Click = [this] {
    try {
      CHM_HELP().DayloomHelp(hostApplication, kHelpTopic);
    } catch (...) {
    }
  };
  CommandOK.Click = [this] { okClicked(); };
  CommandCancel.Click = [this] {
    Shared().OvulationFormAccepted = false;
    hide();
  };
}

FormOvulation::~FormOvulation() { hostApplication = vb::Variant(); }

void FormOvulation::activated() {
  auto attempt = [](auto&& s) {
    try {
      s();
    } catch (const vb::Error& e) {
      ReportError(e.description(), "UserForm_Initialize");
    }
  };
  attempt([&] { TranslateCaptions(); });
  Shared().OvulationFormAccepted = false;
  bool dontRemember = false;
  std::int32_t savedSession = 0;
  attempt([&] {
    dontRemember = SettingBool(setting("CheckDontRemember", false)).value_or(false);
    CheckDontRemember.setValue(dontRemember ? forms::vbChecked : forms::vbUnchecked);
  });
  attempt([&] { savedSession = vb::CLng(vb::Variant(setting("sessionID", 0))); });
  if (dontRemember && savedSession != sessionID) {
    // Values of an ended session that promised to forget them: gone now, whatever ended it.
    attempt([&] { ForgetOvulationCycleData(); });
  } else {
    for (forms::Control* c : controls()) {
      if (c->tag() == kNoDefault) continue;
      attempt([&] {
        const std::string value = setting(c->name().c_str(), "");
        if (value.empty()) return;
        if (auto* check = dynamic_cast<forms::CheckBox*>(c)) {
          check->setValue(vb::CBool(vb::Variant(value)) || value == "1" ? forms::vbChecked : forms::vbUnchecked);
        } else if (auto* box = dynamic_cast<forms::TextBox*>(c)) {
          box->setText(value);
        } else if (auto* label = dynamic_cast<forms::Label*>(c)) {
          label->setCaption(value);
        }
      });
    }
    attempt([&] {
      if (!hostIsExcel) return;
      if (excel::Application* app = excel::applicationOf(hostApplication); app && app->Workbooks().Count() == 0)
        app->Workbooks().Add();
    });
    attempt([&] {
      const std::string date = setting("LabelLastODateV", "");
      LabelLastODate.setTag(date);
      if (!date.empty()) showDate(date);
    });
  }
  attempt([&] { RefreshOkButton(); });
}

void FormOvulation::showDate(const std::string& dateText) {
  LabelLastODate.setCaption(vb::Format(vb::Variant::date(vb::CDate(vb::Variant(dateText))), "Long Date"));
  LabelLastODate.setForeColor(kDarkRed);
}

void FormOvulation::RefreshOkButton() {
  const bool marks = CheckShowDisDuration.value() == forms::vbChecked || CheckShowFertile.value() == forms::vbChecked;
  CommandOK.setEnabled(marks && vb::IsDate(vb::Variant(LabelLastODate.tag())));
}

void FormOvulation::pickDate() {
  try {
    const vb::Date today = vb::Today();
    vb::Date start = today;
    if (vb::IsDate(vb::Variant(LabelLastODate.tag()))) {
      const vb::Date stored = vb::CDate(vb::Variant(LabelLastODate.tag()));
      if (stored > today - kRecentPickDays) start = stored;
    }
    auto picker = com::CreateObject(hostIsExcel ? "DayloomV4.Excel_Calendar" : "DayloomV4.Word_Calendar");
    const vb::Date picked = vb::CDate(picker->call("ShowCalendarToPickDate", {hostApplication, vb::Variant::date(start)}));
    if (picked > 0) {
      const std::string text = vb::CStr(vb::Variant::date(picked));
      LabelLastODate.setTag(text);
      showDate(text);
    }
  } catch (const vb::Error& e) {
    ReportError(e.description(), "LabelLastODate_Click");
  }
  RefreshOkButton();
}

void FormOvulation::okClicked() {
  auto attempt = [](auto&& s) {
    try {
      s();
    } catch (const vb::Error& e) {
      ReportError(std::string("FormOvulation CommandOK_Click Error: ") + e.description(), "");
    }
  };
  for (forms::Control* c : controls()) {
    if (c->tag() == kNoDefault) continue;
    attempt([&] {
      vb::Variant value;
      if (auto* check = dynamic_cast<forms::CheckBox*>(c)) value = vb::Variant(check->value() == forms::vbChecked);
      else if (auto* box = dynamic_cast<forms::TextBox*>(c)) value = vb::Variant(box->text());
      else return;  // frames, buttons and labels hold no value
      const std::string text = boolTo01Text(value);
      if (!text.empty()) WriteSetting(kSettingsApp, kSection, c->name(), text);
    });
  }
  attempt([&] { WriteSetting(kSettingsApp, kSection, "LabelLastODateV", LabelLastODate.tag()); });
  attempt([&] { WriteSetting(kSettingsApp, kSection, "LabelLastODate", LabelLastODate.tag()); });
  attempt([&] { WriteSetting(kSettingsApp, kSection, "sessionID", std::to_string(sessionID)); });
  attempt([&] {
    if (CheckDontRemember.value() != forms::vbChecked) return;
    static std::once_flag once;
    std::call_once(once, [] { std::atexit(forgetAtSessionEnd); });
  });
  Shared().OvulationFormAccepted = true;
  hide();
}

void FormOvulation::TranslateCaptions() {
  const int language = GetUILanguage();
  if (language != 2 && language != 3) return;
  const bool es = language == 2;
  Frame1.setCaption(es ? "Calendario de Ovulación y Fertilidad" : "Calendário de ovulação e fertilidade");
  Label5.setCaption(es ? "Duración en días de ciclo típico:" : "Duração em dias do ciclo típico");
  Label4.setCaption(es ? "Fecha inicial de último período:" : "Data inicial do último período");
  const char* change = es ? "Clic para Cambiar" : "Clique para alterar";
  LabelLastODate.setCaption(change);
  LabelLastODate.setToolTipText(change);
  Label7.setCaption(es ? "Duración típica de flujo, días:" : "Duração de fluxo típico, dias:");
  Label8.setCaption(es ? "Duración de Fase Lútea:\n(Seleccione 14 si la desconoce)" : "Duração da fase lútea:\n(Selecione 14 se você não sabe)");
  CheckShowDisDuration.setCaption(es ? "Marcar duración de período de flujo" : "Marcar a duração do fluxo");
  CheckShowFertile.setCaption(es ? "Marcar días más fértiles" : "Marcar os dias mais férteis");
  CheckDontRemember.setCaption(es ? "No recordar configuración." : "Esqueça a configuração.");
  CheckDontRemember.setToolTipText(
      es ? "Dayloom respeta su privacidad! Marcado: configuración será eliminada al cerrar esta sesión de Excel/Word. "
           "Desmarcado: configuración será recordada."
         : "Dayloom respeita a sua privacidade! Marcação: configuração será excluída quando você fecha esta sessão do "
           "Excel/Word. Desmarcada: configurações serão lembradas.");
  LabelDisclaimer.setCaption(es ? "Haga clic aquí para ayuda o información importante a cerca de esto."
                                : "Clique aqui para ajuda ou informações importantes sobre isso.");
  CommandCancel.setCaption("Cancelar");
}

}  // namespace dayloom
