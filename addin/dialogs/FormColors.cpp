/*
 * Runs the palette dialog from the starting colour to the result. setInitial records the host and
 * marks the swatch of the starting value; on activation the swatches get their tags, their
 * handlers and, in Excel, the workbook's colours. setColor copies a swatch's colour into the
 * previews and its value into the tag of ResultsLabel, and pickLastColor turns that tag into
 * result. The tag is therefore the link between marking and choosing: a palette index in Excel, a
 * decimal colour elsewhere.
 */
#include "addin/dialogs/FormColors.h"

#include "addin/dialogs/ColorPopup.h"
#include "addin/shared/ErrorsAndLogger.h"
#include "addin/shared/Globals_Colors.h"
#include "addin/shared/GoodAnyProject_ColorDialog.h"
#include "addin/shared/Translation.h"
#include "platform/excel/Application.h"
#include "platform/excel/ObjectViews.h"
#include "platform/excel/Workbook.h"
#include "platform/forms/Color.h"
#include "platform/forms/Constants.h"
#include "platform/forms/Units.h"
#include "platform/vb/Convert.h"
#include "platform/vb/Error.h"
#include "platform/vb/Strings.h"

namespace dayloom {

namespace {

constexpr double pt(double points) { return forms::pointsToTwips(points); }
constexpr forms::OleColor kGrey = 0x808080;
constexpr forms::OleColor kBlue = 0xFF0000;  // #0000FF
// Labels 17 to 32 as designed, #RRGGBB.
constexpr std::uint32_t kDesign17to32[16] = {0x9999FF, 0x993366, 0xFFFFCC, 0xCCFFFF, 0x660066, 0xFF8080, 0x0066CC, 0xCCCCFF,
                                             0x000080, 0xFF00FF, 0xFFFF00, 0x00FFFF, 0x800080, 0x800000, 0x008080, 0x0000FF};
constexpr forms::OleColor fromHex(std::uint32_t hex) { return ((hex >> 16) & 0xFF) | (hex & 0xFF00) | ((hex & 0xFF) << 16); }

// Also true for Label107 and LabelSimple, but not for ResultsLabel or JustALabel. The casts to
// forms::Label below rely on this form giving such names to labels only.
bool startsWithLabel(const std::string& name) { return vb::UCase(vb::Left(name, 5)) == "LABEL"; }

}  // namespace

FormColors::FormColors()
    : Label107(add<forms::Label>("Label107")),
      Sample(add<forms::Frame>("Sample")),
      ResultsLabel(add<forms::Label>("ResultsLabel", &Sample)),
      mp2(add<forms::Label>("mp2", &Sample)),
      BackCal(add<forms::Label>("BackCal", &Sample)),
      FrameSimple(add<forms::Frame>("FrameSimple")),
      LabelSimple(add<forms::Label>("LabelSimple", &FrameSimple)),
      Frame2(add<forms::Frame>("Frame2")),
      JustALabel(add<forms::Label>("JustALabel", &Frame2)),
      CommandCustom(add<forms::CommandButton>("CommandCustom", &Frame2)),
      CommandCancel(add<forms::CommandButton>("CommandCancel")) {
  setWindowClass("FormColors");
  setBorderStyle(forms::vbFixedDialog);
  setCaption("");
  move(0, 0, pt(266.25), pt(149.25));
  // The first move sets the outer size, this one adds what the window frame took from it. If 5325
  // twips leave 5235 inside, the new width is 5415 and the inside becomes 5325.
  move(0, 0, 2 * pt(266.25) - scaleWidth(), 2 * pt(149.25) - scaleHeight());

  for (int i = 1; i <= 56; ++i) swatch[i] = &add<forms::Label>("Label" + std::to_string(i));
  // A child of Frame2, so it moves and hides together with the frame.
  swatch[57] = &add<forms::Label>("Label57", &Frame2);
  for (int r = 0; r < 5; ++r)
    for (int c = 0; c < 8; ++c) swatch[kPaletteGrid[r][c]]->move(pt(12 + 18 * c), pt(12 + 18 * r), pt(12), pt(12));
  // Two rows of eight below the divider: swatch 26 is in column 1 of the second row, at 30, 126
  // points.
  for (int i = 17; i <= 32; ++i) swatch[i]->move(pt(12 + 18 * ((i - 17) % 8)), pt(i <= 24 ? 108 : 126), pt(12), pt(12));
  for (int i = 1; i <= 56; ++i) {
    forms::Label& s = *swatch[i];
    s.setBorderStyle(1);
    s.setBorderColor(kGrey);
    // Swatches 17 to 32 take their own design colours, because kFixedColors holds different ones
    // under those numbers.
    const bool fixed = i < 17 || i > 32;
    s.setBackColor(fixed ? static_cast<forms::OleColor>(kFixedColors[i]) : fromHex(kDesign17to32[i - 17]));
    if (fixed) s.setToolTipText("Click to select");
  }
  Label107.setBackColor(fromHex(0x404040));
  Label107.move(pt(12), pt(102), pt(138), pt(1));

  Sample.setCaption("Mini Preview");
  Sample.move(pt(162), pt(10), pt(102), pt(98));
  ResultsLabel.setCaption("Dayloom");
  ResultsLabel.setForeColor(forms::vbWhite);
  ResultsLabel.setBorderStyle(1);
  ResultsLabel.setBorderColor(kGrey);
  ResultsLabel.move(pt(6), pt(6), pt(85), pt(12));
  mp2.move(pt(6), pt(16), pt(85), pt(6));
  BackCal.setBackColor(forms::vbWhite);
  BackCal.move(pt(6), pt(18), pt(84), pt(62));
  const double rows[] = {20, 32, 44, 56, 68, 80};
  for (int k = 3; k <= 8; ++k) {
    mp[k] = &add<forms::Label>("mp" + std::to_string(k), &Sample);
    mp[k]->move(pt(6), pt(rows[k - 3]), pt(84), pt(1));
  }
  // Eight upright lines from 6 to 90 points, 12 apart, bound the seven columns of the miniature
  // calendar.
  for (int k = 9; k <= 16; ++k) {
    mp[k] = &add<forms::Label>("mp" + std::to_string(k), &Sample);
    mp[k]->move(pt(6 + 12 * (k - 9)), pt(14), pt(0.75), pt(66));
  }
  mp[2] = &mp2;

  FrameSimple.setCaption("Preview");
  // Lies beyond the window's width of 266.25 points, so it stays out of sight until setInitial
  // moves it over Sample.
  FrameSimple.move(pt(306), pt(12), pt(102), pt(98));
  LabelSimple.move(pt(18), pt(12), pt(66), pt(48));

  // Starts below the window's height of 149.25 points; activated moves it into view in Excel and
  // hides it elsewhere.
  Frame2.move(pt(12), pt(156), pt(132), pt(30));
  JustALabel.setCaption("Custom Color:");
  JustALabel.move(pt(6), pt(6), pt(60), pt(12));
  swatch[57]->move(pt(66), pt(4), pt(16), pt(16));
  swatch[57]->setBorderStyle(1);
  swatch[57]->setBorderColor(kGrey);
  swatch[57]->setBackColor(fromHex(0xCCCCFF));
  swatch[57]->setToolTipText("Click to select");
  CommandCustom.setCaption("...");
  CommandCustom.move(pt(90), 0, pt(21.75), pt(22.5));
  CommandCustom.Click = [this] { customClicked(); };

  CommandCancel.setCaption("Cancel");
  CommandCancel.setCancel(true);
  CommandCancel.move(pt(180), pt(118), pt(66), pt(21));
  CommandCancel.Click = [this] {
    success = false;
    hide();
  };
  Activate = [this] { activated(); };
}

FormColors::~FormColors() {
  // The handlers let go of the swatches before the swatches go.
  for (auto& h : handlers_) h.reset();
}

void FormColors::setInitial(const vb::Variant& theApplication, std::int32_t iniTValue, bool simpleColorPickMode) {
  host_ = theApplication;
  isExcel_ = vb::UCase(hostName(theApplication)) == "MICROSOFT EXCEL";
  excel::Application* app = isExcel_ ? excel::applicationOf(theApplication) : nullptr;
  // The palette colour number iniTValue of the active workbook (raises outside Excel or with none).
  const auto paletteColor = [&] {
    if (!app) vb::raise(vb::err::ObjectVariableNotSet);
    return static_cast<forms::OleColor>(app->ActiveWorkbook().Colors(iniTValue));
  };
  // This face colour doubles as the mark for "no colour": pickLastColor recognises it and returns
  // xlColorIndexNone.
  if (iniTValue == xlColorIndexNone) {
    ResultsLabel.setBackColor(kNoColorFace);
  } else {
    vb::resumeNext([&] { ResultsLabel.setBackColor(paletteColor()); });
  }
  if (isExcel_) {
    // The first label of the wanted colour is chosen, and the custom swatch when none has it. The
    // black border is set after setColor, which would otherwise leave it blue. An index the
    // workbook refuses raises an error, so marked is false.
    const bool marked = vb::resumeNext([&] {
      const forms::OleColor wanted = paletteColor();
      for (forms::Control* c : controls())
        if (startsWithLabel(c->name()) && c->backColor() == wanted) {
          setColor(c->name());
          static_cast<forms::Label*>(c)->setBorderColor(0);
          return;
        }
      setColor("Label57");
      swatch[57]->setBorderColor(0);
    });
    if (!marked && iniTValue != xlColorIndexNone)
      WriteLog("FormColors: no palette entry " + std::to_string(iniTValue) + "; nothing marked", "setInitial");
  } else {
    // Outside Excel iniTValue is the colour itself, and without a match nothing is marked, as
    // there is no custom swatch to fall back on.
    vb::resumeNext([&] {
      for (forms::Control* c : controls())
        if (startsWithLabel(c->name()) && static_cast<std::int32_t>(c->backColor()) == iniTValue) {
          setColor(c->name());
          return;
        }
    });
  }
  if (simpleColorPickMode) {
    FrameSimple.move(Sample.left(), Sample.top(), FrameSimple.width(), FrameSimple.height());
    Sample.setVisible(false);
  }
}

void FormColors::translateCaptions() {
  setCaption(TranslateText("", "Dayloom - Seleccionar Color", "Dayloom - Selecione a cor"));
  Sample.setCaption(TranslateText("Mini Preview", "Mini Previa", "Mini Pr\xc3\xa9via"));
  CommandCancel.setCaption(TranslateText("Cancel", "Cancelar", "Cancelar"));
  JustALabel.setCaption(TranslateText("Custom Color:", "Personalizar:", "Personalizar:"));
  swatch[57]->setToolTipText(TranslateText("Click to select", "Clic para seleccionar", "Clique para selecionar"));
}

void FormColors::activated() {
  translateCaptions();
  const bool excelMode = vb::UCase(hostName(host_)) == "MICROSOFT EXCEL";
  vb::resumeNext([&] {
    std::unique_ptr<PaletteBook> palette;
    excel::Workbook* book = nullptr;
    if (excelMode) {
      // Local on purpose of lifetime: a workbook added just for reading closes when this block
      // ends, after its colours were copied.
      palette = std::make_unique<PaletteBook>(excel::applicationOf(host_));
      book = palette->book();
    }
    const int last = excelMode ? 57 : 56;
    for (int i = 1; i <= last; ++i) {
      forms::Label& s = *swatch[i];
      // Frees the old handler before the new one is built; plain assignment would build the new
      // one while the old still held the swatch.
      handlers_[i].reset();
      // In Excel these swatches give their place to the custom colour frame, so they get no
      // handler either.
      if (excelMode && i >= 17 && i <= 32) {
        s.setVisible(false);
        continue;
      }
      handlers_[i] = std::make_unique<ColorFormLabel>(s, *this);
      s.setTag(std::to_string(i));
      if (book) s.setBackColor(static_cast<forms::OleColor>(book->Colors(i == 57 ? 24 : i)));
    }
    if (excelMode) {
      Frame2.move(swatch[17]->left(), swatch[17]->top(), Frame2.width(), Frame2.height());
      // Replaces the tag "57" set in the loop, because the result must be a palette index and this
      // swatch shows entry 24.
      swatch[57]->setTag("24");
    } else {
      Frame2.setVisible(false);
    }
  });
}

// An unknown name changes nothing. Otherwise the chosen label gets the blue border and the others
// go back to grey, so one mark is visible at a time.
void FormColors::setColor(const std::string& name) {
  forms::Control* chosen = findControl(name);
  if (!chosen) return;
  const forms::OleColor c = chosen->backColor();
  for (forms::Control* ctl : controls()) {
    if (!startsWithLabel(ctl->name())) continue;
    static_cast<forms::Label*>(ctl)->setBorderColor(ctl == chosen ? kBlue : kGrey);
  }
  ResultsLabel.setBackColor(c);
  ResultsLabel.setBorderColor(c);
  // Outside Excel the colour is written as a decimal number, so pure red, 0x0000FF, becomes "255".
  ResultsLabel.setTag(isExcel_ ? chosen->tag() : std::to_string(static_cast<std::int32_t>(c)));
  // The prefix picks the strips and lines of the calendar, mp2 to mp16; BackCal keeps its white
  // face.
  for (forms::Control* ctl : Sample.containedControls())
    if (vb::UCase(vb::Left(ctl->name(), 2)) == "MP") {
      ctl->setBackColor(c);
      if (auto* l = dynamic_cast<forms::Label*>(ctl)) l->setBorderColor(c);
    }
  LabelSimple.setBackColor(c);
  ResultsLabel.setForeColor(ColorIsLight(static_cast<ColorLong>(c)) ? 0 : forms::vbWhite);
}

void FormColors::pickLastColor() {
  success = true;
  if (ResultsLabel.backColor() == kNoColorFace) {
    result = xlColorIndexNone;
  } else {
    // Stays 0 when the tag is empty or not a number.
    result = 0;
    vb::resumeNext([&] { result = vb::CLng(vb::Variant(ResultsLabel.tag())); });
  }
  hide();
}

void FormColors::customClicked() {
  // Hidden while the colour dialog is open; the modal show at the end brings it back, so this
  // handler returns only after the form is closed again.
  hide();
  excel::Application* app = excel::applicationOf(host_);
  vb::resumeNext([&] {
    // The palette editor for entry 24: the colour dialog, starting from that entry.
    excel::Workbook& book = app->ActiveWorkbook();
    const std::int32_t chosen = chooseColorDialog(hWnd(), true, static_cast<std::int32_t>(book.Colors(24)));
    // A negative value means no colour was chosen and leaves the entry alone. The swatch is then
    // read back from the workbook, so it shows what entry 24 really holds in both cases.
    if (chosen >= 0) book.setColors(24, chosen);
    swatch[57]->setBackColor(static_cast<forms::OleColor>(book.Colors(24)));
  });
  setColor("Label57");
  show(forms::vbModal);
}

}  // namespace dayloom
