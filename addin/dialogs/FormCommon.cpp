/*
 * Edits the format of imported calendar entries, with a live preview, and stores it separately for
 * each kind of host and for schedules. init sets the host and schedule flags before load(),
 * because formLoad builds every setting name from them through key. While formLoad fills the
 * controls, loading_ silences the preview, which is then drawn once from the finished state. OK
 * writes all values through one batch and closes the dialog only if the commit succeeds.
 */
#include "addin/dialogs/FormCommon.h"

#include "addin/dialogs/DialogHost.h"
#include "addin/dialogs/ModGetFonts.h"
#include "addin/dialogs/SettingsBatch.h"
#include "addin/shared/ErrorsAndLogger.h"
#include "addin/shared/Globals_OptionLists.h"
#include "addin/shared/GoodAnyProject_Text.h"
#include "addin/shared/Settings.h"
#include "addin/shared/Translation.h"
#include "platform/forms/Constants.h"
#include "platform/forms/FontEnum.h"
#include "platform/forms/StdFont.h"
#include "platform/vb/Convert.h"
#include "platform/vb/Error.h"

namespace dayloom {

namespace {
// Serves both as the list entry and as the text that later comparisons look for, so it is not
// translated.
constexpr const char* kAuto = "Auto";
// Wide enough, in twips, to keep the sample on one line when wrapping is off.
constexpr double kNoWrapWidth = 10000;
}  // namespace

FormCommon::FormCommon()
    : LabelModeString(add<forms::Label>("LabelModeString")),
      LabelTimeFormat(add<forms::Label>("LabelTimeFormat")),
      ComboTimeFormat(add<forms::ComboBox>("ComboTimeFormat")),
      LabelFontName(add<forms::Label>("LabelFontName")),
      ComboFontName(add<forms::ComboBox>("ComboFontName")),
      LabelFontSize(add<forms::Label>("LabelFontSize")),
      ComboFontSize(add<forms::ComboBox>("ComboFontSize")),
      LabelWrapText(add<forms::Label>("LabelWrapText")),
      CheckWrapText(add<forms::CheckBox>("CheckWrapText")),
      LabelBorder(add<forms::Label>("LabelBorder")),
      CheckBorderInbetween(add<forms::CheckBox>("CheckBorderInbetween")),
      Frame1(add<forms::Frame>("Frame1")),
      Picture1(add<forms::PictureBox>("Picture1", &Frame1)),
      LabelPreview(add<forms::Label>("LabelPreview", &Picture1)),
      Line1(add<forms::Line>("Line1", &Picture1)),
      Line2(add<forms::Line>("Line2", &Picture1)),
      FrameSched(add<forms::Frame>("FrameSched")),
      LabelSched(add<forms::Label>("LabelSched", &FrameSched)),
      CommandOK(add<forms::CommandButton>("CommandOK")),
      CommandCancel(add<forms::CommandButton>("CommandCancel")) {
  // Runs before the handlers are attached, so the check box values it sets cannot start a preview.
  layOut();
  const auto preview = [this] { updatePreview(); };
  ComboTimeFormat.Click = preview;
  ComboTimeFormat.Change = preview;
  ComboFontName.Click = preview;
  ComboFontName.Change = preview;
  ComboFontSize.Click = preview;
  ComboFontSize.Change = preview;
  CheckWrapText.Click = preview;
  CheckBorderInbetween.Click = preview;
  CommandOK.Click = [this] { okClicked(); };
  CommandCancel.Click = [this] {
    okFlag = false;
    hide();
  };
  Load = [this] { formLoad(); };
}

FormCommon::~FormCommon() = default;

void FormCommon::layOut() {
  setCaption("Dayloom - Common Settings for Imported Data:");
  setWindowClass("FormCommon");
  setBorderStyle(forms::vbFixedDialog);
  font().assign(forms::StdFont("Tahoma", 8.25));
  move(0, 0, 6630, 5010);

  LabelModeString.move(120, 120, 6240, 255);
  LabelModeString.font().setBold(true);
  // Captions are right-aligned and end at 2520 twips, 120 before the controls that begin at 2640.
  const struct {
    forms::Label* label;
    const char* caption;
    double top;
  } rows[] = {{&LabelTimeFormat, "Apt. Time Display Format:", 600},
              {&LabelFontName, "Font Name:", 1020},
              {&LabelFontSize, "Font Size:", 1440},
              {&LabelWrapText, "Wrap Text:", 1860},
              {&LabelBorder, "Border Inbetween:", 2220}};
  for (const auto& r : rows) {
    r.label->setCaption(r.caption);
    r.label->setAlignment(forms::vbRightJustify);
    r.label->move(120, r.top, 2400, 255);
  }
  // This style accepts only listed entries. formLoad relies on that: setting a text that is not in
  // the list fails, which is how a missing font is noticed.
  for (forms::ComboBox* c : {&ComboTimeFormat, &ComboFontName, &ComboFontSize}) c->setStyle(forms::vbComboDropdownList);
  ComboTimeFormat.move(2640, 560, 1695, 315);
  ComboFontName.move(2640, 980, 2895, 315);
  ComboFontName.setToolTipText("Tip: Use the Up/Down direction keys to quickly preview.");
  ComboFontSize.move(2640, 1400, 1095, 315);
  ComboFontSize.setToolTipText(
      "Auto = use a smaller font for many Apts (fits more) and larger font when there are fewer Apts.");
  CheckWrapText.move(2640, 1845, 255, 255);
  CheckWrapText.setValue(forms::vbChecked);
  CheckBorderInbetween.setValue(forms::vbChecked);
  CheckBorderInbetween.move(2640, 2205, 255, 255);
  CheckBorderInbetween.setToolTipText("For Yearly, Monthy and Weekly Calendars only");

  Frame1.setCaption("Preview:");
  Frame1.move(120, 2640, 4335, 1815);
  Picture1.setBackColor(0xFFFFFF);
  Picture1.move(120, 270, 4095, 1425);
  LabelPreview.setCaption("1p Calendar Apt or Note");
  LabelPreview.setBackStyle(forms::vbTransparent);
  LabelPreview.move(60, 180, 3975, 255);
  Line1.setPoints(0, 165, 4095, 165);
  Line2.setPoints(0, 450, 4095, 450);
  FrameSched.setCaption("Preview:");
  // Same place and size as Frame1; init hides one of the two.
  FrameSched.move(120, 2640, 4335, 1815);
  LabelSched.setCaption("1p Calendar Apt or Note");
  LabelSched.setBackColor(0xFFFFFF);
  LabelSched.move(120, 300, 4095, 1395);

  CommandOK.setCaption("OK");
  CommandOK.setDefault(true);
  CommandOK.move(4680, 3120, 1695, 435);
  CommandCancel.setCaption("Cancel");
  CommandCancel.setCancel(true);
  CommandCancel.move(4680, 3720, 1695, 435);
}

void FormCommon::init(const vb::Variant& hostApp, bool isForSchedule) {
  vb::resumeNext([&] {
    host_ = hostApp;
    isExcel_ = dayloom::hostIsExcel(hostApp);
    isForSchedule_ = isForSchedule;
  });
  // Guarded apart from the block above, so the window is loaded even if reading the host failed.
  vb::resumeNext([&] { load(); });
  // Has to follow load(), because translateCaptions sets LabelModeString too and would overwrite
  // the caption chosen here for the mode.
  if (isForSchedule_) {
    Frame1.setVisible(false);
    LabelModeString.setCaption(TranslateText("Format to be applied to Schedules and Agendas: ",
                                             "Formato aplicado a Horarios y Agendas: ",
                                             "Formato aplicado a hor\xc3\xa1rios e Agendas: "));
  } else {
    LabelModeString.setCaption(TranslateText("Format to be applied to Calendars:", "Formato aplicado a los Calendarios:",
                                             "Formato aplicado para os calend\xc3\xa1rios:"));
    FrameSched.setVisible(false);
  }
}

// Any host other than Excel counts as "W". ComboFontName becomes ComboFontNameE for Excel
// calendars and ComboFontNameWA for schedules elsewhere, so the four cases never share a value.
std::string FormCommon::key(const std::string& stem) const {
  return stem + (isExcel_ ? "E" : "W") + (isForSchedule_ ? "A" : "");
}

std::string FormCommon::stored(const std::string& stem, const std::string& fallback) const {
  return ReadSetting(kSettingsApp, kFormCommonSection, key(stem), vb::Variant(fallback));
}

void FormCommon::formLoad() {
  try {
    translateCaptions();
    loading_ = true;
    // Emptied first, so that loading again does not add the fonts a second time.
    ComboFontName.clear();
    forms::EnumFontFamiliesA(dialogFontCatalog(), nullptr, EnumFontFamProc, &ComboFontName);
    fillLists();
    const std::string timeFormat = stored("ComboTimeFormat", "");
    // With nothing stored, the default entry picked by fillLists stays selected.
    if (!timeFormat.empty()) vb::resumeNext([&] { ComboTimeFormat.setText(timeFormat); });
  } catch (const std::exception& e) {
    const auto* vbError = dynamic_cast<const vb::Error*>(&e);
    ReportError(vbError ? vbError->description() : e.what(), "FormCommon_Load");
    // Cleared on this path too, or the preview would stay silent for the rest of the dialog's
    // life.
    loading_ = false;
    return;
  }
  // From here on a failure of one step leaves its control as it is.
  const bool selected = vb::resumeNext([&] {
    std::string name = stored("ComboFontName", "Arial Narrow");
    // Only the fallback font differs, as key already separates schedules from calendars.
    if (isForSchedule_) name = stored("ComboFontName", "Arial");
    ComboFontName.setText(name);
  });
  if (!selected) {
    WriteLog("FormCommon: stored font not installed, Arial shown", "FormCommon_Load");
    // Guarded as well, since Arial itself may be absent from the list; the selection then stays as
    // it was.
    vb::resumeNext([&] { ComboFontName.setText("Arial"); });
  }
  loadFontSize();
  // The control names double as setting names. Any number other than 0 ticks the box, a missing
  // value counts as "1", and text that is no number leaves the box as it was.
  for (forms::CheckBox* box : {&CheckWrapText, &CheckBorderInbetween}) {
    const std::string text = stored(box->name(), "1");
    if (!vb::resumeNext([&] { box->setValue(vb::CInt(vb::Variant(text)) != 0 ? forms::vbChecked : forms::vbUnchecked); }))
      WriteLog("FormCommon: unreadable " + key(box->name()) + " \"" + text + "\" ignored", "FormCommon_Load");
  }
  loading_ = false;
  updatePreview();
  // Comes after the stored value was read, so a stored 0 cannot switch wrapping off for schedules.
  if (isForSchedule_) {
    CheckWrapText.setValue(forms::vbChecked);
    CheckWrapText.setEnabled(false);
  }
  CheckWrapText.setToolTipText(isExcel_ ? "Enable this to avoid Truncating text."
                                        : "This option only applies for 'Schedule' calendars - always ON for other types.");
}

void FormCommon::translateCaptions() {
  const int language = GetUILanguage();
  // For other languages the English captions from layOut remain.
  if (language != UILanguage_Spanish && language != UILanguage_Portuguese) return;
  const bool es = language == UILanguage_Spanish;
  const auto t = [es](const char* spanish, const char* portuguese) { return std::string(es ? spanish : portuguese); };
  // The literal is split before "es" because e is a hex digit and would otherwise be read as part
  // of the escape \xb5.
  setCaption(t("Dayloom - Ajustes Comunes para Data Importada", "Dayloom - Configura\xc3\xa7\xc3\xb5" "es Comuns para Dados Importados"));
  LabelModeString.setCaption(t("Ajustes para todas las citas importadas, notas y data.",
                               "Ajuste para compromissos, notas e dados importados."));
  LabelTimeFormat.setCaption(t("Formato de Hora de Citas: ", "Formato de Hora: "));
  FrameSched.setCaption(t("Vista Previa:", "Pr\xc3\xa9-visualiza\xc3\xa7\xc3\xa3o:"));
  LabelWrapText.setCaption(t("Ajustar Texto: ", "Ajustar o Texto: "));
  LabelFontSize.setCaption(t("Tama\xc3\xb1o de Fuente: ", "Tamanho de Fonte: "));
  LabelFontName.setCaption(t("Nombre de Fuente: ", "Nome da Fonte: "));
  LabelBorder.setCaption(t("Borde de Separaci\xc3\xb3n: ", "Borda da separa\xc3\xa7\xc3\xa3o: "));
  CommandCancel.setCaption("Cancelar");
}

void FormCommon::fillLists() {
  ComboTimeFormat.clear();
  const auto formats = GetTimeFormatList();
  for (const TimeFormat& f : formats) ComboTimeFormat.addItem(f.displayName);
  // If several formats are flagged as default, the last one wins.
  for (std::size_t i = 0; i < formats.size(); ++i)
    if (formats[i].isDefault) ComboTimeFormat.setListIndex(static_cast<int>(i));
  ComboFontSize.clear();
  // Auto comes first so that index 0 selects it at the end. Then follow 15 sizes from 3 to 10 in
  // halves, which a double holds exactly, so 10 is reached, and 30 whole sizes from 11 to 40: 46
  // entries in all.
  ComboFontSize.addItem(kAuto);
  // Sizes in the user's number format ("9,5" where the comma is the decimal sign).
  for (double size = 3; size <= 10; size += 0.5) ComboFontSize.addItem(vb::CStr(vb::Variant(size)));
  for (int size = 11; size <= 40; ++size) ComboFontSize.addItem(std::to_string(size));
  ComboFontSize.setListIndex(0);
}

void FormCommon::loadFontSize() {
  // A missing value means Auto, the counterpart of okClicked removing the setting. A stored size
  // that the list does not contain, such as one written with another decimal sign, is logged and
  // leaves the selection alone.
  const std::string size = stored("ComboFontSize", kAuto);
  if (!vb::resumeNext([&] { ComboFontSize.setText(size); }))
    WriteLog("FormCommon: unreadable " + key("ComboFontSize") + " \"" + size + "\" ignored", "FormCommon_Load");
}

void FormCommon::updatePreview() {
  if (loading_) return;
  vb::resumeNext([&] {
    const std::string text = ComboTimeFormat.text() + " Calendar Apt or Note";
    // Auto is previewed at 10. Otherwise 8.5 is shown at 8 and 9.5 at 10; CDbl reads the text in
    // the same user number format in which fillLists wrote it.
    const bool isAuto = ComboFontSize.text() == kAuto;
    // Whole points, a half going to the even neighbour.
    const double size = isAuto ? 10 : vb::CInt(vb::Variant(vb::CDbl(vb::Variant(ComboFontSize.text()))));
    const std::string face = ComboFontName.text();
    LabelPreview.setCaption(text);
    LabelPreview.font().setItalic(false);
    LabelPreview.font().setSize(size);
    if (!face.empty()) LabelPreview.font().setName(face);
    const bool wrap = CheckWrapText.value() == forms::vbChecked;
    LabelPreview.setWordWrap(wrap);
    // As laid out, wrapping leaves 4095 - 60 - 30 = 4005 twips for the text.
    const double width = wrap ? Picture1.width() - LabelPreview.left() - 30 : kNoWrapWidth;
    LabelPreview.setWidth(width);
    // The height of the text at that width.
    LabelPreview.setAutoSize(true);
    const double height = LabelPreview.height();
    LabelPreview.setAutoSize(false);
    LabelPreview.move(LabelPreview.left(), LabelPreview.top(), width, height);
    const bool border = CheckBorderInbetween.value() == forms::vbChecked;
    Line1.setVisible(border);
    Line2.setVisible(border);
    if (border) {
      // The lines keep 15 twips from the text: with the top at 180 and a height of 255 they stand
      // at 165 and 450, as in layOut.
      const double above = LabelPreview.top() - 15, below = LabelPreview.top() + height + 15;
      Line1.setPoints(0, above, Picture1.width(), above);
      Line2.setPoints(0, below, Picture1.width(), below);
    }
    LabelSched.setCaption(text);
    if (!face.empty()) LabelSched.font().setName(face);
    if (!isAuto) LabelSched.font().setSize(size);
  });
}

void FormCommon::okClicked() {
  SettingsBatch batch;
  batch.write(kFormCommonSection, key("ComboTimeFormat"), ComboTimeFormat.text());
  batch.write(kFormCommonSection, key("ComboFontName"), ComboFontName.text());
  batch.write(kFormCommonSection, key("CheckWrapText"), boolTo01Text(vb::Variant(CheckWrapText.value() == forms::vbChecked)));
  batch.write(kFormCommonSection, key("CheckBorderInbetween"), std::to_string(CheckBorderInbetween.value()));
  // Auto is stored as the absence of the setting, which loadFontSize reads back as Auto.
  if (ComboFontSize.text() == kAuto) batch.remove(kFormCommonSection, key("ComboFontSize"));
  else batch.write(kFormCommonSection, key("ComboFontSize"), ComboFontSize.text());
  // After a failed commit the dialog stays open with the user's choices, and okFlag is not set.
  if (!batch.commit("FormCommon")) return;
  okFlag = true;
  hide();
}

}  // namespace dayloom
