/*
 * Checks how ranges, selections and cells address text and what an edit does to text, format and
 * the range itself. Most tests share a fixture that opens with one empty document, fill it with a
 * known text and compare positions and text after an edit. Failures are compared by number through
 * errorOf. The last tests cover handles that outlive their document, and the application's window
 * and macros.
 */
#include "WordTestSupport.h"

#include <algorithm>

#include "platform/vb/DateTime.h"
#include "platform/vb/Convert.h"
#include "platform/win/Windows.h"
#include "platform/word/Dump.h"

namespace {

using wordtest::errorOf;
using wordtest::WordTest;

class Ranges : public WordTest {
 protected:
  // Created after the base class, which supplies app, so the application exists by now. Setting
  // the whole content leaves the document's last paragraph mark in place, which is why texts read
  // back with one more mark than was set.
  word::Document doc = app.Documents().Add();
  void setText(const std::string& text) { doc.Content().setText(vb::Variant(text)); }
};

TEST_F(Ranges, PositionsCountParagraphMarksAsOneCharacter) {
  setText("One\rTwo\rThree");
  EXPECT_EQ(doc.Content().Text(), "One\rTwo\rThree\r");
  // 3, 3 and 5 letters with a mark after each make 14.
  EXPECT_EQ(doc.Content().End(), 14);
  EXPECT_EQ(doc.Paragraphs().Count(), 3);
  const word::Range two = doc.Paragraphs()(2);
  EXPECT_EQ(two.Start(), 4);
  EXPECT_EQ(two.End(), 8);
  EXPECT_EQ(two.Text(), "Two\r");
  EXPECT_EQ(doc.Range(2, 6).Text(), "e\rTw");
  // A character beyond the basic plane is two positions, as in Word.
  setText("a\U0001F600b\u00E9");
  // One for a, two for the character beyond the plane, one each for b and the accented letter, and
  // one for the mark. Positions are thus neither bytes nor whole characters.
  EXPECT_EQ(doc.Content().End(), 6);
  EXPECT_EQ(doc.Range(0, 3).Text(), "a\U0001F600");
  EXPECT_EQ(doc.Range(3, 5).Text(), "b\u00E9");
}

TEST_F(Ranges, WritesReplaceTheTextAndTheRangeCoversTheNewText) {
  setText("Hello world");
  struct Case {
    long start, end;
    const char* text;
    const char* result;
    long newEnd;
  };
  // Each case starts again from the same text. Replacing 4 to 7 with nothing takes out the end of
  // Hello, the space and the w, and leaves an empty range at 4; the last case writes just before
  // the final mark.
  const Case cases[] = {
      {6, 11, "there", "Hello there\r", 11},
      {0, 0, ">", ">Hello world\r", 1},
      {5, 6, "\r", "Hello\rworld\r", 6},
      {4, 7, "", "Hellorld\r", 4},
      {11, 11, "!", "Hello world!\r", 12},
  };
  for (const auto& c : cases) {
    setText("Hello world");
    word::Range r = doc.Range(c.start, c.end);
    r.setText(vb::Variant(std::string(c.text)));
    EXPECT_EQ(doc.Content().Text(), c.result) << c.text;
    EXPECT_EQ(r.Start(), c.start);
    EXPECT_EQ(r.End(), c.newEnd) << c.text;
  }
  // Deleting a paragraph mark joins the paragraphs.
  setText("ab\rcd");
  // Takes out b, the mark and c in one go.
  doc.Range(1, 4).setText(vb::Variant(std::string()));
  EXPECT_EQ(doc.Content().Text(), "ad\r");
  EXPECT_EQ(doc.Paragraphs().Count(), 1);
}

TEST_F(Ranges, EditsAnywhereInALongDocumentAgreeWithPlainText) {
  // The position index is updated in place by most edits and rebuilt by others; a plain string
  // with its paragraph marks is the reference both must agree with.
  std::string plain;
  for (int i = 0; i < 300; ++i) plain += "p" + std::to_string(i) + (i % 7 ? " text" : "") + "\r";
  // The document adds its own final mark, so the one in the reference string is held back here.
  setText(plain.substr(0, plain.size() - 1));
  // A fixed seed makes each run perform the same edits, so a failing step can be repeated.
  std::uint32_t seed = 12345;
  auto next = [&](std::uint32_t bound) {
    seed = seed * 1664525u + 1013904223u;
    // The low bits of such a generator repeat quickly, so they are shifted away before the
    // remainder is taken.
    return (seed >> 8) % bound;
  };
  for (int step = 0; step < 1500; ++step) {
    const long total = static_cast<long>(plain.size());
    long a = static_cast<long>(next(static_cast<std::uint32_t>(total)));
    // Capped at total - 1, so the final mark is never replaced and the text never gets empty. With
    // a total of 10 and a at 9 the range is 9 to 9, a plain insert. Every fifth step may span up
    // to 39 characters and so cross several paragraphs; the others stay within 3.
    long b = std::min(total - 1, a + static_cast<long>(next(step % 5 == 0 ? 40 : 4)));
    const char* inserts[] = {"", "x", "12/31/2026", "a\rb", "\r"};
    const std::string text = inserts[next(5)];
    doc.Range(a, b).setText(vb::Variant(text));
    // The texts are plain ASCII, so a byte offset in the string equals a position in the document.
    plain.replace(static_cast<std::size_t>(a), static_cast<std::size_t>(std::max(0L, b - a)), text);
    // Comparing the whole text is costly, so it is done every 100 steps and after the last one.
    if (step % 100 == 0 || step == 1499) {
      ASSERT_EQ(doc.Content().Text(), plain) << "step " << step;
      const long s = static_cast<long>(next(static_cast<std::uint32_t>(plain.size())));
      // The range may reach past the end, and both sides then stop at the end of the text.
      EXPECT_EQ(doc.Range(s, s + 25).Text(), plain.substr(static_cast<std::size_t>(s), 25));
      EXPECT_EQ(doc.Paragraphs().Count(), static_cast<int>(std::count(plain.begin(), plain.end(), '\r')));
    }
  }
}

TEST_F(Ranges, InsertedTextTakesTheFormatOfTheCharacterBeforeIt) {
  setText("plain bold");
  doc.Range(6, 10).Font().setBold(true);
  doc.Range(6, 10).Font().setColor(0x0000FF);
  word::Range end = doc.Range(10, 10);
  end.setText(vb::Variant(std::string("er")));
  EXPECT_TRUE(doc.Range(10, 12).Font().Bold());
  EXPECT_EQ(doc.Range(10, 12).Font().Color(), 0x0000FF);
  // At the start of a paragraph the text takes the paragraph's first character's format.
  doc.Range(0, 0).setText(vb::Variant(std::string("A ")));
  EXPECT_FALSE(doc.Range(0, 1).Font().Bold());
  // Between plain and bold: the character before decides.
  doc.Range(8, 8).setText(vb::Variant(std::string("x")));
  EXPECT_FALSE(doc.Range(8, 9).Font().Bold());
  EXPECT_EQ(doc.Content().Text(), "A plain xbolder\r");
}

TEST_F(Ranges, ADateBecomesTheLocalesShortDate) {
  const vb::Date d = vb::DateSerial(2026, 3, 9);
  word::Selection sel = app.Selection();
  sel.setText(vb::Variant::date(d));
  EXPECT_EQ(doc.Content().Text(), vb::ShortDateText(d) + "\r");
  // After the write the selection covers the new text, so it has to be collapsed before typing on.
  EXPECT_EQ(sel.End(), static_cast<long>(vb::ShortDateText(d).size()));
  sel.Collapse(word::wdCollapseEnd);
  sel.TypeText(" ok");
  EXPECT_EQ(sel.Start(), sel.End());
  EXPECT_EQ(doc.Content().Text(), vb::ShortDateText(d) + " ok\r");
  sel.SetRange(0, 1);
  sel.TypeText("#");  // typing replaces a selection
  EXPECT_EQ(doc.Content().Text().substr(0, 1), "#");
}

TEST_F(Ranges, ShadingAndFontApplyToTheRangeOnly) {
  setText("abcdef");
  word::Range mid = doc.Range(2, 4);
  mid.Shading().setBackgroundPatternColor(0x00FFFF);
  mid.Font().setName("Arial");
  mid.Font().setSize(14);
  EXPECT_EQ(doc.Range(2, 3).Shading().BackgroundPatternColor(), 0x00FFFF);
  EXPECT_EQ(doc.Range(4, 5).Shading().BackgroundPatternColor(), word::wdColorAutomatic);
  EXPECT_EQ(doc.Range(1, 2).Font().Name(), "Calibri");
  EXPECT_EQ(doc.Range(3, 4).Font().Size(), 14);
  // Setting the automatic colour is how shading is taken away again.
  mid.Shading().setBackgroundPatternColor(word::wdColorAutomatic);
  EXPECT_EQ(doc.Range(2, 3).Shading().BackgroundPatternColor(), word::wdColorAutomatic);
  EXPECT_EQ(errorOf([&] { mid.Font().setSize(0); }), 4608);
}

TEST_F(Ranges, TableCellsEndWithCellMarksThatEditsKeep) {
  setText("before");
  word::Table t = doc.Tables().Add(doc.Range(0, 0), 2, 2);
  t.Cell(1, 2).Range().setText(vb::Variant(std::string("x")));
  EXPECT_EQ(t.Cell(1, 2).Range().Text(), "x\r\a");
  EXPECT_EQ(t.Cell(1, 1).Range().Text(), "\r\a");
  // Each cell ends with the pair of return and bell, and each row adds one more such pair after
  // its last cell: three pairs a row, six in all, before the text that followed the table's place.
  EXPECT_EQ(doc.Content().Text(), "\r\ax\r\a\r\a\r\a\r\a\r\abefore\r");
  t.Cell(2, 1).Shading().setBackgroundPatternColor(0xC0C0FF);
  EXPECT_EQ(t.Cell(2, 1).Shading().BackgroundPatternColor(), 0xC0C0FF);
  EXPECT_EQ(errorOf([&] { t.Cell(3, 1); }), 5941);
  // A span over a cell mark is refused and changes nothing.
  EXPECT_EQ(errorOf([&] { doc.Range(1, 4).setText(vb::Variant(std::string("y"))); }), 4605);
  EXPECT_EQ(t.Cell(1, 2).Range().Text(), "x\r\a");
}

// Handles may outlive their document. They raise the error for a deleted object, while asking an
// application without documents for the active one has a number of its own.
TEST_F(Ranges, HandlesOfAClosedDocumentRaise) {
  setText("text");
  word::Range r = doc.Content();
  word::Shape canvas = doc.Shapes().AddCanvas(0, 0, 100, 50);
  doc.Close();
  EXPECT_EQ(errorOf([&] { (void)r.Text(); }), 5825);
  EXPECT_EQ(errorOf([&] { (void)canvas.Width(); }), 5825);
  EXPECT_EQ(errorOf([&] { (void)doc.Name(); }), 5825);
  EXPECT_EQ(errorOf([&] { (void)app.ActiveDocument(); }), 4248);
}

TEST_F(Ranges, ApplicationWindowAndMacros) {
  app.setVisible(true);
  EXPECT_NE(win::FindWindow("OpusApp", doc.Name() + " - Word"), 0);
  int calls = 0;
  app.addMacro("Dayloom_Apply_Customize_Changes", [&](std::vector<vb::Variant>& args) {
    ++calls;
    return vb::Variant(static_cast<std::int32_t>(args.size()));
  });
  // The macro is found by its last name part, whatever project and module stand before it and in
  // whatever case. The result 2 shows that both arguments arrived.
  EXPECT_EQ(vb::CLng(app.Run("Project.Module1.dayloom_apply_customize_changes", {vb::Variant(1), vb::Variant(2)})), 2);
  EXPECT_EQ(calls, 1);
  EXPECT_NE(errorOf([&] { app.Run("missing"); }), 0);
  app.Quit();
  EXPECT_EQ(win::FindWindow("OpusApp", std::nullopt), 0);
}

}  // namespace
