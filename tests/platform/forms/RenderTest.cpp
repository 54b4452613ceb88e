// Pictures of forms: the renderer's exact pixels where Windows fixes them (VB's line end points,
// borders inside shapes, half-even rounding, layers and clipping), the golden pictures of a whole
// form, a message box, a menu and a tool tip, and when pixels reach the screen (Refresh, the
// redraw switch).
#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

#include "tests/support/Pictures.h"
#include "SampleWindow.h"
#include "platform/forms/ColorDialogForm.h"
#include "platform/forms/Buttons.h"
#include "platform/forms/Form.h"
#include "platform/forms/Graphics.h"
#include "platform/forms/Headless.h"
#include "platform/forms/Label.h"
#include "platform/forms/MessageBoxForm.h"
#include "platform/forms/PictureBox.h"
#include "platform/forms/Render.h"
#include "platform/win/Prefix.h"

namespace forms {
namespace {

using testing::comparePictures;
using testing::expectMatchesGolden;

// 0xRRGGBB of a pixel, and of an OLE colour.
std::uint32_t at(const win::Picture& p, int x, int y) {
  return p.pixels[static_cast<std::size_t>(y) * p.width + x] & 0xFFFFFF;
}
std::uint32_t rgb(OleColor c) {
  const OleColor t = translateColor(c);
  return static_cast<std::uint32_t>(redOf(t)) << 16 | static_cast<std::uint32_t>(greenOf(t)) << 8 | blueOf(t);
}

// A borderless white form: its client area starts at the window's corner.
class Plain : public Form {
 public:
  Plain() {
    setBorderStyle(vbBSNone);
    setBackColor(vbWhite);
    move(0, 0, 600, 600);  // 40 x 40 pixels
  }
};

class RenderTest : public ::testing::Test {
 protected:
  win::ScopedPrefix prefix;
  ScopedHeadless ui;
};

TEST_F(RenderTest, PicturesMatchTheirGoldens) {
  testing::SampleWindow sample;
  expectMatchesGolden(renderForm(sample), "sample_form");

  MessageBoxForm box({"The holiday file could not be read.\nDo you want to choose another one?", vbYesNoCancel | vbQuestion,
                      "Dayloom"});
  expectMatchesGolden(renderForm(box), "message_box");

  Menu& menu = sample.addMenu("mnuDay", "Day");
  menu.add("ShowHolInfo", "Show Holiday &Info\tI");
  menu.add("Addnonworkingday", "Add &Note\tN").setChecked(true);
  menu.add("DeleteNoteX", "Delete Note").setEnabled(false);
  menu.add("Sep1", "-");
  menu.add("GotoAdate", "&Goto Date...\tG").add("Sub", "Sub");
  expectMatchesGolden(renderMenu(menu, 0), "menu");

  expectMatchesGolden(renderToolTip("New Year's Day\nBank holiday"), "tool_tip");

  ColorRequest request;
  request.color = RGB(0, 128, 0);
  request.custom[0] = RGB(80, 255, 128);
  expectMatchesGolden(renderForm(ColorDialogForm(request)), "color_dialog");
}

TEST_F(RenderTest, LinesLeaveOutTheirLastPixelAndShapeBordersLieInside) {
  Plain f;
  auto& line = f.add<Line>("Line1");
  line.setBorderColor(vbRed);
  line.setPoints(15, 15, 165, 15);  // pixel 1 to pixel 11 on row 1
  auto& thick = f.add<Line>("Line2");
  thick.setBorderColor(vbBlue);
  thick.setBorderWidth(3);
  thick.setPoints(30, 300, 30, 450);  // column 2, rows 20 to 30, three pixels wide
  auto& box = f.add<Shape>("Shape1");
  box.setBorderColor(vbBlue);
  box.setBorderWidth(3);
  box.setFillStyle(vbFSSolid);
  box.setFillColor(vbGreen);
  box.move(300, 300, 150, 150);  // pixels 20 to 29
  const win::Picture p = renderForm(f);

  EXPECT_EQ(at(p, 1, 1), 0xFF0000u);
  EXPECT_EQ(at(p, 10, 1), 0xFF0000u);
  EXPECT_EQ(at(p, 11, 1), 0xFFFFFFu) << "the end point is left out";
  EXPECT_EQ(at(p, 0, 1), 0xFFFFFFu);
  for (int x : {1, 2, 3}) EXPECT_EQ(at(p, x, 25), 0x0000FFu) << x;
  EXPECT_EQ(at(p, 4, 25), 0xFFFFFFu);
  EXPECT_EQ(at(p, 2, 31), 0xFFFFFFu);

  EXPECT_EQ(at(p, 20, 20), 0x0000FFu);
  EXPECT_EQ(at(p, 22, 22), 0x0000FFu);
  EXPECT_EQ(at(p, 23, 23), 0x00FF00u) << "a border of 3 pixels lies inside the shape";
  EXPECT_EQ(at(p, 29, 29), 0x0000FFu);
  EXPECT_EQ(at(p, 30, 30), 0xFFFFFFu);
  EXPECT_EQ(at(p, 30, 25), 0xFFFFFFu);
}

TEST_F(RenderTest, TwipsBecomePixelsHalvesToEven) {
  struct Case {
    double left;
    int firstPixel;
  };
  const std::vector<Case> cases = {{22.5, 2}, {37.5, 2}, {52.5, 4}, {67.5, 4}, {60, 4}};
  Plain f;
  for (std::size_t i = 0; i < cases.size(); ++i) {
    auto& l = f.add<Label>("Label" + std::to_string(i));
    l.setBackColor(vbBlack);
    l.move(cases[i].left, 60.0 * static_cast<double>(i), 60, 30);
  }
  const win::Picture p = renderForm(f);
  for (std::size_t i = 0; i < cases.size(); ++i) {
    const int y = 4 * static_cast<int>(i);
    EXPECT_EQ(at(p, cases[i].firstPixel - 1, y), 0xFFFFFFu) << cases[i].left;
    EXPECT_EQ(at(p, cases[i].firstPixel, y), 0u) << cases[i].left;
    EXPECT_EQ(at(p, cases[i].firstPixel + 3, y), 0u) << cases[i].left;
    EXPECT_EQ(at(p, cases[i].firstPixel + 4, y), 0xFFFFFFu) << cases[i].left;
  }
}

TEST_F(RenderTest, WindowedControlsLieInFrontAndChildrenStayInsideTheirContainer) {
  Plain f;
  auto& box = f.add<PictureBox>("Picture1");
  box.setBorderStyle(0);
  box.setBackColor(vbBlue);
  box.move(150, 150, 300, 300);  // pixels 10 to 29
  auto& behind = f.add<Label>("Label1");  // added later, yet graphical: behind the picture box
  behind.setBackColor(vbRed);
  behind.move(0, 0, 225, 225);
  auto& inside = f.add<Label>("Label2", &box);
  inside.setBackColor(vbGreen);
  inside.move(150, 150, 450, 450);  // reaches past the picture box's edge
  const win::Picture p = renderForm(f);

  EXPECT_EQ(at(p, 5, 5), 0xFF0000u);
  EXPECT_EQ(at(p, 12, 12), 0x0000FFu) << "the label lies behind the windowed control";
  EXPECT_EQ(at(p, 25, 25), 0x00FF00u);
  EXPECT_EQ(at(p, 29, 29), 0x00FF00u);
  EXPECT_EQ(at(p, 31, 31), 0xFFFFFFu) << "the child is clipped to its container";
}

TEST_F(RenderTest, TextTakesSystemColoursAndGreysWhenDisabled) {
  // Dark pixels where the text is black; none, and grey ones instead, when disabled.
  auto darkest = [](const win::Picture& p) {
    int low = 255 * 3;
    for (std::uint32_t v : p.pixels) low = std::min(low, static_cast<int>(((v >> 16) & 0xFF) + ((v >> 8) & 0xFF) + (v & 0xFF)));
    return low;
  };
  Plain f;
  f.setBackColor(vbButtonFace);
  auto& l = f.add<Label>("Label1");
  l.setCaption("Mg");
  l.font().setSize(14);
  l.move(0, 0, 600, 600);
  const win::Picture enabled = renderForm(f);
  EXPECT_EQ(at(enabled, 39, 39), rgb(vbButtonFace));
  EXPECT_LT(darkest(enabled), 3 * 60);
  l.setEnabled(false);
  const win::Picture disabled = renderForm(f);
  EXPECT_GT(darkest(disabled), 3 * 90);
  EXPECT_LT(darkest(disabled), 3 * 130);
}

TEST_F(RenderTest, MissingFontsAndPicturesFallBack) {
  Plain f;
  auto& l = f.add<Label>("Label1");
  l.font().setName("No Such Typeface");
  l.font().setSize(14);
  l.setCaption("Wx");
  l.setBackStyle(vbTransparent);
  l.move(0, 0, 600, 300);
  auto& img = f.add<Image>("Image1");
  img.setPicture(std::make_shared<Picture>(Picture{"/nonexistent/picture.png", 300, 300}));
  img.move(0, 300, 300, 300);
  const win::Picture p = renderForm(f);
  int inked = 0;
  for (int y = 0; y < 20; ++y)
    for (int x = 0; x < 40; ++x) inked += at(p, x, y) != 0xFFFFFFu;
  EXPECT_GT(inked, 20) << "the text is drawn in a stand-in face";
  EXPECT_EQ(at(p, 5, 25), 0xFFFFFFu);
}

// What reaches the screen and when: changes once per turn of the loop, Refresh at once, nothing
// inside a container whose redraw switch is off.
class PaintTest : public RenderTest {
 protected:
  void SetUp() override {
    ui->keepPictures(true);
    form.setBackColor(vbWhite);
    outside.setBackColor(vbRed);
    outside.move(0, 0, 150, 150);  // pixels 0 to 9
    box.setBorderStyle(0);
    box.move(300, 0, 300, 300);  // pixels 20 to 39
    inside.setBackColor(vbRed);
    inside.move(0, 0, 150, 150);
    form.show();
    ui->doEvents();
  }
  std::uint32_t outsidePixel() { return at(ui->screenshot(form), 5, 5); }
  std::uint32_t insidePixel() { return at(ui->screenshot(form), 25, 5); }

