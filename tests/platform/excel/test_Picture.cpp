#include <gtest/gtest.h>

#include <cairo.h>

#include <filesystem>
#include <fstream>
#include <functional>

#include "platform/excel/Application.h"
#include "platform/excel/ExtrasModel.h"
#include "platform/excel/Formatting.h"
#include "platform/excel/Picture.h"
#include "platform/excel/Shapes.h"
#include "platform/vb/Error.h"
#include "platform/win/Paths.h"

namespace {

using namespace excel;

std::uint32_t pixel(const win::Picture& p, int x, int y) {
  return p.pixels[static_cast<std::size_t>(y) * static_cast<std::size_t>(p.width) + static_cast<std::size_t>(x)];
}

// A 2 x 3 bitmap, bottom-up rows padded to 4 bytes, as Windows writes them: top row red, bottom row blue.
std::filesystem::path writeBmp(const std::filesystem::path& path) {
  std::vector<unsigned char> d(54 + 2 * 12, 0);
  auto put = [&](std::size_t at, std::uint32_t v, int bytes) {
    for (int i = 0; i < bytes; ++i) d[at + static_cast<std::size_t>(i)] = static_cast<unsigned char>(v >> (8 * i));
  };
  d[0] = 'B', d[1] = 'M';
  put(2, static_cast<std::uint32_t>(d.size()), 4);
  put(10, 54, 4), put(14, 40, 4), put(18, 3, 4), put(22, 2, 4), put(26, 1, 2), put(28, 24, 2);
  for (int x = 0; x < 3; ++x) {
    d[54 + static_cast<std::size_t>(x) * 3] = 0xFF;           // first row in the file: the bottom, blue
    d[54 + 12 + static_cast<std::size_t>(x) * 3 + 2] = 0xFF;  // then the top, red
  }
  std::ofstream(path, std::ios::binary).write(reinterpret_cast<const char*>(d.data()), static_cast<std::streamsize>(d.size()));
  return path;
}

class PictureTest : public ::testing::Test {
 protected:
  void SetUp() override {
    win::input().clearClipboard();
    dir = std::filesystem::temp_directory_path() / ("dayloom_picture_" + std::to_string(::getpid()));
    std::filesystem::create_directories(dir);
  }
  void TearDown() override { std::filesystem::remove_all(dir); }
  std::string windows(const std::filesystem::path& p) { return win::hostToWindows(p); }

