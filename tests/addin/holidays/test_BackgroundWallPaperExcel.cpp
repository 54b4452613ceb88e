/*
 * Checks how a sheet gets its background from the picture and WordArt on the add-in's "Back"
 * sheet. The fixture builds that sheet, and apply sends a text through the wallpaper object to the
 * current calendar sheet. The tests then compare three results: the shapes afterwards, the bitmap
 * file in the temporary folder and the background recorded on the sheet. Other tests cover
 * failures, and the last one goes through the service with the generated add-in workbook.
 */
#include <filesystem>
#include <functional>
#include <fstream>
#include <iterator>
#include <sstream>
#include <string>
#include <vector>

#include "HolidayTestSupport.h"
#include "addin/holidays/BackgroundWallPaperExcel.h"
#include "platform/excel/Application.h"
#include "platform/excel/CellExtras.h"
#include "platform/excel/ExtrasModel.h"
#include "platform/excel/WorkbookModel.h"
#include "platform/excel/Shapes.h"
#include "platform/ooxml/Media.h"
#include "platform/vb/Error.h"

namespace dayloom::test {
namespace {

constexpr std::uint32_t kFrame = 0xFFFF0000, kInside = 0xFF0000FF;

// A picture whose outermost pixels differ from the rest, so the cut frame shows.
win::Picture framed(int width, int height) {
  // Everything starts as inside colour and the loop then repaints the border. A picture of 2 x 2
  // is all border, which the failed cut test relies on.
  win::Picture p{width, height, std::vector<std::uint32_t>(static_cast<std::size_t>(width * height), kInside)};
  for (int y = 0; y < height; ++y)
    for (int x = 0; x < width; ++x)
      if (x == 0 || y == 0 || x == width - 1 || y == height - 1) p.pixels[static_cast<std::size_t>(y * width + x)] = kFrame;
  return p;
}

class ExcelBackground : public HolidayPrefixTest {
 protected:
  // The temporary folder has to exist first, because setPicture writes its source bitmap there.
  // The calendar sheet belongs to a second workbook, so source and target are apart, and
  // init_ForExcel comes last, when "Back" holds both shapes.
  ExcelBackground() {
    std::filesystem::create_directories(host(temp()));
    excel::Workbook& book = app.Workbooks().Add();
    addin = &book;
    back = book.Worksheets()(1);
    back.setName("Back");
    setPicture(framed(400, 200));  // 300 x 150 points
    auto wordArt = excel::detail::addShape(*back.data(), excel::msoTextEffect, "WordArt", 20, 50, 80, 30);
    excel::Shape(back.data(), wordArt).setName("UserText");
    calendar = app.Workbooks().Add().Worksheets()(1);
    wallpaper.init_ForExcel(addin);
  }