  Plain form;
  Label& outside = form.add<Label>("Label1");
  PictureBox& box = form.add<PictureBox>("Picture1");
  Label& inside = form.add<Label>("Label2", &box);
};

TEST_F(PaintTest, ChangesPaintOncePerTurnAndRefreshPaintsAtOnce) {
  const int before = ui->paintCount(form);
  outside.setBackColor(vbGreen);
  outside.setBackColor(vbBlue);
  EXPECT_EQ(outsidePixel(), 0xFF0000u) << "nothing paints before the loop turns";
  ui->doEvents();
  EXPECT_EQ(outsidePixel(), 0x0000FFu);
  EXPECT_EQ(ui->paintCount(form), before + 1);
  ui->doEvents();
  EXPECT_EQ(ui->paintCount(form), before + 1) << "no change, no paint";

  outside.setBackColor(vbGreen);
  outside.refresh();
  EXPECT_EQ(outsidePixel(), 0x00FF00u);
  EXPECT_EQ(ui->paintCount(form), before + 2);
}

TEST_F(PaintTest, NothingInsidePaintsWhileTheRedrawSwitchIsOff) {
  box.setRedraw(false);
  inside.setBackColor(vbGreen);
  outside.setBackColor(vbGreen);
  ui->doEvents();
  inside.setBackColor(vbBlue);
  inside.refresh();
  EXPECT_EQ(insidePixel(), 0xFF0000u);
  EXPECT_EQ(outsidePixel(), 0x00FF00u) << "the rest of the form still paints";
  const int before = ui->paintCount(form);
  box.setRedraw(true);
  ui->doEvents();
  ui->doEvents();
  EXPECT_EQ(insidePixel(), 0x0000FFu);
  EXPECT_EQ(ui->paintCount(form), before + 1);
}

// A canvas scrolling in its viewport, as the calendar's weeks do.
class ScrollTest : public RenderTest {
 protected:
  void SetUp() override {
    ui->keepPictures(true);
    form.move(0, 0, 4500, 3000);
    viewport.setBorderStyle(0);
    viewport.move(300, 300, 3000, 1500);  // 200 x 100 pixels
    canvas.setBorderStyle(0);
    canvas.setBackColor(vbWhite);
    canvas.move(0, 0, 3000, 6000);
    for (int i = 0; i < 20; ++i) {
      auto& row = form.add<Label>("Row" + std::to_string(i), &canvas);
      row.setCaption("Week " + std::to_string(i + 1));
      row.setBackColor(RGB(200, 220 - 5 * i, 255));
      row.move(150, 300.0 * i, 2700, 270);
    }
    form.show();
    ui->doEvents();
  }
  // Moves the canvas and returns the pixels drawn by the paint that follows.
  long scroll(double dy) {
    canvas.setTop(canvas.top() + dy);
    ui->doEvents();
    return ui->lastPaintArea(form);
  }

