/*
 * Runs the dialog that picks the source of a calendar import, either a CSV or Excel file or ranges
 * of an open workbook, together with the format of the imported entries. The constructor builds
 * and wires the controls, Initialize() loads the stored choices, and activated() arranges the form
 * for the chosen source. Bold, italic and the two colours live in the Tags of their controls until
 * OK stores them. OK checks the source, writes the hand-over file for a range import, and only
 * then commits the settings as one batch. Initialize() has to come first, because it supplies the
 * Excel application the other steps use.
 */
#include "addin/dialogs/FormImportFrom.h"

#include <algorithm>

#include "addin/dialogs/SettingsBatch.h"
#include "addin/entry/LibraryPictures.h"
#include "addin/shared/ErrorsAndLogger.h"
#include "addin/shared/GoodAnyProject_Files.h"
#include "addin/shared/GoodAnyProject_Text.h"
#include "addin/shared/Settings.h"
#include "addin/shared/Translation.h"
#include "platform/excel/Application.h"
#include "platform/excel/ObjectViews.h"
#include "platform/forms/Color.h"
#include "platform/forms/Constants.h"
#include "platform/forms/StdFont.h"
#include "platform/vb/Clock.h"
#include "platform/vb/Convert.h"
#include "platform/vb/Error.h"
#include "platform/vb/Strings.h"
#include "platform/win/Paths.h"