  Application app;
  Worksheet sheet = app.Workbooks().Add().ActiveSheet();
  std::filesystem::path dir;
};

TEST_F(PictureTest, ARangeShowsItsFillsBordersGridlinesAndText) {
  sheet.Range("A1").Interior().setColor(0x0000FF);  // red
  sheet.Range("B1").Borders(xlEdgeBottom).setLineStyle(xlContinuous);
  sheet.Range("B1").Borders(xlEdgeBottom).setWeight(xlThick);
  sheet.Range("A2").setValue(vb::Variant("WW"));
  sheet.Range("A2").Font().setBold(true);
  sheet.Range("A2").Font().setColor(0xFF0000);  // blue
  sheet.Range("A1:B2").CopyPicture(xlScreen, xlBitmap);
  const auto p = win::input().clipboardPicture();
  ASSERT_TRUE(p);
  // Two columns of 64 pixels, two rows of 20.
  ASSERT_EQ(p->width, 128);
  ASSERT_EQ(p->height, 40);
  EXPECT_EQ(pixel(*p, 32, 10), 0xFFFF0000u);   // A1's fill
  EXPECT_EQ(pixel(*p, 63, 10), 0xFFFF0000u);   // a fill hides the gridline
  EXPECT_EQ(pixel(*p, 96, 30), 0xFFFFFFFFu);   // B2 is blank
  EXPECT_EQ(pixel(*p, 127, 30), 0xFFD4D4D4u);  // B2's gridline
  for (int y : {18, 19, 20}) EXPECT_EQ(pixel(*p, 96, y), 0xFF000000u) << y;  // B1's thick bottom edge
  EXPECT_EQ(pixel(*p, 96, 17), 0xFFFFFFFFu);
  int blue = 0;
  for (int y = 20; y < 40; ++y)
    for (int x = 0; x < 64; ++x) {
      const std::uint32_t c = pixel(*p, x, y);
      blue += (c & 0xFF) > 160 && ((c >> 16) & 0xFF) < 96;
    }
  EXPECT_GT(blue, 20);  // the text, in its colour, inside A2
  // Text left-aligned: nothing of it in A2's right half.
  for (int x = 50; x < 63; ++x) EXPECT_EQ(pixel(*p, x, 30), 0xFFFFFFFFu) << x;
}

TEST_F(PictureTest, PastingThePictureMakesTheSelectedPictureShape) {
  sheet.Range("A1:B2").CopyPicture(xlScreen, xlBitmap);
  sheet.Range("C5").Select();
  sheet.Paste();
  ASSERT_EQ(sheet.Shapes().Count(), 1);
  Shape pic = sheet.Shapes()(1);
  EXPECT_EQ(pic.Type(), msoPicture);
  EXPECT_DOUBLE_EQ(pic.Left(), sheet.Range("C5").Left());
  EXPECT_DOUBLE_EQ(pic.Top(), sheet.Range("C5").Top());
  EXPECT_DOUBLE_EQ(pic.Width(), 96);  // 128 pixels
  auto selected = app.SelectedShapes();
  ASSERT_TRUE(selected);
  EXPECT_EQ(selected->Item(1), pic);
  sheet.Range("A1").Select();
  EXPECT_FALSE(app.SelectedShapes());

  // Copied cells come before a picture; with neither, Paste fails.
  sheet.Range("A1").setValue(vb::Variant(7));
  sheet.Range("A1").Copy();
  sheet.Paste(sheet.Range("E1"));
  EXPECT_EQ(sheet.Range("E1").Value().numberValue(), 7);
  EXPECT_EQ(sheet.Shapes().Count(), 1);
  app.setCutCopyMode(false);
  win::input().clearClipboard();
  EXPECT_THROW(sheet.Paste(), vb::Error);
  EXPECT_THROW(sheet.Range("A1").CopyPicture(xlScreen, 3), vb::Error);
}

TEST_F(PictureTest, PictureFilesAndThePictureOfAGroup) {
  Shape back = sheet.Shapes().AddPicture(windows(writeBmp(dir / "back.bmp")), false, true, 10, 10);
  EXPECT_DOUBLE_EQ(back.Width(), 2.25);  // 3 pixels
  EXPECT_DOUBLE_EQ(back.Height(), 1.5);
  back.setWidth(30);
  back.setHeight(30);
  back.CopyPicture();
  auto p = win::input().clipboardPicture();
  ASSERT_TRUE(p);
  EXPECT_EQ(p->width, 40);
  EXPECT_EQ(pixel(*p, 20, 5), 0xFFFF0000u);   // top half red
  EXPECT_EQ(pixel(*p, 20, 35), 0xFF0000FFu);  // bottom half blue

  // A PNG with a text shape grouped over it: the picture spans both.
  cairo_surface_t* s = cairo_image_surface_create(CAIRO_FORMAT_RGB24, 8, 4);
  cairo_t* cr = cairo_create(s);
  cairo_set_source_rgb(cr, 0, 1, 0);
  cairo_paint(cr);
  cairo_destroy(cr);
  ASSERT_EQ(cairo_surface_write_to_png(s, (dir / "green.png").c_str()), CAIRO_STATUS_SUCCESS);
  cairo_surface_destroy(s);
  Shape green = sheet.Shapes().AddPicture(windows(dir / "green.png"), false, true, 0, 0, 60, 30);
  Shape text = sheet.Shapes().AddTextbox(msoTextOrientationHorizontal, 60, 0, 30, 30);
  text.Fill().ForeColor().setRGB(0x00FFFF);  // yellow
  text.Line().setVisible(msoFalse);
  Shape group = sheet.Shapes().Range({green.Name(), text.Name()}).Group();
  group.CopyPicture(xlScreen, xlBitmap);
  p = win::input().clipboardPicture();
  ASSERT_TRUE(p);
  EXPECT_EQ(p->width, 120);
  EXPECT_EQ(p->height, 40);
  EXPECT_EQ(pixel(*p, 40, 20), 0xFF00FF00u);
  EXPECT_EQ(pixel(*p, 100, 20), 0xFFFFFF00u);

  std::ofstream(dir / "not.png") << "text";
  EXPECT_THROW(sheet.Shapes().AddPicture(windows(dir / "not.png"), false, true, 0, 0), vb::Error);
  EXPECT_THROW(sheet.Shapes().AddPicture(windows(dir / "missing.png"), false, true, 0, 0), vb::Error);
}

// Copying the same shapes again reuses the last picture; any change to what they are drawn from
// (geometry, fill, line, text, font, the picture's own pixels) must show in the next copy.
TEST_F(PictureTest, ACopiedShapesPictureFollowsEveryChangeToTheShapes) {
  Shape back = sheet.Shapes().AddPicture(windows(writeBmp(dir / "back.bmp")), false, true, 0, 0, 60, 30);
  Shape text = sheet.Shapes().AddTextbox(msoTextOrientationHorizontal, 20, 5, 30, 20);
  text.TextFrame().Characters().setText("Ab");
  text.Fill().ForeColor().setRGB(0x00FFFF);
  const std::vector<std::pair<const char*, std::function<void()>>> changes = {
      {"left", [&] { text.setLeft(25); }},
      {"width", [&] { back.setWidth(64); }},
      {"fill colour", [&] { text.Fill().ForeColor().setRGB(0xFF00FF); }},
      {"fill transparency", [&] { text.Fill().setTransparency(0.5); }},
      {"line", [&] { text.Line().setVisible(msoFalse); }},
      {"text", [&] { text.TextFrame().Characters().setText("Cd"); }},
      {"font", [&] { text.TextFrame().Characters().Font().setBold(true); }},
      {"shape type", [&] { text.setAutoShapeType(msoShapeOval); }},
      {"picture pixels", [&] { back.data()->picture->pixels[0] = 0xFF00FF00u, back.data()->pictureSurface.reset(); }},
      {"hidden", [&] { text.setVisible(false); }},
  };
  auto copied = [&] {
    Shape group = sheet.Shapes().Range({back.Name(), text.Name()}).Group();
    group.CopyPicture(xlScreen, xlBitmap);
    const std::vector<std::shared_ptr<detail::ShapeData>> drawn{group.data()};
    const win::Picture fresh = renderShapes(drawn);
    group.Ungroup();
    auto p = win::input().clipboardPicture();
    EXPECT_TRUE(p);
    if (p) {
      EXPECT_EQ(*p, fresh);
    }
    return p.value_or(win::Picture{});
  };
  win::Picture before = copied();
  EXPECT_EQ(copied(), before);
  for (const auto& [what, change] : changes) {
    change();
    const win::Picture after = copied();
    EXPECT_NE(after, before) << what;
    before = after;
  }
}

}  // namespace
