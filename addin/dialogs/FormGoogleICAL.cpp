/*
 * Lets the user set up the calendars to import, one per row, with address, name, prefix, display
 * options and a live sample of the format. All rows exist from the start: layOut parks rows 1 and
 * up below the window, addRow brings the next one into place, and deleteRow moves the contents of
 * later rows up and hides the last. rowCount_ is the number of rows in use, and they are always
 * rows 0 to rowCount_ - 1. On load the saved rows are counted, shown, filled and then closed up,
 * in that order. Window height and bottom buttons move with each row added or removed.
 */
#include "addin/dialogs/FormGoogleICAL.h"

#include "addin/dialogs/DialogHost.h"
#include "addin/dialogs/FormGoogleICAL_Internal.h"
#include "addin/entry/LibraryPictures.h"
#include "addin/shared/Settings.h"
#include "addin/shared/Translation.h"
#include "platform/forms/Constants.h"
#include "platform/forms/Runtime.h"
#include "platform/forms/StdFont.h"
#include "platform/vb/Strings.h"

namespace dayloom {

using namespace googleical;

namespace {

constexpr double kRowTop = 960;
// The band starts 90 above the boxes and is 555 high, so a box of 375 has 90 above and 90 below
// it.
constexpr double kBandTop = 870;
constexpr double kSampleTextTop = 1005;
// Rows 1 to 19 wait this far below row 0's place, out of sight, until they are added.
constexpr double kParkedOffset = 3600;
// The inner width is 12525, so a control at 13000 cannot be seen.
constexpr double kHolderLeft = 13000;  // the picture holders sit right of the window's edge
constexpr forms::OleColor kLinkBlue = 0xFF2904;

}  // namespace

// Turns a saved setting or a tag into one of three bold states. Empty, "0" and "false" in any case
// give 0, "1" and "true" give 1, and any other text gives 2, so "2" and an unknown word end up the
// same.
int googleical::boldStateOf(const std::string& text) {
  const std::string t = vb::UCase(text);
  if (t.empty() || t == "0" || t == "FALSE") return 0;
  if (t == "1" || t == "TRUE") return 1;
  return 2;
}

// layOut runs before wireRows, so the values it puts into check boxes and text boxes cannot set
// off the row handlers.
FormGoogleICAL::FormGoogleICAL()
    : ShapeRow(addArray<forms::Shape>("ShapeRow", kDesignRows)),
      CheckDoImportGoog(addArray<forms::CheckBox>("CheckDoImportGoog", kDesignRows)),
      TextGoogCalName(addArray<forms::TextBox>("TextGoogCalName", kDesignRows)),
      Text_URL_or_Filename(addArray<forms::TextBox>("Text_URL_or_Filename", kDesignRows)),
      Prefix(addArray<forms::TextBox>("Prefix", kDesignRows)),
      ShowEndTime(addArray<forms::CheckBox>("ShowEndTime", kDesignRows)),
      IncludeLocation(addArray<forms::CheckBox>("IncludeLocation", kDesignRows)),
      CheckImportLongDesc(addArray<forms::CheckBox>("CheckImportLongDesc", kDesignRows)),
      LabelBoldBack(addArray<forms::Image>("LabelBoldBack", kDesignRows)),
      Italic(addArray<forms::Image>("Italic", kDesignRows)),
      ColorFill(addArray<forms::Image>("ColorFill", kDesignRows)),
      ColorText(addArray<forms::Image>("ColorText", kDesignRows)),
      LabelSample(addArray<forms::Label>("LabelSample", kDesignRows)),
      LabelSampleTime(addArray<forms::Label>("LabelSampleTime", kDesignRows)),
      LabelSampleApt(addArray<forms::Label>("LabelSampleApt", kDesignRows)),
      CommandDelete(addArray<forms::CommandButton>("CommandDelete", kDesignRows)),
      LabelOnOff(add<forms::Label>("LabelOnOff")),
      LabelName(addArray<forms::Label>("LabelName", 3)),
      LabelGoogleCal(add<forms::Label>("LabelGoogleCal")),
      LabelInstr(add<forms::Label>("LabelInstr")),
      LabelPrefix(add<forms::Label>("LabelPrefix")),
      LabelShowEndTime(add<forms::Label>("LabelShowEndTime")),
      ShowLoc(add<forms::Label>("ShowLoc")),
      ShowLongDesc(add<forms::Label>("ShowLongDesc")),
      LabelFormat(add<forms::Label>("LabelFormat")),
      CommandAddGoogleCalendar(add<forms::CommandButton>("CommandAddGoogleCalendar")),
      Picture1(add<forms::PictureBox>("Picture1")),
      CommandOK(add<forms::CommandButton>("CommandOK")),
      CommandCancel(add<forms::CommandButton>("CommandCancel")),
      LabelClickForHelp(add<forms::Label>("LabelClickForHelp")),
      ImageP(add<forms::CommandButton>("ImageP")),
      ItalicOn(add<forms::Image>("ItalicOn")),
      ItalicOff(add<forms::Image>("ItalicOff")),
      ImageBold(add<forms::Image>("ImageBold")),
      ImageNotBold(add<forms::Image>("ImageNotBold")),
      ImageBoldTime(add<forms::Image>("ImageBoldTime")),
      Timer1(add<forms::Timer>("Timer1")) {
  layOut();
  wireRows();
  Load = [this] { formLoad(); };
  Click = [this] { vb::resumeNext([&] { CommandOK.setFocus(); }); };
  CommandAddGoogleCalendar.Click = [this] { addRow(); };
  Picture1.Click = [this] { addRow(); };
  CommandOK.Click = [this] { okClicked(); };
  CommandCancel.Click = [this] { unload(); };
  ImageP.Click = [this] { paste(); };
  // One paste button serves all the rows, so it has no index of its own; the row whose address is
  // being edited comes from currentAddressRow_.
  ImageP.LostFocus = [this] { addressLostFocus(currentAddressRow_); };
  LabelClickForHelp.Click = [this] { openHelp(false); };
  LabelInstr.Click = [this] { openHelp(true); };
  Timer1.Tick = [this] { raiseWindow(); };
}

FormGoogleICAL::~FormGoogleICAL() = default;

void FormGoogleICAL::init(const vb::Variant& hostApp) {
  hostApp_ = hostApp;
  isExcel = hostIsExcel(hostApp);
}

// The pitch is one pixel less than the band height, so neighbouring bands overlap by a pixel and
// their borders fall on one line. With 15 twips to a pixel it is 555 - 15 = 540.
double FormGoogleICAL::rowPitch() const { return ShapeRow(0).height() - forms::Screen::twipsPerPixelY(); }

// Joins the control's name, the host letter and the row's suffix. Reading goes through here for
// both the count and the values, so the two look at the same settings.
std::string FormGoogleICAL::key(const std::string& base, int row) const { return base + hostLetter() + rowSuffix(row); }

void FormGoogleICAL::layOut() {
  setCaption("Dayloom - Setup Calendar Import");
  setWindowClass("FormGoogleICAL");
  setBorderStyle(forms::vbFixedDialog);
  font().assign(forms::StdFont("Tahoma", 8.25));
  move(0, 0, 12525, 2805);
  // The second move widens the window by what the borders took from the first, so that 12525 by
  // 2805 is the size inside. The positions below count on that inner size.
  move(0, 0, 2 * 12525 - scaleWidth(), 2 * 2805 - scaleHeight());

  const struct {
    forms::Label* label;
    const char* caption;
    double left, top, width, height;
  } heads[] = {{&LabelOnOff, "On / Off", 90, 345, 375, 495},
               {&LabelName(0), "Name (Opt.)", 585, 345, 855, 495},
               {&LabelGoogleCal, "ICAL address", 1585, 570, 1455, 270},
               {&LabelInstr, "Instructions", 3000, 570, 960, 210},
               {&LabelPrefix, "Prefix (Opt.)", 4080, 360, 675, 495},
               {&LabelShowEndTime, "Show End Time", 4695, 120, 735, 615},
               {&ShowLoc, "Show Loc.", 5280, 240, 735, 615},
               {&ShowLongDesc, "Show Long Desc.", 6000, 120, 735, 615},
               {&LabelFormat, "Format", 6900, 570, 1095, 255},
               {&LabelName(1), "Sample", 8490, 570, 3135, 255},
               {&LabelName(2), "Delete", 11565, 570, 915, 255},
               {&LabelClickForHelp, "Click here for Help", 240, 2400, 1485, 210}};
  for (const auto& h : heads) {
    h.label->setCaption(h.caption);
    h.label->setWordWrap(true);
    h.label->setBackStyle(forms::vbTransparent);
    h.label->move(h.left, h.top, h.width, h.height);
  }
  for (forms::Label* l : {&LabelOnOff, &LabelName(0), &LabelPrefix, &LabelShowEndTime, &ShowLoc, &ShowLongDesc})
    l->setAlignment(forms::vbCenter);
  ShowLoc.setToolTipText("Show Location");
  ShowLongDesc.setToolTipText("Show Long Description");
  // This has to follow the loop over heads, which turned word wrap on for every label; the links
  // need it off so that they can size themselves to one line.
  for (forms::Label* link : {&LabelInstr, &LabelClickForHelp}) {
    link->setWordWrap(false);
    link->setAutoSize(true);
    link->setForeColor(kLinkBlue);
    link->font().setUnderline(true);
    link->setMousePointer(99);
  }

  CommandAddGoogleCalendar.setCaption("Add Another Calendar");
  CommandAddGoogleCalendar.move(120, 1620, 2595, 430);
  Picture1.setPicture(LibraryFormPicture("RowAdd.gif"));
  Picture1.setBorderStyle(0);
  Picture1.setTabStop(false);
  Picture1.move(240, 1650, 315, 315);
  CommandOK.setCaption("OK");
  CommandOK.setDefault(true);
  CommandOK.move(7620, 2160, 1905, 430);
  CommandCancel.setCaption("Cancel");
  CommandCancel.setCancel(true);
  CommandCancel.move(9960, 2160, 1905, 430);

  ImageP.setStyle(1);
  ImageP.setPicture(LibraryFormPicture("RowPaste.gif"));
  ImageP.setToolTipText("Paste");
  ImageP.setTabStop(false);
  // The paste button starts out beside the picture holders, beyond the window's right edge.
  ImageP.move(kHolderLeft, 960, 315, 315);
  const struct {
    forms::Image* image;
    const char* file;
  } holders[] = {{&ItalicOn, "FormatItalicOn.gif"}, {&ItalicOff, "FormatItalicOff.gif"}, {&ImageBold, "FormatBoldOn.gif"},
                 {&ImageNotBold, "FormatBoldOff.gif"}, {&ImageBoldTime, "FormatBoldTime.gif"}};
  double holderTop = 960;
  for (const auto& h : holders) {
    h.image->setPicture(LibraryFormPicture(h.file));
    h.image->move(kHolderLeft + 600, holderTop, 405, 375);
    holderTop += 420;
  }
  Timer1.setInterval(300);

  // Row 0 comes first because the loop below copies its positions, fonts, pictures and tool tips.
  layOutRow0();
  // The other rows wait out of sight with row 0's shape, sizes and design state.
  const double parked = kParkedOffset;
  for (int i = 1; i < kDesignRows; ++i) {
    // With n rows shown and a pitch of 540 the window is 2265 + 540 * n high inside, while the
    // band of the first parked row starts at 4470 + 540 * n. Parked rows therefore stay below the
    // edge however many rows are added.
    const double down = parked + i * (555 - 15);
    for (forms::Control* c : std::initializer_list<forms::Control*>{
             &ShapeRow(i), &CheckDoImportGoog(i), &TextGoogCalName(i), &Text_URL_or_Filename(i), &Prefix(i), &ShowEndTime(i),
             &IncludeLocation(i), &CheckImportLongDesc(i), &LabelBoldBack(i), &Italic(i), &ColorFill(i), &ColorText(i),
             &LabelSample(i), &LabelSampleTime(i), &LabelSampleApt(i), &CommandDelete(i)}) {
      // Row 0's control is looked up by name, so a control added to this list needs a counterpart
      // of the same name with index 0.
      const forms::Control& first = *findControl(c->name(), 0);
      c->move(first.left(), first.top() + down, first.width(), first.height());
    }
    ShapeRow(i).setFillStyle(forms::vbFSSolid);
    ShapeRow(i).setFillColor(kBandFill);
    ShapeRow(i).setBorderColor(kBandBorder);
    // Parked rows start unchecked, unlike row 0; addRow checks the box when it brings the row into
    // use.
    CheckDoImportGoog(i).setValue(forms::vbUnchecked);
    for (forms::CheckBox* b : {&ShowEndTime(i), &IncludeLocation(i), &CheckImportLongDesc(i)}) b->setValue(forms::vbChecked);
    for (forms::CheckBox* b : {&CheckDoImportGoog(i), &ShowEndTime(i), &IncludeLocation(i), &CheckImportLongDesc(i)})
      b->setBackColor(kBandFill);
    TextGoogCalName(i).setMaxLength(10);
    Prefix(i).setMaxLength(5);
    Text_URL_or_Filename(i).font().assign(Text_URL_or_Filename(0).font());
    Text_URL_or_Filename(i).setToolTipText(std::string("Use Ctrl-V to paste.  This should look something like:  ") + kAddressExample);
    Prefix(i).setToolTipText(Prefix(0).toolTipText());
    CheckImportLongDesc(i).setToolTipText(CheckImportLongDesc(0).toolTipText());
    LabelBoldBack(i).setToolTipText(LabelBoldBack(0).toolTipText());
    CommandDelete(i).setToolTipText(CommandDelete(0).toolTipText());
    CommandDelete(i).setStyle(1);
    // Pictures are taken over from row 0, so each file is loaded once and not once per row.
    CommandDelete(i).setPicture(CommandDelete(0).picture());
    CommandDelete(i).setTabStop(false);
    for (forms::Image* im : {&LabelBoldBack(i), &Italic(i), &ColorFill(i), &ColorText(i)}) im->setStretch(true);
    ColorFill(i).setPicture(ColorFill(0).picture());
    ColorText(i).setPicture(ColorText(0).picture());
    ColorFill(i).setToolTipText(ColorFill(0).toolTipText());
    ColorText(i).setToolTipText(ColorText(0).toolTipText());
    LabelSample(i).setBorderStyle(1);
    LabelSample(i).setBackColor(forms::vbWindowBackground);
    for (forms::Label* l : {&LabelSampleTime(i), &LabelSampleApt(i)}) {
      l->font().assign(LabelSampleTime(0).font());
      l->setBackStyle(forms::vbTransparent);
    }
    LabelSampleTime(i).setAlignment(forms::vbRightJustify);
    LabelSampleTime(i).setCaption("8a-");
    LabelSampleApt(i).setCaption("Meeting");
  }
}

// Sets up the model for all other rows: layOut copies the geometry made here, and addRow places
// each new row relative to the one above it, which leads back to this row.
void FormGoogleICAL::layOutRow0() {
  ShapeRow(0).setFillStyle(forms::vbFSSolid);
  ShapeRow(0).setFillColor(kBandFill);
  ShapeRow(0).setBorderColor(kBandBorder);
  ShapeRow(0).move(0, kBandTop, 12315, 555);
  CheckDoImportGoog(0).move(165, kRowTop, 285, 330);
  CheckDoImportGoog(0).setValue(forms::vbChecked);
  CheckDoImportGoog(0).setToolTipText("Checked = Include this for importing.  UNchecked = Do not import.");
  TextGoogCalName(0).move(480, kRowTop, 1000, 375);
  TextGoogCalName(0).setMaxLength(10);
  Text_URL_or_Filename(0).move(1515, kRowTop, 2595, 375);
  Text_URL_or_Filename(0).font().assign(forms::StdFont("Arial Narrow", 8.25));
  Text_URL_or_Filename(0).setToolTipText(std::string("Use Ctrl-V to paste.  For Google Calendar it should look like:  ") + kAddressExample);
  // No maximum length is set for the address, while name and prefix have one; loadSavedValues cuts
  // saved text only where a limit exists.
  Prefix(0).move(4140, kRowTop, 600, 375);
  Prefix(0).setMaxLength(5);
  Prefix(0).setToolTipText(
      "Text to appear before each such calendar entry.  Useful for distinguishing between many calendars.  5 Character limit.");
  ShowEndTime(0).move(5025, kRowTop, 375, 375);
  IncludeLocation(0).move(5580, kRowTop, 375, 375);
  CheckImportLongDesc(0).move(6240, kRowTop, 375, 375);
  CheckImportLongDesc(0).setToolTipText("Show Appointment Body (only available for Schedule, Agenda & Spreadsheet Table)");
  for (forms::CheckBox* b : {&ShowEndTime(0), &IncludeLocation(0), &CheckImportLongDesc(0)}) b->setValue(forms::vbChecked);
  for (forms::CheckBox* b : {&CheckDoImportGoog(0), &ShowEndTime(0), &IncludeLocation(0), &CheckImportLongDesc(0)})
    b->setBackColor(kBandFill);
  LabelBoldBack(0).move(6600, kRowTop, 405, 375);
  LabelBoldBack(0).setToolTipText("Bold: Time Only / On / Off");
  Italic(0).move(7050, kRowTop, 405, 375);
  ColorFill(0).move(7500, kRowTop, 405, 375);
  ColorFill(0).setPicture(LibraryFormPicture("FormatFillColor.gif"));
  ColorFill(0).setToolTipText("Select Background Color");
  ColorText(0).move(7950, kRowTop, 405, 375);
  ColorText(0).setPicture(LibraryFormPicture("FormatFontColor.gif"));
  ColorText(0).setToolTipText("Select Text Color");
  for (forms::Image* im : {&LabelBoldBack(0), &Italic(0), &ColorFill(0), &ColorText(0)}) im->setStretch(true);
  LabelSample(0).move(8430, kRowTop, 3330, 375);
  LabelSample(0).setBorderStyle(1);
  LabelSample(0).setBackColor(forms::vbWindowBackground);
  // The time is right-aligned and ends at 8415 + 1300 = 9715, just before the appointment text at
  // 9750, so the two read as one entry. Both are transparent and lie on LabelSample, whose back
  // colour shows the chosen fill.
  LabelSampleTime(0).move(8415, kSampleTextTop, 1300, 375);
  LabelSampleTime(0).setAlignment(forms::vbRightJustify);
  LabelSampleTime(0).setCaption("8a-");
  LabelSampleApt(0).move(9750, kSampleTextTop, 2010, 375);
  LabelSampleApt(0).setCaption("Meeting");
  for (forms::Label* l : {&LabelSampleTime(0), &LabelSampleApt(0)}) {
    l->font().assign(forms::StdFont("Times New Roman", 9));
    l->setBackStyle(forms::vbTransparent);
  }
  CommandDelete(0).move(11835, kRowTop, 375, 375);
  CommandDelete(0).setStyle(1);
  CommandDelete(0).setPicture(LibraryFormPicture("RowDelete.gif"));
  CommandDelete(0).setToolTipText("Remove this Calendar Setup");
  CommandDelete(0).setTabStop(false);
}

// Wires all design rows once, including the parked ones, so addRow has no handlers to attach. Each
// handler receives its row as k, which stays right after a delete because contents move between
// rows and controls do not.
void FormGoogleICAL::wireRows() {
  for (int i = 0; i < kDesignRows; ++i) {
    CheckDoImportGoog(i).Click = [this](int k) { refreshRowState(k); };
    ShowEndTime(i).Click = [this](int k) { setSamplesCaption(k); };
    IncludeLocation(i).Click = [this](int k) { setSamplesCaption(k); };
    Prefix(i).Change = [this](int k) { setSamplesCaption(k); };
    // A click passes -1 in place of a state, here and for italic; code that loads, copies or
    // clears a row passes a definite state.
    LabelBoldBack(i).Click = [this](int k) { SetLabelBold(k, -1); };
    Italic(i).Click = [this](int k) { SetItalic(k, -1); };
    ColorFill(i).Click = [this](int k) { pickColour(k, true); };
    ColorText(i).Click = [this](int k) { pickColour(k, false); };
    Text_URL_or_Filename(i).GotFocus = [this](int k) { addressGotFocus(k); };
    Text_URL_or_Filename(i).Click = [this](int k) { addressClick(k); };
    Text_URL_or_Filename(i).LostFocus = [this](int k) { addressLostFocus(k); };
    TextGoogCalName(i).LostFocus = [this](int k) { cleanName(k); };
    CommandDelete(i).Click = [this](int k) { deleteRow(k); };
  }
}

// The order matters. addRow resets bold, italic and the import box, so it has to run before the
// saved values are read; closeGaps copies values between rows, so it has to run after. isLoading_
// keeps addRow from moving the focus meanwhile.
void FormGoogleICAL::formLoad() {
  isLoading_ = true;
  const std::string location = std::string(kFormName) + " load Err:";
  trap(location, [&] {
    addressNormalWidth_ = Text_URL_or_Filename(0).width();
    // The wide address box reaches from its own left edge to the right edge of the delete button:
    // 11835 - 1515 + 375 = 10695, against a normal width of 2595.
    addressWideWidth_ = CommandDelete(0).left() - Text_URL_or_Filename(0).left() + CommandDelete(0).width();
  });
  trap(location, [&] {
    LabelName(0).setCaption("Name\n(Optional)");
    LabelShowEndTime.setCaption("Show\r\nEnd\r\nTime");
    LabelOnOff.setCaption("On /\nOff");
    translateCaptions();
  });
  rowCount_ = 1;
  std::vector<int> shown;
  trap(location, [&] { shown = initialCalCount(); });
  // With nothing saved the list is empty, but row 0 is always there, so one row is the least.
  const int n = std::max<int>(1, static_cast<int>(shown.size()));
  trap(location, [&] {
    // LabelName holds three column headings with the indexes 0 to 2, and the limit leaves them
    // visible. Rows 1 and 2 are spared as well and rely on being parked below the window until
    // addRow places them.
    for (forms::Control* c : controls())
      if (c->index() > 2) c->setVisible(false);
  });
  for (int i = 1; i < n; ++i) addRow();
  trap(location, [&] { loadSavedValues(); });
  trap(location, [&] { closeGaps(shown); });
  trap(location, [&] { setSamplesCaption(-1); });
  vb::resumeNext([&] { CommandOK.setFocus(); });
  trap(location, [&] { hideOffFormControls(); });
  isLoading_ = false;
}

// Returns the numbers of the rows with a saved address, in ascending order, and not just how many
// there are; closeGaps needs both facts. An address of blanks counts as none.
std::vector<int> FormGoogleICAL::initialCalCount() const {
  std::vector<int> rows;
  // Takes the smaller of the two limits, so that no number returned lies beyond the design rows
  // that closeGaps will index.
  const int most = std::min<int>(MaxCalendarFeeds(), kDesignRows);
  for (int i = 0; i < most; ++i) {
    try {
      const std::string address = ReadSetting(kSettingsApp, kGoogleICALSection, key("Text_URL_or_Filename", i), vb::Variant(""));
      if (!vb::Trim(address).empty()) rows.push_back(i);
    } catch (const std::exception& e) {
      // A failed read is reported and only that row is left out; the loop goes on with the next.
      ReportError(describe(e), std::string(kFormName) + " initialCalCount");
    }
  }
  return rows;
}

// Walks over all controls, hidden rows included, and lets kindMark decide how each is filled. The
// hidden ones matter: a calendar saved in row 3 may be waiting there for closeGaps to bring it up.
void FormGoogleICAL::loadSavedValues() {
  const auto stored = [&](const std::string& base, int row) {
    return ReadSetting(kSettingsApp, kGoogleICALSection, key(base, row), vb::Variant(""));
  };
  // A saved colour that is no colour (garbage, or out of range) is skipped: the control keeps its own.
  const auto colourOf = [](const std::string& text) -> std::optional<forms::OleColor> {
    const auto n = SettingLong(vb::Trim(text));
    if (!n) return std::nullopt;
    // This test has to come before the range check, because the window background is a system
    // colour with the high bit set and would be refused there. Both it and -1 mean no fill of its
    // own.
    if (*n == -1 || static_cast<forms::OleColor>(*n) == forms::vbWindowBackground) return forms::vbWindowBackground;
    // Real colours go up to 0xFFFFFF, which is 16777215; 16777216 or -5 gives no value, just as
    // text that is not a number does.
    if (*n < 0 || *n > 0xFFFFFF) return std::nullopt;
    return static_cast<forms::OleColor>(*n);
  };
  // Black unless a real colour is saved.
  const auto textColourOf = [&](const std::string& text) -> forms::OleColor {
    // Unlike a fill, a text colour has no empty state here: nothing saved, an unusable value and
    // the window background all give 0, which is black.
    const auto colour = colourOf(text);
    return colour && *colour != forms::vbWindowBackground ? *colour : 0;
  };
  for (forms::Control* c : controls()) {
    const std::string mark = kindMark(*c);
    if (mark.empty()) continue;
    const int row = std::max(0, c->index());
    trap(std::string(kFormName) + " load Err:", [&] {
      if (mark == "T") {
        auto& box = static_cast<forms::TextBox&>(*c);
        std::string text = stored(c->name(), row);
        if (text.empty()) return;
        // Saved text may be longer than the box allows, so a name of 14 characters is cut to its
        // first 10. A limit of 0 means none, and such text is kept whole.
        if (box.maxLength() > 0) text = vb::Left(text, box.maxLength());
        box.setText(text);
      } else if (mark == "O" || mark == "L") {
        // Text that SettingBool cannot read leaves the box as it was.
        if (const auto on = SettingBool(vb::Trim(stored(c->name(), row))))
          static_cast<forms::CheckBox&>(*c).setValue(*on ? forms::vbChecked : forms::vbUnchecked);
      } else if (mark == "B") {
        // Nothing saved, or no colour: the row's own default.
        const auto colour = colourOf(stored("ColorFill", row));
        // Only rows 0 to 2 look into kDefaultFills; from row 3 on the default is the window
        // background, which also keeps the index within the defaults.
        c->setBackColor(colour ? *colour : row < 3 ? kDefaultFills[row] : forms::vbWindowBackground);
      } else if (mark == "APT") {
        c->setForeColor(textColourOf(stored("ColorText", row)));
      } else if (mark == "TIME") {
        // Bold and italic are saved per row and not per label, so they are applied in this branch
        // and the APT branch sets just the colour.
        SetLabelBold(row, boldStateOf(stored("LabelBoldBack", row)));
        c->setForeColor(textColourOf(stored("ColorText", row)));
        const std::string italic = stored("Italic", row);
        // Nothing saved means italic off, while text that is neither on nor off leaves the state
        // untouched.
        if (italic.empty()) SetItalic(row, 0);
        else if (const auto on = SettingBool(vb::Trim(italic))) SetItalic(row, *on ? 1 : 0);
      }
    });
  }
}

// Rows saved with gaps between them (an address removed by hand, or by another program) are shown
// one after the other, as if the empty rows had been deleted; OK then stores them so.
void FormGoogleICAL::closeGaps(const std::vector<int>& shown) {
  // Without this check shown.back() below would be called on an empty list.
  if (shown.empty()) return;
  const int n = static_cast<int>(shown.size());
  // The list is ascending, so the source row is never above its target and no row is overwritten
  // before it has been read. With rows 0 and 3 saved, row 0 stays and row 3 is copied to row 1.
  for (int j = 0; j < n; ++j)
    if (shown[static_cast<std::size_t>(j)] != j) copyRow(shown[static_cast<std::size_t>(j)], j);
  // Empties what is left behind, which is rows 2 and 3 in that case. If there were no gaps, n is
  // already past the last saved row and nothing is cleared.
  for (int r = n; r <= shown.back(); ++r) clearRow(r);
}

// Moves everything that sits under the last row, down for a positive value and up for a negative
// one. Callers change the window height by the same amount, so the distance to the bottom edge
// stays the same.
void FormGoogleICAL::moveButtons(double by) {
  for (forms::Control* c : std::initializer_list<forms::Control*>{&CommandOK, &CommandCancel, &LabelClickForHelp,
                                                                  &CommandAddGoogleCalendar, &Picture1})
    c->setTop(c->top() + by);
}

// Shows the next parked row under the last one, both for the button and while loading. A row that
// was deleted earlier comes back the same way, since clearRow left it hidden and reset.
void FormGoogleICAL::addRow() {
  const std::string location = std::string(kFormName) + " CAGC_Click";
  if (rowCount_ >= MaxCalendarFeeds()) {
    trap(location, [&] {
      MsgBoxLang(vb::Variant(TranslateText("Maximum number of supported calendars (10) reached.",
                                           "Número Máximo de Calendarios Disponibles (10) Alcanzado.",
                                           "Número máximo de calendários disponíveis (10) atingido.")),
                 forms::vbInformation, vb::Variant("Dayloom"));
    });
    return;
  }
  // Rows count from 0, so the number of rows in use is also the index of the next one. rowCount_
  // must not change until the row is placed.
  const int i = rowCount_;
  const double pitch = rowPitch();
  trap(location, [&] { setHeight(height() + pitch); });
  trap(location, [&] { moveButtons(pitch); });
  // The position comes from the row above and not from the parked place. Row 1 thus goes from 960
  // + 3600 + 540 = 5100 to 960 + 540 = 1500 at a pitch of 540.
  const auto placeBelow = [&](forms::Control& c, const forms::Control& previous) {
    trap(location, [&] {
      c.move(previous.left(), previous.top() + pitch, previous.width(), previous.height());
      c.setVisible(true);
    });
  };
  placeBelow(ShapeRow(i), ShapeRow(i - 1));
  placeBelow(CheckDoImportGoog(i), CheckDoImportGoog(i - 1));
  placeBelow(TextGoogCalName(i), TextGoogCalName(i - 1));
  placeBelow(Text_URL_or_Filename(i), Text_URL_or_Filename(i - 1));
  placeBelow(Prefix(i), Prefix(i - 1));
  placeBelow(IncludeLocation(i), IncludeLocation(i - 1));
  placeBelow(ShowEndTime(i), ShowEndTime(i - 1));
  placeBelow(CheckImportLongDesc(i), CheckImportLongDesc(i - 1));
  placeBelow(ColorFill(i), ColorFill(i - 1));
  placeBelow(ColorText(i), ColorText(i - 1));
  placeBelow(LabelBoldBack(i), LabelBoldBack(i - 1));
  placeBelow(Italic(i), Italic(i - 1));
  trap(location, [&] { SetLabelBold(i, 0); });
  trap(location, [&] { SetItalic(i, 0); });
  placeBelow(LabelSample(i), LabelSample(i - 1));
  placeBelow(LabelSampleTime(i), LabelSampleTime(i - 1));
  placeBelow(LabelSampleApt(i), LabelSampleApt(i - 1));
  placeBelow(CommandDelete(i), CommandDelete(i - 1));
  // refreshRowState is called directly because the box may already be checked, as clearRow leaves
  // it, and the row's state should not depend on the check box raising a click.
  trap(location, [&] {
    CheckDoImportGoog(i).setValue(forms::vbChecked);
    refreshRowState(i);
  });
  ++rowCount_;
  // Only a row the user adds takes the focus; while loading, formLoad gives it to OK at the end.
  if (!isLoading_) vb::resumeNext([&] { TextGoogCalName(i).setFocus(); });
}

// Marks the row, asks, and on OK moves the contents of the later rows up by one. The last row in
// use is the one that disappears, whichever row was deleted, so the rows shown stay without gaps.
void FormGoogleICAL::deleteRow(int k) {
  const std::string location = std::string(kFormName) + " CommandDelete_Click";
  if (rowCount_ <= 1) {
    trap(location, [&] {
      MsgBoxLang(vb::Variant(TranslateText("You cannot delete the only calendar. Turn it Off (first checkbox) if not in use.",
                                           "No puede eliminar el único calendario. Deshabilítelo (primera caja de verif.) si no está en uso")),
                 forms::vbInformation, vb::Variant("Dayloom"));
    });
    return;
  }
  trap(location, [&] { highlightRow(k); });
  // Starts as 0, which is not vbOK, so nothing is deleted unless the message box has returned that
  // answer.
  int answer = 0;
  trap(location, [&] {
    answer = MsgBoxLang(vb::Variant(TranslateText("Are you sure you want to remove this calendar setup from Dayloom?",
                                                  "En realidad desea eliminar esta configuración de calendario de Dayloom?")),
                        forms::vbOKCancel + forms::vbQuestion, vb::Variant("Dayloom"));
  });
  if (answer == forms::vbOK) {
    // Goes upward so that each row is read before it is overwritten. Deleting row 1 of four copies
    // row 2 to 1 and row 3 to 2, then clears row 3.
    for (int i = k + 1; i < rowCount_; ++i) trap(location, [&] { copyRow(i, i - 1); });
    trap(location, [&] { clearRow(rowCount_ - 1); });
    --rowCount_;
    const double pitch = rowPitch();
    // The reverse of addRow: there the window grows before the buttons go down, here the buttons
    // go up before it shrinks, so they are not cut off in between.
    trap(location, [&] { moveButtons(-pitch); });
    trap(location, [&] { setHeight(height() - pitch); });
  }
  // Needed after either answer. Following a delete, row k shows the next calendar or, if it was
  // the last, is hidden for later use, and in both cases the yellow has to go.
  trap(location, [&] { unhighlightRow(k); });
}

// Copies what a row contains and how its sample looks, but neither position nor visibility; the
// callers see to it that the target is a row on show. The source stays as it is until clearRow or
// the next copy replaces it.
void FormGoogleICAL::copyRow(int from, int to) {
  CheckDoImportGoog(to).setValue(CheckDoImportGoog(from).value());
  refreshRowState(to);
  TextGoogCalName(to).setText(TextGoogCalName(from).text());
  Text_URL_or_Filename(to).setText(Text_URL_or_Filename(from).text());
  Prefix(to).setText(Prefix(from).text());
  ShowEndTime(to).setValue(ShowEndTime(from).value());
  IncludeLocation(to).setValue(IncludeLocation(from).value());
  CheckImportLongDesc(to).setValue(CheckImportLongDesc(from).value());
  ColorFill(to).setTag(ColorFill(from).tag());
  ColorText(to).setTag(ColorText(from).tag());
  SetLabelBold(to, boldStateOf(LabelBoldBack(from).tag()));
  const std::string italic = Italic(from).tag();
  // An empty tag counts as off, like "False"; any other text turns italic on.
  SetItalic(to, italic.empty() || italic == "False" ? 0 : 1);
  LabelSample(to).setBackColor(LabelSample(from).backColor());
  LabelSample(to).setBackStyle(LabelSample(from).backStyle());
  // Comes after SetLabelBold and SetItalic, so the sample labels end up with exactly the source's
  // fonts and colours.
  for (auto* labels : {&LabelSampleTime, &LabelSampleApt}) {
    forms::Label& target = (*labels)(to);
    const forms::Label& source = (*labels)(from);
    target.setForeColor(source.foreColor());
    target.font().setBold(source.font().bold());
    target.font().setItalic(source.font().italic());
  }
  // Done last, when prefix, end time and location have all reached the target row.
  setSamplesCaption(to);
}

// Hides a row and brings it back to the state of an unused one, so that nothing of the old
// calendar shows up when addRow uses it again. It changes neither rowCount_ nor the window height;
// deleteRow does both.
void FormGoogleICAL::clearRow(int r) {
  for (forms::Control* c : std::initializer_list<forms::Control*>{
           &ShapeRow(r), &CheckDoImportGoog(r), &TextGoogCalName(r), &Text_URL_or_Filename(r), &Prefix(r), &ShowEndTime(r),
           &IncludeLocation(r), &CheckImportLongDesc(r), &LabelBoldBack(r), &Italic(r), &ColorFill(r), &ColorText(r),
           &LabelSample(r), &LabelSampleTime(r), &LabelSampleApt(r), &CommandDelete(r)})
    c->setVisible(false);
  // All four boxes go back to checked. addRow sets only the import box itself, so the other three
  // show the user whatever is left here.
  for (forms::CheckBox* b : {&CheckDoImportGoog(r), &ShowEndTime(r), &IncludeLocation(r), &CheckImportLongDesc(r)})
    b->setValue(forms::vbChecked);
  for (forms::TextBox* t : {&TextGoogCalName(r), &Text_URL_or_Filename(r), &Prefix(r)}) t->setText("");
  ColorFill(r).setTag("");
  ColorText(r).setTag("");
  SetLabelBold(r, 0);
  SetItalic(r, 0);
  LabelSample(r).setBackColor(forms::vbWindowBackground);
  LabelSample(r).setBackStyle(forms::vbOpaque);
  for (forms::Label* l : {&LabelSampleTime(r), &LabelSampleApt(r)}) {
    l->setForeColor(forms::vbWindowText);
    l->font().setBold(false);
    l->font().setItalic(false);
  }
}

// There is one place for the old colour, so each call must be followed by unhighlightRow for the
// same row. A second call before that would save the yellow as the colour to restore.
void FormGoogleICAL::highlightRow(int k) {
  savedRowColour_ = ShapeRow(k).fillColor();
  ShapeRow(k).setFillColor(kMarkYellow);
  for (forms::CheckBox* b : {&CheckDoImportGoog(k), &ShowEndTime(k), &IncludeLocation(k), &CheckImportLongDesc(k)})
    b->setBackColor(kMarkYellow);
}

// The band's colour is given to the check boxes too, so that their backgrounds blend into the band
// again.
void FormGoogleICAL::unhighlightRow(int k) {
  ShapeRow(k).setFillColor(savedRowColour_);
  for (forms::CheckBox* b : {&CheckDoImportGoog(k), &ShowEndTime(k), &IncludeLocation(k), &CheckImportLongDesc(k)})
    b->setBackColor(savedRowColour_);
}

}  // namespace dayloom
