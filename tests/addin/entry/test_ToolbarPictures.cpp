// The toolbar pictures the build drew, put on the clipboard from the library's folder as the add-in's
// button code asks for them; a missing or damaged file fails quietly and leaves the clipboard alone.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>

#include "addin/entry/AboutD.h"
#include "addin/entry/AboutManager.h"
#include "addin/entry/FormWelcome.h"
#include "addin/entry/LibraryPictures.h"
#include "addin/entry/EntryDispatch.h"
#include "addin/shared/ErrorsAndLogger.h"
#include "platform/com/Dispatch.h"
#include "platform/forms/Headless.h"
#include "platform/forms/Render.h"
#include "platform/ooxml/Gif.h"
#include "platform/vb/Convert.h"
#include "platform/win/Files.h"
#include "platform/win/Input.h"
#include "platform/win/Paths.h"
#include "platform/win/Prefix.h"

namespace dayloom::testing {
namespace {

namespace fs = std::filesystem;

using PictureCall = bool (AboutManager::*)();

// Tests copy built pictures into the library folder below a scoped prefix, fill the clipboard with
// known contents, call AboutManager and look at what the clipboard holds afterwards. The prefix is
// a member, so it exists before SetUp creates the folder.
class ToolbarPicturesTest : public ::testing::Test {
 protected:
  void SetUp() override { fs::create_directories(libraryFolder()); }
  void TearDown() override { win::input().clearClipboard(); }

