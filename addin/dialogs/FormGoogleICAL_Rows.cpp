// The row controls of the iCal feeds dialog: the active box, bold and italic, the colour buttons,
// the sample, the address box (wide while it has the focus, with its paste button) and the name box.
#include <filesystem>

#include "addin/dialogs/ColorPopup.h"
#include "addin/dialogs/DialogHost.h"
#include "addin/dialogs/FormGoogleICAL.h"
#include "addin/dialogs/FormGoogleICAL_Internal.h"
#include "addin/dialogs/Limits.h"
#include "addin/shared/GoodAnyProject_Text.h"
#include "addin/shared/Settings.h"
#include "addin/shared/Translation.h"
#include "platform/forms/Constants.h"
#include "platform/forms/Runtime.h"
#include "platform/vb/Clock.h"
#include "platform/vb/Convert.h"
#include "platform/vb/Strings.h"
#include "platform/win/Input.h"
#include "platform/win/Paths.h"
#include "platform/win/ShellExecute.h"
#include "platform/win/Windows.h"

namespace dayloom {

using namespace googleical;

namespace {

// Builds the place name that trap logs a failure under, for example "FormGoogleICAL SetItalic".
std::string location(const char* handler) { return std::string(kFormName) + " " + handler; }

// The domain of the calendar service whose public addresses rarely show anything (a setting, so
// that another service can be named).
std::string publicHintDomain() {
  // The assignment is the fallback twice over: it is the default handed to ReadSetting, and it
  // stays in force if the read throws. The setting is lower-cased because addressLostFocus
  // searches a lower-cased address for it.
  std::string domain = "google.com";
  vb::resumeNext([&] { domain = vb::LCase(ReadSetting(kSettingsApp, kSettingsApp, "ICalPublicHintDomain", vb::Variant(domain))); });
  return domain;
}

// The result has no slash added at its end, because the help paths in openHelp begin with one. A
// failed read and an empty setting both give DefaultSiteAddress.
std::string siteAddress() {
  std::string site = DefaultSiteAddress;
  vb::resumeNext([&] { site = ReadSetting(kSettingsApp, kSettingsApp, "SiteAddress", vb::Variant(site)); });
  return site.empty() ? std::string(DefaultSiteAddress) : site;
}

}  // namespace

// Makes the row's look follow its on/off box. Only the enabled state and the back colour change;
// texts, tags and sample colours stay, so switching a row off and on again loses nothing. The
// three display check boxes are not touched here.
void FormGoogleICAL::refreshRowState(int k) {
  trap(location("CheckDoImportGoog_Click Err"), [&] {
    const bool enabled = CheckDoImportGoog(k).value() == forms::vbChecked;
    for (forms::TextBox* t : {&TextGoogCalName(k), &Text_URL_or_Filename(k), &Prefix(k)}) {
      t->setEnabled(enabled);
      t->setBackColor(enabled ? forms::vbWindowBackground : kInactiveGrey);
    }
    for (forms::Control* c : std::initializer_list<forms::Control*>{&ColorFill(k), &ColorText(k), &LabelBoldBack(k), &Italic(k),
                                                                    &LabelSample(k), &LabelSampleTime(k), &LabelSampleApt(k)})
      c->setEnabled(enabled);
  });
}

// State 0 is not bold, 1 all bold, 2 the time only, and -1 moves on from the state in the button's
// tag: 0 to 2, 2 to 1, 1 to 0. The tag is the only record of the state, and setSamplesCaption
// reads it back, so picture and tag must change together.
void FormGoogleICAL::SetLabelBold(int row, int state) {
  trap(location("SetLabelBold"), [&] {
    if (state == -1) {
      const std::string t = vb::UCase(LabelBoldBack(row).tag());
      if (t.empty() || t == "FALSE" || t == "0") state = 2;
      else if (t == "2") state = 1;
      else state = 0;  // "1", "TRUE" and anything unknown
    }
    const forms::Image& source = state == 0 ? ImageNotBold : state == 1 ? ImageBold : ImageBoldTime;
    LabelBoldBack(row).setPicture(source.picture());
    LabelBoldBack(row).setTag(std::to_string(state));
  });
  // Redrawn after the tag is set, since the sample takes its bold state from there. It stands
  // outside the trap, so it also runs when the step above failed.
  setSamplesCaption(row);
}

// Mode 1 turns italic on, -1 flips it, any other value turns it off. The tag holds exactly "True"
// or "False"; setSamplesCaption compares it with "True", case included, so another spelling would
// show as not italic.
void FormGoogleICAL::SetItalic(int row, int mode) {
  trap(location("SetItalic"), [&] {
    bool on = mode == 1;
    if (mode == -1) {
      const std::string t = Italic(row).tag();
      on = t.empty() || t == "False";
    }
    Italic(row).setPicture(on ? ItalicOn.picture() : ItalicOff.picture());
    Italic(row).setTag(on ? "True" : "False");
  });
  setSamplesCaption(row);
}

// Fill and text colour share this path. In the popup and in the button's tag, -1 means no colour
// of its own; on the sample that is the system's window background or window text colour, so the
// value is translated on the way in and back again on the way out.
void FormGoogleICAL::pickColour(int k, bool forFill) {
  trap(location(forFill ? "ColorFill_Click" : "ColorText_Click"), [&] {
    const int version = isExcel ? hostExcelVersion(hostApp_) : 0;
    std::unique_ptr<ColorPopup> popup = createColorPopup(colorPopupClassFor(isExcel, version));
    std::int32_t current = 0;
    // The starting colour comes from the sample, not from the button's tag, so the sample has to
    // be up to date before the popup opens.
    if (forFill) {
      const forms::OleColor back = LabelSample(k).backColor();
      current = back == forms::vbWindowBackground ? -1 : static_cast<std::int32_t>(back);
    } else {
      const forms::OleColor fore = LabelSampleApt(k).foreColor();
      current = fore == forms::vbWindowText ? -1 : static_cast<std::int32_t>(fore);
    }
    popup->init(hostApp_, current);
    const forms::Control& button = forFill ? static_cast<forms::Control&>(ColorFill(k)) : ColorText(k);
    // The button's position is relative to the form, so the form's own left and top are added to
    // get a place on the screen.
    placeUnderIcon(*popup, left() + button.left(), top() + button.top());
    popup->showOver(this);
    // Without success nothing changes, neither the sample nor the tag. The result is read here,
    // before unload.
    if (popup->success) {
      const std::int32_t c = popup->selectedColor;
      if (forFill) {
        LabelSample(k).setBackColor(c == -1 ? forms::vbWindowBackground : static_cast<forms::OleColor>(c));
        // With no fill the label turns transparent, so the row's band shows through. A chosen fill
        // needs the opaque style, as a transparent label does not paint its back colour.
        LabelSample(k).setBackStyle(c == -1 ? forms::vbTransparent : forms::vbOpaque);
        ColorFill(k).setTag(std::to_string(c));
      } else {
        const forms::OleColor colour = c == -1 ? forms::vbWindowText : static_cast<forms::OleColor>(c);
        LabelSampleTime(k).setForeColor(colour);
        LabelSampleApt(k).setForeColor(colour);
        ColorText(k).setTag(std::to_string(c));
      }
    }
    popup->unload();
  });
}

// Rebuilds the sample from the row's current controls, so it can be called after any change to
// them. Row -1 redraws every row up to the smaller of MaxCalendarFeeds and kDesignRows; the cap
// keeps the index within the rows the form carries.
void FormGoogleICAL::setSamplesCaption(int row) {
  try {
    const std::string letter = hostLetter();
    std::string font = ReadSetting(kSettingsApp, "FormCommon", "ComboFontName" + letter, vb::Variant(""));
    if (font.empty()) font = "Arial Narrow";
    const std::string timeFormat = ReadSetting(kSettingsApp, "FormCommon", "ComboTimeFormat" + letter, vb::Variant("1p"));
    const int first = row == -1 ? 0 : row;
    const int last = row == -1 ? std::min<int>(MaxCalendarFeeds(), kDesignRows) - 1 : row;
    const std::string subject = TranslateText("Meeting", "Reunión", "Reunião");
    const std::string room = TranslateText("Room 101", "Oficina 101", "Escritório 101");
    for (int k = first; k <= last; ++k) {
      forms::Label& time = LabelSampleTime(k);
      forms::Label& apt = LabelSampleApt(k);
      // Each font name is set on its own, so a name that is refused leaves the rest of the sample
      // to be drawn.
      vb::resumeNext([&] { time.font().setName(font); });
      vb::resumeNext([&] { apt.font().setName(font); });
      const bool showEnd = ShowEndTime(k).value() == forms::vbChecked;
      const bool showLocation = IncludeLocation(k).value() == forms::vbChecked;
      const int bold = boldStateOf(LabelBoldBack(k).tag());
      const bool italic = Italic(k).tag() == "True";
      // The end time is made from the format's own example by turning each 1 into a 2: "1p"
      // becomes "1p-2p". A 24-hour format holding "13" has its own text, because the same
      // replacement would give 23 instead of 14.
      if (!showEnd) time.setCaption(timeFormat);
      else if (vb::InStr(timeFormat, "13") > 0) time.setCaption("13:00-14:00");
      else time.setCaption(timeFormat + "-" + vb::Replace(timeFormat, "1", "2"));
      const std::string locationText = showLocation ? room : std::string();
      const std::string prefix = vb::Trim(Prefix(k).text());
      apt.setCaption(prefix.empty() ? subject + " " + locationText : prefix + " Meeting " + locationText);
      // State 2 is where the two differ: the time is bold and the appointment text is not.
      time.font().setBold(bold != 0);
      apt.font().setBold(bold == 1);
      time.font().setItalic(italic);
      apt.font().setItalic(italic);
    }
  } catch (const std::exception& e) {
    ReportError("setSamplesCaption " + describe(e), "");
  }
}

// Widens the box in 20 steps of 5 ms, so the handler holds the form for at least a tenth of a
// second. With widths 1000 and 3000 the first step gives 1020 and the last 2920; the exact width
// is set after the loop.
void FormGoogleICAL::addressGotFocus(int k) {
  trap(location("Text_URL_or_Filename_GotFocus"), [&] {
    currentAddressRow_ = k;
    LabelInstr.font().setBold(true);
    forms::TextBox& box = Text_URL_or_Filename(k);
    // Brought to the front because the widened box lies over its neighbours. The paste button is
    // raised after it, or the box would cover the button.
    box.zOrder(0);
    for (int i = 1; i <= 96; i += 5) {
      box.setWidth(addressNormalWidth_ + (addressWideWidth_ - addressNormalWidth_) * i / 100);
      box.refresh();
      vb::Sleep(5);
    }
    box.setWidth(addressWideWidth_);
    box.setSelStart(0);
    box.setSelLength(vb::Len(box.text()));
    const double px = forms::Screen::twipsPerPixelX();
    ImageP.zOrder(0);
    ImageP.move(box.left() + box.width() - ImageP.width() - px, box.top() + forms::Screen::twipsPerPixelY(), ImageP.width(),
                ImageP.height());
    ImageP.setVisible(true);
    // Started after the widening, so the animation does not use up the short time addressClick
    // allows. The tag records which row the stopwatch belongs to.
    focusStopwatch_.StartTimer();
    focusTag_ = "Text_URL_or_Filename" + std::to_string(k);
  });
}

// The click that gives a box the focus also places the caret and drops the selection made in
// addressGotFocus. A click that follows within 0.2 on the stopwatch therefore selects the whole
// text again; a later one leaves the caret where the user put it.
void FormGoogleICAL::addressClick(int k) {
  if (focusTag_ != "Text_URL_or_Filename" + std::to_string(k)) return;
  // The starting value lies above the limit, so a stopwatch that cannot be read counts as a late
  // click.
  double elapsed = 1;
  vb::resumeNext([&] { elapsed = vb::CDbl(vb::Variant(focusStopwatch_.ElapsedTimer())); });
  if (elapsed < 0.2) {
    forms::TextBox& box = Text_URL_or_Filename(k);
    box.setSelStart(0);
    box.setSelLength(vb::Len(box.text()));
  }
}

void FormGoogleICAL::addressLostFocus(int k) {
  trap(location("Text_URL_or_Filename_LostFocus"), [&] {
    forms::TextBox& box = Text_URL_or_Filename(k);
    // A path of this machine ("/home/me/team.ics") is stored as the Windows path the reader opens.
    const std::string given = vb::Trim(box.text());
    // A second slash marks a network path such as "//server/share", which stays as typed. So does
    // a lone "/" or a text over the length limit. If the conversion throws, the box keeps its
    // text.
    if (given.size() > 1 && given[0] == '/' && given[1] != '/' && vb::Len(given) <= kFeedAddressCharsMax)
      vb::resumeNext([&] { box.setText(win::hostToWindows(std::filesystem::path(given).lexically_normal())); });
    const std::string lower = vb::LCase(box.text());
    // All three tests must hold: the service's domain, the word "public", and no "private"
    // anywhere. The message only informs; the address stays in the box.
    if (vb::InStr(lower, publicHintDomain()) > 0 && vb::InStr(lower, "private") == 0 && vb::InStr(lower, "public") > 0) {
      MsgBoxLang(
          vb::Variant(TranslateText(
              "Seems you entered a PUBLIC ical address.  This typically will NOT work unless all the appointments you want to see are "
              "set as Public (all are Private by default).\r\n\r\nIn most cases you want to use the PRIVATE ical address to import all "
              "calendar items.\r\n\r\nPlease check that you are using the correct ical.  See Dayloom help for more info.",
              "Al parecer ha introducido una dirección de ICAL Pública. Normalmente esta dirección no funcionara, a menos que todas las "
              "citas que desee ver sean públicas (Todas son privadas predeterminadamente).\r\n\r\nEn la mayoría de los casos usted "
              "querrá utilizar la dirección ICAL Privada para importar todos los artículos de calendario.\r\n\r\nPor favor verifique "
              "que esté utilizando la dirección de ICAL correcta. Vea la ayuda de Dayloom para más información.")),
          forms::vbInformation, vb::Variant("Dayloom"));
    }
    if (focusedControl() == &ImageP) return;  // going to paste: the box stays wide
    LabelInstr.font().setBold(false);
    ImageP.setVisible(false);
    // Shrinks from the present width, whatever it is, in 20 steps of 3 ms. From 3000 to 1000 the
    // last step leaves 1080, so the exact width is set after the loop.
    const double w = box.width();
    for (int i = 1; i <= 96; i += 5) {
      box.setWidth(w - (w - addressNormalWidth_) * i / 100);
      box.refresh();
      vb::Sleep(3);
    }
    box.setWidth(addressNormalWidth_);
    box.refresh();
  });
}

// By the time the button is clicked the focus has left the address box, so the target is the row
// that addressGotFocus remembered.
void FormGoogleICAL::paste() {
  forms::TextBox& box = Text_URL_or_Filename(currentAddressRow_);
  std::string text;
  vb::resumeNext([&] { text = win::input().clipboardText().value_or(""); });
  // A one-line box takes the first line, as a Windows edit box pastes.
  if (const auto end = text.find_first_of("\r\n"); end != std::string::npos) text.resize(end);
  // Measured after the cut to one line, so a long clipboard text with a short first line is
  // accepted. A refused text leaves the box unchanged.
  if (vb::Len(text) > kFeedAddressCharsMax) {
    MsgBoxLang(vb::Variant(TranslateText("The clipboard holds more text than an ICAL address can be. Nothing was pasted.",
                                         "El portapapeles contiene más texto del que puede tener una dirección ICAL. No se pegó nada.",
                                         "A área de transferência contém mais texto do que um endereço ICAL pode ter. Nada foi colado.")),
               forms::vbInformation, vb::Variant("Dayloom"));
    return;
  }
  box.setText("");
  box.setText(text);
}

// Trimming comes after the filter, so blanks that the filter leaves at either end go too.
void FormGoogleICAL::cleanName(int k) {
  forms::TextBox& box = TextGoogCalName(k);
  box.setText(vb::Trim(alphaNumericOnly(box.text(), true)));
}

void FormGoogleICAL::openHelp(bool instructions) {
  const std::string path = instructions ? TranslateText("/help/importing_google_calendar_data.htm",
                                                        "/ayuda/index.html?importar_data_google_calendar.htm")
                                        : TranslateText("/help/google_calendar_options.htm", "/ayuda/opciones_google_calendar.htm",
                                                        "/ayuda/opciones_google_calendar.htm");
  // The address is handed to the shell, which opens it in the user's default program for web
  // addresses. A failure here is not shown.
  vb::resumeNext([&] { win::ShellExecute(hWnd(), "", siteAddress() + path, "", "", win::SW_SHOWNORMAL); });
}

// Hides controls whose top or left lies beyond the form's present size. It never shows one again,
// so code that moves a control back into view has to make it visible itself.
void FormGoogleICAL::hideOffFormControls() {
  for (forms::Control* c : controls())
    if (c->top() > height() || c->left() > width()) c->setVisible(false);
}

// The timer is stopped before the window is raised, so it stays off even if raising fails.
void FormGoogleICAL::raiseWindow() {
  Timer1.setEnabled(false);
  vb::resumeNext([&] { win::SetForegroundWindow(hWnd()); });
}

}  // namespace dayloom