  Plain form;
  PictureBox& viewport = form.add<PictureBox>("PictureOuter");
  PictureBox& canvas = form.add<PictureBox>("PictureInner", &viewport);
};

TEST_F(ScrollTest, AMovedCanvasShiftsItsPixelsAndDrawsOnlyWhatComesIn) {
  EXPECT_EQ(scroll(-300), 200L * 20);
  EXPECT_EQ(ui->screenshot(form), renderForm(form));
  EXPECT_EQ(scroll(-45), 200L * 3);
  EXPECT_EQ(ui->screenshot(form), renderForm(form));
  EXPECT_EQ(scroll(150), 200L * 10);
  EXPECT_EQ(ui->screenshot(form), renderForm(form));
}

TEST_F(ScrollTest, AnythingElseChangedOrInFrontPaintsTheWholeForm) {
  const long whole = 300L * 200;
  canvas.setTop(canvas.top() - 300);
  viewport.setBackColor(vbRed);  // another change in the same turn
  ui->doEvents();
  EXPECT_EQ(ui->lastPaintArea(form), whole);

  auto& button = form.add<CommandButton>("CommandScrollUp", &viewport);  // in front of the canvas
  button.move(0, 0, 3000, 300);
  ui->doEvents();
  EXPECT_EQ(scroll(-300), whole);
  EXPECT_EQ(ui->screenshot(form), renderForm(form));
  button.setVisible(false);
  ui->doEvents();
  EXPECT_EQ(scroll(-300), 200L * 20);
  EXPECT_EQ(ui->screenshot(form), renderForm(form));
}

TEST(PictureComparison, ToleratesSmallDifferencesInFewPixels) {
  struct Case {
    int delta;      // added to the green channel of the changed pixels
    int changed;    // of 1000 pixels
    bool matches;
  };
  const std::vector<Case> cases = {{0, 1000, true}, {16, 1000, true}, {17, 5, true}, {17, 6, false}, {-200, 6, false}};
  win::Picture base{100, 10, std::vector<std::uint32_t>(1000, 0xFF808080u)};
  for (const Case& c : cases) {
    win::Picture other = base;
    for (int i = 0; i < c.changed; ++i) other.pixels[static_cast<std::size_t>(i)] = 0xFF800080u | static_cast<std::uint32_t>(0x80 + c.delta) << 8;
    EXPECT_EQ(comparePictures(base, other).matches(), c.matches) << c.delta << " " << c.changed;
  }
  EXPECT_FALSE(comparePictures(base, win::Picture{10, 100, base.pixels}).matches()) << "another size never matches";
}

}  // namespace
}  // namespace forms