  static fs::path libraryFolder() { return win::windowsToHost(win::AppPath("DayloomV4")); }
  // The directory of the built pictures is compiled in as a macro.
  static fs::path built(const std::string& file) { return fs::path(DAYLOOM_TOOLBAR_PICTURES) / file; }
  static std::string bytesOf(const fs::path& file) {
    std::ifstream in(file, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
  }
  static void install(const std::string& file, const std::string& bytes) {
    // The stream is a temporary that closes at the end of this statement, so the file is complete
    // when install returns.
    std::ofstream(libraryFolder() / file, std::ios::binary) << bytes;
  }
  // Text and a picture, as the user's clipboard may hold when a button is made.
  static void fillClipboard() {
    win::input().clearClipboard();
    win::input().setClipboardText("18.03.2015");
    win::input().setClipboardPicture(before);
  }

  // At one pixel it cannot be mistaken for a 16 by 16 toolbar picture. It is static because
  // fillClipboard is.
  static inline const win::Picture before{1, 1, {0xFF00FF00u}};
  win::ScopedPrefix prefix_;
};

TEST_F(ToolbarPicturesTest, EachCallAddsItsOwnBuiltPictureToTheClipboard) {
  const struct {
    PictureCall call;
    const char* file;
  } cases[] = {{&AboutManager::Icon_InsertCal_ToClipboard, "InsertDaylo.gif"},
               {&AboutManager::Icon_ShowCal_ToClipboard, "ShowDaylo.gif"}};
  // Both files are in place before either call is made, so a method that reads the other one's
  // file shows up as a wrong picture and not as a missing one.
  for (const auto& c : cases) install(c.file, bytesOf(built(c.file)));
  for (const auto& c : cases) {
    SCOPED_TRACE(c.file);
    fillClipboard();
    AboutManager about;
    EXPECT_TRUE((about.*c.call)());
    const auto shown = win::input().clipboardPicture();
    ASSERT_TRUE(shown.has_value());
    EXPECT_EQ(*shown, ooxml::decodeGif(bytesOf(built(c.file))));
    EXPECT_EQ(shown->width, 16);
    EXPECT_EQ(shown->height, 16);
    EXPECT_EQ(win::input().clipboardText(), "18.03.2015");  // not cleared first
  }
  // If the two built pictures were equal, the loop above could not notice a mix-up between the
  // methods.
  EXPECT_NE(ooxml::decodeGif(bytesOf(built("InsertDaylo.gif"))), ooxml::decodeGif(bytesOf(built("ShowDaylo.gif"))));

  // The add-in's way in: late-bound, by name.
  win::input().clearClipboard();
  EXPECT_TRUE(vb::CBool(AboutManagerCoClass().create()->call("Icon_ShowCal_ToClipboard", {})));
  EXPECT_EQ(win::input().clipboardPicture(), ooxml::decodeGif(bytesOf(built("ShowDaylo.gif"))));
}

TEST_F(ToolbarPicturesTest, AMissingOrDamagedFileGivesFalseQuietlyAndLeavesTheClipboard) {
  const std::string gif = bytesOf(built("InsertDaylo.gif"));
  const struct {
    const char* what;
    // The lambdas capture nothing, which lets them convert to a plain function pointer; the good
    // file's bytes are therefore passed in.
    void (*prepare)(const std::string& gif);
  } cases[] = {
      {"missing", [](const std::string&) {}},
      {"cut short", [](const std::string& gif) { install("InsertDaylo.gif", gif.substr(0, gif.size() / 2)); }},
      {"no picture", [](const std::string&) { install("InsertDaylo.gif", "GIF89a, but text after all"); }},
      {"a folder", [](const std::string&) { fs::create_directory(libraryFolder() / "InsertDaylo.gif"); }},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    // The file left by one case would hide what the next one sets up, and a folder cannot be
    // created where a file of that name stands.
    fs::remove_all(libraryFolder() / "InsertDaylo.gif");
    c.prepare(gif);
    fillClipboard();
    EXPECT_FALSE(AboutManager().Icon_InsertCal_ToClipboard());
    EXPECT_EQ(win::input().clipboardPicture(), before);
    EXPECT_EQ(win::input().clipboardText(), "18.03.2015");
  }
  // The prefix belongs to this test alone, so a log file here could only come from the calls
  // above.
  EXPECT_FALSE(fs::exists(win::windowsToHost(LogFilePath()))) << "the errors are ignored, not reported";
}

TEST_F(ToolbarPicturesTest, TheAboutBoxAndTheWelcomeWindowShowThePicturesTheBuildDrew) {
  forms::ScopedHeadless ui;
  {
    // Not installed: the controls keep their background.
    AboutD about;
    // The pictures are read while a form is being built. This pair therefore ends with its block,
    // and new forms are made once the files are installed.
    FormWelcome welcome;
    EXPECT_EQ(about.Image2.picture(), nullptr);
    EXPECT_EQ(welcome.Image1.picture(), nullptr);
  }
  for (const char* file : {kAboutPictureFile, kWelcomePictureFile}) install(file, bytesOf(built(file)));
  AboutD about;
  FormWelcome welcome;
  const struct {
    // A borrowed pointer: the picture is held by its control, so both forms have to outlive the
    // cases.
    const forms::Picture* shown;
    const char* file;
    double width, height;  // twips: each fills its control
  } cases[] = {{about.Image2.picture().get(), kAboutPictureFile, about.Image2.width(), about.Image2.height()},
               {welcome.Image1.picture().get(), kWelcomePictureFile, welcome.Image1.width(), welcome.Image1.height()}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.file);
    ASSERT_NE(c.shown, nullptr);
    ASSERT_NE(c.shown->pixels, nullptr);
    EXPECT_EQ(*c.shown->pixels, ooxml::decodeGif(bytesOf(built(c.file))));
    EXPECT_EQ(c.shown->width, c.width);
    EXPECT_EQ(c.shown->height, c.height);
  }
  // What a person sees: the picture's own pixels inside the form.
  const win::Picture drawn = forms::renderForm(welcome);
  const win::Picture& own = *welcome.Image1.picture()->pixels;
  // The same x and y are used in both pictures, so the image has to start at the form's top left
  // corner. Rows are stored one after another, each picture with its own width: at 400 wide, point
  // 100, 60 is index 60 * 400 + 100 = 24100. Setting the top byte on both sides leaves only the
  // colours to compare.
  for (const auto& [x, y] : {std::pair{0, 0}, std::pair{100, 60}, std::pair{300, 150}})
    EXPECT_EQ(drawn.pixels[static_cast<std::size_t>(y) * drawn.width + x] | 0xFF000000u,
              own.pixels[static_cast<std::size_t>(y) * own.width + x] | 0xFF000000u) << x << "," << y;
}

}  // namespace
}  // namespace dayloom::testing
