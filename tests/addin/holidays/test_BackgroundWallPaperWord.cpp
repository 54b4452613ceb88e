/*
 * Checks how a Word document gets its page background from the drawing canvas in the template. The
 * fixture opens the template and a target document, and apply passes a text to the wallpaper
 * object. That sizes the canvas text, saves the canvas without its outer frame as a bitmap and
 * fills the target's page with it. The tests read the canvas items, the bitmap file and the
 * document's dump. Failures must leave the page background as it was.
 */
#include <fstream>
#include <iterator>

#include "HolidayTestSupport.h"
#include "addin/holidays/BackgroundWallPaperWord.h"
#include "platform/ooxml/Media.h"
#include "platform/vb/Error.h"
#include "platform/word/Application.h"
#include "platform/word/Dispatch.h"
#include "platform/word/Dump.h"

namespace dayloom::test {
namespace {

class WordBackground : public HolidayPrefixTest {
 protected:
  // The wallpaper object needs its template before the first SetBackGround_toWord, so init_ForWord
  // ends the setup. The target starts without a background, which the tests of failures count on.
  WordBackground() {
    std::filesystem::create_directories(win::windowsToHost(win::Environ("Temp")));
    dot = app.Documents().Add(win::hostToWindows(DAYLOOM_WORD_TEMPLATE));
    target = app.Documents().Add();
    target.Content().setText(vb::Variant(std::string("Calendar")));
    wallpaper.init_ForWord(dot);
  }

