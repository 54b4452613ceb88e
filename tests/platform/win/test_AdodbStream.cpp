#include "platform/win/AdodbStream.h"

#include <gtest/gtest.h>

#include <fstream>
#include <iterator>

#include "platform/vb/Error.h"
#include "platform/win/Prefix.h"
#include "TestSupport.h"

namespace fs = std::filesystem;

using testsupport::readHost;
using testsupport::writeHost;

namespace {

class AdodbStreamTest : public ::testing::Test {
 protected:
  void SetUp() override { temp = win::driveC() / "Windows/Temp"; }

  // The product's write: text stream, utf-8, WriteText, SaveToFile with overwrite.
  void save(const std::string& text, const std::string& path, bool bom = true) {
    win::AdodbStream s;
    s.setType(win::AdodbStream::adTypeText);
    s.setCharset("utf-8");
    s.setWriteByteOrderMark(bom);
    s.Open();
    s.WriteText(text);
    s.SaveToFile(path, win::AdodbStream::adSaveCreateOverWrite);
    s.Close();
  }

  // The product's read: text stream, utf-8, LoadFromFile, ReadText.
  std::string load(const std::string& path, const char* charset = "utf-8") {
    win::AdodbStream s;
    s.setType(win::AdodbStream::adTypeText);
    s.setCharset(charset);
    s.Open();
    s.LoadFromFile(path);
    std::string text = s.ReadText();
    s.Close();
    return text;
  }

  win::ScopedPrefix prefix;
  fs::path temp;
};

TEST_F(AdodbStreamTest, Utf8RoundTripWithAndWithoutByteOrderMark) {
  const std::string text = "Feed: Ünïcode — 日本 🎉\r\nsecond line";
  save(text, "C:\\Windows\\Temp\\feed.tov");
  EXPECT_EQ(readHost(temp / "feed.tov"), "\xEF\xBB\xBF" + text);
  EXPECT_EQ(load("c:\\windows\\temp\\FEED.TOV"), text);

  save(text, "C:\\Windows\\Temp\\plain.txt", false);
  EXPECT_EQ(readHost(temp / "plain.txt"), text);
  EXPECT_EQ(load("C:\\Windows\\Temp\\plain.txt"), text);
}

TEST_F(AdodbStreamTest, ReadingDecodesWhatTheFileHolds) {
  writeHost(temp / "bad.txt", "ok \xFF end \xC3\xA9\xC3 \xEF\xBF\xBD\xE6\x97");
  EXPECT_EQ(load("C:\\Windows\\Temp\\bad.txt"), "ok \xEF\xBF\xBD end \xC3\xA9\xEF\xBF\xBD \xEF\xBF\xBD\xEF\xBF\xBD\xEF\xBF\xBD");  // U+FFFD
  writeHost(temp / "cut.txt", "a\x80" "b\xE6\x97");  // a stray continuation, a character cut off at the end
  EXPECT_EQ(load("C:\\Windows\\Temp\\cut.txt"), "a\xEF\xBF\xBD" "b\xEF\xBF\xBD\xEF\xBF\xBD");
  writeHost(temp / "ansi.txt", "caf\xE9 \x80");
  EXPECT_EQ(load("C:\\Windows\\Temp\\ansi.txt", "windows-1252"), "café €");
  writeHost(temp / "wide.txt", std::string("\xFF\xFE\x3C\xD8\x89\xDF\x41\x00", 8));
  EXPECT_EQ(load("C:\\Windows\\Temp\\wide.txt", "Unicode"), "🎉A");
  writeHost(temp / "bomonly.txt", "\xEF\xBB\xBF");
  EXPECT_EQ(load("C:\\Windows\\Temp\\bomonly.txt"), "");
}

TEST_F(AdodbStreamTest, ReadsLinesAndCharacters) {
  writeHost(temp / "lines.txt", "\xEF\xBB\xBFé1\r\nline 2\r\nrest");
  win::AdodbStream s;
  s.setCharset("UTF-8");
  s.Open();
  s.LoadFromFile("C:\\Windows\\Temp\\lines.txt");
  EXPECT_EQ(s.ReadText(1), "é");
  EXPECT_EQ(s.ReadText(win::AdodbStream::adReadLine), "1");
  EXPECT_EQ(s.ReadText(win::AdodbStream::adReadLine), "line 2");
  EXPECT_EQ(s.ReadText(), "rest");
  EXPECT_EQ(s.ReadText(), "");
  // Counts stop inside a run of plain text; a lone CR stays inside its line.
  writeHost(temp / "runs.txt", "abcdef\xC3\xA9gh\ri\r\nlast");
  s.LoadFromFile("C:\\Windows\\Temp\\runs.txt");
  EXPECT_EQ(s.ReadText(4), "abcd");
  EXPECT_EQ(s.ReadText(3), "ef\xC3\xA9");
  EXPECT_EQ(s.ReadText(win::AdodbStream::adReadLine), "gh\ri");
  EXPECT_EQ(s.ReadText(win::AdodbStream::adReadLine), "last");
}

TEST_F(AdodbStreamTest, SaveOptionsDecideAboutExistingFiles) {
  writeHost(temp / "old.txt", "old");
  win::AdodbStream s;
  s.setCharset("utf-8");
  s.Open();
  s.WriteText("new", win::AdodbStream::adWriteLine);
  EXPECT_EQ(vb::errorNumberOf([&] { s.SaveToFile("C:\\Windows\\Temp\\old.txt"); }), 3004);
  EXPECT_EQ(readHost(temp / "old.txt"), "old");
  s.SaveToFile("C:\\Windows\\Temp\\old.txt", win::AdodbStream::adSaveCreateOverWrite);
  EXPECT_EQ(readHost(temp / "old.txt"), "\xEF\xBB\xBFnew\r\n");
  s.SaveToFile("C:\\Windows\\Temp\\fresh.txt");
  EXPECT_EQ(readHost(temp / "fresh.txt"), "\xEF\xBB\xBFnew\r\n");
  EXPECT_EQ(vb::errorNumberOf([&] { s.SaveToFile("C:\\Windows\\Nowhere\\x.txt", 2); }), 3004);
  EXPECT_EQ(vb::errorNumberOf([&] { s.SaveToFile("C:\\Windows\\Temp", 2); }), 3004);
}

TEST_F(AdodbStreamTest, MisuseRaisesDataAccessErrors) {
  win::AdodbStream s;
  EXPECT_EQ(vb::errorNumberOf([&] { s.WriteText("x"); }), 3704);
  EXPECT_EQ(vb::errorNumberOf([&] { s.setCharset("klingon"); }), 3001);
  s.Open();
  EXPECT_EQ(vb::errorNumberOf([&] { s.Open(); }), 3705);
  EXPECT_EQ(vb::errorNumberOf([&] { s.LoadFromFile("C:\\Windows\\Temp\\none.txt"); }), 3002);
  EXPECT_EQ(vb::errorNumberOf([&] { s.LoadFromFile("Q:\\none.txt"); }), 3002);
  s.Close();
  EXPECT_EQ(vb::errorNumberOf([&] { s.ReadText(); }), 3704);
}

}  // namespace
