// The import dialog's format half: colours, bold and italic buttons, the sample appointment, the
// help links and the Spanish and Portuguese texts.
#include <memory>

#include "addin/dialogs/ColorPopup.h"
#include "addin/dialogs/DialogHost.h"
#include "addin/dialogs/FormCommon.h"
#include "addin/dialogs/FormImportFrom.h"
#include "addin/shared/ErrorsAndLogger.h"
#include "addin/shared/Settings.h"
#include "addin/shared/Translation.h"
#include "platform/forms/Backend.h"
#include "platform/forms/Color.h"
#include "platform/forms/Constants.h"
#include "platform/forms/Runtime.h"
#include "platform/vb/Convert.h"
#include "platform/vb/Error.h"
#include "platform/vb/Strings.h"
#include "platform/win/ShellExecute.h"
#include "platform/win/Windows.h"

namespace dayloom {

namespace {


using vb::describe;

// A colour Tag: -1 (also for an empty Tag) means none.
long tagColor(const std::string& tag) {
  // An empty Tag has to be caught before CLng, which raises an error for text that is no number.
  // The callers run this inside vb::resumeNext, so such a Tag ends their step quietly.
  if (vb::Trim(tag).empty()) return -1;
  return vb::CLng(vb::Variant(tag));
}

// The swatch shows its Tag's colour (hidden for none) and the icon keeps a copy as the pop-up's
// starting colour. Returns the colour, -1 for none.
long showSwatch(forms::Image& icon, forms::Label& swatch) {
  // The copy comes first, so the icon already has the new Tag even if tagColor then fails on it
  // and the swatch keeps its old look.
  icon.setTag(swatch.tag());
  const long color = tagColor(swatch.tag());
  swatch.setBackColor(color == -1 ? forms::vbWhite : static_cast<forms::OleColor>(color));
  swatch.setBorderStyle(color == -1 ? 1 : 0);
  swatch.setVisible(color != -1);
  return color;
}

}  // namespace

// Affects the icon and swatch alone; the sample's background follows when updatePreview reads the
// swatch's Tag.
void FormImportFrom::updateFillColorSwatch() {
  vb::resumeNext([&] { showSwatch(ColorFill, ColorFillGL1); });
}

// Besides the swatch, this colours the two sample texts, which updatePreview does not do: there
// the text colour goes to LabelSample alone. A Tag of -1 gives them the system's window text
// colour.
void FormImportFrom::updateTextColorSwatch() {
  vb::resumeNext([&] {
    const long color = showSwatch(ColorText, ColorTextGL1);
    const forms::OleColor text = color == -1 ? forms::vbWindowText : static_cast<forms::OleColor>(color);
    LabelSampleTime.setForeColor(text);
    LabelSampleApt.setForeColor(text);
  });
}

// The states are 0 for off, 1 for bold throughout and 2 for a bold time only. The new state is
// kept as digits in LabelBoldBack's Tag, where updatePreview reads it. A state other than -1 is
// applied as given, which is how a stored choice can be shown without advancing it.
void FormImportFrom::SetLabelBold(int state) {
  // Each step has its own catch, so a picture that cannot be set is reported but does not stop the
  // Tag and the sample from being updated.
  const auto step = [&](const std::function<void()>& action) {
    try {
      action();
    } catch (const std::exception& e) {
      ReportError(describe(e), "FormImportFrom SetLabelBold");
    }
  };
  // The old Tag may hold a word as well as a digit. With Tag "FALSE" a click gives state 2, the
  // next click finds "2" and gives 1, and the one after finds "1" and gives 0.
  if (state == -1) {
    const std::string tag = vb::UCase(LabelBoldBack.tag());
    if (tag.empty() || tag == "FALSE" || tag == "0") state = 2;
    else if (tag == "2") state = 1;
    else state = 0;  // "1", "TRUE" and anything unknown
  }
  step([&] {
    LabelBoldBack.setPicture(state == 0 ? BoldOff.picture() : state == 1 ? BoldON.picture() : ImageBoldTime.picture());
  });
  // Has to precede updatePreview, which takes the boldness of the sample from this Tag and not
  // from the state variable.
  step([&] { LabelBoldBack.setTag(std::to_string(state)); });
  step([&] {
    refresh();
    updatePreview();
  });
}

// The Tag is compared exactly, case included: "True" shows the pressed picture and other text the
// released one. Code that changes the Tag must call this for the picture and updatePreview for the
// sample.
void FormImportFrom::SetItalicImage() {
  vb::resumeNext([&] {
    Italic.setPicture(Italic.tag() == "True" ? ItalicOn.picture() : ItalicOff.picture());
    refresh();
  });
}

// Runs the colour pop-up for one icon in numbered stages. The chosen colour goes into the swatch's
// Tag, from which the swatch, the icon's copy and the sample are then derived. For the text colour
// a failed stage is reported and the next one still runs; for the fill colour the exception leaves
// the method and the unique_ptr destroys the pop-up.
void FormImportFrom::pickColor(bool forFill) {
  forms::Image& icon = forFill ? ColorFill : ColorText;
  int stage = 0;
  // The stage is noted before the action starts, so the report names the stage that failed.
  const auto run = [&](int at, const std::function<void()>& action) {
    stage = at;
    try {
      action();
    } catch (const std::exception& e) {
      // Only the text colour's failures are reported; the fill colour's caller ignores its own.
      if (forFill) throw;
      ReportError(std::string("FormImportFrom") + "ColorText_Click Error " + std::to_string(stage) + ": " + describe(e), "IMR2");
    }
  };
  std::unique_ptr<ColorPopup> popup;
  run(0, [&] { popup = createColorPopup(colorPopupClassFor(true, hostExcelVersion(hostExcelApp_))); });
  // For the text colour a failed creation has been reported by now and execution goes on, so the
  // stages below would use a null pointer without this test.
  if (!popup) return;
  run(10, [&] {
    popup->init(hostExcelApp_, vb::CLng(vb::Variant(icon.tag())));
    // Right under the icon, whatever the frame around the dialog's client area.
    const forms::FrameInsets insets = forms::Runtime::instance().backend().frameInsets(*this);
    // The icon's position is relative to Frame1 and the frame's to the client area, so both are
    // added to the window's position and border. The icon's height then moves the pop-up to its
    // lower edge.
    placeOnScreen(*popup, left() + insets.left + Frame1.left() + icon.left(),
                  top() + insets.top + Frame1.top() + icon.top() + icon.height());
    popup->showOver(this);
  });
  // A pop-up closed without a choice leaves the Tag alone. A selectedColor of -1 is stored too and
  // hides the swatch as "none".
  run(20, [&] {
    if (!popup->success) return;
    (forFill ? ColorFillGL1 : ColorTextGL1).setTag(std::to_string(popup->selectedColor));
    if (forFill) updateFillColorSwatch();
    else updateTextColorSwatch();
  });
  // The sample is redrawn even when no colour was chosen. After a new fill colour this is the step
  // that brings it to the sample.
  run(30, [&] {
    popup->unload();
    popup.reset();
    updatePreview();
  });
}

// Rebuilds the sample from the stored font and time format, the chosen source, the end time box
// and the Tags of the format buttons. Every value has a default before its stage runs, so a failed
// read still leaves something to draw with.
void FormImportFrom::updatePreview() {
  int stage = 0;
  const auto run = [&](int at, const std::function<void()>& action) {
    stage = at;
    try {
      action();
    } catch (const std::exception& e) {
      ReportError("FormImportFrom updatePreview Error: " + std::to_string(stage) + " " + describe(e), "");
    }
  };
  std::string fontName = "Arial Narrow", timeSample = "1p";
  bool fromFile = true, showLocation = true, showEnd = false;
  run(0, [&] {
    fontName = ReadSetting(kSettingsApp, kFormCommonSection, "ComboFontNameE", vb::Variant("Arial Narrow"));
    timeSample = ReadSetting(kSettingsApp, kFormCommonSection, "ComboTimeFormatE", vb::Variant("1p"));
  });
  run(1, [&] { fromFile = OptionFromFile.value(); });
  // Without their ranges a range import has no location or end to show.
  const auto given = [](const forms::TextBox& box) { return !vb::Trim(box.text()).empty() && !isRangePlaceholder(box.text()); };
  run(2, [&] { showLocation = fromFile || given(TextRange_Location); });
  run(3, [&] { showEnd = CheckShowEndTime.value() == forms::vbChecked; });
  // For a file the check box alone decides. For ranges the end time also needs a range in its box,
  // since the times would come from there.
  run(4, [&] {
    if (!fromFile) showEnd = showEnd && given(TextRange_End);
  });
  std::string timeText = timeSample;
  // The end is one hour after the sample time. "1p" becomes "1p-2p" by replacing the digit, but
  // "13:00" would turn into "23:00" that way, so a format containing "13" gets a fixed text.
  run(20, [&] {
    if (!showEnd) return;
    if (vb::InStr(timeSample, "13") > 0) timeText = "13:00-14:00";
    else timeText = timeSample + "-" + vb::Replace(timeSample, "1", "2");
  });
  run(30, [&] {
    const std::string location =
        showLocation ? TranslateText(" (Room 101)", " (Oficina 101)", " (Escrit\xc3\xb3rio 101)", "") : std::string();
    LabelSampleTime.setCaption(timeText);
    LabelSampleApt.setCaption(
        TranslateText("Meeting" + location, "Reuni\xc3\xb3n" + location, "Reuni\xc3\xa3o" + location, ""));
  });
  // State 2 makes the time bold and leaves the appointment's text normal; state 1 makes both bold.
  vb::resumeNext([&] {
    const long bold = vb::CLng(vb::Variant(LabelBoldBack.tag()));
    LabelSampleTime.font().setBold(bold == 1 || bold == 2);
    LabelSampleApt.font().setBold(bold == 1);
  });
  // The Tag is converted before the loop, so one that CBool rejects leaves both labels as they
  // were.
  vb::resumeNext([&] {
    const bool italic = vb::CBool(vb::Variant(Italic.tag()));
    for (forms::Label* l : {&LabelSampleTime, &LabelSampleApt}) {
      l->font().setName(fontName);
      l->font().setItalic(italic);
    }
  });
  // Must run before the step that copies LabelSample's background to the two labels lying on it,
  // or they would keep the previous colour.
  vb::resumeNext([&] {
    const long fill = tagColor(ColorFillGL1.tag());
    LabelSample.setBackColor(fill == -1 ? forms::vbWindowBackground : static_cast<forms::OleColor>(fill));
  });
  vb::resumeNext([&] {
    const long text = tagColor(ColorTextGL1.tag());
    LabelSample.setForeColor(text == -1 ? forms::vbWindowText : static_cast<forms::OleColor>(text));
  });
  vb::resumeNext([&] {
    LabelSampleTime.setBackColor(LabelSample.backColor());
    LabelSampleApt.setBackColor(LabelSample.backColor());
  });
  vb::resumeNext([&] { refresh(); });
}

// The site comes from the settings, with DefaultSiteAddress as the fallback, and the page follows
// the language. Portuguese users get the Spanish page.
void FormImportFrom::openHelp(bool fileHelp) {
  vb::resumeNext([&] {
    const std::string path = fileHelp ? TranslateText("/help/import_from_file.htm", "/ayuda/importar_desde_archivo.htm",
                                                      "/ayuda/importar_desde_archivo.htm", "")
                                      : TranslateText("/help/import_from_excel_ranges.htm",
                                                      "/ayuda/importar_desde_rangos_excel.htm",
                                                      "/ayuda/importar_desde_rangos_excel.htm", "");
    const std::string site = ReadSetting(kSettingsApp, "Dayloom", "SiteAddress", vb::Variant(DefaultSiteAddress));
    win::ShellExecute(hWnd(), "", site + path, "", "", win::SW_SHOWNORMAL);
  });
}

void FormImportFrom::translateCaptions() {
  const int language = GetUILanguage();
  // Placeholders follow the language; a range or a typed text is left alone.
  translating_ = true;
  // Setting the text runs the box's Change handler, which would select the range option as if the
  // user had typed; translating_ prevents that. A failing setText is swallowed, so it cannot skip
  // the reset of the flag after the loop.
  for (std::size_t k = 0; k < kImportColumnCount; ++k)
    if (isRangePlaceholder(rangeBoxes[k]->text()))
      vb::resumeNext([&] { rangeBoxes[k]->setText(placeholderFor(kImportColumns[k].required, language)); });
  translating_ = false;
  // English needs nothing more, because the captions set by the layout stay in place.
  if (language != UILanguage_Spanish && language != UILanguage_Portuguese) return;
  const bool es = language == UILanguage_Spanish;
  const auto t = [es](const char* spanish, const char* portuguese) { return std::string(es ? spanish : portuguese); };
  setCaption(t("Importar de Archivo o Rango", "Importar do arquivo ou intervalo"));
  OptionFromFile.setCaption(t("Importar desde Archivo CSV o Excel", "Importa\xc3\xa7\xc3\xa3o de arquivo CSV ou Excel"));
  OptionFromRange.setCaption(t("Importar desde Rango de Excel", "Importar do intervalo do Excel"));
  Label19.setCaption(t("Nombre de Archivo", "Nome do arquivo."));
  CommandImportFile.setCaption(t("Sel. Archiv...", "Sel. arquivo..."));
  CommandImportFile.setToolTipText(t("Seleccionar Archivo...", "Selecione o arquivo..."));
  // The Portuguese literal is split before "es" because a hex escape takes in every hex digit that
  // follows: unsplit, the "e" would become part of \xb5. The same goes for the other split
  // literals here.
  Label_FileHelp.setCaption(t("Para info sobre formato de archivo y plantilla haga clic aqui.",
                              "Para obter informa\xc3\xa7\xc3\xb5" "es sobre formato do arquivo e modelo clique aqui."));
  Frame1.setCaption(t("Opciones de Data y Formato", "Op\xc3\xa7\xc3\xb5" "es de formato e dados"));
  CheckShowEndTime.setCaption(t("Mostrar tiempo de culm.", "Mostrar a hora final"));
  CheckShowEndTime.setToolTipText(t("Mostrar tiempo de culminaci\xc3\xb3n", "Mostrar a hora final"));
  Label20.setCaption(t("Vista Previa", "Visualizar"));
  CommandCancel.setCaption("Cancelar");
  LabelNoWorkbook.setCaption(
      t("[No Existe Libro de Trabajo Activo]", "[N\xc3\xa3o h\xc3\xa1 nenhuma Livro de trabalho ativo]"));
  Label9.setCaption(t("Para ilustraci\xc3\xb3n haga clic aqu\xc3\xad.", "Clique aqui para ilustra\xc3\xa7\xc3\xa3o."));
  // Both lists are read with the index of rangeLabels, so their order has to stay that of the
  // columns: subject, start date, start time, end date, end time, description, location,
  // background colour, text colour.
  static const char* const spanish[] = {"Rango de Tema:",       "Rango Fecha Inicial:", "Rango Tiempo Inicial:",
                                        "Rango Fecha Final:",   "Rango Tiempo Final:",  "Rango Descripci\xc3\xb3n:",
                                        "Rango Ubicaci\xc3\xb3n:", "Rango Color Trasero:", "Rango Color Texto:"};
  static const char* const portuguese[] = {"Intervalo de assunto",
                                           "Intervalo Data inicial:",
                                           "Interv. Hora In\xc3\xad" "cio:",
                                           "Intervalo Data de t\xc3\xa9rmino:",
                                           "Intervalo Hora Final:",
                                           "Intervalo Descri\xc3\xa7\xc3\xa3o:",
                                           "Intervalo Localiza\xc3\xa7\xc3\xa3o:",
                                           "Interv. Cor fundo:",
                                           "Interv. Cor texto:"};
  for (std::size_t k = 0; k < kImportColumnCount; ++k) {
    rangeLabels[k]->setCaption(es ? spanish[k] : portuguese[k]);
    selectButtons[k]->setCaption(t("Selecc.", "Selec."));
  }
}

}  // namespace dayloom
