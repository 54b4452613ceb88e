#include "addin/shared/GoodAnyProject_Files.h"

#include <gtest/gtest.h>
#include <sys/stat.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "addin/shared/ErrorsAndLogger.h"
#include "addin/shared/Translation.h"
#include "platform/vb/Clock.h"
#include "platform/vb/Convert.h"
#include "platform/vb/Locale.h"
#include "platform/vb/Strings.h"
#include "platform/win/AdodbStream.h"
#include "platform/win/Files.h"
#include "platform/win/Paths.h"
#include "platform/win/Prefix.h"

namespace fs = std::filesystem;
using namespace dayloom;
using vb::Variant;

namespace {

using Rows = std::vector<std::vector<std::string>>;

const std::string kBom = "\xEF\xBB\xBF";

std::string readHost(const fs::path& p) {
  std::ifstream in(p, std::ios::binary);
  return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

void writeHost(const fs::path& p, const std::string& bytes) { std::ofstream(p, std::ios::binary) << bytes; }

std::string fileBytes(const std::string& windowsPath) { return readHost(win::windowsToHost(windowsPath)); }

vb::Array tableOf(const std::vector<std::vector<Variant>>& rows) {
  vb::Array table(1, static_cast<long>(rows.size()), 1, static_cast<long>(rows.front().size()));
  for (std::size_t r = 0; r < rows.size(); ++r)
    for (std::size_t c = 0; c < rows[r].size(); ++c) table(static_cast<long>(r + 1), static_cast<long>(c + 1)) = rows[r][c];
  return table;
}

// The import's delimited reader, as it takes back a file: the text read as UTF-8; lines split at every
// CR LF when there is one, else at every LF; one empty last line dropped; fields split at delimiters
// outside double quotes; every double quote removed, then character 30 turned into a double quote.
Rows readAsImport(const std::string& path, char delimiter) {
  win::AdodbStream stream;
  stream.setType(win::AdodbStream::adTypeText);
  stream.setCharset("utf-8");
  stream.Open();
  stream.LoadFromFile(path);
  const std::string text = stream.ReadText();
  const std::string lineEnd = text.find("\r\n") != std::string::npos ? "\r\n" : "\n";
  std::vector<std::string> lines;
  for (std::size_t start = 0;;) {
    const std::size_t at = text.find(lineEnd, start);
    lines.push_back(text.substr(start, at - start));
    if (at == std::string::npos) break;
    start = at + lineEnd.size();
  }
  if (!lines.empty() && vb::Trim(lines.back()).empty()) lines.pop_back();
  Rows rows;
  for (const std::string& line : lines) {
    std::vector<std::string> fields(1);
    bool quoted = false;
    for (char c : line) {
      if (c == '"')
        quoted = !quoted;
      else if (c == delimiter && !quoted)
        fields.emplace_back();
      else
        fields.back() += (c == '\x1E' ? '"' : c);
    }
    rows.push_back(fields);
  }
  return rows;
}

class FilesTest : public ::testing::Test {
 protected:
  void SetUp() override {
    createFolderPath(folder);
    createFolderPath(getParentFolder(LogFilePath(), false));
    previousBox = SetMessageBoxFunction([this](const std::string& prompt, int buttons, const std::string& title,
                                               const std::string&, int) {
      boxes.push_back({prompt, buttons, title});
      return 1;
    });
  }
  void TearDown() override { SetMessageBoxFunction(previousBox); }

  std::string logText() const { return fileBytes(LogFilePath()); }

  struct Box {
    std::string prompt;
    int buttons;
    std::string title;
  };

  win::ScopedPrefix prefix;
  vb::ScopedManualClock clock{45000.5};
  const std::string folder = "C:\\Data\\Import";
  const std::string csv = folder + "\\dyltmpimp.csv";
  std::vector<Box> boxes;
  MessageBoxFunction previousBox;
};

TEST(FilePaths, BackslashParentAndFileName) {
  EXPECT_EQ(addTrailingBackslash("C:\\a"), "C:\\a\\");
  EXPECT_EQ(addTrailingBackslash("C:\\a\\"), "C:\\a\\");
  EXPECT_EQ(addTrailingBackslash(""), "\\");
  EXPECT_EQ(getParentFolder("C:\\a\\b.txt", true), "C:\\a\\");
  EXPECT_EQ(getParentFolder("C:\\a\\b.txt", false), "C:\\a");
  EXPECT_EQ(getParentFolder("b.txt", true), "");
  EXPECT_EQ(getParentFolder("C:\\a\\", false), "C:\\a");
  EXPECT_EQ(getFileNameFromPath("C:\\a\\b.txt"), "b.txt");
  EXPECT_EQ(getFileNameFromPath("b.txt"), "b.txt");
  EXPECT_EQ(getFileNameFromPath("C:\\a\\"), "");
}

TEST_F(FilesTest, CreateFolderPathMakesEveryMissingLevelAndIsQuietOtherwise) {
  EXPECT_EQ(createFolderPath("C:\\x\\y\\z"), "");
  EXPECT_TRUE(fs::is_directory(win::windowsToHost("C:\\x\\y\\z")));
  EXPECT_EQ(createFolderPath("C:\\x\\y\\z"), "");  // again: nothing changes, nothing fails

  writeHost(win::windowsToHost("C:\\x\\file"), "in the way");
  EXPECT_EQ(createFolderPath("C:\\x\\file\\sub"), "");
  EXPECT_FALSE(fs::exists(win::windowsToHost("C:\\x\\file\\sub")));
  EXPECT_EQ(createFolderPath("Q:\\no\\such\\drive"), "");
}

TEST_F(FilesTest, FileExistsNotFolderNeedsABackslashAndIsFalseForFolders) {
  writeHost(win::windowsToHost(folder + "\\b.txt"), "x");
  win::setCurrentFolder(folder);
  EXPECT_TRUE(fileExistsNotFolder(folder + "\\b.txt"));
  EXPECT_FALSE(fileExistsNotFolder("b.txt"));  // exists in the current folder, but has no "\"
  EXPECT_FALSE(fileExistsNotFolder(folder + "\\missing.txt"));
  EXPECT_FALSE(fileExistsNotFolder(folder));
  EXPECT_FALSE(fileExistsNotFolder(folder + "\\"));
  EXPECT_FALSE(fileExistsNotFolder("C:\\bad|name"));
  for (int attribute : {win::attr::Hidden, win::attr::ReadOnly}) {
    win::SetAttr(folder, attribute);
    EXPECT_FALSE(fileExistsNotFolder(folder)) << attribute;  // a folder is no file, whatever its attributes
  }
  win::SetAttr(folder, win::attr::Normal);
}

TEST_F(FilesTest, DelimitedLineQuotesFieldsWithTheDelimiterAndMarksQuotes) {
  std::string error;
  const Variant data(tableOf({{Variant("a"), Variant("b,c"), Variant("say \"hi\"")}}));
  ASSERT_TRUE(Save_As_Text_File(csv, data, ",", true, 0, error));
  EXPECT_EQ(fileBytes(csv), kBom + "a,\"b,c\",say \x1Ehi\x1E\r\n");
  EXPECT_EQ(error, "");
}

// Every field the import writes must come back from its reader exactly: delimiters, quotes, line
// breaks, blanks, empty fields and characters outside the ANSI code page.
TEST_F(FilesTest, EveryFieldSurvivesTheImportReader) {
  const std::vector<std::vector<Variant>> rows = {
      {Variant("Subject"), Variant("Start"), Variant("Description")},
      {Variant("Meeting, room 2"), Variant("3/15/2023"), Variant("line one\nline two")},
      {Variant("\"Quoted\" title"), Variant(""), Variant("mac\rbreak")},
      {Variant("  padded  "), Variant("日本語 😀 € ü"), Variant("")},
      {Variant("a \"b, c\" d"), Variant(1.5), Variant(true)},
  };
  std::string error;
  ASSERT_TRUE(Save_As_Text_File(csv, Variant(tableOf(rows)), ",", true, 0, error)) << error;
  const Rows back = readAsImport(csv, ',');
  ASSERT_EQ(back.size(), rows.size());
  for (std::size_t r = 0; r < rows.size(); ++r) {
    ASSERT_EQ(back[r].size(), 3U) << "row " << r;
    for (std::size_t c = 0; c < 3; ++c) EXPECT_EQ(back[r][c], vb::CStr(rows[r][c])) << r << "," << c;
  }
}

TEST_F(FilesTest, ACrLfInsideAFieldComesBackAsOneLineFeed) {
  std::string error;
  ASSERT_TRUE(Save_As_Text_File(csv, Variant(tableOf({{Variant("x\r\ny\r\r\nz"), Variant("next")}})), ",", true, 0,
                                error));
  EXPECT_EQ(readAsImport(csv, ','), (Rows{{"x\ny\nz", "next"}}));
}

TEST_F(FilesTest, CommaDecimalNumbersAreQuotedUnderACommaDelimiter) {
  vb::ScopedLocale spanish("es-ES");
  std::string error;
  ASSERT_TRUE(Save_As_Text_File(csv, Variant(tableOf({{Variant(1.5), Variant(2.0)}})), ",", true, 0, error));
  EXPECT_EQ(fileBytes(csv), kBom + "\"1,5\",2\r\n");
  EXPECT_EQ(readAsImport(csv, ','), (Rows{{"1,5", "2"}}));
}

TEST_F(FilesTest, DelimiterTMeansTab) {
  std::string error;
  const Variant data(tableOf({{Variant("a"), Variant("b\tc"), Variant("T")}, {Variant(1), Variant(), Variant("t")}}));
  ASSERT_TRUE(Save_As_Text_File(csv, data, "t", true, 0, error));
  EXPECT_EQ(fileBytes(csv), kBom + "a\t\"b\tc\"\tT\r\n1\t\tt\r\n");
}

TEST_F(FilesTest, LetterDelimiterIsFoundInAnyCase) {
  std::string error;
  ASSERT_TRUE(Save_As_Text_File(csv, Variant(tableOf({{Variant("aXb"), Variant("cd")}})), "x", true, 0, error));
  EXPECT_EQ(fileBytes(csv), kBom + "\"aXb\"xcd\r\n");
}

TEST_F(FilesTest, SingleValueIsOneLineWrittenAsItIs) {
  std::string error;
  ASSERT_TRUE(Save_As_Text_File(csv, Variant("row 3: bad \"date\", skipped"), ",", true, 0, error));
  EXPECT_EQ(fileBytes(csv), kBom + "row 3: bad \"date\", skipped\r\n");
}

TEST_F(FilesTest, CellsWithoutTextAndRowsAndColumnsBelowOneAreLeftOut) {
  vb::Array table(0, 2, 0, 2);
  table(0, 0) = Variant("never");
  table(1, 0) = Variant("never");
  table(1, 1) = Variant::null();
  table(1, 2) = Variant("b");
  table(2, 1) = Variant("c");
  std::string error;
  ASSERT_TRUE(Save_As_Text_File(csv, Variant(table), ",", true, 0, error));
  EXPECT_EQ(fileBytes(csv), kBom + ",b\r\nc,\r\n");
}

TEST_F(FilesTest, WriteFailuresGiveFalseAndTheErrorText) {
  struct Case {
    const char* name;
    std::string path;
    Variant data;
  };
  const Case cases[] = {
      {"one dimension", csv, Variant(vb::Array::of({Variant("a"), Variant("b")}))},
      {"no rows", csv, Variant(vb::Array())},
      {"missing folder", "C:\\Nowhere\\x.csv", Variant(tableOf({{Variant("a")}}))},
  };
  for (const Case& c : cases) {
    std::string error;
    EXPECT_FALSE(Save_As_Text_File(c.path, c.data, ",", true, 0, error)) << c.name;
    EXPECT_TRUE(error.starts_with("Error in Save_As_Text_File: ")) << c.name << ": " << error;
    EXPECT_GT(error.size(), std::string("Error in Save_As_Text_File: ").size()) << c.name;
  }
  EXPECT_FALSE(fs::exists(win::windowsToHost(csv)));
  EXPECT_TRUE(boxes.empty());
}

TEST_F(FilesTest, AFailureShowsAWarningUnlessSilent) {
  std::string error;
  EXPECT_FALSE(Save_As_Text_File(csv, Variant(vb::Array::of({Variant("a")})), ",", false, 0, error));
  ASSERT_EQ(boxes.size(), 1U);
  EXPECT_EQ(boxes[0].prompt, error);
  EXPECT_EQ(boxes[0].buttons, 48);  // exclamation icon, OK only
  EXPECT_EQ(boxes[0].title, "Dayloom");
}

TEST_F(FilesTest, Utf8FileKeepsEveryCharacterAndReadsBackWithoutTheMark) {
  const std::string path = folder + "\\gcidyl_1.tov";
  const std::string text = "BEGIN:VCALENDAR\r\nSUMMARY:Réunion 日本 😀 €\r\nEND:VCALENDAR";
  ASSERT_TRUE(saveStringAsFileUTF8(text, path));
  EXPECT_EQ(fileBytes(path), kBom + text);
  EXPECT_EQ(readUTF8File(path), text);
  EXPECT_NE(logText().find("Writing to: " + path), std::string::npos);
}

TEST_F(FilesTest, ReadUtf8FileAcceptsAFileWithoutTheMark) {
  const std::string path = folder + "\\plain.txt";
  writeHost(win::windowsToHost(path), "caf\xC3\xA9\nx");
  EXPECT_EQ(readUTF8File(path), "café\nx");
}

TEST_F(FilesTest, UnreadableFileGivesEmptyTextAndOneLoggedError) {
  const std::string path = folder + "\\missing.tov";
  EXPECT_EQ(readUTF8File(path), "");
  const std::string log = logText();
  const std::size_t at = log.find("ERR: Read of file " + path + " Failed: ");
  ASSERT_NE(at, std::string::npos) << log;
  EXPECT_NE(log.find("\tReadFileToString", at), std::string::npos);
  EXPECT_EQ(log.find("ERR:", at + 1), std::string::npos);
}

TEST_F(FilesTest, ReadFileToStringReadsAnsiAndAnEmptyFileQuietly) {
  const std::string ansi = folder + "\\ansi.txt";
  const std::string empty = folder + "\\empty.txt";
  writeHost(win::windowsToHost(ansi), "caf\xE9 \x80");
  writeHost(win::windowsToHost(empty), "");
  EXPECT_EQ(ReadFileToString(ansi), "café €");
  EXPECT_EQ(ReadFileToString(empty), "");
  EXPECT_EQ(logText().find("ERR:"), std::string::npos);
}

TEST_F(FilesTest, SaveRetriesOnceAfterDeletingTheFileInTheWay) {
  const std::string path = folder + "\\gcidyl_2.tov";
  const fs::path host = win::windowsToHost(path);
  writeHost(host, "old copy");
  fs::permissions(host, fs::perms::owner_write | fs::perms::group_write | fs::perms::others_write,
                  fs::perm_options::remove);  // read-only: the first write is refused
  const std::uint32_t before = vb::timeGetTime();
  EXPECT_TRUE(saveStringAsFileUTF8("new copy", path));
  EXPECT_EQ(readHost(host), kBom + "new copy");
  EXPECT_EQ(vb::timeGetTime() - before, 450U);  // 300 ms before the delete, 150 ms after
}

TEST_F(FilesTest, SaveThatFailsTwiceGivesFalseLogsAndLeavesNoFile) {
  const std::string path = "C:\\Nowhere\\gcidyl_3.tov";
  EXPECT_FALSE(saveStringAsFileUTF8("x", path));
  EXPECT_FALSE(fs::exists(win::windowsToHost(path)));
  const std::string log = logText();
  EXPECT_NE(log.find("ERR: saveStringAsFileUTF8 Error: " + path + " : "), std::string::npos) << log;
  EXPECT_NE(log.find("\tsaveStringAsFileUTF8"), std::string::npos);
}

TEST_F(FilesTest, DeleteRemovesReadOnlyFilesAndIgnoresMissingOnes) {
  const std::string path = folder + "\\old.tov";
  writeHost(win::windowsToHost(path), "x");
  win::SetAttr(path, win::attr::ReadOnly);
  KORVEL_Delete_File(path);
  EXPECT_FALSE(fs::exists(win::windowsToHost(path)));
  KORVEL_Delete_File(path);
  EXPECT_EQ(logText().find("ERR:"), std::string::npos);
}

TEST_F(FilesTest, DeleteTakesOneFileNeverAPattern) {
  writeHost(win::windowsToHost(folder + "\\a.txt"), "x");
  KORVEL_Delete_File(folder + "\\*.txt");
  EXPECT_TRUE(fs::exists(win::windowsToHost(folder + "\\a.txt")));
  EXPECT_NE(logText().find("ERR: Delete file failed, filename: " + folder + "\\*.txt   Err: "), std::string::npos);
}

TEST(FileLines, SplitLinesAtEveryLineEndOfTheText) {
  struct Case {
    const char* name;
    std::string text;
    std::vector<std::string> lines;
  };
  const Case cases[] = {
      {"empty", "", {}},
      {"five CR LF lines, one final CR LF", "a\r\nb\r\nc\r\nd\r\ne\r\n", {"a", "b", "c", "d", "e"}},
      {"three LF lines", "a\nb\nc", {"a", "b", "c"}},
      {"two LF lines and a final LF", "a\nb\n", {"a", "b"}},
      {"two CR LF lines", "a\r\nb", {"a", "b"}},
      {"CR only", "a\rb\rc\r", {"a", "b", "c"}},
      {"a bare LF inside CR LF text stays in its line", "a\nb\r\nc\r\n", {"a\nb", "c"}},
      {"few CR LF lines with LF inside", "x=1\ny\r\nz", {"x=1\ny", "z"}},
      {"empty lines stay", "a\r\n\r\nb\r\n\r\n", {"a", "", "b", ""}},
      {"a stray CR stays inside its line", "a\rb\nc", {"a\rb", "c"}},
      {"no line end", "single", {"single"}},
      {"only a line end", "\r\n", {}},
  };
  for (const Case& c : cases) EXPECT_EQ(splitLines(c.text), c.lines) << c.name;
}

}  // namespace
