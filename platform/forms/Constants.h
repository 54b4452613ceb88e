#pragma once
// VB's numeric codes of the forms layer, under their VB names, so that code written against them
// reads as the product's forms are described.
namespace forms {

// Mouse buttons (Button argument) and shift state (Shift argument).
inline constexpr int vbLeftButton = 1;
inline constexpr int vbRightButton = 2;
inline constexpr int vbMiddleButton = 4;
inline constexpr int vbShiftMask = 1;
inline constexpr int vbCtrlMask = 2;
inline constexpr int vbAltMask = 4;

// Key codes (KeyDown / KeyUp).
inline constexpr int vbKeyBack = 8;
inline constexpr int vbKeyTab = 9;
inline constexpr int vbKeyReturn = 13;
inline constexpr int vbKeyShift = 16;
inline constexpr int vbKeyControl = 17;
inline constexpr int vbKeyMenu = 18;
inline constexpr int vbKeyEscape = 27;
inline constexpr int vbKeySpace = 32;
inline constexpr int vbKeyPageUp = 33;
inline constexpr int vbKeyPageDown = 34;
inline constexpr int vbKeyEnd = 35;
inline constexpr int vbKeyHome = 36;
inline constexpr int vbKeyLeft = 37;
inline constexpr int vbKeyUp = 38;
inline constexpr int vbKeyRight = 39;
inline constexpr int vbKeyDown = 40;
inline constexpr int vbKeyDelete = 46;
inline constexpr int vbKey0 = 48;  // digits 48..57
inline constexpr int vbKeyA = 65;  // letters 65..90
inline constexpr int vbKeyNumpad0 = 96;
inline constexpr int vbKeyF1 = 112;

// Show.
inline constexpr int vbModeless = 0;
inline constexpr int vbModal = 1;

// QueryUnload's UnloadMode.
inline constexpr int vbFormControlMenu = 0;
inline constexpr int vbFormCode = 1;
inline constexpr int vbAppWindows = 2;
inline constexpr int vbAppTaskManager = 3;
inline constexpr int vbFormMDIForm = 4;
inline constexpr int vbFormOwner = 5;

// MsgBox buttons, icons, default button and modality.
inline constexpr int vbOKOnly = 0;
inline constexpr int vbOKCancel = 1;
inline constexpr int vbAbortRetryIgnore = 2;
inline constexpr int vbYesNoCancel = 3;
inline constexpr int vbYesNo = 4;
inline constexpr int vbRetryCancel = 5;
inline constexpr int vbCritical = 16;
inline constexpr int vbQuestion = 32;
inline constexpr int vbExclamation = 48;
inline constexpr int vbInformation = 64;
inline constexpr int vbDefaultButton1 = 0;
inline constexpr int vbDefaultButton2 = 256;
inline constexpr int vbDefaultButton3 = 512;
inline constexpr int vbDefaultButton4 = 768;
inline constexpr int vbApplicationModal = 0;
inline constexpr int vbSystemModal = 4096;
inline constexpr int vbMsgBoxHelpButton = 16384;
inline constexpr int vbMsgBoxSetForeground = 65536;
inline constexpr int vbMsgBoxRight = 524288;
inline constexpr int vbMsgBoxRtlReading = 1048576;

// MsgBox results.
inline constexpr int vbOK = 1;
inline constexpr int vbCancel = 2;
inline constexpr int vbAbort = 3;
inline constexpr int vbRetry = 4;
inline constexpr int vbIgnore = 5;
inline constexpr int vbYes = 6;
inline constexpr int vbNo = 7;

// CheckBox Value.
inline constexpr int vbUnchecked = 0;
inline constexpr int vbChecked = 1;
inline constexpr int vbGrayed = 2;

// Form BorderStyle.
inline constexpr int vbBSNone = 0;
inline constexpr int vbFixedSingle = 1;
inline constexpr int vbSizable = 2;
inline constexpr int vbFixedDialog = 3;
inline constexpr int vbFixedToolWindow = 4;
inline constexpr int vbSizableToolWindow = 5;

// StartUpPosition.
inline constexpr int vbStartUpManual = 0;
inline constexpr int vbStartUpOwner = 1;
inline constexpr int vbStartUpScreen = 2;
inline constexpr int vbStartUpWindowsDefault = 3;

// Alignment (Label, CheckBox, OptionButton, TextBox).
inline constexpr int vbLeftJustify = 0;
inline constexpr int vbRightJustify = 1;
inline constexpr int vbCenter = 2;

// BackStyle.
inline constexpr int vbTransparent = 0;
inline constexpr int vbOpaque = 1;

// Shape.
inline constexpr int vbShapeRectangle = 0;
inline constexpr int vbShapeSquare = 1;
inline constexpr int vbShapeOval = 2;
inline constexpr int vbShapeCircle = 3;
inline constexpr int vbShapeRoundedRectangle = 4;
inline constexpr int vbShapeRoundedSquare = 5;

// FillStyle.
inline constexpr int vbFSSolid = 0;
inline constexpr int vbFSTransparent = 1;

// ComboBox Style.
inline constexpr int vbComboDropdown = 0;
inline constexpr int vbComboSimple = 1;
inline constexpr int vbComboDropdownList = 2;

// ListBox Style and MultiSelect.
inline constexpr int vbListBoxStandard = 0;
inline constexpr int vbListBoxCheckbox = 1;
inline constexpr int vbMultiSelectNone = 0;
inline constexpr int vbMultiSelectSimple = 1;
inline constexpr int vbMultiSelectExtended = 2;

// PopupMenu flags.
inline constexpr int vbPopupMenuLeftAlign = 0;
inline constexpr int vbPopupMenuCenterAlign = 4;
inline constexpr int vbPopupMenuRightAlign = 8;
inline constexpr int vbPopupMenuLeftButton = 0;
inline constexpr int vbPopupMenuRightButton = 2;

// ZOrder.
inline constexpr int vbBringToFront = 0;
inline constexpr int vbSendToBack = 1;

// Common dialog flags of the colour dialog.
inline constexpr int cdlCCRGBInit = 0x1;
inline constexpr int cdlCCFullOpen = 0x2;
inline constexpr int cdlCCPreventFullOpen = 0x4;
inline constexpr int cdlCCSolidColor = 0x80;
inline constexpr int cdlCCAnyColor = 0x100;

}  // namespace forms
