/*
 * Runs a dialog that edits colour categories in a fixed pool of control slots. The constructor
 * makes and places the slots; init then hides them and fills the first ones with the built-in
 * rows. Slots below rowsInUse_ are the live rows: adding shows the next slot, deleting copies
 * later rows up and hides the last. Names and colours sit in the controls, the flags in vectors
 * under the same slot number, so both must move together. OK only hides the window, so the opener
 * can still read rows().
 */
#include "addin/gantt/FormGanttStyleMgr.h"

#include <cstdlib>

#include "addin/entry/LibraryPictures.h"
#include "addin/shared/GoodAnyProject_ColorDialog.h"
#include "addin/shared/Translation.h"
#include "platform/forms/Color.h"
#include "platform/forms/Constants.h"
#include "platform/forms/Runtime.h"
#include "platform/forms/StdFont.h"
#include "platform/vb/Error.h"
#include "platform/vb/Variant.h"

namespace dayloom {
namespace {

// Sizes the control arrays. init takes the row limit from the array's count, so this is the one
// number to change for more rows.
constexpr int kSlots = 16;
constexpr forms::OleColor kNavy = 8388608;  // RGB(0,0,128): an added row's text before a pick

// Layout, in twips: the slots stand one under the other below the headings.
constexpr double kSlotLeft = 120, kSlotTop = 480, kSlotWidth = 6540, kSlotHeight = 450;

// Colours are OLE values with red in the lowest byte: the fill 222 is 0x0000DE, a pure red of
// strength 222.
struct BuiltIn {
  const char* name;
  std::int32_t fill, text;
};
constexpr BuiltIn kBuiltIns[] = {{"Default", 9727814, 15524568},
                                 {"Blue", 14055936, 16771273},
                                 {"Green", 5287936, 14221239},
                                 {"Orange", 682978, 13887229},
                                 {"Red", 222, 13750783}};

// 16-pixel pictures drawn in memory: a cross for deleting (grey where it cannot), a plus for adding.
enum class Drawn { Plus, Delete, NoDelete };
// Paints straight into a pixel buffer, so these pictures need no image resource. The top byte of
// the ink is FF, opaque, against the 0 of the untouched background.
std::shared_ptr<const forms::Picture> drawnPicture(Drawn kind) {
  constexpr int size = 16;
  auto pixels = std::make_shared<win::Picture>();
  pixels->width = pixels->height = size;
  pixels->pixels.assign(size * size, 0);  // transparent
  const bool plus = kind == Drawn::Plus;
  const std::uint32_t ink = plus ? 0xFF1E8C32u : kind == Drawn::Delete ? 0xFFC82828u : 0xFFA8A8A8u;
  for (int y = 2; y < size - 2; ++y)
    for (int x = 2; x < size - 2; ++x) {
      // Doubling x keeps the centre, 7.5, in whole numbers: |2x - 15| <= 3 holds for x = 6 to 9, a
      // bar four pixels wide in the middle. The cross takes the pixels within one step of either
      // diagonal, x = y and x + y = 15.
      const bool on = plus ? (std::abs(2 * x - (size - 1)) <= 3 || std::abs(2 * y - (size - 1)) <= 3)
                           : (std::abs(x - y) <= 1 || std::abs(x + y - (size - 1)) <= 1);
      if (on) pixels->pixels[static_cast<std::size_t>(y * size + x)] = ink;
    }
  auto picture = std::make_shared<forms::Picture>();
  picture->source = plus ? "plus" : "delete";
  // Picture sizes are in twips, so they follow the screen's resolution: at 15 twips a pixel, 16
  // pixels make 240.
  picture->width = size * forms::Screen::twipsPerPixelX();
  picture->height = size * forms::Screen::twipsPerPixelY();
  picture->pixels = std::move(pixels);
  return picture;
}

// Turns a system colour into the RGB value it stands for. The mask leaves 24 bits, so the result
// is never negative and cannot be mistaken for the -1 that means "no colour" here.
std::int32_t rgbOf(forms::OleColor c) { return static_cast<std::int32_t>(forms::translateColor(c) & 0xFFFFFF); }

}  // namespace

// The members are references to controls that the form makes by name, so they are bound here,
// before layOut and the handlers use them.
FormGanttStyleMgr::FormGanttStyleMgr()
    : FrameStyle(addArray<forms::Frame>("FrameStyle", kSlots)),
      Text1(addArray<forms::TextBox>("Text1", kSlots)),
      PictureSample(addArray<forms::PictureBox>("PictureSample", kSlots)),
      LabelFontColor(addArray<forms::Label>("LabelFontColor", kSlots)),
      ColorText(addArray<forms::CommandButton>("ColorText", kSlots)),
      ColorFill(addArray<forms::CommandButton>("ColorFill", kSlots)),
      CommandDelete(addArray<forms::CommandButton>("CommandDelete", kSlots)),
      ShapeRow(addArray<forms::Shape>("ShapeRow", kSlots)),
      LabelGoogleCal(add<forms::Label>("LabelGoogleCal")),
      Label1(add<forms::Label>("Label1")),
      Label2(add<forms::Label>("Label2")),
      Label4(add<forms::Label>("Label4")),
      CommandAddCategory(add<forms::CommandButton>("CommandAddCategory")),
      PicturePlus(add<forms::PictureBox>("PicturePlus")),
      CommandOK(add<forms::CommandButton>("CommandOK")),
      CommandCancel(add<forms::CommandButton>("CommandCancel")) {
  layOut();
  // One handler serves a whole array; the index it receives is the slot number, which is also the
  // row number.
  for (int i = 0; i < kSlots; ++i) {
    ColorText(i).Click = [this](int index) { ColorText_Click(index); };
    ColorFill(i).Click = [this](int index) { ColorFill_Click(index); };
    CommandDelete(i).Click = [this](int index) { CommandDelete_Click(index); };
  }
  // The two -1 values ask for the default colours, and the empty name makes AddCategoryRow put the
  // focus in the name box.
  CommandAddCategory.Click = [this] { AddCategoryRow("", -1, -1, false); };
  // Hiding rather than unloading keeps the controls filled for rows(). Cancel leaves confirmed_
  // false, which is how the opener tells the two apart.
  CommandOK.Click = [this] {
    confirmed_ = true;
    hide();
  };
  CommandCancel.Click = [this] { unload(); };
  Load = [this] { TranslateCaptions(); };
}

FormGanttStyleMgr::~FormGanttStyleMgr() = default;

// Places what does not depend on the number of rows. The add button, its plus picture, OK, Cancel
// and the final height are set by AddCategoryRow.
void FormGanttStyleMgr::layOut() {
  setCaption("Dayloom - Gantt Color Categories");
  setWindowClass("FormGanttStyleMgr");
  setBorderStyle(forms::vbFixedDialog);
  setStartUpPosition(forms::vbStartUpScreen);
  font().assign(forms::StdFont("Tahoma", 8.25));
  move(0, 0, 6900, 3600);

  // Headings sit on the form but row controls sit in a frame that starts at 120, so the lefts
  // differ by that much: the sample is at 3780 in its frame and its heading at 3900.
  const struct {
    forms::Label* label;
    const char* caption;
    double left, width;
  } headings[] = {{&LabelGoogleCal, "Color Category Name", 240, 2400},
                  {&Label1, "Format", 2760, 1020},
                  {&Label2, "Sample", 3900, 1560},
                  {&Label4, "Delete", 5640, 780}};
  for (const auto& h : headings) {
    h.label->setCaption(h.caption);
    h.label->setAlignment(h.label == &LabelGoogleCal ? forms::vbLeftJustify : forms::vbCenter);
    h.label->move(h.left, 180, h.width, 255);
  }

  // Kept as members because AddCategoryRow picks one of the two each time a slot is filled.
  deletePicture_ = drawnPicture(Drawn::Delete);
  noDeletePicture_ = drawnPicture(Drawn::NoDelete);
  const auto textPicture = LibraryFormPicture("FormatFontColor.gif");
  const auto fillPicture = LibraryFormPicture("FormatFillColor.gif");
  // A colour button shows its picture, or a caption when the picture is missing.
  const auto colourButton = [](forms::CommandButton& button, forms::Frame& frame, const std::shared_ptr<const forms::Picture>& picture,
                               const char* caption, const char* tip, double left) {
    button.setContainer(frame);
    if (picture) {
      // Style 1 is VB's graphical button style, the one that shows a picture.
      button.setStyle(1);
      button.setPicture(picture);
    } else {
      button.setCaption(caption);
    }
    button.setToolTipText(tip);
    button.move(left, 45, 480, 345);
  };
  // Each slot takes four tab stops, so slot 2 has 8 to 11. The count runs on after the loop: 64
  // for the add button, 65 for OK and 66 for Cancel.
  int tab = 0;
  for (int i = 0; i < kSlots; ++i) {
    forms::Frame& frame = FrameStyle(i);
    frame.setBorderStyle(0);
    frame.move(kSlotLeft, kSlotTop + i * kSlotHeight, kSlotWidth, kSlotHeight);
    forms::TextBox& name = Text1(i);
    name.setContainer(frame);
    name.setMaxLength(200);  // a style's name holds it with room to spare
    name.move(120, 60, 2400, 315);
    forms::CommandButton& text = ColorText(i);
    colourButton(text, frame, textPicture, "A", "Text Color", 2640);
    forms::CommandButton& fill = ColorFill(i);
    colourButton(fill, frame, fillPicture, "Fill", "Fill Color", 3180);
    forms::PictureBox& sample = PictureSample(i);
    sample.setContainer(frame);
    sample.setBorderStyle(0);
    sample.setTabStop(false);
    sample.move(3780, 45, 1560, 345);
    forms::Label& label = LabelFontColor(i);
    label.setContainer(sample);  // drawn on the sample, which a label beside it would lie behind
    label.setCaption("Task Text");
    label.setAlignment(forms::vbCenter);
    label.move(60, 60, 1440, 225);
    forms::CommandButton& remove = CommandDelete(i);
    remove.setContainer(frame);
    remove.setStyle(1);
    remove.setPicture(deletePicture_);
    remove.move(5760, 45, 420, 345);
    forms::Shape& line = ShapeRow(i);
    line.setContainer(frame);
    line.setBorderColor(0xD0D0D0);
    line.move(120, kSlotHeight - 15, kSlotWidth - 240, 15);
    // The casts give the list one element type; the controls have different classes and only their
    // base is common.
    for (forms::Control* c : {static_cast<forms::Control*>(&name), static_cast<forms::Control*>(&text),
                              static_cast<forms::Control*>(&fill), static_cast<forms::Control*>(&remove)})
      c->setTabIndex(tab++);
  }
  CommandAddCategory.setCaption("Add Another Color Category");
  CommandAddCategory.setTabIndex(tab++);
  PicturePlus.setBorderStyle(0);
  PicturePlus.setPicture(drawnPicture(Drawn::Plus));
  PicturePlus.setTabStop(false);
  CommandOK.setCaption("OK");
  CommandOK.setDefault(true);
  CommandOK.setTabIndex(tab++);
  CommandCancel.setCaption("Cancel");
  CommandCancel.setCancel(true);
  CommandCancel.setTabIndex(tab++);
}

void FormGanttStyleMgr::TranslateCaptions() {
  // A hex escape swallows all hex digits that follow it, so the literal is cut before "as"; uncut,
  // the "a" would become part of the escape.
  setCaption(TranslateText("Dayloom - Gantt Color Categories", "Dayloom - Categor\xc3\xad" "as de Color del Gantt",
                           "Dayloom - Categorias de Cor do Gantt"));
  LabelGoogleCal.setCaption(TranslateText("Color Category Name", "Categoria de Color", "Categoria de Cor"));
  Label1.setCaption(TranslateText("Format", "Formato", "Formato"));
  Label2.setCaption(TranslateText("Sample", "Ejemplo", "Exemplo"));
  Label4.setCaption(TranslateText("Delete", "Eliminar", "Excluir"));
  CommandCancel.setCaption(TranslateText("Cancel", "Cancelar", "Cancelar"));
  CommandAddCategory.setCaption(TranslateText("Add Another Color Category", "A\xc3\xb1" "adir Otra Categoria de Color",
                                              "Adicionar outra Categoria de Cor"));
}

// Has to run once before rows are added: until then capacity and count are both 0, and
// AddCategoryRow reports the maximum as reached. It does not reset rowsInUse_, so a second call
// would append the built-in rows again.
void FormGanttStyleMgr::init(GanttAutomation&) {
  rowCapacity_ = FrameStyle.count();
  builtIn_.assign(static_cast<std::size_t>(rowCapacity_), false);
  recoloured_.assign(static_cast<std::size_t>(rowCapacity_), false);
  for (int i = 0; i < rowCapacity_; ++i) FrameStyle(i).setVisible(false);
  // The built-in rows take slots 0 to 4 and cannot be deleted, so they stay on top.
  // CommandDelete_Click depends on that.
  for (const BuiltIn& b : kBuiltIns) AddCategoryRow(b.name, b.fill, b.text, true);
}

// The label covers only part of the sample, so both get the colour. -1 becomes the system's button
// face, which rgbOf later resolves to a plain RGB value.
void FormGanttStyleMgr::showFill(int slot, std::int32_t fill) {
  const forms::OleColor colour = fill == -1 ? forms::vbButtonFace : static_cast<forms::OleColor>(fill);
  LabelFontColor(slot).setBackColor(colour);
  PictureSample(slot).setBackColor(colour);
}

// Fills the first free slot and shows it. Since a deleted row's slot keeps its old contents while
// hidden, the text, colours, button state and flags are all set afresh.
void FormGanttStyleMgr::AddCategoryRow(const std::string& name, std::int32_t fill, std::int32_t text, bool builtIn) {
  if (rowsInUse_ == rowCapacity_) {
    MsgBoxLang(vb::Variant(vb::Array::of({vb::Variant("The maximum amount of categories reached"),
                                          vb::Variant("La cantidad m\xc3\xa1xima de categor\xc3\xad" "as ha sido alcanzada"),
                                          vb::Variant(""), vb::Variant("")})),
               forms::vbOKOnly, vb::Variant(""));
    return;
  }
  const int slot = rowsInUse_;
  forms::Frame& frame = FrameStyle(slot);
  frame.setVisible(true);
  Text1(slot).setText(name);
  showFill(slot, fill);
  LabelFontColor(slot).setForeColor(text == -1 ? kNavy : static_cast<forms::OleColor>(text));
  forms::CommandButton& remove = CommandDelete(slot);
  // Disabling the button is what protects a built-in row; CommandDelete_Click makes no check of
  // its own.
  remove.setEnabled(!builtIn);
  remove.setPicture(builtIn ? noDeletePicture_ : deletePicture_);
  remove.setToolTipText(builtIn ? "This built-in Style cannot be removed." : "Click to remove this style.");
  builtIn_[static_cast<std::size_t>(slot)] = builtIn;
  recoloured_[static_cast<std::size_t>(slot)] = false;

  // The buttons follow the newest row. For the fifth, slot 4, the frame's top is 480 + 4 * 450 =
  // 2280, so the buttons go to 2280 + 450 + 230 = 2960 and the window becomes 2960 + 375 + 800 =
  // 4135 high.
  CommandAddCategory.move(720, frame.top() + frame.height() + 230, 3000, 375);
  PicturePlus.move(360, CommandAddCategory.top() + forms::Screen::twipsPerPixelY(), 240, 240);
  // OK and Cancel keep to the add button's line, so they stay in the window as it grows.
  CommandOK.move(4020, CommandAddCategory.top(), 1230, 375);
  CommandCancel.move(5370, CommandAddCategory.top(), 1230, 375);
  setHeight(CommandAddCategory.top() + CommandAddCategory.height() + 800);
  // Taking the focus is a convenience, so it runs under resumeNext: a refusal must not stop the
  // row from being counted below.
  if (name.empty()) vb::resumeNext([&] { Text1(slot).setFocus(); });
  ++rowsInUse_;
}

// The dialog opens on the present colour, passed through rgbOf because a new row's fill is a
// system colour. -1 means nothing was chosen, and then neither the colour nor the flag changes.
void FormGanttStyleMgr::ColorFill_Click(int index) {
  const std::int32_t chosen = chooseColorDialog(hWnd(), true, rgbOf(LabelFontColor(index).backColor()));
  if (chosen == -1) return;
  showFill(index, chosen);
  recoloured_[static_cast<std::size_t>(index)] = true;
}

void FormGanttStyleMgr::ColorText_Click(int index) {
  const std::int32_t chosen = chooseColorDialog(hWnd(), true, rgbOf(LabelFontColor(index).foreColor()));
  if (chosen == -1) return;
  // Only the label carries the text colour, so unlike the fill there is no second control to set.
  LabelFontColor(index).setForeColor(static_cast<forms::OleColor>(chosen));
  recoloured_[static_cast<std::size_t>(index)] = true;
}

// Frames never move; the contents do. With 7 rows, deleting row 5 copies row 6 into slot 5, drops
// the count to 6 and hides slot 6. For the last row the loop copies nothing.
void FormGanttStyleMgr::CommandDelete_Click(int index) {
  const int answer = MsgBoxLang(
      vb::Variant(vb::Array::of(
          {vb::Variant("Are you sure you want to delete this Color Category?  Any items currently using this category will then get "
                       "the default style."),
           vb::Variant("Seguro desea eliminar esta categor\xc3\xad" "a de color? Cualquier art\xc3\xad" "culo usando esta "
                       "categor\xc3\xad" "a obtendr\xc3\xa1 el estilo predeterminado."),
           vb::Variant(""), vb::Variant("")})),
      forms::vbOKCancel | forms::vbQuestion, vb::Variant("Dayloom"));
  if (answer != forms::vbOK) return;
  for (int i = index; i + 1 < rowsInUse_; ++i) {
    Text1(i).setText(Text1(i + 1).text());
    LabelFontColor(i).setForeColor(LabelFontColor(i + 1).foreColor());
    LabelFontColor(i).setBackColor(LabelFontColor(i + 1).backColor());
    PictureSample(i).setBackColor(PictureSample(i + 1).backColor());
    // builtIn_ needs no copying, because only rows after the built-in ones can be deleted and the
    // flag is false for all of those.
    recoloured_[static_cast<std::size_t>(i)] = recoloured_[static_cast<std::size_t>(i + 1)];
  }
  // Lowered first, so that rowsInUse_ is now the index of the slot just vacated.
  --rowsInUse_;
  FrameStyle(rowsInUse_).setVisible(false);
}

// Builds the list afresh from the controls on each call. Names come as typed, empty or repeated
// ones included, and colours as plain RGB.
std::vector<ColorCategoryRow> FormGanttStyleMgr::rows() const {
  std::vector<ColorCategoryRow> out;
  for (int i = 0; i < rowsInUse_; ++i)
    out.push_back({Text1(i).text(), rgbOf(LabelFontColor(i).backColor()), rgbOf(LabelFontColor(i).foreColor()),
                   builtIn_[static_cast<std::size_t>(i)], recoloured_[static_cast<std::size_t>(i)]});
  return out;
}

}  // namespace dayloom
