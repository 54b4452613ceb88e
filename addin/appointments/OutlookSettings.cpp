/*
 * Moves each calendar's display options between named dialog controls, an in-memory cache and the
 * settings store. LoadDefaults makes a calendar current and fills the controls, CacheSettings
 * copies the controls back under that calendar, and SaveToRegistry writes out the cached values of
 * the calendars loaded so far. They share cleanedName_, so CacheSettings has to run before the
 * next LoadDefaults, and again before SaveToRegistry for the calendar still on show. Caching and
 * saving follow one option table, while loading names its controls itself.
 */
#include "addin/appointments/OutlookSettings.h"
#include "addin/appointments/CallSupport.h"

#include <array>

#include "addin/shared/DayloSpecific_ExcelFns_Outlook.h"
#include "addin/shared/ErrorsAndLogger.h"
#include "addin/shared/GoodAnyProject_Text.h"
#include "addin/shared/Settings.h"
#include "platform/forms/Buttons.h"
#include "platform/forms/ControlSet.h"
#include "platform/forms/TextBox.h"
#include "platform/vb/Convert.h"
#include "platform/vb/Error.h"
#include "platform/vb/Strings.h"

namespace dayloom {

namespace {

enum class Kind { Check, Text, Tag, Italic, Fill, TextColour };

// The name is part of the settings key and, for Check, Text and Tag, also the control to read; the
// other kinds are read from the sample labels.
struct Option {
  const char* name;
  Kind kind;
  // LoadDefaults takes only the check box defaults from here and spells out the others itself, so
  // a change to those belongs in both places.
  const char* defaultValue;
};

// The order in which the options are cached and saved.
constexpr std::array<Option, 12> kOptions = {{
    {"ShowEndTime", Kind::Check, "0"},
    {"IncludeLocation", Kind::Check, "1"},
    {"CheckImportLongDesc", Kind::Check, "0"},
    {"CheckIncludeOutLookHols", Kind::Check, "1"},
    {"Prefix", Kind::Text, ""},
    {"LabelBoldBack", Kind::Tag, "0"},
    {"Italic", Kind::Italic, "0"},
    {"ColorFill", Kind::Fill, "16777164"},
    {"ColorText", Kind::TextColour, "-2147483640"},
    {"CheckShowAddData", Kind::Check, "0"},
    {"CheckImportMethod", Kind::Check, "0"},
    {"CheckUseCatColors", Kind::Check, "1"},
}};

const Option& optionNamed(std::string_view name) {
  for (const Option& o : kOptions)
    if (name == o.name) return o;
  vb::raise(vb::err::InvalidProcedureCall);
}

using calls::describe;

// Runs one step; a failure is reported under the operation's label and the next step follows.
template <class Step>
void reported(const char* label, Step&& body) {
  // A failure skips the rest of its step, so statements that depend on each other share one step.
  try {
    body();
  } catch (const std::exception& e) {
    ReportError(std::string(label) + describe(e), "");
  }
}

forms::Control& controlNamed(forms::ControlSet* form, std::string_view name) {
  // The form is null until init has run; GetOutlookSetting works without it.
  if (!form) vb::raise(vb::err::ObjectVariableNotSet);
  forms::Control* c = form->findControl(name);
  if (!c) vb::raise(vb::err::InvalidProcedureCall, "Could not find the specified object: " + std::string(name));
  return *c;
}

template <class T>
T& typed(forms::ControlSet* form, std::string_view name) {
  auto* c = dynamic_cast<T*>(&controlNamed(form, name));
  if (!c) vb::raise(vb::err::TypeMismatch);
  return *c;
}

bool isOneOrTrue(const std::string& value) { return value == "1" || vb::UCase(value) == "TRUE"; }

// A colour as a number of the store's signed decimal form; raises Type mismatch for anything else.
forms::OleColor colourOf(const std::string& text) {
  return static_cast<forms::OleColor>(static_cast<std::int32_t>(vb::CLng(vb::Variant(text))));
}

}  // namespace

const std::vector<std::string>& OutlookSettings::optionNames() {
  // Callers pick by position, counted from 1: 5 is Prefix, 6 is ColorFill. The order differs from
  // kOptions and Italic is absent, so neither list can stand in for the other.
  static const std::vector<std::string> names = {"ShowEndTime",   "IncludeLocation",  "CheckImportLongDesc", "CheckIncludeOutLookHols",
                                                 "Prefix",        "ColorFill",        "ColorText",           "LabelBoldBack",
                                                 "CheckShowAddData", "CheckImportMethod", "CheckUseCatColors"};
  return names;
}

void OutlookSettings::init(forms::ControlSet& optionsForm, bool isExcel) {
  // Only the address is kept, so the form has to outlive later calls that load or cache.
  optionsForm_ = &optionsForm;
  hostLetter_ = isExcel ? "E" : "W";
}

std::string OutlookSettings::readOption(const std::string& optionName, const std::string& defaultValue) const {
  const std::string key = cleanedName_ + "_" + optionName;
  try {
    // For the name part Work under Excel, ColorFill is sought as WORK_COLORFILL in the cache, then
    // as ColorFillE in the store. A failure in either yields the default without a report.
    if (const auto hit = cache_.find(vb::UCase(key)); hit != cache_.end()) return vb::CStr(hit->second);
    return ReadSetting(kSettingsApp, "FormOutlookOptions_" + cleanedName_, optionName + hostLetter_, vb::Variant(defaultValue));
  } catch (...) {
    return defaultValue;
  }
}

void OutlookSettings::writeOption(const std::string& optionName, const vb::Variant& value, const Writer& write) const {
  // Only a check box's state is a Boolean to normalise; a prefix of "true" is the user's text.
  const std::string text = optionNamed(optionName).kind == Kind::Check ? boolTo01Text(value) : vb::CStr(value);
  const std::string section = "FormOutlookOptions_" + cleanedName_;
  if (write) write(section, optionName + hostLetter_, text);
  else WriteSetting(kSettingsApp, section, optionName + hostLetter_, text);
}

void OutlookSettings::CacheSettings() {
  const std::string prefix = cleanedName_ + "_";
  // Old entries go first because emplace would keep them. A control that cannot be read then
  // leaves no entry instead of a stale one, and SaveToRegistry does not write that option.
  for (const Option& o : kOptions)
    cache_.erase(vb::UCase(prefix + o.name));
  for (const Option& o : kOptions)
    reported("CacheSettings ", [&] {
      vb::Variant value;
      switch (o.kind) {
        case Kind::Check: value = vb::Variant(static_cast<std::int16_t>(typed<forms::CheckBox>(optionsForm_, o.name).value())); break;
        case Kind::Text: value = vb::Variant(typed<forms::TextBox>(optionsForm_, o.name).text()); break;
        case Kind::Tag: value = vb::Variant(controlNamed(optionsForm_, o.name).tag()); break;
        case Kind::Italic: value = vb::Variant(boolTo01Text(vb::Variant(controlNamed(optionsForm_, "LabelSampleTxt").font().italic()))); break;
        // Both colours are cached as signed 32-bit numbers, the form colourOf reads back: the bits
        // 0x80000008 become -2147483640.
        case Kind::Fill: value = vb::Variant(static_cast<std::int32_t>(controlNamed(optionsForm_, "LabelSample").backColor())); break;
        case Kind::TextColour:
          value = vb::Variant(static_cast<std::int32_t>(controlNamed(optionsForm_, "LabelSampleTxt").foreColor()));
          break;
      }
      cache_.emplace(vb::UCase(prefix + o.name), std::move(value));
    });
}

void OutlookSettings::LoadDefaults(const std::string& calendarName) {
  calendarName_ = calendarName;
  cleanedName_ = outlookCalendarPart(calendarName);
  if (!loadedCalendars_.Exists(cleanedName_)) loadedCalendars_.Add(vb::Variant(cleanedName_), cleanedName_);
  const char* label = "LoadDefaults ";
  auto check = [&](const char* name) {
    reported(label, [&] {
      const std::string value = readOption(name, optionNamed(name).defaultValue);
      typed<forms::CheckBox>(optionsForm_, name).setValue(static_cast<int>(vb::CLng(vb::Variant(value))));
    });
  };
  for (const char* name : {"ShowEndTime", "IncludeLocation", "CheckImportLongDesc", "CheckIncludeOutLookHols"}) check(name);
  reported(label, [&] { typed<forms::TextBox>(optionsForm_, "Prefix").setText(readOption("Prefix", "")); });
  reported(label, [&] {
    const std::string bold = readOption("LabelBoldBack", "0");
    controlNamed(optionsForm_, "LabelBoldBack").setTag(bold);
    // 1 or TRUE makes both labels bold, 2 only the time, and other values neither.
    controlNamed(optionsForm_, "LabelSampleTime").font().setBold(bold == "2" || isOneOrTrue(bold));
    controlNamed(optionsForm_, "LabelSampleTxt").font().setBold(isOneOrTrue(bold));
  });
  reported(label, [&] {
    const std::string italic = readOption("Italic", "0");
    controlNamed(optionsForm_, "Italic").setTag(italic);
    controlNamed(optionsForm_, "LabelSampleTime").font().setItalic(isOneOrTrue(italic));
    controlNamed(optionsForm_, "LabelSampleTxt").font().setItalic(isOneOrTrue(italic));
  });
  reported(label, [&] {
    const std::string fill = readOption("ColorFill", "16777164");
    // The tag is set before the text is converted, so text that is no number stays in the tag
    // while the sample keeps its former colour, which is what CacheSettings reads.
    controlNamed(optionsForm_, "ColorFill").setTag(fill);
    controlNamed(optionsForm_, "LabelSample").setBackColor(colourOf(fill));
  });
  reported(label, [&] {
    const std::string text = readOption("ColorText", "-2147483640");
    controlNamed(optionsForm_, "ColorText").setTag(text);
    const forms::OleColor colour = colourOf(text);
    controlNamed(optionsForm_, "LabelSampleTime").setForeColor(colour);
    controlNamed(optionsForm_, "LabelSampleTxt").setForeColor(colour);
  });
  for (const char* name : {"CheckShowAddData", "CheckUseCatColors", "CheckImportMethod"}) check(name);
}

void OutlookSettings::SaveToRegistry(const Writer& write) {
  for (const vb::Variant& calendar : loadedCalendars_) {
    // These names were cleaned when loaded and are used as they stand. The last one remains
    // current after the loop.
    calendarName_ = cleanedName_ = vb::CStr(calendar);
    for (const Option& o : kOptions)
      reported("LoadDefaults ", [&] {
        // A calendar loaded but never cached has no entries: each of its options is reported and
        // none is written.
        const auto hit = cache_.find(vb::UCase(cleanedName_ + "_" + o.name));
        if (hit == cache_.end()) vb::raise(vb::err::InvalidProcedureCall);  // as a missing collection entry
        writeOption(o.name, hit->second, write);
      });
  }
}

std::string OutlookSettings::GetOutlookSetting(const std::string& calendarName, std::int32_t optionNumber,
                                               const std::string& defaultValue, bool isExcel) {
  // The host letter and the cleaned name stay changed after the call, so a CacheSettings that
  // follows files the controls under this calendar.
  hostLetter_ = isExcel ? "E" : "W";
  cleanedName_ = outlookCalendarPart(calendarName);
  const auto& names = optionNames();
  // With 11 names, 0 and 12 both return the caller's default without a look at cache or store.
  if (optionNumber < 1 || optionNumber > static_cast<std::int32_t>(names.size())) return defaultValue;
  return readOption(names[static_cast<std::size_t>(optionNumber - 1)], defaultValue);
}

}  // namespace dayloom
