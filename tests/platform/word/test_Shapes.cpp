/*
 * Checks drawing canvases through the picture they copy to the clipboard, and the application
 * object as late-bound callers see it. The first test builds a canvas, copies its anchor paragraph
 * and measures the pixels that are not white. The second registers the class, creates the
 * application by name and reaches the same document through named calls.
 */
#include "WordTestSupport.h"

#include "platform/com/Creation.h"
#include "platform/vb/Convert.h"
#include "platform/win/Input.h"
#include "platform/win/Prefix.h"
#include "platform/word/Dispatch.h"

namespace {

using wordtest::errorOf;
using wordtest::WordTest;

// The box around every pixel that is not white.
struct Ink {
  // Starts inside out, so the first dark pixel sets all four sides. A right side still at -1 means
  // nothing was drawn.
  int left = 1 << 30, top = 1 << 30, right = -1, bottom = -1;
};

// The mask drops the top byte, so only the colour decides what counts as ink.
Ink inkOf(const win::Picture& p) {
  Ink ink;
  for (int y = 0; y < p.height; ++y)
    for (int x = 0; x < p.width; ++x)
      if ((p.pixels[static_cast<std::size_t>(y * p.width + x)] & 0xFFFFFF) != 0xFFFFFF)
        ink = {std::min(ink.left, x), std::min(ink.top, y), std::max(ink.right, x), std::max(ink.bottom, y)};
  return ink;
}

TEST_F(WordTest, CanvasCopiesAsAPictureAt96DpiWithHiddenItemsLeftOutAndWordArtCentred) {
  word::Document doc = app.Documents().Add();
  doc.Content().setText(vb::Variant(std::string("Anchor text")));
  word::Shape canvas = doc.Shapes().AddCanvas(0, 0, 150, 75);
  word::Shape box = canvas.CanvasItems().AddShape(1, 0, 0, 30, 30);
  // In pixels, 4 for every 3 points, the box runs from 40 to 160 across and from about 27 to 73
  // down, so its middle is at 100 and 50.
  word::Shape art = canvas.CanvasItems().AddTextEffect(0, "Hi", "Liberation Sans", 20, true, false, 30, 20);
  art.setWidth(90);
  art.setHeight(35);
  box.setVisible(word::msoFalse);
  canvas.Anchor().FirstParagraph().CopyAsPicture();
  const auto picture = win::input().clipboardPicture();
  ASSERT_TRUE(picture);
  EXPECT_EQ(picture->width, 200);  // 150 points at 96 dpi
  EXPECT_EQ(picture->height, 100);
  EXPECT_EQ(win::input().clipboardText(), "Anchor text\r");
  // Only the WordArt's letters: their middle is the middle of its box (40..160, 27..73 pixels).
  const Ink ink = inkOf(*picture);
  ASSERT_GE(ink.right, 0);
  // The hidden shape would cover 0 to 40 pixels across, so ink left of 40 would give it away.
  EXPECT_GE(ink.left, 40);
  EXPECT_NEAR((ink.left + ink.right) / 2.0, 100, 2);
  EXPECT_NEAR((ink.top + ink.bottom) / 2.0, 50, 3);
  // An empty WordArt text and a width of 0 are taken; nothing is drawn then.
  art.TextEffect().setText("");
  art.setWidth(0);
  canvas.Anchor().FirstParagraph().CopyAsPicture();
  EXPECT_LT(inkOf(*win::input().clipboardPicture()).right, 0);
  EXPECT_EQ(errorOf([&] { art.setWidth(-1); }), 4608);
  // A plain shape has no items of its own, and the canvas holds just two, so item 4 is out of
  // range.
  EXPECT_EQ(errorOf([&] { box.CanvasItems(); }), 4605);
  EXPECT_EQ(errorOf([&] { canvas.CanvasItems()(4); }), 5941);
}

TEST_F(WordTest, WordApplicationIsCreatableByProgIdAndAnswersLateBound) {
  win::ScopedPrefix prefix;
  // Has to run before the class can be created by its name.
  word::registerWordApplicationClass();
  auto word = com::CreateObject("Word.Application");
  auto doc = com::objectOf(word->call("AddDocument"));
  auto content = com::objectOf(doc->get("Content"));
  content->let("Text", vb::Variant(std::string("late")));
  EXPECT_EQ(vb::CStr(content->get("Text")), "late");  // the range covers what was written
  // A fresh range takes in the final mark, which the handle above does not cover after its write.
  EXPECT_EQ(vb::CStr(com::objectOf(doc->call("Range"))->get("Text")), "late\r");
  EXPECT_EQ(vb::CStr(word->get("Caption")), vb::CStr(doc->get("Name")));
  EXPECT_EQ(word::documentOf(vb::Variant(doc)).Content().Text(), "late\r");
  doc->call("Close");
  EXPECT_NE(errorOf([&] { content->get("Text"); }), 0);
}

}  // namespace
