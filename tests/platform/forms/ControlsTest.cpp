// The controls' own rules: label sizing, value changes that raise Click, option groups, lists,
// containers, hit testing, drawing and the up-down control.
#include <gtest/gtest.h>

#include <string>
#include <variant>
#include <vector>

#include "platform/forms/Buttons.h"
#include "platform/forms/Form.h"
#include "platform/forms/Frame.h"
#include "platform/forms/Graphics.h"
#include "platform/forms/Headless.h"
#include "platform/forms/Label.h"
#include "platform/forms/ListControls.h"
#include "platform/forms/PictureBox.h"
#include "platform/forms/Runtime.h"
#include "platform/forms/TextMetrics.h"
#include "platform/forms/Units.h"
#include "platform/forms/UpDown.h"
#include "platform/forms/UserInput.h"
#include "platform/vb/Error.h"
#include "platform/win/Input.h"
#include "platform/win/Prefix.h"

namespace forms {
namespace {

class ControlsTest : public ::testing::Test {
 protected:
  void TearDown() override { EXPECT_TRUE(ui->failures().empty()) << ui->failures().front(); }
  win::ScopedPrefix prefix;  // loaded forms are windows in the prefix's registry
  ScopedHeadless ui;
  Form form;
};

double pixelsOf(double points, double tpp) { return static_cast<double>(wholePixels(points, kTwipsPerInch / tpp)) * tpp; }

TEST_F(ControlsTest, AutoSizedLabelTakesItsCaptionsSizeInWholePixels) {
  Label& cell = form.add<Label>("Label1");
  cell.font().setName("Arial");
  cell.font().setSize(8.25);
  cell.move(0, 0, 100, 100);
  cell.setCaption("28");
  EXPECT_EQ(cell.width(), 100.0);  // no AutoSize, no change
  cell.setAutoSize(true);
  FontSpec arial{"Arial", 8.25, false, false, false};
  const TextExtent e = TextMetrics::shared().measure(arial, "28");
  EXPECT_EQ(cell.width(), pixelsOf(e.width, 15));
  EXPECT_EQ(cell.height(), pixelsOf(e.height, 15));

  cell.font().setBold(true);  // the font object restyles the label at once
  arial.bold = true;
  EXPECT_EQ(cell.width(), pixelsOf(TextMetrics::shared().width(arial, "28"), 15));
}

TEST_F(ControlsTest, WordWrappedLabelKeepsItsWidthUnlessAWordIsWider) {
  Label& month = form.add<Label>("LabelMonth");
  month.font().setName("Arial");
  month.font().setSize(8.25);
  month.font().setBold(true);
  month.setWordWrap(true);
  FontSpec spec = month.font().spec();
  TextMetrics& tm = TextMetrics::shared();

  // Narrower than any word: the label widens to the longest line and stacks the lines.
  month.setWidth(220);
  month.setCaption("FEB\n2003");
  month.setAutoSize(true);
  EXPECT_EQ(month.width(), pixelsOf(std::max(tm.width(spec, "FEB"), tm.width(spec, "2003")), 15));
  EXPECT_EQ(month.height(), pixelsOf(2 * tm.line(spec).height, 15));

  // Wide enough for two words a line: the width stays and the text wraps between words.
  month.setAutoSize(false);
  month.setWidth(2000);
  month.setCaption("one two three four five six seven eight nine ten");
  month.setAutoSize(true);
  EXPECT_EQ(month.width(), 2000.0);
  const auto lines = month.lines();
  ASSERT_GT(lines.size(), 1u);
  for (const auto& l : lines) EXPECT_LE(tm.width(spec, l), twipsToPoints(2000.0)) << l;
  EXPECT_EQ(month.height(), pixelsOf(tm.line(spec).height * static_cast<double>(lines.size()), 15));
}

TEST_F(ControlsTest, LabelSizesFollowTheScreensPixels) {
  ScopedHeadless highDpi(120);
  EXPECT_EQ(Screen::twipsPerPixelX(), 12.0);
  Form f;
  Label& l = f.add<Label>("Label1");
  l.setAutoSize(true);
  l.setCaption("&Save");  // the access key mark is not shown
  EXPECT_EQ(l.displayText(), "Save");
  EXPECT_EQ(l.width(), pixelsOf(TextMetrics::shared().width(l.font().spec(), "Save"), 12));
  EXPECT_EQ(static_cast<long>(l.width()) % 12, 0);
}

TEST_F(ControlsTest, FontsAreObjectsThatNotifyAndControlsKeepTheirOwn) {
  StdFont chosen("Arial", 20);
  std::vector<std::string> notices;
  Connection watch = chosen.changed.connect([&](const std::string& what) { notices.push_back(what); });
  chosen.setWeight(700);
  EXPECT_TRUE(chosen.bold());
  chosen.setBold(true);  // no change, no notice
  chosen.setItalic(true);
  EXPECT_EQ(notices, (std::vector<std::string>{"Weight", "Italic"}));
  EXPECT_THROW(chosen.setSize(0), vb::Error);

  Label& day = form.add<Label>("Label1");
  day.setFont(chosen);  // takes the attributes, not the object
  chosen.setSize(8);
  EXPECT_EQ(day.font().size(), 20.0);
  EXPECT_TRUE(day.font().italic());
  watch.reset();
  chosen.setUnderline(true);
  EXPECT_EQ(notices.size(), 3u);  // Size came before the subscription ended
}

TEST_F(ControlsTest, ValuesSetInCodeRaiseClickAsUserChangesDo) {
  CheckBox& check = form.add<CheckBox>("CheckAlwaysOnTop");
  std::vector<int> clicks;
  check.Click = [&] { clicks.push_back(check.value()); };
  check.setValue(vbChecked);
  check.setValue(vbChecked);  // unchanged: no Click
  check.setValue(vbGrayed);
  form.show();
  ui->click(check);  // grey becomes checked, as on Windows
  ui->click(check);
  EXPECT_EQ(clicks, (std::vector<int>{1, 2, 1, 0}));
  EXPECT_THROW(check.setValue(3), vb::Error);
}

TEST_F(ControlsTest, OptionButtonsFormOneGroupPerContainer) {
  Frame& size = form.add<Frame>("FrameSize");
  Frame& place = form.add<Frame>("FramePlace");
  auto& small = form.add<OptionButton>("OptionSmall", &size);
  auto& large = form.add<OptionButton>("OptionLarge", &size);
  auto& mouse = form.add<OptionButton>("OptionMouse", &place);
  std::vector<std::string> clicks;
  for (auto* o : {&small, &large, &mouse}) o->Click = [&clicks, o] { clicks.push_back(o->name()); };
  small.setValue(true);
  mouse.setValue(true);
  form.show();
  ui->click(large);
  EXPECT_FALSE(small.value());
  EXPECT_TRUE(large.value());
  EXPECT_TRUE(mouse.value());  // another frame, another group
  ui->click(large);             // clicking the chosen one clicks it again
  EXPECT_EQ(clicks, (std::vector<std::string>{"OptionSmall", "OptionMouse", "OptionLarge", "OptionLarge"}));
}

TEST_F(ControlsTest, ListsKeepTheirChoiceAcrossInsertsAndRemovals) {
  ComboBox& combo = form.add<ComboBox>("ComboDateFormat");
  combo.setSorted(true);
  for (const char* s : {"mmmm d, yyyy", "d/m/yyyy", "System Long Date"}) combo.addItem(s);
  EXPECT_EQ(combo.list(0), "d/m/yyyy");
  EXPECT_EQ(combo.list(2), "System Long Date");
  combo.setListIndex(1);
  combo.addItem("aaa");  // sorts before the chosen item, which moves down with its index
  EXPECT_EQ(combo.newIndex(), 0);
  EXPECT_EQ(combo.listIndex(), 2);
  EXPECT_EQ(combo.text(), "mmmm d, yyyy");
  combo.setItemData(2, 42);
  combo.removeItem(0);
  EXPECT_EQ(combo.itemData(1), 42);
  EXPECT_EQ(combo.list(99), "");
  EXPECT_THROW(combo.setListIndex(3), vb::Error);
  EXPECT_THROW(combo.addItem("x", 9), vb::Error);

  // An editable combo takes any text; ListIndex follows a matching item without a Click.
  int clicks = 0;
  combo.Click = [&] { ++clicks; };
  combo.setText("D/M/YYYY");
  EXPECT_EQ(combo.listIndex(), 0);
  combo.setText("yyyy-mm-dd");
  EXPECT_EQ(combo.listIndex(), -1);
  EXPECT_EQ(clicks, 0);
}

TEST_F(ControlsTest, CheckBoxListRaisesItemCheckAndCountsSelections) {
  ListBox& list = form.add<ListBox>("ListCalendars");
  list.setStyle(vbListBoxCheckbox);
  for (const char* s : {"Work", "Home", "Holidays"}) list.addItem(s);
  std::vector<int> checked;
  list.ItemCheck = [&](int item) { checked.push_back(item); };
  form.show();
  ui->select(list, 2);
  ui->select(list, 0);
  ui->select(list, 2);
  list.setSelected(1, true);
  EXPECT_EQ(checked, (std::vector<int>{2, 0, 2, 1}));
  EXPECT_EQ(list.selCount(), 2);
  EXPECT_FALSE(list.selected(2));
  EXPECT_EQ(list.text(), "Holidays");
}

TEST_F(ControlsTest, ContainersPassOnVisibilityEnablementAndClipping) {
  Frame& frame = form.add<Frame>("Frame1");
  frame.move(600, 600, 3000, 2000);
  CommandButton& inside = form.add<CommandButton>("Command1", &frame);
  inside.move(100, 100, 1000, 400);
  int clicks = 0;
  inside.Click = [&] { ++clicks; };
  form.show();
  EXPECT_EQ(inside.formX(), 700.0);
  EXPECT_EQ(frame.containedControls(), (std::vector<Control*>{&inside}));

  EXPECT_TRUE(ui->clickForm(form, 750, 750));  // lands on the button through the frame
  frame.setEnabled(false);
  EXPECT_FALSE(inside.isEnabledInForm());
  EXPECT_FALSE(ui->click(inside));  // disabled: nothing happens
  frame.setEnabled(true);
  inside.setContainer(form);  // out of the frame: now at (100, 100) of the form
  EXPECT_TRUE(ui->clickForm(form, 150, 150));
  frame.setVisible(false);
  EXPECT_TRUE(inside.isShowing());
  EXPECT_EQ(clicks, 2);
  EXPECT_THROW(frame.setContainer(frame), vb::Error);
}

TEST_F(ControlsTest, PointerFindsTheFrontControlAndIsClippedByPictureBoxes) {
  PictureBox& viewport = form.add<PictureBox>("PictureOuter");
  viewport.move(0, 0, 1500, 1500);
  viewport.setBorderStyle(0);
  PictureBox& canvas = form.add<PictureBox>("PictureInner", &viewport);
  canvas.setBorderStyle(0);
  canvas.move(0, -3000, 1500, 9000);  // taller than the viewport, scrolled up
  Label& day = form.add<Label>("Label1", &canvas);
  day.move(0, 3000, 500, 300);  // at the viewport's top
  Label& hidden = form.add<Label>("Label2", &canvas);
  hidden.move(0, 6000, 500, 300);  // below the viewport
  Shape& box = form.add<Shape>("SelDateBox", &canvas);
  box.move(0, 3000, 500, 300);  // shapes never take the pointer
  form.show();

  std::vector<std::string> moves;
  for (Label* l : {&day, &hidden})
    l->MouseMove = [&moves, l](int, int, double x, double y) {
      moves.push_back(l->name() + " " + std::to_string(int(x)) + "," + std::to_string(int(y)));
    };
  ui->moveMouse(form, 100, 50);
  ui->moveMouse(form, 100, 3050);  // outside the viewport: nothing of the canvas there
  EXPECT_EQ(moves, (std::vector<std::string>{"Label1 100,50"}));
  EXPECT_EQ(UserInput::controlAt(form, 100, 50), &day);

  // The pointer is where the person clicked; when the program moves it onto a day, the day hears
  // of it once events are next handled.
  form.move(1500, 1500, 3000, 3000);  // client area from (1560, 1860): 4-pixel border, 20-pixel caption
  ui->clickAt(day, 30, 45);
  win::POINT p;
  ASSERT_TRUE(win::GetCursorPos(p));
  EXPECT_EQ(p, (win::POINT{(1560 + 30) / 15, (1860 + 45) / 15}));
  moves.clear();
  win::SetCursorPos((1560 + 150) / 15, (1860 + 60) / 15);
  EXPECT_TRUE(moves.empty());
  ui->doEvents();
  EXPECT_EQ(moves, (std::vector<std::string>{"Label1 150,60"}));

  Label& cover = form.add<Label>("LabelCover", &canvas);
  cover.move(0, 3000, 500, 300);
  EXPECT_EQ(UserInput::controlAt(form, 100, 50), &cover);  // the newest is in front
  cover.zOrder(vbSendToBack);
  EXPECT_EQ(UserInput::controlAt(form, 100, 50), &day);
}

TEST_F(ControlsTest, DrawingIsRecordedAsADisplayList) {
  PictureBox& pic = form.add<PictureBox>("Picture1");
  pic.setForeColor(vbBlue);
  pic.line(0, 0, 100, 50);
  pic.lineTo(200, 50, vbRed, LineKind::FilledBox);
  pic.setCurrentX(10);
  pic.setCurrentY(20);
  pic.print("Mon");
  pic.print("Tue", false);
  ASSERT_EQ(pic.displayList().size(), 4u);
  const auto& box = std::get<DrawBox>(pic.displayList()[1]);
  EXPECT_EQ(box.x1, 100.0);
  EXPECT_EQ(box.fill, std::optional<OleColor>(vbRed));
  EXPECT_EQ(std::get<DrawLine>(pic.displayList()[0]).color, vbBlue);
  const auto& tue = std::get<DrawText>(pic.displayList()[3]);
  EXPECT_EQ(tue.x, 0.0);
  EXPECT_EQ(tue.y, 20.0 + pic.textHeight("Mon"));
  EXPECT_EQ(pic.currentX(), pic.textWidth("Tue"));
  pic.cls();
  EXPECT_TRUE(pic.displayList().empty());
  EXPECT_EQ(pic.currentY(), 0.0);
}

TEST_F(ControlsTest, UpDownStepsWithinItsRange) {
  UpDown& rows = form.add<UpDown>("UpDown1");
  rows.setMin(4);
  rows.setMax(52);
  rows.setValue(51);
  int changes = 0;
  rows.Change = [&] { ++changes; };
  rows.setIncrement(2);
  rows.userUp();
  rows.userUp();  // at the top already
  EXPECT_EQ(rows.value(), 52);
  rows.setWrap(true);
  rows.userUp();
  EXPECT_EQ(rows.value(), 4);
  EXPECT_EQ(changes, 2);
  EXPECT_THROW(rows.setValue(60), vb::Error);
}

}  // namespace
}  // namespace forms