  // Looks the item up anew on each call, counting from 1: item 1 is the picture, item 3 the text
  // and item 2 stays hidden.
  word::Shape item(int i) { return dot.Shapes()(1).CanvasItems()(i); }
  std::filesystem::path bitmapFile() const { return win::windowsToHost(win::Environ("Temp") + "\\qvbakw.bmp"); }
  std::optional<win::Picture> bitmap() const {
    std::ifstream in(bitmapFile(), std::ios::binary);
    return ooxml::decodeBmp(std::string((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>()));
  }
  // The background line of the document's dump; "" when it has none.
  std::string background() {
    // Takes everything from the word to the end of the dump, so comparing with one line also shows
    // that nothing follows it.
    const std::string dump = word::dumpDocument(target);
    const auto at = dump.find("background");
    return at == std::string::npos ? std::string() : dump.substr(at);
  }
  void apply(std::string text) { wallpaper.SetBackGround_toWord(target, text); }

  word::Application app;
  word::Document dot{nullptr};
  word::Document target{nullptr};
  BackgroundWallPaperWord wallpaper;
};

TEST_F(WordBackground, TextIsSizedCentredAndShownOnlyWhenNotBlank) {
  const double pictureWidth = item(1).Width();
  // The cap and the centring below build on this width, so the test stops if the template has
  // another one.
  ASSERT_EQ(pictureWidth, 360);
  struct Case {
    std::string text;
    double width;
    int visible;
  };
  // Unlike on the Excel side, an empty text is written too and gives width 0. Three blanks get
  // 39.6 points but stay hidden, and 30 characters would need 396 and stop at 360.
  const Case cases[] = {
      {"", 0, word::msoFalse},
      {"   ", 3 * 13.2, word::msoFalse},
      {"Happy Year", 132, word::msoTrue},
      {std::string(30, 'x'), 360, word::msoTrue},  // capped at the picture's width
  };
  for (const auto& c : cases) {
    apply(c.text);
    EXPECT_EQ(item(3).TextEffect().Text(), c.text);
    EXPECT_DOUBLE_EQ(item(3).Width(), c.width) << "'" << c.text << "'";
    // With width 0 the left edge is the picture's centre; at the full 360 it meets the picture's
    // left edge.
    EXPECT_DOUBLE_EQ(item(3).Left(), item(1).Left() + pictureWidth / 2 - c.width / 2);
    EXPECT_EQ(item(3).Visible(), c.visible) << "'" << c.text << "'";
    EXPECT_EQ(item(2).Visible(), word::msoFalse);
    // The bitmap is the copied canvas (480 x 320 pixels) less its outer frame, and the page takes it.
    const auto saved = bitmap();
    ASSERT_TRUE(saved) << "'" << c.text << "'";
    EXPECT_EQ(saved->width, 478);
    EXPECT_EQ(saved->height, 318);
    EXPECT_EQ(background(), "background texture 478x318\n");
  }
}

TEST_F(WordBackground, WithoutTextOnlyThePictureIsCopiedAndACallReplacesTheBackground) {
  apply("");
  const win::Picture plain = *bitmap();
  // The picture item's own pixels, one in from each side: nothing of items 2 and 3 drawn over them.
  const win::Picture& source = *item(1).data()->picture;
  // The values include the four corners of the 478 x 318 bitmap. The source has rows of 480 pixels
  // and is read one further in both directions, so (477, 317) comes from (478, 318).
  for (int y : {0, 5, 100, 317})
    for (int x : {0, 7, 200, 477})
      ASSERT_EQ(plain.pixels[static_cast<std::size_t>(y * 478 + x)], source.pixels[static_cast<std::size_t>((y + 1) * 480 + x + 1)])
          << x << "," << y;
  apply("Dayloom 2027");
  const win::Picture withText = *bitmap();
  EXPECT_NE(withText, plain);
  target.SaveAs(win::hostToWindows(std::filesystem::path(win::windowsToHost(win::Environ("Temp"))) / "decorated.docx"));
  // A second application reads the saved file, so the equal dumps show that the background
  // survives saving and not just that it sits in memory.
  word::Application other;
  word::Document back = other.Documents().Open(target.FullName());
  EXPECT_EQ(word::dumpDocument(back), word::dumpDocument(target));
}

TEST_F(WordBackground, AFailedCropKeepsTheDocumentsBackgroundAndIgnoresAnOlderBitmap) {
  // Gives the document a background of its own, so that "kept" can be told from "none".
  target.Background().Fill().setForeColorRGB(0x00FF00);
  // An older bitmap from an earlier call must not become the background.
  std::filesystem::create_directories(bitmapFile().parent_path());
  std::ofstream(bitmapFile(), std::ios::binary) << ooxml::encodeBmp(win::Picture{5, 5, std::vector<std::uint32_t>(25, 0xFF0000FF)});
  dot.Shapes()(1).setWidth(1);  // a canvas of one pixel has no inside to keep
  apply("text");
  EXPECT_EQ(background(), "background color 00FF00\n");
  ASSERT_TRUE(bitmap());
  // The old bitmap is still on disk at 5 x 5. A page that had taken it would show a texture in the
  // dump instead of the colour.
  EXPECT_EQ(bitmap()->width, 5);
  EXPECT_NE(log().find("SaveRangePic"), std::string::npos);
}

TEST_F(WordBackground, TheBitmapIsWrittenAnewAndPrivateNotIntoAFileLeftThere) {
  namespace fs = std::filesystem;
  std::ofstream(bitmapFile()) << "left by someone";
  // The file is readable for others beforehand. Writing into it would keep these permissions, so
  // the owner-only result below shows that a new file took its place.
  fs::permissions(bitmapFile(), fs::perms::owner_read | fs::perms::owner_write | fs::perms::group_read | fs::perms::others_read);
  apply("");
  ASSERT_TRUE(bitmap());
  EXPECT_EQ(bitmap()->width, 478);
  EXPECT_EQ(fs::status(bitmapFile()).permissions() & fs::perms::all, fs::perms::owner_read | fs::perms::owner_write);
}

TEST_F(WordBackground, AMissingCanvasItemIsReportedAndChangesNothing) {
  // The text item goes after the setup, so the object is initialised normally and fails later,
  // while it works on the canvas.
  item(3).Delete();
  apply("text");
  EXPECT_EQ(background(), "");
  EXPECT_NE(log().find("SaveRangePic"), std::string::npos);
  // Developer mode lets a failure outside the reporting steps reach the caller.
  win::ScopedEnv developer("isTovRunning", "1");
  BackgroundWallPaperWord fresh;
  std::string text = "x";
  word::Document closed = app.Documents().Add();
  // The handle outlives its document, so the call fails on the target while the fresh template is
  // complete.
  closed.Close();
  fresh.init_ForWord(app.Documents().Add(win::hostToWindows(DAYLOOM_WORD_TEMPLATE)));
  EXPECT_THROW(fresh.SetBackGround_toWord(closed, text), vb::Error);
}

TEST_F(WordBackground, TheTemplateReachesItLateBound) {
  // This object is initialised through its own calls and does not share the fixture's wallpaper
  // object. Methods are found by name and the arguments arrive as Variants, as they do from a
  // template's macro.
  BackgroundWallPaperWordDispatch face;
  face.call("init_ForWord", {vb::Variant(word::dispatchOf(dot))});
  face.call("SetBackGround_toWord", {vb::Variant(word::dispatchOf(target)), vb::Variant(std::string("Late"))});
  EXPECT_EQ(item(3).TextEffect().Text(), "Late");
  EXPECT_EQ(background(), "background texture 478x318\n");
  try {
    // A text instead of a document object must come back as an error with a number, which a
    // late-bound caller can read.
    face.call("init_ForWord", {vb::Variant(std::string("not a document"))});
    FAIL() << "a text was taken for a document";
  } catch (const vb::Error& e) {
    EXPECT_NE(e.number(), 0);
  }
}

}  // namespace
}  // namespace dayloom::test
