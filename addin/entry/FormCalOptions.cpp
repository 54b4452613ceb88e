// The options dialog's controls and where they stand.
#include "addin/entry/FormCalOptions.h"

#include "platform/forms/Color.h"
#include "platform/forms/Constants.h"
#include "platform/forms/StdFont.h"

namespace dayloom {

namespace {

// The hot-key captions join their parts with a soft hyphen.
const std::string kSoftHyphen = "\xc2\xad";
// The soft hyphen is the UTF-8 byte pair C2 AD, not a plain "-", so a text search for Ctrl-Shift-D
// does not find the caption built from "Ctrl", "Shift" and "D".
std::string hotKey(const char* a, const char* b, const char* c) { return std::string(a) + kSoftHyphen + b + kSoftHyphen + c; }

}  // namespace

// The control members are references, so each has to be bound in this list. They are bound in the
// order the header declares them, whatever the order here, and a container has to come before its
// contents: FrameM before everything on the pages, FramePosition before its three option buttons.
// Moving a frame below its buttons in the header would hand them a reference that is not bound
// yet. Controls added without a container start out on the form itself.
FormCalOptions::FormCalOptions()
    : FrameM(addArray<forms::Frame>("FrameM", 4)),
      CommandMode(addArray<forms::CommandButton>("CommandMode", 4)),
      FrameTabConnect(add<forms::Frame>("FrameTabConnect")),
      Label3(addArray<forms::Label>("Label3", 10)),
      CheckShowHolidays(add<forms::CheckBox>("CheckShowHolidays", &FrameM(0))),
      ComboHoliday(add<forms::ComboBox>("ComboHoliday", &FrameM(0))),
      CheckShowHolidaysR(add<forms::CheckBox>("CheckShowHolidaysR", &FrameM(0))),
      ComboHolidayR(add<forms::ComboBox>("ComboHolidayR", &FrameM(0))),
      CheckHolidayInToolTip(add<forms::CheckBox>("CheckHolidayInToolTip", &FrameM(0))),
      ComboDateFormat(add<forms::ComboBox>("ComboDateFormat", &FrameM(0))),
      LabelSample(add<forms::Label>("LabelSample", &FrameM(0))),
      FramePosition(add<forms::Frame>("FramePosition", &FrameM(0))),
      OptionDefaultToMousePosition(add<forms::OptionButton>("OptionDefaultToMousePosition", &FramePosition)),
      OptionRememberLast(add<forms::OptionButton>("OptionRememberLast", &FramePosition)),
      OptionAutoPos(add<forms::OptionButton>("OptionAutoPos", &FramePosition)),
      CheckStartWithMonday(add<forms::CheckBox>("CheckStartWithMonday", &FrameM(0))),
      FrameSize(add<forms::Frame>("FrameSize", &FrameM(0))),
      OptionSmall(add<forms::OptionButton>("OptionSmall", &FrameSize)),
      OptionMedium(add<forms::OptionButton>("OptionMedium", &FrameSize)),
      OptionLarge(add<forms::OptionButton>("OptionLarge", &FrameSize)),
      Label2(add<forms::Label>("Label2", &FrameM(0))),
      TextShowRows(add<forms::TextBox>("TextShowRows", &FrameM(0))),
      UpDown1(add<forms::UpDown>("UpDown1", &FrameM(0))),
      FrameMonthClick(add<forms::Frame>("FrameMonthClick", &FrameM(0))),
      OptionClickMonthForDay(add<forms::OptionButton>("OptionClickMonthForDay", &FrameMonthClick)),
      OptionClickMonthForLastDay(add<forms::OptionButton>("OptionClickMonthForLastDay", &FrameMonthClick)),
      OptionShowHolidaysInWebPage(add<forms::OptionButton>("OptionShowHolidaysInWebPage", &FrameMonthClick)),
      CheckAlwaysOnTop(add<forms::CheckBox>("CheckAlwaysOnTop", &FrameM(1))),
      CheckShowInSystemTray(add<forms::CheckBox>("CheckShowInSystemTray", &FrameM(1))),
      FrameHotKey(add<forms::Frame>("FrameHotKey", &FrameM(1))),
      OptionCtrlShiftC(add<forms::OptionButton>("OptionCtrlShiftC", &FrameHotKey)),
      OptionWindowsC(add<forms::OptionButton>("OptionWindowsC", &FrameHotKey)),
      CheckEnableExcel(add<forms::CheckBox>("CheckEnableExcel", &FrameM(2))),
      FrameExcelKey(add<forms::Frame>("FrameExcelKey", &FrameM(2))),
      OptionExcelCtrlShiftC(add<forms::OptionButton>("OptionExcelCtrlShiftC", &FrameExcelKey)),
      OptionExcelCtrlShiftD(add<forms::OptionButton>("OptionExcelCtrlShiftD", &FrameExcelKey)),
      CheckDoubleClick(add<forms::CheckBox>("CheckDoubleClick", &FrameM(2))),
      FrameFit(add<forms::Frame>("FrameFit", &FrameM(2))),
      OptionAutoFit(add<forms::OptionButton>("OptionAutoFit", &FrameFit)),
      OptionShrinkToFit(add<forms::OptionButton>("OptionShrinkToFit", &FrameFit)),
      OptionNoAdjustment(add<forms::OptionButton>("OptionNoAdjustment", &FrameFit)),
      CheckUpdateCalendar(add<forms::CheckBox>("CheckUpdateCalendar", &FrameM(2))),
      FrameExcelDate(add<forms::Frame>("FrameExcelDate", &FrameM(2))),
      OptionDefaultToToday(add<forms::OptionButton>("OptionDefaultToToday", &FrameExcelDate)),
      OptionDefaultToSelected(add<forms::OptionButton>("OptionDefaultToSelected", &FrameExcelDate)),
      CheckEnableWord(add<forms::CheckBox>("CheckEnableWord", &FrameM(3))),
      FrameWordKey(add<forms::Frame>("FrameWordKey", &FrameM(3))),
      OptionWordCtrlShiftC(add<forms::OptionButton>("OptionWordCtrlShiftC", &FrameWordKey)),
      OptionWordCtrlShiftD(add<forms::OptionButton>("OptionWordCtrlShiftD", &FrameWordKey)),
      FrameWordMenu(add<forms::Frame>("FrameWordMenu", &FrameM(3))),
      OptionShowInWordlToolsMenu(add<forms::OptionButton>("OptionShowInWordlToolsMenu", &FrameWordMenu)),
      OptionShowInWordDayloMenu(add<forms::OptionButton>("OptionShowInWordDayloMenu", &FrameWordMenu)),
      FrameWordDate(add<forms::Frame>("FrameWordDate", &FrameM(3))),
      OptionDefaultToSelectedWord(add<forms::OptionButton>("OptionDefaultToSelectedWord", &FrameWordDate)),
      OptionDefaultToTodayWord(add<forms::OptionButton>("OptionDefaultToTodayWord", &FrameWordDate)),
      CheckDoubleClickWord(add<forms::CheckBox>("CheckDoubleClickWord", &FrameM(3))),
      FrameUIL(add<forms::Frame>("FrameUIL")),
      Labellanguage(add<forms::Label>("Labellanguage", &FrameUIL)),
      ComboLanguage(add<forms::ComboBox>("ComboLanguage", &FrameUIL)),
      CommandOK(add<forms::CommandButton>("CommandOK")),
      CommandCancel(add<forms::CommandButton>("CommandCancel")),
      CommandHelp(add<forms::CommandButton>("CommandHelp")) {
  // These are plain pointers, so they are filled here and not in the list above. It has to happen
  // before layOut, which uses all four; LabelHeader2, for example, goes on page 2.
  for (int i = 0; i < 4; ++i) LabelHeader[i] = &add<forms::Label>("LabelHeader" + std::to_string(i), &FrameM(i));
  layOut();
  // Comes after layOut, so every control already has its place, starting value and Tag.
  connectHandlers();
}

// Gives the controls their captions, places and starting values, and at the end marks the ones to
// be stored. The numbers of move are left, top, width and height, counted within the control's
// container: the option buttons at 120, 200 sit near the corner of their own frame. A new option
// needs a non-empty Tag as well as a place, or it is not stored.
void FormCalOptions::layOut() {
  setCaption("Dayloom Options");
  setWindowClass("FormCalOptions");
  setBorderStyle(forms::vbFixedDialog);
  // The pages reach 1680 + 6720 = 8400 across and 6960 - 90 = 6870 down, which leaves the space
  // below them for the language box, OK and Cancel.
  move(0, 0, 8520, 8100);
  forms::StdFont tahoma("Tahoma", 9);
  font().assign(tahoma);

  // The index is shared by headers, tips, FrameM, LabelHeader and CommandMode: 0 general, 1
  // Windows, 2 Excel, 3 Word. Reordering one means reordering them all.
  const char* headers[] = {"General Options", "Windows Options", "Excel Options", "Word Options"};
  const char* tips[] = {"These options apply in all modes.", "These options apply when running in Windows (stand alone).",
                        "These options apply when running within Microsoft Excel.",
                        "These options apply when running within Microsoft Word."};
  for (int i = 0; i < 4; ++i) {
    // All four pages take the same rectangle, so they cover each other and only one can be in full
    // view.
    FrameM(i).move(1680, -90, 6720, 6960);
    LabelHeader[i]->setCaption(headers[i]);
    LabelHeader[i]->font().assign(forms::StdFont("Tahoma", 11.25));
    LabelHeader[i]->move(120, 180, 6000, 330);
    CommandMode(i).setCaption(headers[i]);
    CommandMode(i).setToolTipText(tips[i]);
    CommandMode(i).setBackColor(0x80000016);
    // The tabs are 735 high but 720 apart, so neighbours overlap by 15: tab 0 ends at 735 and tab
    // 1 starts at 720. Their width of 1695 also reaches 15 into the pages, which start at 1680.
    CommandMode(i).move(0, 720.0 * i, 1695, 735);
  }
  // A narrow strip from 1660 to 1710, across the seam between tabs and pages at 1680. From 5 to
  // 705 it stands beside tab 0.
  FrameTabConnect.move(1660, 5, 50, 700);

  // Where the group labels stand: their page and their top.
  const struct {
    // A doubled ampersand shows as a single one; alone it would mark an access key.
    const char* caption;
    int page;
    double top;
  } groups[] = {{"Popup Calendar Size && layout:", 0, 3780}, {"Short-Cut to launch Dayloom in Windows:", 1, 1560},
                {"Clicking the Month Selects:", 0, 5340},    {"Inserted Date Text Fitting:", 2, 2760},
                {"Short-Cut to launch Dayloom in Word:", 3, 960}, {"Default Calendar Date Value:", 2, 4740},
                {"Target Date Format:", 0, 2280},            {"Default Calendar Date Value:", 3, 3360},
                {"Short-Cut to launch Dayloom in Excel:", 2, 960}, {"Default Screen Position:", 0, 2820}};
  // The row number is the Label3 index, so a row put in the middle renumbers the labels after it.
  // The bound of 10 has to match both the rows and the size given to Label3 in the constructor.
  for (int i = 0; i < 10; ++i) {
    // The labels were added to the form itself. The page is set before the move, so that the top
    // counts from the page.
    Label3(i).setContainer(FrameM(groups[i].page));
    Label3(i).setCaption(groups[i].caption);
    // A caption that heads a frame stands 240 above it: 3780 for FrameSize at 4020, 2760 for
    // FrameFit at 3000. Moving such a frame means changing its row in the table too. "Target Date
    // Format:" heads no frame and stands on the row of ComboDateFormat.
    Label3(i).move(240, groups[i].top, 4000, 255);
  }

  // General.
  CheckShowHolidays.setCaption("Mark Holidays && Observances for:");
  // Wide enough for the caption on one line in the fonts that stand in for Tahoma.
  CheckShowHolidays.move(240, 660, 3660, 285);
  CheckShowHolidays.setValue(forms::vbChecked);
  // With this style the user can choose an entry but not type one. ComboDateFormat is not given it
  // and keeps the control's default.
  ComboHoliday.setStyle(forms::vbComboDropdownList);
  ComboHoliday.move(3960, 630, 2520, 315);
  CheckShowHolidaysR.setCaption("Mark detailed Religious Holidays:");
  CheckShowHolidaysR.move(240, 1080, 3660, 285);
  ComboHolidayR.setStyle(forms::vbComboDropdownList);
  ComboHolidayR.move(3960, 1050, 2520, 315);
  CheckHolidayInToolTip.setCaption("Show Holidays in Dayloom pop-up Calendar");
  CheckHolidayInToolTip.setToolTipText("Set: Dayloom will display the Holiday directly on Dayloom");
  CheckHolidayInToolTip.move(240, 1500, 4500, 285);
  CheckHolidayInToolTip.setValue(forms::vbChecked);
  ComboDateFormat.move(2280, 2250, 2400, 315);
  LabelSample.move(4800, 2280, 1800, 255);
  FramePosition.move(240, 3060, 6240, 600);
  OptionDefaultToMousePosition.setCaption("Mouse position");
  OptionDefaultToMousePosition.move(120, 200, 1900, 285);
  OptionRememberLast.setCaption("Remember last");
  OptionRememberLast.move(2100, 200, 1900, 285);
  OptionAutoPos.setCaption("Auto");
  OptionAutoPos.move(4080, 200, 1200, 285);
  OptionAutoPos.setValue(true);
  FrameSize.move(240, 4020, 3600, 600);
  OptionSmall.setCaption("Small");
  OptionMedium.setCaption("Medium");
  OptionLarge.setCaption("Large");
  int i = 0;
  // Places the buttons 1150 apart, at 120, 1270 and 2420; the last ends at 3520, inside the
  // frame's 3600.
  for (forms::OptionButton* o : {&OptionSmall, &OptionMedium, &OptionLarge}) {
    // Any non-empty Tag gets a control stored, so the size buttons are stored too although the
    // list at the end leaves them out. Adding them there would replace this value with "Save".
    o->setTag("52");
    o->move(120 + 1150.0 * i++, 200, 1100, 285);
  }
  OptionMedium.setValue(true);
  CheckStartWithMonday.setCaption("Start with Monday");
  CheckStartWithMonday.move(4000, 4200, 2400, 285);
  Label2.setCaption("Display Rows:");
  Label2.move(240, 4800, 1300, 255);
  // The text box and UpDown1 hold the row count separately, so both are given 12 here; changing
  // one start value means changing the other.
  TextShowRows.setText("12");
  TextShowRows.move(1560, 4770, 600, 315);
  // The range is set before the value, so 12 already lies within 0 to 52 when it is assigned.
  UpDown1.setMin(0);
  UpDown1.setMax(52);
  UpDown1.setValue(12);
  // Starts where the text box ends, 1560 + 600 = 2160, with the same top and height, so the two
  // look like one control.
  UpDown1.move(2160, 4770, 255, 315);
  FrameMonthClick.move(240, 5580, 6240, 1200);
  OptionClickMonthForDay.setCaption("First day of the month");
  OptionClickMonthForDay.move(120, 200, 3000, 285);
  OptionClickMonthForLastDay.setCaption("Last day of the month");
  OptionClickMonthForLastDay.move(3180, 200, 3000, 285);
  // The long caption gets a row of its own; the two buttons above share one, at 120 and 3180.
  OptionShowHolidaysInWebPage.setCaption("The month's holidays on the Dayloom web site (dayloom.example)");
  OptionShowHolidaysInWebPage.move(120, 560, 6000, 285);

  // Windows.
  CheckAlwaysOnTop.setCaption("Always On Top");
  CheckAlwaysOnTop.setValue(forms::vbChecked);
  CheckAlwaysOnTop.move(240, 660, 3000, 285);
  CheckShowInSystemTray.setCaption("Show in the System Tray");
  CheckShowInSystemTray.setValue(forms::vbChecked);
  CheckShowInSystemTray.move(240, 1080, 3000, 285);
  FrameHotKey.move(240, 1800, 6240, 600);
  OptionCtrlShiftC.setCaption(hotKey("Ctrl", "Shift", "C"));
  OptionCtrlShiftC.setValue(true);
  OptionCtrlShiftC.move(120, 200, 2400, 285);
  // Only two parts to join, so hotKey, which takes three, does not fit.
  OptionWindowsC.setCaption("Windows Key" + kSoftHyphen + "C");
  OptionWindowsC.move(2640, 200, 2400, 285);

  // Excel.
  CheckEnableExcel.setCaption("Enable Dayloom within Excel");
  CheckEnableExcel.setValue(forms::vbChecked);
  CheckEnableExcel.move(240, 660, 4000, 285);
  FrameExcelKey.move(240, 1200, 6240, 600);
  OptionExcelCtrlShiftC.setCaption(hotKey("Ctr", "Shift", "C"));
  OptionExcelCtrlShiftC.setValue(true);
  OptionExcelCtrlShiftC.move(120, 200, 2400, 285);
  OptionExcelCtrlShiftD.setCaption(hotKey("Ctrl", "Shift", "D"));
  OptionExcelCtrlShiftD.move(2640, 200, 2400, 285);
  CheckDoubleClick.setCaption("Double-Click instead of Single-Click to select and insert a date.");
  CheckDoubleClick.move(240, 1980, 6240, 285);
  // Holds three rows 320 apart, the last ending at 840 + 285 = 1125 of 1200. A fourth row needs a
  // taller frame, and the check box at 4320 and the date group below would have to move down.
  FrameFit.move(240, 3000, 6240, 1200);
  OptionAutoFit.setCaption("AutoFit by adjusting Column width");
  OptionAutoFit.setValue(true);
  OptionAutoFit.move(120, 200, 6000, 285);
  OptionShrinkToFit.setCaption("Shrink font to Fit");
  OptionShrinkToFit.move(120, 520, 6000, 285);
  OptionNoAdjustment.setCaption("No Adjustment ('######' if date doesn't fit)");
  OptionNoAdjustment.move(120, 840, 6000, 285);
  CheckUpdateCalendar.setCaption("Update Calendar on date selection change");
  CheckUpdateCalendar.setToolTipText("Click here to have the Calendar reflect the Excel selected date.");
  CheckUpdateCalendar.setValue(forms::vbChecked);
  // Below the fitting frame and above its own group's caption.
  CheckUpdateCalendar.move(240, 4320, 6000, 285);
  FrameExcelDate.move(240, 4980, 6240, 600);
  // Excel_Calendar::ShowCalendar passes this control's name as text to StartHiddenPicker, so
  // renaming the control means changing it there too.
  OptionDefaultToToday.setCaption("Always today's date");
  OptionDefaultToToday.move(120, 200, 2800, 285);
  OptionDefaultToSelected.setCaption("Per selected date in Excel ");
  OptionDefaultToSelected.setValue(true);
  OptionDefaultToSelected.move(3000, 200, 3000, 285);

  // Word.
  CheckEnableWord.setCaption("Enable Dayloom within Word");
  CheckEnableWord.setValue(forms::vbChecked);
  CheckEnableWord.move(240, 660, 4000, 285);
  FrameWordKey.move(240, 1200, 6240, 600);
  // The Word page has its own key buttons under their own names, because settings are stored by
  // control name; sharing a name with the Excel page would mix up the two choices.
  OptionWordCtrlShiftC.setCaption(hotKey("Ctr", "Shift", "C"));
  OptionWordCtrlShiftC.setValue(true);
  OptionWordCtrlShiftC.move(120, 200, 2400, 285);
  OptionWordCtrlShiftD.setCaption(hotKey("Ctrl", "Shift", "D"));
  OptionWordCtrlShiftD.move(2640, 200, 2400, 285);
  // Has no group caption in the table above; the two button captions say in full what they choose.
  FrameWordMenu.move(240, 1980, 6240, 900);
  OptionShowInWordlToolsMenu.setCaption("Show Dayloom commands in the Word Tools Menu");
  OptionShowInWordlToolsMenu.move(120, 200, 6000, 285);
  OptionShowInWordDayloMenu.setCaption("Show Dayloom commands in a separate Dayloom Menu.");
  OptionShowInWordDayloMenu.setValue(true);
  OptionShowInWordDayloMenu.move(120, 520, 6000, 285);
  FrameWordDate.move(240, 3600, 6240, 600);
  // The two date choices stand the other way round than on the Excel page: here the selected date
  // is on the left. On both pages it is the starting choice.
  OptionDefaultToSelectedWord.setCaption("Per selected date in Word");
  OptionDefaultToSelectedWord.setValue(true);
  OptionDefaultToSelectedWord.move(120, 200, 2800, 285);
  OptionDefaultToTodayWord.setCaption("Always today's date");
  OptionDefaultToTodayWord.move(3000, 200, 2800, 285);
  CheckDoubleClickWord.setCaption("Double-Click instead of Single-Click to select and insert a date.");
  CheckDoubleClickWord.move(240, 4440, 6240, 285);

  // Bottom row.
  FrameUIL.move(1680, 7020, 3600, 600);
  Labellanguage.setCaption("User Interface Language:");
  Labellanguage.move(60, 180, 1900, 255);
  ComboLanguage.setStyle(forms::vbComboDropdownList);
  ComboLanguage.move(1980, 150, 1560, 315);
  CommandOK.setCaption("OK");
  // Enter presses this button, and Escape presses Cancel, which is marked in the same way below.
  CommandOK.setDefault(true);
  CommandOK.move(5520, 7080, 1215, 405);
  CommandCancel.setCaption("Cancel");
  CommandCancel.setCancel(true);
  CommandCancel.move(6900, 7080, 1215, 405);
  CommandHelp.setCaption("Help");
  CommandHelp.setToolTipText("Click to open up Help related to these options.");
  // Keeps to the tab column with the tabs' width of 1695. The last tab ends at 2160 + 735 = 2895,
  // so there is room for more tabs above it.
  CommandHelp.move(0, 6020, 1695, 495);

  // The persisted controls: a non-empty Tag is the mark.
  for (forms::Control* c : std::initializer_list<forms::Control*>{
           &CheckShowHolidays, &ComboHoliday, &CheckShowHolidaysR, &ComboHolidayR, &CheckHolidayInToolTip, &ComboDateFormat,
           &OptionDefaultToMousePosition, &OptionRememberLast, &OptionAutoPos, &CheckStartWithMonday, &TextShowRows, &UpDown1,
           &OptionClickMonthForDay, &OptionClickMonthForLastDay, &OptionShowHolidaysInWebPage, &CheckAlwaysOnTop,
           &CheckShowInSystemTray, &OptionCtrlShiftC, &OptionWindowsC, &CheckEnableExcel, &OptionExcelCtrlShiftC,
           &OptionExcelCtrlShiftD, &CheckDoubleClick, &OptionAutoFit, &OptionShrinkToFit, &OptionNoAdjustment,
           &CheckUpdateCalendar, &OptionDefaultToToday, &OptionDefaultToSelected, &CheckEnableWord, &OptionWordCtrlShiftC,
           &OptionWordCtrlShiftD, &OptionShowInWordlToolsMenu, &OptionShowInWordDayloMenu, &OptionDefaultToSelectedWord,
           &OptionDefaultToTodayWord, &CheckDoubleClickWord, &ComboLanguage})
    c->setTag("Save");
}

}  // namespace dayloom
