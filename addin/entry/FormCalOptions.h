#pragma once
// The options dialog: how the picker looks and behaves in every host. It stores exactly the controls
// that carry a Tag, each under its own name in "FormCalOptions", check boxes and option buttons as
// "1"/"0"; OK also stores the holiday data file of the chosen country and starts or closes the tray
// program to match.
#include <string>

#include "platform/forms/Buttons.h"
#include "platform/forms/Form.h"
#include "platform/forms/Frame.h"
#include "platform/forms/Label.h"
#include "platform/forms/ListControls.h"
#include "platform/forms/TextBox.h"
#include "platform/forms/UpDown.h"

namespace dayloom {

class FormCalOptions : public forms::Form {
 public:
  FormCalOptions();

  bool OKClicked = false;
  void SetInSysTrayPerSettings();
  void disableFrame(forms::Frame& frame);

  // Pages and tabs.
  forms::ControlArray<forms::Frame>& FrameM;
  forms::Label* LabelHeader[4] = {};  // LabelHeader0 .. LabelHeader3
  forms::ControlArray<forms::CommandButton>& CommandMode;
  forms::Frame& FrameTabConnect;
  forms::ControlArray<forms::Label>& Label3;
  // General.
  forms::CheckBox& CheckShowHolidays;
  forms::ComboBox& ComboHoliday;
  forms::CheckBox& CheckShowHolidaysR;
  forms::ComboBox& ComboHolidayR;
  forms::CheckBox& CheckHolidayInToolTip;
  forms::ComboBox& ComboDateFormat;
  forms::Label& LabelSample;
  forms::Frame& FramePosition;
  forms::OptionButton& OptionDefaultToMousePosition;
  forms::OptionButton& OptionRememberLast;
  forms::OptionButton& OptionAutoPos;
  forms::CheckBox& CheckStartWithMonday;
  forms::Frame& FrameSize;
  forms::OptionButton& OptionSmall;
  forms::OptionButton& OptionMedium;
  forms::OptionButton& OptionLarge;
  forms::Label& Label2;
  forms::TextBox& TextShowRows;
  forms::UpDown& UpDown1;
  forms::Frame& FrameMonthClick;
  forms::OptionButton& OptionClickMonthForDay;
  forms::OptionButton& OptionClickMonthForLastDay;
  forms::OptionButton& OptionShowHolidaysInWebPage;
  // Windows.
  forms::CheckBox& CheckAlwaysOnTop;
  forms::CheckBox& CheckShowInSystemTray;
  forms::Frame& FrameHotKey;
  forms::OptionButton& OptionCtrlShiftC;
  forms::OptionButton& OptionWindowsC;
  // Excel.
  forms::CheckBox& CheckEnableExcel;
  forms::Frame& FrameExcelKey;
  forms::OptionButton& OptionExcelCtrlShiftC;
  forms::OptionButton& OptionExcelCtrlShiftD;
  forms::CheckBox& CheckDoubleClick;
  forms::Frame& FrameFit;
  forms::OptionButton& OptionAutoFit;
  forms::OptionButton& OptionShrinkToFit;
  forms::OptionButton& OptionNoAdjustment;
  forms::CheckBox& CheckUpdateCalendar;
  forms::Frame& FrameExcelDate;
  forms::OptionButton& OptionDefaultToToday;
  forms::OptionButton& OptionDefaultToSelected;
  // Word.
  forms::CheckBox& CheckEnableWord;
  forms::Frame& FrameWordKey;
  forms::OptionButton& OptionWordCtrlShiftC;
  forms::OptionButton& OptionWordCtrlShiftD;
  forms::Frame& FrameWordMenu;
  forms::OptionButton& OptionShowInWordlToolsMenu;
  forms::OptionButton& OptionShowInWordDayloMenu;
  forms::Frame& FrameWordDate;
  forms::OptionButton& OptionDefaultToSelectedWord;
  forms::OptionButton& OptionDefaultToTodayWord;
  forms::CheckBox& CheckDoubleClickWord;
  // Bottom row.
  forms::Frame& FrameUIL;
  forms::Label& Labellanguage;
  forms::ComboBox& ComboLanguage;
  forms::CommandButton& CommandOK;
  forms::CommandButton& CommandCancel;
  forms::CommandButton& CommandHelp;

  void showPage(int index);
  void validateRows();

 private:
  void layOut();
  void connectHandlers();
  void loadOptions();
  void loadOptionsSteps();
  void translateCaptions();
  void restoreTagged();
  void enableHolidayInToolTip();
  void applyMonthClickChoice();
  void enableExcelControls(bool ask);
  void enableWordControls(bool ask);
  void sizeOptionClicked(const forms::OptionButton& option);
  void drawSample();
  void okClicked();

  bool isLoaded_ = false;
  bool isLoading_ = false;
  bool followingRows_ = false;
};

// The tray program's window title and its file beside the library.
inline constexpr const char* kTrayWindowTitle = "FormDayloCaller";
inline constexpr const char* kTrayProgram = "DayloomV4_SysTray.exe";

}  // namespace dayloom