  static std::string temp() { return win::Environ("Temp"); }
  static std::filesystem::path host(const std::string& windowsPath) { return win::windowsToHost(windowsPath); }
  // Decodes the file as it is on disk now, so a test sees what the latest call left. A file that
  // cannot be opened is passed to the decoder as empty bytes.
  static std::optional<win::Picture> bitmap(const std::string& name) {
    std::ifstream in(host(temp() + "\\" + name), std::ios::binary);
    return ooxml::decodeBmp(std::string((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>()));
  }
  // Replaces the picture shape "BackGround" with one showing the picture at its pixel size.
  void setPicture(const win::Picture& picture) {
    excel::Shapes shapes = back.Shapes();
    for (const auto& s : shapes.items())
      if (s.Name() == "BackGround") excel::Shape(s).Delete();
    // AddPicture takes a file, so the pixels go through a bitmap. The factor 0.75 turns pixels
    // into points at 96 pixels to the inch: 400 x 200 becomes 300 x 150. The left and top of 10
    // are the base of the centring sums in the tests.
    const std::string file = temp() + "\\source.bmp";
    std::ofstream(host(file), std::ios::binary) << ooxml::encodeBmp(picture);
    shapes.AddPicture(file, false, true, 10, 10, picture.width * 0.75, picture.height * 0.75).setName("BackGround");
  }
  std::string background() const { return excel::backgroundPicture(*calendar.data()); }
  excel::Shape shape(const char* name) const { return back.Shapes()(name); }
  // Uses whichever sheet calendar refers to at the time; a test that assigns another sheet to it
  // redirects the next call.
  void apply(const std::string& text) { wallpaper.SetBackGround_toExcel(calendar, text); }

  // Declared first and so destroyed last, after the sheet handles and the wallpaper object that
  // work on its workbooks. The addin pointer does not own its workbook.
  excel::Application app;
  excel::Workbook* addin = nullptr;
  excel::Worksheet back{nullptr};
  excel::Worksheet calendar{nullptr};
  BackgroundWallPaperExcel wallpaper;
};

TEST_F(ExcelBackground, TextIsSizedAndCentredOverThePicture) {
  app.setVersion("16.0");
  struct Case {
    std::string text;
    std::string shown;  // the WordArt's text afterwards
    double width;
  };
  // The text is given 13.2 points a character: 10 characters make 132, while 30 would make 396 and
  // stop at 300. The empty text has to come first, since the width of 80 from the fixture lasts
  // only until a text resizes the shape.
  const Case cases[] = {
      {"", "", 80},                   // an empty text leaves the shape alone
      {"   ", "   ", 3 * 13.2},       // blanks are written, but only the picture is copied
      {"Happy Year", "Happy Year", 132},
      {std::string(30, 'x'), std::string(30, 'x'), 300},  // capped at the picture's width
  };
  for (const auto& c : cases) {
    apply(c.text);
    EXPECT_EQ(shape("UserText").TextEffect().Text(), c.shown) << "'" << c.text << "'";
    EXPECT_DOUBLE_EQ(shape("UserText").Width(), c.width) << "'" << c.text << "'";
    // An empty text does not move the shape, so there is no centred position to check. For the
    // others the picture's centre is 10 + 150 = 160: a width of 132 starts at 94, and the capped
    // width of 300 starts at 10, the picture's own left edge.
    if (!c.text.empty()) {
      EXPECT_DOUBLE_EQ(shape("UserText").Left(), 10 + 150 - c.width / 2) << "'" << c.text << "'";
    }
    EXPECT_EQ(background(), temp() + "\\qvbak.bmp");
    ASSERT_TRUE(bitmap("qvbak.bmp")) << "'" << c.text << "'";
    EXPECT_EQ(bitmap("qvbak.bmp")->width, 400);
    EXPECT_EQ(bitmap("qvbak.bmp")->height, 200);
    // The two shapes are apart again for the next call.
    EXPECT_EQ(shape("UserText").Type(), excel::msoTextEffect);
    // A group left behind would change the count, and the next lookup by name depends on both
    // shapes standing on their own.
    EXPECT_EQ(back.Shapes().Count(), 2);
  }
}

TEST_F(ExcelBackground, OlderVersionsGetThePictureWithoutItsFrame) {
  struct Case {
    const char* version;
    const char* file;
    int width, height;
  };
  // Versions 12 and 14 lose one pixel on each side, so 400 x 200 becomes 398 x 198 under a file
  // name of its own. Versions 15 and 16 use the full bitmap.
  const Case cases[] = {{"12.0", "qvback07.bmp", 398, 198},
                        {"14.0", "qvback07.bmp", 398, 198},
                        {"15.0", "qvbak.bmp", 400, 200},
                        {"16.0", "qvbak.bmp", 400, 200}};
  for (const auto& c : cases) {
    app.setVersion(c.version);
    apply("");
    EXPECT_EQ(background(), temp() + "\\" + c.file) << c.version;
    const auto saved = bitmap(c.file);
    ASSERT_TRUE(saved) << c.version;
    EXPECT_EQ(saved->width, c.width) << c.version;
    EXPECT_EQ(saved->height, c.height) << c.version;
    // The first pixel tells whether the right part was cut: after the cut it is the old pixel (1,
    // 1), which has the inside colour. The size alone would not show a cut taken from one side.
    EXPECT_EQ(saved->pixels.front(), std::string(c.file) == "qvbak.bmp" ? kFrame : kInside) << c.version;
  }
}

TEST_F(ExcelBackground, AFailedCutLeavesNoOlderPictureInUse) {
  app.setVersion("12.0");
  apply("");
  // Makes sure there is an older cut bitmap and a background in use, otherwise the empty result
  // below would prove nothing.
  ASSERT_EQ(background(), temp() + "\\qvback07.bmp");
  // Two pixels square: nothing is left once the frame is cut.
  setPicture(framed(2, 2));
  apply("");
  // The frame takes two pixels from each dimension, and 2 - 2 leaves 0. The sheet must then end
  // without a background instead of keeping the cut bitmap of the first call.
  EXPECT_EQ(background(), "");
  // The uncut bitmap was still written with the new picture, so the failure lies in the cut and
  // not in the copy.
  EXPECT_EQ(bitmap("qvbak.bmp")->width, 2);
}

TEST_F(ExcelBackground, WithoutAPictureTheSheetKeepsItsBackground) {
  app.setVersion("16.0");
  // One good call first, so that there is a background which the failing calls could lose.
  apply("");
  const std::string before = background();
  ASSERT_FALSE(before.empty());
  const char* missing[] = {"BackGround", "UserText"};
  for (const char* name : missing) {
    // The deletions add up: in the first round the WordArt is still there, in the second both
    // shapes are gone. Both rounds try an empty and a filled text.
    shape(name).Delete();
    for (const char* text : {"", "Text"}) {
      apply(text);
      EXPECT_EQ(background(), before) << name << " '" << text << "'";
    }
  }
  EXPECT_NE(log().find("SaveRangePic"), std::string::npos);
  // The caller's report names the fault itself: the missing shape's error.
  std::vector<std::string> descriptions;
  // Both shapes are gone by now, so looking them up raises the same errors the calls met. Taking
  // the texts from there keeps the test free of fixed wording.
  for (const char* name : missing) {
    try {
      (void)shape(name);
    } catch (const vb::Error& e) {
      descriptions.push_back(vb::errorText(e));
    }
  }
  // Stops here unless both lookups failed, because the loop below reads both entries.
  ASSERT_EQ(descriptions.size(), 2u);
  std::istringstream lines(log());
  std::size_t reports = 0;
  for (std::string line; std::getline(lines, line);)
    if (line.find("SetBackGround_toExcel") != std::string::npos) {
      ++reports;
      EXPECT_TRUE(line.find(descriptions[0]) != std::string::npos || line.find(descriptions[1]) != std::string::npos) << line;
    }
  // Without this the check inside the loop would also pass on a log with no such line.
  EXPECT_GT(reports, 0u);
}

TEST_F(ExcelBackground, ABitmapReplacesALinkAtItsNameWithoutWritingThroughIt) {
  const std::pair<const char*, const char*> cases[] = {{"16.0", "qvbak.bmp"}, {"12.0", "qvback07.bmp"}};
  for (const auto& [version, name] : cases) {
    app.setVersion(version);
    // The link points to a file beside it whose content shows whether the bitmap was written
    // through the link.
    const std::filesystem::path other = host(temp()) / (std::string(name) + ".other");
    const std::filesystem::path link = host(temp() + "\\" + name);
    // create_symlink fails when the name is taken, and removing a name that does not exist is no
    // error.
    std::filesystem::remove(link);
    std::ofstream(other) << "keep";
    std::filesystem::create_symlink(other, link);
    apply("");
    std::ifstream in(other);
    const std::string kept((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    // Compares inside EXPECT_TRUE so that a failure prints the byte count instead of a whole
    // bitmap.
    EXPECT_TRUE(kept == "keep") << name << ": " << kept.size() << " bytes";
    EXPECT_FALSE(std::filesystem::is_symlink(link)) << name;
    EXPECT_EQ(background(), temp() + "\\" + name);
  }
}

// Sheets given their background in turn keep each the picture it was given, also when the picture
// or the text changes between them and the same bitmap file is written again.
TEST_F(ExcelBackground, EachSheetKeepsThePictureItWasGiven) {
  app.setVersion("16.0");
  // Reads the picture bytes held by the sheet itself, not the file its background names. A sheet
  // without stored bytes gives nullopt.
  auto storedPicture = [](const excel::Worksheet& sheet) {
    const auto& x = sheet.data()->extras;
    return x && x->backgroundBytes ? ooxml::decodeBmp(*x->backgroundBytes) : std::nullopt;
  };
  win::Picture other = framed(400, 200);
  // Row 100, column 200: a single pixel near the middle differs, so size and border cannot tell
  // the two pictures apart.
  other.pixels[400 * 100 + 200] = 0xFF00FF00;
  struct Step {
    const char* what;
    std::function<void()> change;
    const char* text;
  };
  // Just the second step repeats the bitmap before it. The last step returns to the first picture
  // with an empty text, so "Year" from the step before must not show in it.
  const Step steps[] = {{"first", [] {}, ""},
                        {"same again", [] {}, ""},
                        {"new pixels", [&] { setPicture(other); }, ""},
                        {"with text", [] {}, "Year"},
                        {"old pixels", [&] { setPicture(framed(400, 200)); }, ""}};
  std::vector<std::pair<excel::Worksheet, win::Picture>> given;
  for (const auto& step : steps) {
    step.change();
    // A new sheet for each step, while the bitmap name stays the same. The handles kept in given
    // allow the earlier sheets to be checked at the end.
    calendar = app.Workbooks().Add().Worksheets()(1);
    apply(step.text);
    const auto file = bitmap("qvbak.bmp");
    ASSERT_TRUE(file) << step.what;
    if (!given.empty()) {
      // Guards the test itself: if a change did not alter the bitmap, a sheet holding a later
      // picture would go unnoticed.
      EXPECT_EQ(*file == given.back().second, std::string(step.what) == "same again") << step.what;
    }
    given.emplace_back(calendar, *file);
  }
  // Checked after the last write. The first sheet must still hold its own picture although the
  // file has been written four more times since.
  for (std::size_t i = 0; i < given.size(); ++i) {
    const auto stored = storedPicture(given[i].first);
    ASSERT_TRUE(stored) << steps[i].what;
    EXPECT_EQ(*stored, given[i].second) << steps[i].what;
  }
  EXPECT_EQ(given[4].second, given[0].second);
}

TEST_F(ExcelBackground, WithoutATemporaryFolderOneLogLineAndNoPicture) {
  // The fixture has already used the real folder, so just the call below sees the empty value. The
  // variable gets its former value back at the end of the test.
  win::ScopedEnv noTemp("Temp", "");
  apply("Text");
  EXPECT_EQ(background(), "");
  const std::string text = log();
  EXPECT_NE(text.find("temporary folder"), std::string::npos) << text;
  // The reason is logged once, by the check of the folder; the copying step must not add a report
  // of its own.
  EXPECT_EQ(text.find("SaveRangePic"), std::string::npos) << text;
}

}  // namespace
}  // namespace dayloom::test

namespace dayloom::test {
namespace {

// The road through the calendar builds: applyWorksheetBackground with the add-in workbook the build
// generated, once the picture class has made itself known.
TEST_F(HolidayPrefixTest, FinishedSheetsGetTheAddinWorkbooksPicture) {
  // This test stands on the plain prefix fixture, which does not create the temporary folder.
  std::filesystem::create_directories(win::windowsToHost(win::Environ("Temp")));
  registerBackgroundService();
  excel::Application app;
  app.setVersion("16.0");
  excel::Workbook& addin = app.Workbooks().Open(win::hostToWindows(DAYLOOM_ADDIN_WORKBOOK), true);
  excel::Worksheet sheet = app.Workbooks().Add().Worksheets()(1);
  sheet.Range("B3").setValue(vb::Variant(std::string("March")));
  set("FormInsertCalendar", "WallPaperText", "Our year");
  applyWorksheetBackground(sheet, false);
  const std::string file = win::Environ("Temp") + "\\qvbak.bmp";
  EXPECT_EQ(excel::backgroundPicture(*sheet.data()), file);
  std::ifstream in(win::windowsToHost(file), std::ios::binary);
  const auto saved = ooxml::decodeBmp(std::string((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>()));
  ASSERT_TRUE(saved);
  EXPECT_EQ(saved->width, 640);
  EXPECT_EQ(saved->height, 400);
  excel::Worksheet back = addin.Worksheets()("Back");
  EXPECT_EQ(back.Shapes()("UserText").TextEffect().Text(), "Our year");
  // "Our year" has 8 characters with its blank, so 8 * 13.2 = 105.6 points, below the cap.
  EXPECT_DOUBLE_EQ(back.Shapes()("UserText").Width(), 8 * 13.2);

  // With the option off the next sheet keeps its plain look.
  set("FormInsertCalendar", "CheckShowWallPaper", "0");
  // A second sheet is needed, since the first already has a background and could not show that
  // none was given.
  excel::Worksheet plain = app.Workbooks().Add().Worksheets()(1);
  plain.Range("A2").setValue(vb::Variant(1.0));
  applyWorksheetBackground(plain, false);
  EXPECT_EQ(excel::backgroundPicture(*plain.data()), "");
}

}  // namespace
}  // namespace dayloom::test
