#pragma once
// The display options of the Outlook calendars dialog, one calendar at a time: the dialog shows the
// highlighted calendar's options; highlighting another caches what is shown under the old one and
// loads the new one's (cached, else stored, else default). Nothing reaches the settings store before
// SaveToRegistry, so a cancelled dialog changes nothing.
//
// Each option lives in section "FormOutlookOptions_" + the calendar's name part, key option name +
// host letter ("E" Excel, "W" Word).
#include <cstdint>
#include <functional>
#include <string>
#include <unordered_map>
#include <vector>

#include "platform/vb/Collection.h"

namespace forms {
class ControlSet;
}

namespace dayloom {

class OutlookSettings {
 public:
  // The dialog's controls are reached by name: check boxes ShowEndTime, IncludeLocation,
  // CheckImportLongDesc, CheckIncludeOutLookHols, CheckShowAddData, CheckImportMethod,
  // CheckUseCatColors; text box Prefix; buttons LabelBoldBack, Italic, ColorFill, ColorText (value in
  // Tag); labels LabelSample, LabelSampleTxt, LabelSampleTime.
  void init(forms::ControlSet& optionsForm, bool isExcel);
  void CacheSettings();
  void LoadDefaults(const std::string& calendarName);
  // Where SaveToRegistry sends each value: section, key, text. Without one, straight to the store; a
  // dialog passes its own to store everything of one OK as one change.
  using Writer = std::function<void(const std::string&, const std::string&, const std::string&)>;
  void SaveToRegistry(const Writer& write = {});
  // Option 1..11 in optionNames order of one calendar, from the cache, the store or the default.
  std::string GetOutlookSetting(const std::string& calendarName, std::int32_t optionNumber, const std::string& defaultValue,
                                bool isExcel);

  static const std::vector<std::string>& optionNames();

 private:
  std::string readOption(const std::string& optionName, const std::string& defaultValue) const;
  void writeOption(const std::string& optionName, const vb::Variant& value, const Writer& write) const;

  std::string calendarName_, cleanedName_, hostLetter_ = "E";
  forms::ControlSet* optionsForm_ = nullptr;
  // cleaned name & "_" & option → value as shown, keyed in upper case (keys ignore case). A hash map,
  // not a Collection, so that re-caching one calendar costs the same whatever the number cached.
  std::unordered_map<std::string, vb::Variant> cache_;
  vb::Collection loadedCalendars_;  // cleaned names, each once
};

}  // namespace dayloom