namespace dayloom {

namespace {

// OLE colours hold blue in the high byte and red in the low one: blue 0xFF, green 0x29, red 0x04.
constexpr forms::OleColor kLinkBlue = 0xFF2904;
constexpr double kPoint = 20;  // twips

using vb::describe;

// A message of OK in English and Spanish; Portuguese users read the Spanish one.
void tell(const char* english, const char* spanish, int icon) {
  vb::resumeNext([&] {
    MsgBoxLang(vb::Variant(vb::Array::of({vb::Variant(english), vb::Variant(spanish), vb::Variant(""), vb::Variant("")})),
               icon, vb::Variant("Dayloom"));
  });
}

// "C:\..." or "\\server\...": a path that names its folder whatever the current one is.
bool isFullWindowsPath(const std::string& path) {
  if (path.starts_with("\\\\")) return true;
  // The length test comes first so that path[2] exists. "C:\a.csv" passes, but "C:a.csv" does not,
  // since Windows reads it relative to the current folder of drive C. The cast is needed because
  // isalpha is undefined for negative values, which bytes of accented letters can be.
  return path.size() > 2 && std::isalpha(static_cast<unsigned char>(path[0])) && path[1] == ':' && path[2] == '\\';
}

// The texts that okClicked() stores for the options and the check box, and that Initialize() turns
// back with CBool.
std::string boolText(bool on) { return on ? "True" : "False"; }

}  // namespace

// Members are initialised in the order of their declaration in the class, not in the order of this
// list. Each frame therefore has to be declared ahead of the controls that name it as their
// parent.
FormImportFrom::FormImportFrom()
    : OptionFromFile(add<forms::OptionButton>("OptionFromFile")),
      OptionFromRange(add<forms::OptionButton>("OptionFromRange")),
      LabelFromFileTop(add<forms::Label>("LabelFromFileTop")),
      LabelFromFileBottom(add<forms::Label>("LabelFromFileBottom")),
      LabelFromRangeTop(add<forms::Label>("LabelFromRangeTop")),
      LabelFromRangeBottom(add<forms::Label>("LabelFromRangeBottom")),
      FrameFromFile(add<forms::Frame>("FrameFromFile")),
      Label19(add<forms::Label>("Label19", &FrameFromFile)),
      Text_ImportFileName(add<forms::TextBox>("Text_ImportFileName", &FrameFromFile)),
      CommandImportFile(add<forms::CommandButton>("CommandImportFile", &FrameFromFile)),
      Label_FileHelp(add<forms::Label>("Label_FileHelp", &FrameFromFile)),
      Frame_fromRange(add<forms::Frame>("Frame_fromRange")),
      LabelNoWorkbook(add<forms::Label>("LabelNoWorkbook", &Frame_fromRange)),
      Label9(add<forms::Label>("Label9", &Frame_fromRange)),
      TextRange_Subject(add<forms::TextBox>("TextRange_Subject", &Frame_fromRange)),
      TextRange_Date(add<forms::TextBox>("TextRange_Date", &Frame_fromRange)),
      TextRange_Start(add<forms::TextBox>("TextRange_Start", &Frame_fromRange)),
      TextRange_DateEnd(add<forms::TextBox>("TextRange_DateEnd", &Frame_fromRange)),
      TextRange_End(add<forms::TextBox>("TextRange_End", &Frame_fromRange)),
      TextRange_Description(add<forms::TextBox>("TextRange_Description", &Frame_fromRange)),
      TextRange_Location(add<forms::TextBox>("TextRange_Location", &Frame_fromRange)),
      TextRange_BackColor(add<forms::TextBox>("TextRange_BackColor", &Frame_fromRange)),
      TextRange_TextColor(add<forms::TextBox>("TextRange_TextColor", &Frame_fromRange)),
      Frame1(add<forms::Frame>("Frame1")),
      CheckShowEndTime(add<forms::CheckBox>("CheckShowEndTime", &Frame1)),
      ColorFill(add<forms::Image>("ColorFill", &Frame1)),
      ColorFillGL1(add<forms::Label>("ColorFillGL1", &Frame1)),
      ColorText(add<forms::Image>("ColorText", &Frame1)),
      ColorTextGL1(add<forms::Label>("ColorTextGL1", &Frame1)),
      LabelBoldBack(add<forms::Image>("LabelBoldBack", &Frame1)),
      Italic(add<forms::Image>("Italic", &Frame1)),
      BoldOff(add<forms::Image>("BoldOff")),
      BoldON(add<forms::Image>("BoldON")),
      ImageBoldTime(add<forms::Image>("ImageBoldTime")),
      ItalicOff(add<forms::Image>("ItalicOff")),
      ItalicOn(add<forms::Image>("ItalicOn")),
      Label20(add<forms::Label>("Label20", &Frame1)),
      LabelSample(add<forms::Label>("LabelSample", &Frame1)),
      LabelSampleTime(add<forms::Label>("LabelSampleTime", &Frame1)),
      LabelSampleApt(add<forms::Label>("LabelSampleApt", &Frame1)),
      CommandOK(add<forms::CommandButton>("CommandOK")),
      CommandCancel(add<forms::CommandButton>("CommandCancel")) {
  // These boxes, the two name lists below, the captions in layOutRanges() and kImportColumns are
  // all read with the same index. Index 5, for example, is TextRange_Description with Label8,
  // CommandSelectDescription and "Description Range:". A new or moved column has to change in all
  // of them at once.
  rangeBoxes = {&TextRange_Subject,     &TextRange_Date,     &TextRange_Start,     &TextRange_DateEnd,  &TextRange_End,
                &TextRange_Description, &TextRange_Location, &TextRange_BackColor, &TextRange_TextColor};
  static const char* const labelNames[] = {"Label2", "Label3", "Label4", "Label6", "Label5", "Label8", "Label7", "Label22", "Label21"};
  static const char* const buttonNames[] = {"CommandSelectSubject",     "CommandSelectDateRange", "CommandSelectTimeRange",
                                            "CommandSelectEndDate",     "CommandSelectEndTime",   "CommandSelectDescription",
                                            "CommandSelectLocation",    "CommandSelectBackColor", "CommandSelectTextColor"};
  for (std::size_t k = 0; k < kImportColumnCount; ++k) {
    rangeLabels[k] = &add<forms::Label>(labelNames[k], &Frame_fromRange);
    selectButtons[k] = &add<forms::CommandButton>(buttonNames[k], &Frame_fromRange);
  }
  // The layout sets option and check box values while no Click handler is attached yet, so these
  // assignments cannot set off the handlers below.
  layOut();

  OptionFromFile.Click = [this] { fileOptionClicked(); };
  OptionFromRange.Click = [this] { rangeOptionClicked(); };
  CommandImportFile.Click = [this] { chooseImportFile(); };
  // A path of this machine typed into the box becomes the Windows path the import reads.
  Text_ImportFileName.LostFocus = [this] {
    vb::resumeNext([&] {
      const std::string text = vb::Trim(Text_ImportFileName.text());
      if (text.starts_with('/')) Text_ImportFileName.setText(win::hostToWindows(text));
    });
  };
  wireRangeBoxes();
  CheckShowEndTime.Click = [this] { updatePreview(); };
  ColorFill.Click = [this] { vb::resumeNext([&] { pickColor(true); }); };
  // The colour bar lies on top of the picture and would otherwise swallow the click. It takes the
  // handler assigned just above, so that line has to come first; the text colour pair below works
  // the same way.
  ColorFillGL1.Click = ColorFill.Click;
  ColorText.Click = [this] { pickColor(false); };
  ColorTextGL1.Click = ColorText.Click;
  LabelBoldBack.Click = [this] { SetLabelBold(-1); };
  Italic.Click = [this] {
    vb::resumeNext([&] {
      // Whatever is not exactly "True" becomes "True", so an odd stored text is put right by the
      // first click. The picture and the preview are then redrawn from the new Tag.
      Italic.setTag(Italic.tag() == "True" ? "False" : "True");
      SetItalicImage();
      updatePreview();
    });
  };
  Label_FileHelp.Click = [this] { openHelp(true); };
  Label9.Click = [this] { openHelp(false); };
  CommandOK.Click = [this] { okClicked(); };
  CommandCancel.Click = [this] {
    OKClicked = false;
    hide();
  };
  // Closing the window by other means than the buttons counts as Cancel.
  QueryUnload = [this](bool&, int) { OKClicked = false; };
  Activate = [this] { activated(); };
}

FormImportFrom::~FormImportFrom() = default;

void FormImportFrom::layOut() {
  setCaption("Import from File or Range");
  setWindowClass("FormImportFrom");
  setBorderStyle(forms::vbFixedDialog);
  font().assign(forms::StdFont("Tahoma", 8.25));
  move(0, 0, 10680, 6600);
  // The first move makes the outer size equal to the design size, which leaves the client area
  // short by the borders. The second adds just that shortfall: if scaleWidth() were 10590, the
  // borders would take 90 and the new width would be 21360 - 10590 = 10770, which leaves 10680
  // inside.
  move(0, 0, 2 * 10680 - scaleWidth(), 2 * 6600 - scaleHeight());

  OptionFromFile.setCaption("Import from CSV or Excel file");
  // This is also the fallback Initialize() uses when no choice is stored, because it reads the
  // current value of the button.
  OptionFromFile.setValue(true);
  OptionFromFile.move(240, 120, 5400, 315);
  OptionFromRange.setCaption("Import from Excel Range");
  OptionFromRange.move(240, 1860, 5400, 315);
  // Where the frames go under their option buttons; thin rules between the two sources.
  LabelFromFileTop.move(240, 120, 15, 15);
  LabelFromFileBottom.move(240, 480, 6360, 15);
  LabelFromRangeTop.move(240, 1860, 15, 15);
  LabelFromRangeBottom.move(240, 2220, 6360, 15);
  for (forms::Label* rule : {&LabelFromFileTop, &LabelFromFileBottom, &LabelFromRangeTop, &LabelFromRangeBottom})
    rule->setBackColor(0x80000010);

  FrameFromFile.move(60, 540, 6600, 1200);
  Label19.setCaption("File Name");
  Label19.move(120, 330, 1080, 255);
  Text_ImportFileName.move(1200, 285, 4020, 315);
  CommandImportFile.setCaption("Select File...");
  CommandImportFile.move(5280, 270, 1200, 345);
  Label_FileHelp.setCaption("For info on file format and sample template click here.");
  Label_FileHelp.setForeColor(kLinkBlue);
  Label_FileHelp.move(120, 780, 6300, 255);

  layOutRanges();
  layOutFormat();

  CommandOK.setCaption("OK");
  CommandOK.setDefault(true);
  CommandOK.move(7080, 5880, 1560, 435);
  CommandCancel.setCaption("Cancel");
  CommandCancel.setCancel(true);
  CommandCancel.move(8880, 5880, 1560, 435);
}

void FormImportFrom::layOutRanges() {
  Frame_fromRange.move(240, 2280, 6480, 4320);
  static const char* const captions[] = {"Subject Range:",     "Start Date Range:", "Start Time Range:",
                                         "End Date Range:",    "End Time Range:",   "Description Range:",
                                         "Location Range:",    "Back Color Range:", "Text Color Range:"};
  for (std::size_t k = 0; k < kImportColumnCount; ++k) {
    // Rows are 375 twips apart: the first box is at 240 and the ninth at 3240, ending at 3555.
    // That leaves room for the workbook notice at 3690, so a further row would need the two labels
    // below it moved.
    const double y = 240 + 375.0 * static_cast<double>(k);
    rangeLabels[k]->setCaption(captions[k]);
    rangeLabels[k]->setAlignment(forms::vbRightJustify);
    rangeLabels[k]->move(60, y + 45, 2280, 255);
    // The placeholder is the real text of the box, not a hint beside it. Code that reads a box has
    // to expect it, which is why okClicked() passes the text through storedRangeText() before it
    // is stored.
    rangeBoxes[k]->setText(kImportColumns[k].required ? kRequiredText : kOptionalText);
    rangeBoxes[k]->setForeColor(forms::vbGrayText);
    rangeBoxes[k]->move(2400, y, 2820, 315);
    selectButtons[k]->setCaption("Select...");
    selectButtons[k]->move(5280, y - 15, 1080, 345);
  }
  LabelNoWorkbook.setCaption("[No Workbook Active]");
  // The visibility of this label also carries state: okClicked() reads it to learn that no
  // workbook was open when the dialog was loaded.
  LabelNoWorkbook.setVisible(false);
  LabelNoWorkbook.move(120, 3690, 6240, 255);
  Label9.setCaption("For illustration click here.");
  Label9.setForeColor(kLinkBlue);
  Label9.setAlignment(forms::vbRightJustify);
  Label9.move(120, 3960, 6240, 255);
}

void FormImportFrom::layOutFormat() {
  Frame1.setCaption("Data Options and Format:");
  Frame1.move(6960, 120, 3480, 2700);
  CheckShowEndTime.setCaption("Show End Time");
  CheckShowEndTime.setValue(forms::vbChecked);
  CheckShowEndTime.move(180, 360, 3000, 255);
  LabelBoldBack.setToolTipText("Bold ON / OFF");
  LabelBoldBack.move(180, 780, 405, 375);
  Italic.move(660, 780, 405, 375);
  ColorFill.setToolTipText("Appointment Fill Color");
  ColorFill.setPicture(LibraryFormPicture("FormatFillColor.gif"));
  ColorFill.move(1260, 780, 555, 390);
  ColorFillGL1.setToolTipText("Appointment Fill Color");
  // The bar covers part of the picture, which spans 1260 to 1815 across and 780 to 1170 down; the
  // bar ends at 1605 and 1140. If the picture moves, the bar has to move with it.
  ColorFillGL1.move(1365, 1050, 240, 90);
  ColorText.setToolTipText("Appointment Font Color");
  ColorText.setPicture(LibraryFormPicture("FormatFontColor.gif"));
  ColorText.move(1980, 780, 555, 390);
  ColorTextGL1.setToolTipText("Appointment Font Color");
  ColorTextGL1.move(2070, 1050, 240, 90);
  for (forms::Label* bar : {&ColorFillGL1, &ColorTextGL1}) bar->setBorderColor(0);

  Label20.setCaption("Preview");
  Label20.move(180, 1440, 3000, 255);
  LabelSample.move(180, 1740, 3120, 735);
  LabelSampleTime.setAlignment(forms::vbRightJustify);
  LabelSampleTime.setCaption("1p");
  LabelSampleTime.move(240, 1980, 1080, 255);
  LabelSampleApt.setCaption("Meeting");
  LabelSampleApt.move(1380, 1980, 1860, 255);

  // The picture holders the two buttons copy from: never shown, never clicked.
  const struct {
    forms::Image* holder;
    const char* file;
  } holders[] = {{&BoldOff, "FormatBoldOff.gif"},
                 {&BoldON, "FormatBoldOn.gif"},
                 {&ImageBoldTime, "FormatBoldTime.gif"},
                 {&ItalicOff, "FormatItalicOff.gif"},
                 {&ItalicOn, "FormatItalicOn.gif"}};
  // Each holder is placed 480 twips to the right of the last, so the five run from 0 to 1920.
  double x = 0;
  for (const auto& h : holders) {
    h.holder->setPicture(LibraryFormPicture(h.file));
    h.holder->move(x, 8000, 405, 375);
    h.holder->setVisible(false);
    x += 480;
  }

  // The state before the store is read, so that a load that stops half way leaves every Tag set.
  ColorFillGL1.setTag(kDefaultImportFill);
  ColorTextGL1.setTag("-1");
  LabelBoldBack.setTag("0");
  Italic.setTag("False");
  updateFillColorSwatch();
  updateTextColorSwatch();
  SetItalicImage();
  // Copies from a holder, so it has to stay below the loop that loads the holder pictures.
  LabelBoldBack.setPicture(BoldOff.picture());
}

// Resolves the application from the kept variant on each call. The result can be null, as when
// Initialize() has not run or the host gave no usable object; Initialize() and chooseImportFile()
// test for that.
excel::Application* FormImportFrom::excelApp() const { return excel::applicationOf(hostExcelApp_); }

// Loads the dialog in numbered steps. Each runs on its own through run(), so a setting that cannot
// be read is reported and costs only its own step, while the later ones still load. Later steps
// lean on earlier ones: the workbook test may overrule the source loaded in step 2, and the
// preview comes last because it shows the loaded format.
void FormImportFrom::Initialize(const vb::Variant& hostApp) {
  isInitializing_ = true;
  hostExcelApp_ = hostApp;
  const auto stored = [](const std::string& key, const std::string& fallback) {
    return ReadSetting(kSettingsApp, kImportFromSection, key, vb::Variant(fallback));
  };
  int step = 2;
  // step is captured by reference, so the report carries the number current at the time of the
  // failure. It has to be raised before each call.
  const auto run = [&](const std::function<void()>& action) {
    try {
      action();
    } catch (const std::exception& e) {
      ReportError("FormImportFrom Initialize Error: " + std::to_string(step) + " " + describe(e), "");
    }
  };
  run([&] {
    const std::string text = stored("OptionFromFile", boolText(OptionFromFile.value()));
    // Anything but a truth value counts as False (range import), after it was reported.
    OptionFromRange.setValue(true);
    if (vb::CBool(vb::Variant(text))) OptionFromFile.setValue(true);
  });
  step = 3;
  run([&] { Text_ImportFileName.setText(stored("Text_ImportFileName", "")); });
  step = 4;
  run([&] {
    const std::string text = stored("CheckShowEndTime", boolText(CheckShowEndTime.value() == forms::vbChecked));
    // Cleared before the conversion, so a stored text that CBool cannot convert leaves the box
    // unticked.
    CheckShowEndTime.setValue(forms::vbUnchecked);
    if (vb::CBool(vb::Variant(text))) CheckShowEndTime.setValue(forms::vbChecked);
  });
  step = 5;
  run([&] {
    // The stored text is first brought to "0" or "1", so that CInt gets a number even if a truth
    // word was stored.
    LabelBoldBack.setTag(boolTo01Text(vb::Variant(stored("LabelBoldBack", "0"))));
    SetLabelBold(vb::CInt(vb::Variant(LabelBoldBack.tag())));
  });
  step = 6;
  run([&] {
    Italic.setTag(stored("Italic", "False"));
    SetItalicImage();
  });
  step = 7;
  run([&] {
    ColorFillGL1.setTag(stored("ColorFillGL1", kDefaultImportFill));
    updateFillColorSwatch();
  });
  step = 8;
  run([&] {
    ColorTextGL1.setTag(stored("ColorTextGL1", "-1"));
    updateTextColorSwatch();
  });
  step = 9;
  bool hasWorkbook = false;
  vb::resumeNext([&] {
    // The null test has to stay in front of Workbooks(). If Excel fails to answer, hasWorkbook
    // keeps its false and the range import is closed off.
    excel::Application* xl = excelApp();
    hasWorkbook = xl && xl->Workbooks().Count() > 0;
  });
  if (!hasWorkbook) {
    run([&] {
      Frame_fromRange.setEnabled(false);
      // Overrules a stored range choice, since there is nothing to take ranges from.
      OptionFromFile.setValue(true);
      LabelNoWorkbook.setVisible(true);
      for (forms::Control* c : controls())
        if (c != &Frame_fromRange && &c->container() == static_cast<forms::Container*>(&Frame_fromRange)) c->setForeColor(forms::vbGrayText);
      // Has to follow the loop: the label sits inside the frame and has just been greyed with the
      // rest.
      LabelNoWorkbook.setForeColor(forms::vbHighlight);
    });
  } else {
    step = 10;
    run([&] {
      LabelNoWorkbook.setVisible(false);
      for (std::size_t k = 0; k < kImportColumnCount; ++k) {
        forms::TextBox& box = *rangeBoxes[k];
        const char* placeholder = kImportColumns[k].required ? kRequiredText : kOptionalText;
        // A missing setting shows the placeholder. An optional box stored as empty shows it too,
        // while a required box stored as empty stays empty.
        std::string text = stored(box.name(), placeholder);
        if (!kImportColumns[k].required && text.empty()) text = kOptionalText;
        box.setText(text);
      }
      long rows = 0;
      // The stored ranges may belong to another workbook. If the subject or the start date range
      // does not pass the check, every box goes back to its placeholder, including those whose own
      // range might still fit.
      if (!checkRangeText(TextRange_Subject.text(), false, rows) || !checkRangeText(TextRange_Date.text(), false, rows))
        for (std::size_t k = 0; k < kImportColumnCount; ++k)
          rangeBoxes[k]->setText(kImportColumns[k].required ? kRequiredText : kOptionalText);
    });
  }
  step = 11;
  run([&] { updatePreview(); });
  isInitializing_ = false;
}

// Goes through the handler of the chosen option even though nobody clicked, because the handlers
// are what place the frames and size the form. It can run again on a later activation, as the
// handlers set fixed results and add nothing up.
void FormImportFrom::activated() {
  translateCaptions();
  if (OptionFromFile.value()) fileOptionClicked();
  else rangeOptionClicked();
}

void FormImportFrom::fileOptionClicked() {
  vb::resumeNext([&] {
    OptionFromFile.setValue(true);
    Frame_fromRange.setVisible(false);
    // With the design positions this gives left 240 - 180 = 60 and top 480 + 60 = 540, the place
    // layOut() gave the frame.
    FrameFromFile.move(OptionFromFile.left() - 9 * kPoint, LabelFromFileBottom.top() + 3 * kPoint, FrameFromFile.width(),
                       FrameFromFile.height());
    LabelFromFileBottom.setVisible(false);
    LabelFromRangeBottom.setVisible(true);
    FrameFromFile.setVisible(true);
    FrameFromFile.zOrder(0);
    OptionFromFile.font().setBold(true);
    OptionFromRange.font().setBold(false);
    OptionFromFile.zOrder(0);
    OptionFromRange.zOrder(0);
    // The range option follows the file frame.
    OptionFromRange.setTop(FrameFromFile.top() + FrameFromFile.height() + 120);
    // The rules are placed from the option just moved: its top is 540 + 1200 + 120 = 1860, so the
    // lower rule lands at 2220. The order matters, since fitHeight() then measures from that rule.
    LabelFromRangeTop.setTop(OptionFromRange.top());
    LabelFromRangeBottom.setTop(OptionFromRange.top() + 360);
    fitHeight(LabelFromRangeBottom.top());
    updatePreview();
  });
}

// The mirror of fileOptionClicked(): each hides what the other shows and sets both font weights,
// so either can follow the other or itself. A control added to one side has to be handled in both.
void FormImportFrom::rangeOptionClicked() {
  vb::resumeNext([&] {
    OptionFromRange.setValue(true);
    FrameFromFile.setVisible(false);
    Frame_fromRange.setVisible(true);
    Frame_fromRange.zOrder(0);
    Frame_fromRange.setLeft(OptionFromFile.left());
    OptionFromFile.font().setBold(false);
    OptionFromRange.font().setBold(true);
    LabelFromFileBottom.setVisible(true);
    LabelFromRangeBottom.setVisible(false);
    // The range frame takes the file frame's place under the two options.
    OptionFromRange.setTop(LabelFromFileBottom.top() + 120);
    LabelFromRangeTop.setTop(OptionFromRange.top());
    // The option now stands at 480 + 120 = 600, so the frame starts at 1020 and, 4320 high, ends
    // at 5340.
    Frame_fromRange.setTop(OptionFromRange.top() + 420);
    fitHeight(Frame_fromRange.top() + Frame_fromRange.height());
    updatePreview();
  });
}

// Lines the buttons up with the bottom of the content, but keeps them at least 360 below the
// format frame, whose limit is 120 + 2700 + 360 = 3180. For a file the content ends at 2220, 2220
// - 435 = 1785 is too high, and 3180 wins. For ranges 5340 - 435 = 4905 wins, and the client
// height becomes 4905 + 435 + 180 = 5520.
void FormImportFrom::fitHeight(double contentBottom) {
  const double buttonsTop = std::max(contentBottom - CommandOK.height(), Frame1.top() + Frame1.height() + 360);
  CommandOK.setTop(buttonsTop);
  CommandCancel.setTop(buttonsTop);
  const double client = buttonsTop + CommandOK.height() + 180;
  // The difference between height() and scaleHeight() is the title bar and borders; keeping it in
  // the sum makes the client area, not the whole window, reach the wanted height.
  move(left(), top(), width(), height() + client - scaleHeight());
}

void FormImportFrom::chooseImportFile() {
  int step = 1;
  try {
    const std::string folder =
        getParentFolder(ReadSetting(kSettingsApp, kImportFromSection, "Text_ImportFileName", vb::Variant("")), false);
    // Starting in the folder of the stored file is a convenience. If that folder cannot be set,
    // the file dialog still opens.
    if (!folder.empty()) vb::resumeNext([&] { win::setCurrentFolder(folder); });
    step = 2;
    excel::Application* xl = excelApp();
    if (!xl) vb::raise(vb::err::ObjectVariableNotSet, "Object variable not set");
    // Excel returns False instead of a text when the user cancels, so the test below leaves the
    // box as it was. The last argument allows a single file, which keeps the result one text and
    // not a list.
    const vb::Variant chosen = xl->GetOpenFilename("Excel or CSV File (*.xl*; *.csv),*.xl*;*.csv", 1,
                                                   "Select Calendar data input file", {}, false);
    step = 3;
    if (chosen.isString() && chosen.stringValue().find('\\') != std::string::npos)
      Text_ImportFileName.setText(chosen.stringValue());
  } catch (const std::exception& e) {
    ReportError(std::string("FormImportFrom") + "CommandImportFile_Click Error " + std::to_string(step) + ": " + describe(e), "IMR2");
  }
}

// Works in two stages. The source is checked and, for ranges, the hand-over file is written; only
// after that are the settings gathered and committed. In this order a failed hand-over leaves the
// stored settings as they were. Refusals return early and keep the dialog open.
void FormImportFrom::okClicked() {
  int step = 1;
  const bool fromFile = OptionFromFile.value();
  const bool noWorkbook = LabelNoWorkbook.visible();
  SettingsBatch batch;
  try {
    if (fromFile) {
      const std::string path = vb::Trim(Text_ImportFileName.text());
      // The form is tested first, so a relative name is refused even if a file of that name
      // happens to be in the current folder.
      if (!isFullWindowsPath(path) || !fileExistsNotFolder(path)) {
        tell("The file entered does not exist.  File name should include the full windows path.  Please check the filename.",
             "El archivo insertado no existe. El nombre del archivo debe incluir la direcci\xc3\xb3n completa de Windows. "
             "Por favor verifique el nombre del archivo.",
             forms::vbInformation);
        return;
      }
    } else {
      step = 2;
      if (noWorkbook) {
        tell("There is no active workbook.", "No hay ning\xc3\xban libro de trabajo activo.", forms::vbInformation);
        return;
      }
      if (!validateRanges()) return;
      long rows = 0;
      // Called for its row count alone: the subject range sets how many rows the table gets. The
      // outcome can be ignored because validateRanges() has just passed.
      checkRangeText(vb::Trim(TextRange_Subject.text()), false, rows);
      std::array<std::string, kImportColumnCount> texts;
      for (std::size_t k = 0; k < kImportColumnCount; ++k) texts[k] = rangeBoxes[k]->text();
      step = 4;
      const HandOverTable table = buildHandOverTable(*excelApp(), texts, rows);
      step = 5;
      std::string error;
      // A false result comes with its reason in error, which goes both to the log and to the user.
      // Nothing has been put in the batch yet, so returning here saves nothing.
      if (!writeHandOverFile(table, error)) {
        ReportError("Failed to save temp import range data to file: " + error, "F1");
        vb::resumeNext([&] {
          MsgBoxLang(vb::Variant(TranslateText("The ranges could not be handed to the import, nothing was saved:",
                                               "No se pudieron pasar los rangos a la importaci\xc3\xb3n, no se guard\xc3\xb3 nada:",
                                               "N\xc3\xa3o foi poss\xc3\xadvel passar os intervalos para a importa\xc3\xa7\xc3\xa3o, "
                                               "nada foi salvo:") +
                                 "\n" + error),
                     forms::vbExclamation, vb::Variant("Dayloom"));
        });
        return;
      }
    }
  } catch (const std::exception& e) {
    ReportError(std::string("FormImportFrom") + "CommandOK_Click Error " + std::to_string(step) + ": " + describe(e), "IMR2");
    // A range import whose hand-over was not written is not accepted.
    if (!fromFile) return;
  }
  step = 3;
  const auto write = [&](const std::string& key, const std::string& value) { batch.write(kImportFromSection, key, value); };
  write("Text_ImportFileName", Text_ImportFileName.text());
  // Both options are stored as opposites, although Initialize() reads only OptionFromFile.
  write("OptionFromFile", boolText(fromFile));
  write("OptionFromRange", boolText(!fromFile));
  // The Tags are stored as they stand. layOut() gives each a starting value, so there is something
  // to write even if loading failed.
  write("LabelBoldBack", LabelBoldBack.tag());
  write("Italic", Italic.tag());
  write("ColorFillGL1", ColorFillGL1.tag());
  write("ColorTextGL1", ColorTextGL1.tag());
  // Without a workbook the boxes were never loaded: what is stored stays.
  if (!noWorkbook)
    for (std::size_t k = 0; k < kImportColumnCount; ++k)
      write(rangeBoxes[k]->name(), storedRangeText(rangeBoxes[k]->text(), kImportColumns[k].required));
  write("CheckShowEndTime", boolText(CheckShowEndTime.value() == forms::vbChecked));
  // The time belongs to the hand-over file written above; a file import leaves the earlier time in
  // place.
  if (!fromFile) write("DataSavedTime", vb::CStr(vb::Variant::date(vb::Now())));
  // If the commit fails, the dialog stays open with the entries still in it and OKClicked is not
  // set.
  if (!batch.commit(kImportFromSection)) return;
  OKClicked = true;
  hide();
}

}  // namespace dayloom
