#pragma once
// The Outlook calendars to import and each one's display options. The list holds the default
// calendar folder, its sub-folders and the calendars shared with the user; checked ones are
// imported, the highlighted one's options are shown (OutlookSettings keeps them per calendar). OK
// stores the checked names ("List1" + host letter), the highlighted one ("DEF_List1" + letter) and
// every shown calendar's options as one change; Cancel stores nothing but the Exchange flag that
// building the list records.
#include <optional>
#include <string>

#include "addin/appointments/OutlookSettings.h"
#include "platform/forms/Buttons.h"
#include "platform/forms/Form.h"
#include "platform/forms/Frame.h"
#include "platform/forms/Graphics.h"
#include "platform/forms/Label.h"
#include "platform/forms/ListControls.h"
#include "platform/forms/TextBox.h"
#include "platform/vb/Variant.h"

namespace dayloom {

inline constexpr const char* kOutlookOptionsSection = "FormOutlookOptions";

class FormOutlookOptions : public forms::Form {
 public:
  FormOutlookOptions();
  ~FormOutlookOptions() override;

  void init(const vb::Variant& hostApp);
  bool isExcel = false;
  // True only after OK.
  bool okFlag = false;

  forms::Frame& Frame3;
  forms::ListBox& List1;
  forms::Label& Label2;
  forms::Frame& FrameOptions;
  forms::CheckBox& ShowEndTime;
  forms::CheckBox& IncludeLocation;
  forms::CheckBox& CheckImportLongDesc;
  forms::CheckBox& CheckIncludeOutLookHols;
  forms::CheckBox& CheckShowAddData;
  forms::Label& LabelPrefix;
  forms::TextBox& Prefix;
  forms::Frame& FrameFormat;
  forms::Image& LabelBoldBack;
  forms::Image& Italic;
  forms::Image& ColorFill;
  forms::Image& ColorText;
  forms::CheckBox& CheckUseCatColors;
  forms::CheckBox& CheckImportMethod;
  forms::Label& LabelName;
  forms::Label& LabelSample;
  forms::Label& LabelSampleTime;
  forms::Label& LabelSampleTxt;
  forms::CommandButton& BoldON;
  forms::CommandButton& BoldOff;
  forms::CommandButton& ItalicOn;
  forms::CommandButton& ItalicOff;
  forms::Image& BoldONTimes;
  forms::CommandButton& CommandOK;
  forms::CommandButton& CommandCancel;
  forms::Label& LabelInstr;

  // Where the revealed "Import All Explicitly" box sits: inside the format frame, where it is seen.
  static constexpr double kRevealedImportMethodLeft = 2760, kRevealedImportMethodTop = 420;

 private:
  void layOut();
  void formLoad();
  // Fills the list; false (after the failure box) when Outlook could not be reached.
  bool listCalendars();
  void translateCaptions();
  void highlightChanged();
  void showBoldPicture();
  void showItalicPicture();
  void showSample();
  void pickColor(forms::Image& button, bool forFill);
  void note(const std::string& english, const std::string& spanish, const std::string& portuguese);
  void categoryColoursNote();
  void okClicked();
  int hostVersion() const;
  std::string key(const std::string& stem) const { return stem + (isExcel ? "E" : "W"); }

  vb::Variant host_;
  std::optional<OutlookSettings> settings_;
  bool isBusy_ = false;
  bool longDescNoteShown_ = false;
  double sampleTextLeft_ = 0, sampleTimeLeft_ = 0;
};

}  // namespace dayloom
