// The options dialog at work: loading the stored values, the rules between its controls, OK and the
// tray program.
#include <cmath>

#include "addin/entry/FormCalOptions.h"
#include "addin/entry/PickerSettings.h"
#include "addin/holidays/Holiday.h"
#include "addin/shared/CHM_HELP.h"
#include "addin/shared/ErrorsAndLogger.h"
#include "addin/shared/Globals_OptionLists.h"
#include "addin/shared/GoodAnyProject_Office.h"
#include "addin/shared/GoodAnyProject_Text.h"
#include "addin/shared/Settings.h"
#include "addin/shared/Translation.h"
#include "addin/shared/UserInfo.h"
#include "platform/forms/Constants.h"
#include "platform/vb/Clock.h"
#include "platform/vb/Convert.h"
#include "platform/vb/Format.h"
#include "platform/win/Files.h"
#include "platform/win/Messages.h"
#include "platform/win/Process.h"
#include "platform/win/Windows.h"

namespace dayloom {

namespace {

// The limits validateRows keeps the typed row count within: "3" becomes "4" and "60" becomes "52",
// while "20" stays as typed.
constexpr int kMaxRows = 52;
constexpr int kMinRows = 4;
constexpr const char* kDefaultRows = "12";
// The position in this list is the number that okClicked stores as LanguageValue, and position 0
// stands for the automatic choice. Reordering the names would change the meaning of values already
// stored.
const char* const kLanguages[] = {"Auto", "English (Ingl\xc3\xaas)", "Spanish (Espanol)", "portuguese (Portugu\xc3\xa9s)"};

// Each step on its own: outside developer mode a failing step is skipped.
template <class F>
void step(F f) {
  // In a developer run the exception leaves this function, so the caller's remaining steps do not
  // run and the failure is seen.
  if (IsDeveloperRun()) return f();
  try {
    f();
  } catch (...) {
  }
}

// A control's value as the store keeps it, before boolTo01Text.
vb::Variant valueOf(const forms::Control& c) {
  // The check box goes out as a number and the option button as its own value. setFromText must be
  // able to read back whatever boolTo01Text makes of either.
  if (auto* x = dynamic_cast<const forms::CheckBox*>(&c)) return vb::Variant(static_cast<std::int32_t>(x->value()));
  if (auto* x = dynamic_cast<const forms::OptionButton*>(&c)) return vb::Variant(x->value());
  if (auto* x = dynamic_cast<const forms::ComboBox*>(&c)) return vb::Variant(x->text());
  if (auto* x = dynamic_cast<const forms::TextBox*>(&c)) return vb::Variant(x->text());
  if (auto* x = dynamic_cast<const forms::UpDown*>(&c)) return vb::Variant(static_cast<std::int32_t>(x->value()));
  // A control of another kind gives an empty value, and setFromText has no branch for it either.
  return vb::Variant();
}

// Sets a control from stored text; a value it refuses raises and leaves it as it was.
void setFromText(forms::Control& c, const std::string& text) {
  if (auto* x = dynamic_cast<forms::OptionButton*>(&c)) {
    // Text that SettingBool cannot read leaves the button alone without raising, so no stored word
    // can switch an option by accident.
    const auto on = SettingBool(text);
    if (on) x->setValue(*on);
    return;
  }
  if (auto* x = dynamic_cast<forms::CheckBox*>(&c)) return x->setValue(static_cast<int>(vb::CLng(vb::Variant(text))));
  if (auto* x = dynamic_cast<forms::ComboBox*>(&c)) return x->setText(text);
  if (auto* x = dynamic_cast<forms::TextBox*>(&c)) return x->setText(text);
  if (auto* x = dynamic_cast<forms::UpDown*>(&c)) return x->setValue(vb::CLng(vb::Variant(text)));
}

// A drop-down list takes a text only when it holds it.
void selectIfListed(forms::ComboBox& combo, const std::string& text) {
  // The catch is here, not left to step, because step lets exceptions through in a developer run.
  // loadOptionsSteps tries several names in a row and expects the ones not listed to change
  // nothing.
  try {
    combo.setText(text);
  } catch (...) {
  }
}

bool ticked(const forms::CheckBox& c) { return c.value() == forms::vbChecked; }

}  // namespace

void FormCalOptions::connectHandlers() {
  // The index is captured by value, so each button keeps its own page number after the loop has
  // ended.
  for (int i = 0; i < 4; ++i) CommandMode(i).Click = [this, i] { showPage(i); };
  Load = [this] { loadOptions(); };
  // loadOptionsSteps sets isLoaded_ as its first act, so an activation that follows Load does not
  // read the settings a second time.
  Activate = [this] {
    if (!isLoaded_) loadOptions();
  };
  CommandOK.Click = [this] { okClicked(); };
  CommandCancel.Click = [this] {
    // OKClicked carries the outcome once the dialog is hidden: false from here and from the close
    // box, true from okClicked.
    OKClicked = false;
    hide();
  };
  QueryUnload = [this](bool& cancel, int mode) {
    // The close box only hides, as Cancel does; the caller unloads.
    if (mode == forms::vbFormControlMenu) {
      cancel = true;
      OKClicked = false;
      hide();
    }
  };
  CommandHelp.Click = [] { CHM_HELP().DayloomHelp(vb::Variant(), 0); };
  CheckEnableExcel.Click = [this] { step([&] { enableExcelControls(true); }); };
  CheckEnableWord.Click = [this] { step([&] { enableWordControls(true); }); };
  CheckShowInSystemTray.Click = [this] {
    const bool on = ticked(CheckShowInSystemTray);
    OptionCtrlShiftC.setEnabled(on);
    OptionWindowsC.setEnabled(on);
  };
  CheckShowHolidays.Click = [this] { enableHolidayInToolTip(); };
  CheckShowHolidaysR.Click = [this] { enableHolidayInToolTip(); };
  // One handler serves all three buttons, because applyMonthClickChoice reads their values and
  // does not care which one was clicked.
  for (forms::OptionButton* o : {&OptionClickMonthForDay, &OptionClickMonthForLastDay, &OptionShowHolidaysInWebPage})
    o->Click = [this] { applyMonthClickChoice(); };
  OptionDefaultToToday.Click = [this] {
    OptionDefaultToToday.setValue(true);
    OptionDefaultToSelected.setValue(false);
  };
  for (forms::OptionButton* o : {&OptionSmall, &OptionMedium, &OptionLarge}) o->Click = [this, o] { sizeOptionClicked(*o); };
  ComboDateFormat.Click = [this] { drawSample(); };
  ComboDateFormat.Change = [this] { drawSample(); };
  TextShowRows.Change = [this] {
    // The up-down follows the box; its own change must not write a rounded number back.
    followingRows_ = true;
    try {
      // Typing "7.6" moves the up-down to 8 while the box keeps "7.6". Text that is no number
      // leaves the up-down where it was, and the flag is still cleared because the catch swallows
      // the error.
      UpDown1.setValue(vb::CLng(vb::Variant(TextShowRows.text())));
    } catch (...) {
    }
    followingRows_ = false;
  };
  TextShowRows.Validate = [this](bool&) { validateRows(); };
  UpDown1.Change = [this] {
    // Only a change made on the up-down itself gets past this line. One that came from typing
    // stops here, or the user's text would be replaced in mid-entry.
    if (followingRows_) return;
    TextShowRows.setText(std::to_string(UpDown1.value()));
    validateRows();
  };
}

void FormCalOptions::showPage(int index) {
  // The connecting frame keeps its own left edge and size and only slides to the height of the
  // chosen button.
  FrameTabConnect.move(FrameTabConnect.left(), CommandMode(index).top() + 5, FrameTabConnect.width(), FrameTabConnect.height());
  for (int i = 0; i < 4; ++i) {
    const bool chosen = i == index;
    CommandMode(i).setBackColor(chosen ? 0x8000000F : 0x80000016);
    CommandMode(i).move(CommandMode(i).left(), CommandMode(i).top(), chosen ? 1715 : 1695, CommandMode(i).height());
    // All four frames go to the same spot and just one is visible, so where a frame sits in the
    // layout does not matter.
    FrameM(i).move(1680, -90, FrameM(i).width(), FrameM(i).height());
    FrameM(i).setVisible(chosen);
  }
}

// Runs when the box is validated and after each step of the up-down. Text that is no number falls
// back to kDefaultRows; a number out of range moves to the nearer limit.
void FormCalOptions::validateRows() {
  const std::string text = TextShowRows.text();
  const auto n = SettingNumber(text);
  std::string fixed = text;
  if (!n)
    fixed = kDefaultRows;
  else if (*n < kMinRows)
    fixed = std::to_string(kMinRows);
  else if (*n > kMaxRows)
    fixed = std::to_string(kMaxRows);
  // Valid text is not written back, so it stays exactly as typed and causes no needless change
  // event.
  if (fixed != text) TextShowRows.setText(fixed);
}

void FormCalOptions::sizeOptionClicked(const forms::OptionButton& option) {
  // The tag of a size button holds the largest row count for that size. It must be a number, and
  // being non-empty it also marks the button as a setting for restoreTagged and okClicked.
  const long most = vb::CLng(vb::Variant(option.tag()));
  UpDown1.setMax(most);
  const auto rows = SettingNumber(TextShowRows.text());
  // Only a count above the new limit is lowered: with a tag of 20, 30 rows become 20, but 12 rows
  // stay 12.
  if (rows && *rows > most) {
    TextShowRows.setText(std::to_string(most));
    UpDown1.setValue(most);
  }
}

void FormCalOptions::enableHolidayInToolTip() {
  CheckHolidayInToolTip.setEnabled(ticked(CheckShowHolidays) || ticked(CheckShowHolidaysR));
}

void FormCalOptions::applyMonthClickChoice() {
  // While a click on the month selects a day, the tooltip box is ticked and locked. Choosing the
  // web page option unlocks it but leaves the tick as it is.
  if (OptionClickMonthForDay.value() || OptionClickMonthForLastDay.value()) {
    CheckHolidayInToolTip.setValue(forms::vbChecked);
    CheckHolidayInToolTip.setEnabled(false);
  } else {
    CheckHolidayInToolTip.setEnabled(true);
  }
}

namespace {

// The question before an add-in is switched off; false when the user keeps it.
bool confirmSwitchOff(const char* host) {
  const std::string h = host;
  const std::string english = "This will turn off Dayloom from running withing " + h + ".\nAre you sure you want to do this?\n\n"
                              "You will need to run these Options from Dayloom for Windows if you later want to re-enable this.\n"
                              "This setting takes effect next time you start " + h + ".";
  const std::string spanish = std::string("Esto deshabilitar\xc3\xa1 Dayloom dentro de ") + (h == "Word" ? "word" : h) +
                              ".\nEst\xc3\xa1 seguro de que quiere hacer esto?\n\nNecesitara ejecutar estas opciones desde Dayloom para "
                              "Windows si quiere volver a habilitar esto m\xc3\xa1s tarde.\nEsta configuraci\xc3\xb3n toma efecto la "
                              "pr\xc3\xb3xima vez que abra " + h + ".";
  vb::Array prompt = vb::Array::of(std::vector<std::string>{english, spanish, "", ""});
  // Only Cancel counts as keeping the add-in; any other answer confirms the switch-off.
  return MsgBoxLang(vb::Variant(std::move(prompt)), 33, vb::Variant("Dayloom")) != forms::vbCancel;
}

}  // namespace

void FormCalOptions::enableExcelControls(bool ask) {
  // The question comes only when the user removes the tick, not while stored values are being
  // loaded. A refusal puts the tick back before the state is read below, so the dependent controls
  // stay enabled.
  if (ask && !isLoading_ && !ticked(CheckEnableExcel) && !confirmSwitchOff("Excel")) CheckEnableExcel.setValue(forms::vbChecked);
  const bool on = ticked(CheckEnableExcel);
  // CheckEnableExcel itself is not in this list, otherwise it could not be ticked again after
  // being cleared.
  for (forms::Control* c : std::initializer_list<forms::Control*>{&OptionDefaultToToday, &OptionDefaultToSelected, &CheckUpdateCalendar,
                                                                  &CheckDoubleClick, &OptionAutoFit, &OptionShrinkToFit, &OptionNoAdjustment})
    c->setEnabled(on);
}

// The Word counterpart of enableExcelControls, with the same order: ask, restore the tick on
// refusal, then set the dependent controls from the final state.
void FormCalOptions::enableWordControls(bool ask) {
  if (ask && !isLoading_ && !ticked(CheckEnableWord) && !confirmSwitchOff("Word")) CheckEnableWord.setValue(forms::vbChecked);
  const bool on = ticked(CheckEnableWord);
  for (forms::Control* c : std::initializer_list<forms::Control*>{
           &OptionDefaultToTodayWord, &OptionDefaultToSelectedWord, &CheckDoubleClickWord, &OptionShowInWordDayloMenu,
           &OptionShowInWordlToolsMenu, &OptionWordCtrlShiftC, &OptionWordCtrlShiftD})
    c->setEnabled(on);
}

void FormCalOptions::drawSample() {
  // Filling and restoring the format list may fire its events; the sample waits until loading is
  // over.
  if (isLoading_) return;
  try {
    const std::string pattern = NormalizeDateFormatName(ComboDateFormat.text());
    // floor drops the time of day, so 45000.75 is shown as day 45000 at midnight.
    LabelSample.setCaption(TranslateText("Sample: ", "Ejemplo: ", "Exemplo: ", "") +
                           vb::Format(vb::Variant::date(std::floor(vb::Now())), pattern, vb::vbSunday, vb::vbFirstJan1));
  } catch (...) {
    // A half-typed format can fail at any keystroke, so the failure is shown in the label instead
    // of being raised.
    LabelSample.setCaption(TranslateText("Sample: [Invalid Date Format!]", "Ejemplo: [Formato de Fecha Inv\xc3\xa1lido!]",
                                         "Exemplo: [Formato de data inv\xc3\xa1lido!]", ""));
  }
}

// Reaches two levels: controls directly in the frame and those inside a container that lies
// directly in it. Anything nested deeper keeps its state. Controls whose container is not itself a
// control are skipped.
void FormCalOptions::disableFrame(forms::Frame& frame) {
  for (forms::Control* c : controls()) {
    forms::Control* in = c->container().asControl();
    if (!in) continue;
    forms::Control* outer = in->container().asControl();
    if (in == &frame || outer == &frame) c->setEnabled(false);
  }
}

void FormCalOptions::loadOptions() {
  // Some calls in loadOptionsSteps are not wrapped in step; outside developer mode this catch
  // stops their errors from leaving the Load and Activate handlers.
  if (IsDeveloperRun()) return loadOptionsSteps();
  try {
    loadOptionsSteps();
  } catch (...) {
  }
}

void FormCalOptions::loadOptionsSteps() {
  // Set before anything can fail, so a partly failed load is not repeated on the next activation.
  isLoaded_ = true;
  step([&] { FrameUIL.setVisible(IsDeveloperRun()); });
  step([&] { translateCaptions(); });
  const struct {
    bool present;
    int page;
    const char* english;
    const char* spanish;
    const char* portuguese;
  } offices[] = {{isExcelDefaultForXls(), 2, "Excel Options - Disabled (Excel not found)",
                  "Opciones de Excel - Deshabilitadas (Excel no encontrado)",
                  "Op\xc3\xa7\xc3\xb5" "es do Excel - Desabilitadas (Excel n\xc3\xa3o encontrado)"},
                 {isWordDefaultForDoc(), 3, "Word Options - Disabled (Word not found)",
                  "Opciones de Word - Deshabilitadas (Word no encontrado)",
                  "Op\xc3\xa7\xc3\xb5" "es do Word - Desabilitadas (Word n\xc3\xa3o encontrado)"}};
  // Must follow translateCaptions, which writes the ordinary page headers and would replace the
  // "not found" text. The page number picks both the frame and its header label.
  for (const auto& o : offices) {
    if (o.present) continue;
    step([&] {
      disableFrame(FrameM(o.page));
      LabelHeader[o.page]->setCaption(TranslateText(o.english, o.spanish, o.portuguese, ""));
      // disableFrame greys the header along with the rest of the page; it is enabled again so that
      // the explanation stands out.
      LabelHeader[o.page]->setEnabled(true);
    });
  }
  step([&] {
    ComboDateFormat.setToolTipText(TranslateText(
        "Simply enter a new format if not listed using 'M', 'D', 'Y'",
        "Basta con introducir un nuevo formato de la fecha si no figura usando 'D', 'M' 'A'",
        "Basta digitar um novo formato de data, se n\xc3\xa3o listados usando 'M', 'D', 'A'", ""));
  });
  step([&] {
    registerHolidayService();
    if (DateFormatNames().empty() || !CountryNames().isArray()) LoadSharedLists();
  });
  for (const char* l : kLanguages) ComboLanguage.addItem(l);
  // From here until the flag is cleared, the handlers ask no switch-off question and draw no
  // sample.
  isLoading_ = true;
  // The last name of the list is not offered.
  const auto& formats = DateFormatNames();
  // Written as i + 1 < size so that an empty list gives no pass; size() - 1 would wrap round to a
  // huge unsigned number. Five names put four in the list.
  for (std::size_t i = 0; i + 1 < formats.size(); ++i) ComboDateFormat.addItem(formats[i]);
  auto addAll = [](forms::ComboBox& combo, const vb::Variant& list) {
    if (!list.isArray()) return;
    const vb::Array& a = list.array();
    for (long i = a.LBound(1); i <= a.UBound(1); ++i) combo.addItem(vb::CStr(a(i)));
  };
  step([&] { addAll(ComboHoliday, CountryNames()); });
  step([&] { addAll(ComboHolidayR, ReligionNames()); });
  // The default country: the last of these texts that the list holds.
  for (const std::string& name : {std::string("United States"), std::string("Estados Unidos"), GetLocaleText(8), GetLocaleText(4098),
                                  removeAccents(GetLocaleText(8))})
    step([&] { selectIfListed(ComboHoliday, name); });
  step([&] { selectIfListed(ComboHolidayR, "Christian"); });
  step([&] { ComboLanguage.setListIndex(0); });
  // Comes after the lists are filled and the defaults chosen, because restoreTagged uses each
  // control's present value as the fallback for a missing setting.
  restoreTagged();
  step([&] {
    // An empty answer to an empty default means this option has never been stored, so the
    // first-time choice is set here.
    if (PickerOption("OptionShowHolidaysInWebPage", "").empty()) {
      OptionShowHolidaysInWebPage.setValue(false);
      CheckHolidayInToolTip.setValue(forms::vbChecked);
    }
  });
  for (forms::ComboBox* combo : {&ComboHolidayR, &ComboHoliday, &ComboDateFormat})
    step([&] {
      // The first entry is taken only if the list has one; an empty list stays without a
      // selection.
      if (combo->text().empty() && combo->listCount() > 0) combo->setListIndex(0);
    });
  LabelSample.setCaption("");
  isLoading_ = false;
  step([&] { showPage(0); });
  step([&] { enableHolidayInToolTip(); });
}

void FormCalOptions::restoreTagged() {
  for (forms::Control* c : controls()) {
    // A non-empty tag marks a control as a stored setting. The control's name is the key, so
    // renaming a control cuts it off from its stored value.
    if (c->tag().empty()) continue;
    try {
      const std::string current = boolTo01Text(valueOf(*c));
      const std::string stored = PickerOption(c->name(), current);
      // The catch is per control: a stored value that is refused leaves the default in place and
      // the loop goes on to the next control, in a developer run too.
      setFromText(*c, stored);
    } catch (...) {
    }
  }
}

void FormCalOptions::okClicked() {
  // Outside developer mode a failed step counts as done and the next one runs. In a developer run
  // it is reported and false ends okClicked, leaving out the later steps.
  auto okStep = [](auto f) {
    if (!IsDeveloperRun()) {
      try {
        f();
      } catch (...) {
      }
      return true;
    }
    try {
      f();
      return true;
    } catch (const std::exception& e) {
      ReportError(std::string("CommandOK_Click Err: ") + e.what(), "FormCalOptions");
      return false;
    }
  };
  // Set before hiding and not taken back, so the dialog counts as confirmed even when a later
  // write fails.
  OKClicked = true;
  hide();
  if (!okStep([&] {
        // Writes under the same names and in the same text form that restoreTagged reads, so the
        // two loops must change together.
        for (forms::Control* c : controls())
          if (!c->tag().empty()) WriteSetting(kSettingsApp, kOptionsSection, c->name(), boolTo01Text(valueOf(*c)));
      }))
    return;
  if (!okStep([&] {
        for (const char* section : {"FormCalOptions", "FormInsertCalendar", "FormInsertCalendarW"})
          WriteSetting(kSettingsApp, section, "ComboHoliday", ComboHoliday.text());
      }))
    return;
  if (!okStep([&] {
        // The data files run parallel to the country names. The list counts from 0 and the array
        // from 1, so entry 4 of the list takes element 5. A negative index means nothing is
        // selected.
        const vb::Variant& files = CountryDataFiles();
        if (files.isArray() && ComboHoliday.listIndex() >= 0)
          WriteSetting(kSettingsApp, kOptionsSection, "ComboHolidayDat", vb::CStr(files.array()(ComboHoliday.listIndex() + 1)));
      }))
    return;
  if (!okStep([&] {
        // A language choice is stored only if the user could see the list. Otherwise any earlier
        // explicit choice is dropped and the language is automatic again.
        if (FrameUIL.visible() && ComboLanguage.visible()) {
          if (ComboLanguage.listIndex() <= 0) {
            // A failed removal is swallowed here, because in a developer run it would otherwise
            // end okClicked before the tray program is dealt with.
            try {
              RemoveSetting(kSettingsApp, kOptionsSection, "LanguageIsAuto");
            } catch (...) {
            }
          } else {
            WriteLog("UI Language explicitly set to: " + std::to_string(ComboLanguage.listIndex()), "FormCalOptions");
            WriteSetting(kSettingsApp, kOptionsSection, "LanguageIsAuto", "0");
            WriteSetting(kSettingsApp, kOptionsSection, "LanguageValue", std::to_string(ComboLanguage.listIndex()));
          }
        } else {
          try {
            RemoveSetting(kSettingsApp, kOptionsSection, "LanguageIsAuto");
          } catch (...) {
          }
        }
      }))
    return;
  // Comes last because it reads the tray box back from the stored settings, not from the control.
  SetInSysTrayPerSettings();
}

// Brings the tray program into line with the stored setting and acts only on a difference: wanted
// but not running starts it, running but not wanted posts it a message. In the other two cases
// nothing happens.
void FormCalOptions::SetInSysTrayPerSettings() {
  auto trayStep = [](auto f) {
    try {
      f();
    } catch (const std::exception& e) {
      if (IsDeveloperRun()) ReportError(std::string("SetInSysTrayPerSettings ERR:") + e.what(), "");
    }
  };
  // If the search fails the handle stays 0, which counts as not running.
  win::HWND tray = 0;
  trayStep([&] { tray = win::FindWindow(std::nullopt, std::string(kTrayWindowTitle)); });
  bool wanted = true;
  // A missing setting counts as "1" and so as wanted, and a failed read leaves wanted true. Text
  // that is no number gives 0 and so not wanted.
  trayStep([&] { wanted = SettingNumber(PickerOption("CheckShowInSystemTray", "1")).value_or(0) == 1; });
  if (wanted && !tray) {
    // Its arguments as a vector: a folder with blanks or quotes cannot turn into other arguments.
    const std::string program = win::programFolder() + "\\" + kTrayProgram;
    try {
      win::processRunner().start({program, {"/q", "/c"}, static_cast<int>(win::WindowStyle::MinimizedFocus), {}});
    } catch (const std::exception& e) {
      WriteLog(std::string("The tray program did not start: ") + program + " " + e.what());
    }
  } else if (!wanted && tray) {
    // PostMessage does not wait for an answer, so a tray program that hangs cannot hold up the
    // dialog.
    trayStep([&] { win::PostMessage(tray, 16, 0, 0); });
  }
}

}  // namespace dayloom
