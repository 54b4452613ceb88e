#pragma once
// The iCal feeds dialog: one row a feed (on/off, name, address, prefix, three display options, bold,
// italic, fill and text colour, a sample and a delete button). The form carries 20 rows from the
// start; loading shows the saved ones, add and delete show, hide, move and clear rows, and the
// window grows or shrinks by one row each time. OK checks the shown rows and stores every row under
// "FormGoogleICAL", each key the control's name + "E"/"W" + the row number (none for row 0), as one
// change; Cancel stores nothing.
#include <string>
#include <vector>

#include "addin/shared/ClassTimer.h"
#include "platform/forms/Buttons.h"
#include "platform/forms/Form.h"
#include "platform/forms/Graphics.h"
#include "platform/forms/Label.h"
#include "platform/forms/PictureBox.h"
#include "platform/forms/TextBox.h"
#include "platform/forms/Timer.h"
#include "platform/vb/Variant.h"

namespace dayloom {

inline constexpr const char* kGoogleICALSection = "FormGoogleICAL";

class FormGoogleICAL : public forms::Form {
 public:
  static constexpr int kDesignRows = 20;
  // The sample's pastel fills of the first three rows when nothing is saved.
  static constexpr forms::OleColor kDefaultFills[3] = {0x99CCFF, 0xCCFFCC, 0xCC99FF};

  FormGoogleICAL();
  ~FormGoogleICAL() override;

  void init(const vb::Variant& hostApp);
  // Whether a trimmed address can name a feed: empty, a web address (http, https, webcal, webcals),
  // a path with a drive ("C:\") or a network path ("\\"). The caller's text is left as it is.
  static bool isValidICAL(const std::string& text);
  // True only after an accepted OK.
  bool OKClicked = false;
  bool isExcel = false;
  int rowCount() const { return rowCount_; }
  // The row pitch: a band's height less one screen pixel, so that adjacent bands share a line.
  double rowPitch() const;

  // The rows, index 0 .. 19.
  forms::ControlArray<forms::Shape>& ShapeRow;
  forms::ControlArray<forms::CheckBox>& CheckDoImportGoog;
  forms::ControlArray<forms::TextBox>& TextGoogCalName;
  forms::ControlArray<forms::TextBox>& Text_URL_or_Filename;
  forms::ControlArray<forms::TextBox>& Prefix;
  forms::ControlArray<forms::CheckBox>& ShowEndTime;
  forms::ControlArray<forms::CheckBox>& IncludeLocation;
  forms::ControlArray<forms::CheckBox>& CheckImportLongDesc;
  forms::ControlArray<forms::Image>& LabelBoldBack;
  forms::ControlArray<forms::Image>& Italic;
  forms::ControlArray<forms::Image>& ColorFill;
  forms::ControlArray<forms::Image>& ColorText;
  forms::ControlArray<forms::Label>& LabelSample;
  forms::ControlArray<forms::Label>& LabelSampleTime;
  forms::ControlArray<forms::Label>& LabelSampleApt;
  forms::ControlArray<forms::CommandButton>& CommandDelete;

  forms::Label& LabelOnOff;
  forms::ControlArray<forms::Label>& LabelName;  // 0 name, 1 sample, 2 delete
  forms::Label& LabelGoogleCal;
  forms::Label& LabelInstr;
  forms::Label& LabelPrefix;
  forms::Label& LabelShowEndTime;
  forms::Label& ShowLoc;
  forms::Label& ShowLongDesc;
  forms::Label& LabelFormat;
  forms::CommandButton& CommandAddGoogleCalendar;
  forms::PictureBox& Picture1;  // the add picture on the add button's left end
  forms::CommandButton& CommandOK;
  forms::CommandButton& CommandCancel;
  forms::Label& LabelClickForHelp;
  forms::CommandButton& ImageP;  // the paste button inside the address box
  forms::Image& ItalicOn;
  forms::Image& ItalicOff;
  forms::Image& ImageBold;
  forms::Image& ImageNotBold;
  forms::Image& ImageBoldTime;
  forms::Timer& Timer1;

  // The address box's widths: as designed, and while it has the focus.
  double addressNormalWidth() const { return addressNormalWidth_; }
  double addressWideWidth() const { return addressWideWidth_; }

 private:
  // FormGoogleICAL.cpp: layout, loading, adding and deleting rows.
  void layOut();
  void layOutRow0();
  void wireRows();
  void formLoad();
  // The rows loading shows: every row up to the maximum whose saved address is not empty, in order.
  std::vector<int> initialCalCount() const;
  void loadSavedValues();
  void closeGaps(const std::vector<int>& shown);
  void addRow();
  void deleteRow(int k);
  void copyRow(int from, int to);
  void clearRow(int r);
  void moveButtons(double by);
  void highlightRow(int k);
  void unhighlightRow(int k);
  std::string key(const std::string& base, int row) const;
  std::string hostLetter() const { return isExcel ? "E" : "W"; }

  // FormGoogleICAL_Texts.cpp
  void translateCaptions();

  // FormGoogleICAL_Rows.cpp: the row controls' handlers and the sample.
  void refreshRowState(int k);
  void SetLabelBold(int row, int state);
  void SetItalic(int row, int mode);
  void pickColour(int k, bool forFill);
  void setSamplesCaption(int row);
  void addressGotFocus(int k);
  void addressClick(int k);
  void addressLostFocus(int k);
  void paste();
  void cleanName(int k);
  void openHelp(bool instructions);
  void hideOffFormControls();
  void raiseWindow();

  // FormGoogleICAL_Save.cpp
  void okClicked();
  bool checkRows();
  void markBadEntry(int row, forms::Control* control);

  vb::Variant hostApp_;
  int rowCount_ = 1;
  bool isLoading_ = false;
  forms::OleColor savedRowColour_ = 0;
  double addressNormalWidth_ = 0;
  double addressWideWidth_ = 0;
  int currentAddressRow_ = 0;
  ClassTimer focusStopwatch_;
  std::string focusTag_;
};

}  // namespace dayloom
