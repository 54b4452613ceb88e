/*
 * Edits the fill colour, text colour, bold and italic used for saved notes, with one stored set
 * when the host is Excel and another when it is not. The constructor builds the controls and gives
 * them default tags; formLoad then puts the stored values in their place, clicks change a tag and
 * redraw its control, and okClicked writes the tags back. init has to run before the form loads,
 * because isExcel decides the letter that ends each settings key. The caller learns the outcome
 * from success, which turns true only after the settings were committed.
 */
#include "addin/dialogs/FormDayloAptOptions.h"

#include "addin/dialogs/DialogHost.h"
#include "addin/dialogs/SettingsBatch.h"
#include "addin/entry/LibraryPictures.h"
#include "addin/shared/ErrorsAndLogger.h"
#include "addin/shared/GoodAnyProject_Text.h"
#include "addin/shared/Settings.h"
#include "addin/shared/Translation.h"
#include "platform/forms/Color.h"
#include "platform/forms/Constants.h"
#include "platform/forms/StdFont.h"
#include "platform/vb/Convert.h"
#include "platform/vb/Error.h"
#include "platform/win/ShellExecute.h"
#include "platform/win/Windows.h"

namespace dayloom {

namespace {

constexpr forms::OleColor kLinkBlue = 0xFF2904;  // #0429FF
// The system colour for window text has its high bit set, so as a signed 32-bit number it is
// -2147483640. formLoad compares it in this signed form with the result of CLng.
constexpr std::int32_t kWindowText = static_cast<std::int32_t>(0x80000008u);
constexpr int kHandPointer = 99;  // a custom pointer: the hand over the link

}  // namespace

// C++ binds these references in the order the header declares them, whatever the order here, so
// keep both lists alike. layOut uses the controls and therefore needs them all bound first.
FormDayloAptOptions::FormDayloAptOptions()
    : Label7(add<forms::Label>("Label7")),
      LabelInstr(addArray<forms::Label>("LabelInstr", 1)),
      Label6(addArray<forms::Label>("Label6", 1)),
      LabelBoldBack(add<forms::Image>("LabelBoldBack")),
      Italic(add<forms::Image>("Italic")),
      ColorFill(add<forms::Image>("ColorFill")),
      ColorFillGL1(add<forms::Label>("ColorFillGL1")),
      ColorText(add<forms::Image>("ColorText")),
      ColorTextGL1(add<forms::Label>("ColorTextGL1")),
      CommandOK(add<forms::CommandButton>("CommandOK")),
      CommandCancel(add<forms::CommandButton>("CommandCancel")),
      BoldON(add<forms::CommandButton>("BoldON")),
      BoldOff(add<forms::CommandButton>("BoldOff")),
      ItalicOn(add<forms::CommandButton>("ItalicOn")),
      ItalicOff(add<forms::CommandButton>("ItalicOff")) {
  layOut();
  // The colour bar lies over the lower part of the icon, so both get the same handler and a click
  // on either part opens the fill popup.
  ColorFill.Click = [this] { vb::resumeNext([&] { pickColor(ColorFill, ColorFillGL1, true); }); };
  ColorFillGL1.Click = [this] { vb::resumeNext([&] { pickColor(ColorFill, ColorFillGL1, true); }); };
  ColorText.Click = [this] { pickColor(ColorText, ColorTextGL1, false); };
  // The tag is the state and the picture only follows it. A tag other than "1" counts as off, so a
  // click on it turns bold on.
  LabelBoldBack.Click = [this] {
    LabelBoldBack.setTag(LabelBoldBack.tag() == "1" ? "0" : "1");
    showBold();
  };
  // Italic keeps the words "True" and "False" where bold keeps digits; showItalic and formLoad
  // depend on these exact words.
  Italic.Click = [this] {
    Italic.setTag(Italic.tag() == "True" ? "False" : "True");
    showItalic();
  };
  LabelInstr(0).Click = [this] { openHelp(); };
  CommandOK.Click = [this] { okClicked(); };
  CommandCancel.Click = [this] {
    success = false;
    hide();
  };
  Load = [this] { formLoad(); };
}

FormDayloAptOptions::~FormDayloAptOptions() = default;

void FormDayloAptOptions::layOut() {
  setCaption(" Dayloom - Setup Dayloom Notes Display:");
  setWindowClass("FormDayloAptOptions");
  setBorderStyle(forms::vbFixedDialog);
  font().assign(forms::StdFont("Tahoma", 8.25));
  move(0, 0, 6585, 2805);
  // The first move sets the outer size, and scaleWidth and scaleHeight then show how much of it is
  // left inside the borders. The second move adds the missing part: if the inner width came out as
  // 6495, the new outer width is 2 * 6585 - 6495 = 6675, which leaves 6585 inside.
  move(0, 0, 2 * 6585 - scaleWidth(), 2 * 2805 - scaleHeight());

  Label7.setCaption("This is for Notes saved directly in the Dayloom pop-up Calendar.");
  Label7.setWordWrap(true);
  Label7.move(120, 120, 6375, 495);
  forms::Label& link = LabelInstr(0);
  link.setCaption("For more information on this feature click here.");
  link.setForeColor(kLinkBlue);
  link.setMousePointer(kHandPointer);
  link.move(120, 600, 4575, 255);
  forms::Label& format = Label6(0);
  format.setCaption("Dayloom Notes Data Format:");
  format.setAlignment(forms::vbRightJustify);
  format.move(-60, 1200, 3315, 495);

  LabelBoldBack.setToolTipText("Bold ON / OFF");
  LabelBoldBack.move(3480, 1140, 405, 375);
  Italic.move(4080, 1140, 405, 375);
  ColorFill.setToolTipText("Appointment Fill Color");
  ColorFill.setPicture(LibraryFormPicture("FormatFillColor.gif"));
  ColorFill.move(4650, 1140, 555, 390);
  ColorFillGL1.setToolTipText("Appointment Fill Color");
  ColorFillGL1.move(4755, 1410, 240, 90);
  ColorText.setToolTipText("Appointment Font Color");
  ColorText.setPicture(LibraryFormPicture("FormatFontColor.gif"));
  ColorText.move(5400, 1140, 555, 390);
  ColorTextGL1.setToolTipText("Appointment Font Color");
  ColorTextGL1.move(5490, 1410, 240, 90);
  for (forms::Label* bar : {&ColorFillGL1, &ColorTextGL1}) bar->setBorderColor(0);

  CommandOK.setCaption("OK");
  CommandOK.setDefault(true);
  CommandOK.move(960, 1980, 1750, 435);
  CommandCancel.setCaption("Cancel");
  CommandCancel.setCancel(true);
  CommandCancel.move(3660, 1980, 1750, 435);

  // These buttons only store the on and off pictures that showBold and showItalic copy. Their top
  // of 3600 is beyond the inner height of 2805, and without a tab stop the Tab key passes them by.
  const struct {
    forms::CommandButton* button;
    const char* file;
  } states[] = {{&BoldON, "FormatBoldOn.gif"}, {&BoldOff, "FormatBoldOff.gif"}, {&ItalicOn, "FormatItalicOn.gif"},
                {&ItalicOff, "FormatItalicOff.gif"}};
  for (int i = 0; i < 4; ++i) {
    states[i].button->setStyle(1);
    states[i].button->setPicture(LibraryFormPicture(states[i].file));
    states[i].button->move(600.0 * i, 3600, 405, 375);  // below the visible area
    states[i].button->setTabStop(false);
  }

  // What the dialog shows before the stored values are read, so that a load that stops half way
  // never leaves a value without its tag.
  showColor(ColorFill, ColorFillGL1, kDefaultNotesFill);
  showColor(ColorText, ColorTextGL1, -1);
  LabelBoldBack.setTag("0");
  Italic.setTag("False");
  showBold();
  showItalic();
}

void FormDayloAptOptions::init(const vb::Variant& AppObj) {
  host_ = AppObj;
  isExcel = hostIsExcel(AppObj);
}

// Each value is shown as soon as it is read, in the order fill, text, bold, italic. An exception
// ends the reading: if CLng rejects the stored text colour, the fill is already the stored one,
// while text colour, bold and italic keep the defaults from layOut.
void FormDayloAptOptions::formLoad() {
  try {
    translateCaptions();
    // The stem gets the host letter from key, so "ColorFill" is read as "ColorFillE" in Excel and
    // as "ColorFillW" otherwise.
    const auto number = [&](const char* stem, std::int32_t fallback) {
      return vb::CLng(vb::Variant(ReadSetting(kSettingsApp, kDayloAptOptionsSection, key(stem), vb::Variant(fallback))));
    };
    showColor(ColorFill, ColorFillGL1, number("ColorFill", kDefaultNotesFill));
    const std::int32_t text = number("ColorText", kWindowText);
    // Plain window text is treated as no colour of its own, so both a missing setting and a stored
    // window text colour end up as -1, with the bar hidden.
    showColor(ColorText, ColorTextGL1, text == kWindowText ? -1 : text);
    LabelBoldBack.setTag(boolTo01Text(vb::Variant(ReadSetting(kSettingsApp, kDayloAptOptionsSection, key("LabelBoldBack"), "0"))));
    showBold();
    // okClicked stores the words "True" or "False" while the fallback here is "0"; boolTo01Text
    // brings them to one form before the tag gets its word back.
    const std::string italic = boolTo01Text(vb::Variant(ReadSetting(kSettingsApp, kDayloAptOptionsSection, key("Italic"), "0")));
    Italic.setTag(italic == "1" ? "True" : "False");
    showItalic();
  } catch (const std::exception& e) {
    const auto* vbError = dynamic_cast<const vb::Error*>(&e);
    ReportError("FormDayloAptOptions & LOAD ERR: " + std::string(vbError ? vbError->description() : e.what()), "");
  }
}

void FormDayloAptOptions::translateCaptions() {
  setCaption(TranslateText(" Dayloom - Setup Dayloom Notes Display:", "Dayloom - Configure lo que mostrar\xc3\xa1n las notas de Dayloom",
                           "Dayloom - Configurar quais exibido as notas Dayloom"));
  Label7.setCaption(TranslateText(
      "This is for Notes saved directly in the Dayloom pop-up Calendar.",
      "Esta secci\xc3\xb3n es para modificar formato de notas guardadas directamente en el calendario pop-up de Dayloom.",
      "Esta se\xc3\xa7\xc3\xa3o \xc3\xa9 para modificar o formato das notas salvas diretamente no calend\xc3\xa1rio pop-up Dayloom."));
  // The last literal is split after \xb5 because a hex escape takes in every hex digit that
  // follows, and the "e" of "es" would become part of it.
  LabelInstr(0).setCaption(TranslateText("For more information on this feature click here.",
                                         "M\xc3\xa1s informaci\xc3\xb3n sobre esta caracter\xc3\xadstica.",
                                         "Obter mais informa\xc3\xa7\xc3\xb5" "es sobre esse recurso."));
  Label6(0).setCaption(
      TranslateText("Dayloom Notes Data Format:", "Formato para notas de Dayloom: ", "Formato para notas de Dayloom: "));
  LabelBoldBack.setToolTipText(
      TranslateText("Bold ON / OFF", "Negrita Habilitada/Deshabilitada", "Bold (realce) ativado/desativado"));
  const std::string fill = TranslateText("Appointment Fill Color", "Color de Fondo para Cita", "Cor de fundo para a consulta");
  ColorFill.setToolTipText(fill);
  ColorFillGL1.setToolTipText(fill);
  const std::string text = TranslateText("Appointment Font Color", "Color de Fuente para Cita", "Cor da fonte para consulta");
  ColorText.setToolTipText(text);
  ColorTextGL1.setToolTipText(text);
  CommandCancel.setCaption(TranslateText("Cancel", "Cancelar", "Cancelar"));
}

// Keeps the tags of icon and bar equal. The icon's tag is the one that counts later: pickColor
// starts from it and okClicked stores it.
void FormDayloAptOptions::showColor(forms::Image& icon, forms::Label& bar, std::int32_t color) {
  const std::string tag = std::to_string(color);
  icon.setTag(tag);
  bar.setTag(tag);
  // -1 means no colour. It stays in the tags, so it is stored and read back like any other value,
  // but the bar is hidden.
  if (color == -1) {
    bar.setBackColor(forms::vbWhite);
    bar.setBorderStyle(1);
    bar.setVisible(false);
  } else {
    bar.setBackColor(static_cast<forms::OleColor>(color));
    bar.setBorderStyle(0);
    bar.setVisible(true);
  }
}

// In Excel the kind of popup depends on the version, for fill and text alike. Otherwise only the
// fill in a Word before version 12 gets the palette, and the text colour stays with the fixed set.
void FormDayloAptOptions::pickColor(forms::Image& icon, forms::Label& bar, bool forFill) {
  ColorPopupClass kind = ColorPopupClass::Fixed;
  if (isExcel) kind = colorPopupClassFor(true, hostExcelVersion(host_));
  else if (forFill && wordVersionNumber() < 12) kind = ColorPopupClass::Palette;
  std::unique_ptr<ColorPopup> popup = createColorPopup(kind);
  popup->init(host_, vb::CLng(vb::Variant(icon.tag())));
  placeUnderIcon(*popup, left() + icon.left(), top() + icon.top());
  popup->showOver(this);
  // If the popup ends without success, tags and bar stay as they were. The chosen colour has to be
  // read before the popup is unloaded and destroyed.
  if (popup->success) showColor(icon, bar, popup->selectedColor);
  popup->unload();
}

void FormDayloAptOptions::showBold() {
  LabelBoldBack.setPicture(LabelBoldBack.tag() == "1" ? BoldON.picture() : BoldOff.picture());
}

void FormDayloAptOptions::showItalic() { Italic.setPicture(Italic.tag() == "True" ? ItalicOn.picture() : ItalicOff.picture()); }

void FormDayloAptOptions::okClicked() {
  SettingsBatch batch;
  // The control names double as the stems that formLoad reads, so renaming one of these controls
  // would cut users off from their stored value.
  for (const forms::Control* c : std::initializer_list<const forms::Control*>{&ColorFill, &ColorText, &LabelBoldBack, &Italic})
    batch.write(kDayloAptOptionsSection, key(c->name()), c->tag());
  // After a failed commit the dialog stays open with its tags unchanged, so the user can press OK
  // again or cancel.
  if (!batch.commit("FormDayloAptOptions")) return;
  success = true;
  hide();
}

void FormDayloAptOptions::openHelp() {
  const int language = GetUILanguage();
  // Portuguese users are sent to the Spanish page; other languages get the English one.
  const bool spanishPage = language == UILanguage_Spanish || language == UILanguage_Portuguese;
  const std::string page = std::string(DefaultSiteAddress) +
                           (spanishPage ? "/ayuda/mostrar_notas_guardadas.htm" : "/help/displaying_saved_notes.htm");
  win::ShellExecute(hWnd(), "", page, "", "", win::SW_SHOWNORMAL);
}

}  // namespace dayloom
