/*
 * Runs ClassRead_file_to_Array on small files and workbooks placed in the temporary folder and
 * compares the table it returns. The text tests go from writeTemp through read to texts, which
 * turns the table into plain strings. Workbook tests use the same read with kDelimWorkbook and
 * look at the cells directly, because their types matter. The reader, the application and message
 * are shared by the calls within a test, so read clears message first. A failure shows in the
 * returned value, in message and, unless quiet, in a message box.
 */
#include <gtest/gtest.h>

#include <filesystem>

#include "addin/appointments/ClassRead_file_to_Array.h"
#include "addin/shared/GoodAnyProject_Files.h"
#include "platform/excel/Application.h"
#include "platform/excel/Formatting.h"
#include "platform/vb/Codepage.h"
#include "tests/addin/appointments/LargeInput.h"
#include "tests/addin/appointments/AppointmentTestSupport.h"

namespace dayloom::test {
namespace {

using V = vb::Variant;
using Rows = std::vector<std::vector<std::string>>;

// The table as texts, "<empty>" for a cell without a value.
Rows texts(const V& table) {
  // A result that is no array, such as Empty or false, gives no rows, so comparing it with an
  // expected table fails without an exception.
  Rows out;
  if (!table.isArray()) return out;
  const vb::Array& t = table.array();
  for (long r = 1; r <= t.UBound(1); ++r) {
    std::vector<std::string> row;
    for (long c = 1; c <= t.UBound(2); ++c) row.push_back(t(r, c).isEmpty() ? "<empty>" : vb::CStr(t(r, c)));
    out.push_back(row);
  }
  return out;
}

class ReadFile : public AppointmentTest {
 protected:
  // The order of arguments differs from the reader's: the kind comes before the number of columns,
  // since tests vary it most. With columns 0 the width comes from the file.
  V read(const std::string& path, std::int32_t kind = kDelimComma, std::int32_t columns = 0, std::int32_t firstRow = 1,
         std::int32_t firstColumn = 1, bool quiet = true) {
    message.clear();
    return reader.Read_File_as_2D_Array(path, columns, kind, firstRow, firstColumn, "\"", quiet, message, &app, kind == kDelimWorkbook);
  }
  ClassRead_file_to_Array reader;
  excel::Application app;
  std::string message;
};

TEST_F(ReadFile, DelimiterKinds) {
  struct Case {
    std::int32_t kind;
    std::string text;
  };
  const Case cases[] = {{kDelimComma, "a,b c\r\n"}, {kDelimSpace, "a b,c\r\n"}, {kDelimTab, "a\tb c\r\n"},
                        {kDelimBar, "a|b c\r\n"},   {kDelimSemicolon, "a;b c\r\n"}};
  for (const Case& c : cases) {
    // A blank divides fields for one kind only. In the other cases "b c" has to stay together, and
    // for the blank "b,c" does.
    const Rows expected = c.kind == kDelimSpace ? Rows{{"a", "b,c"}} : Rows{{"a", "b c"}};
    EXPECT_EQ(texts(read(writeTemp("k.txt", c.text), c.kind)), expected) << c.kind;
  }
  // For kind 6 the number of columns has to be given: without it the result is Empty, with 2 it is
  // a row of two cells without values.
  EXPECT_TRUE(read(writeTemp("k.txt", "a,b\r\n"), 6).isEmpty());
  const V fixed = read(writeTemp("k.txt", "a,b\r\n"), 6, 2);
  EXPECT_EQ(texts(fixed), (Rows{{"<empty>", "<empty>"}}));
}

TEST_F(ReadFile, WidthRowsAndColumns) {
  std::string wide;
  for (int i = 1; i <= 400; ++i) wide += (i > 1 ? "," : "") + std::to_string(i);
  const V capped = read(writeTemp("wide.csv", wide + "\r\nx\r\n"));
  ASSERT_TRUE(capped.isArray());
  // The line has 400 fields; those after the 350th are dropped without failing the read.
  EXPECT_EQ(capped.array().UBound(2), 350);
  EXPECT_EQ(vb::CStr(capped.array()(1, 350)), "350");
  EXPECT_TRUE(capped.array()(2, 2).isEmpty());  // a short line leaves the rest of its row empty

  const std::string ragged = writeTemp("ragged.csv", "a,b,c\r\nd\r\ne,f\r\n");
  EXPECT_EQ(texts(read(ragged)), (Rows{{"a", "b", "c"}, {"d", "<empty>", "<empty>"}, {"e", "f", "<empty>"}}));
  EXPECT_EQ(texts(read(ragged, kDelimComma, 0, 2, 2)), (Rows{{"<empty>"}, {"f"}}));
  EXPECT_EQ(texts(read(ragged, kDelimComma, 2, 3)), (Rows{{"e", "f"}}));
}

TEST_F(ReadFile, LinesEndAsTheFileEndsThem) {
  struct Case {
    const char* what;
    std::string text;
    Rows rows;
  };
  // Where lines end with CR LF, a bare LF belongs to its field; where there is no CR LF, LF ends
  // the line. One blank line at the end is dropped, even if it holds spaces: "a" followed by two
  // CR LF keeps one empty row.
  const Case cases[] = {
      {"CR LF with a bare LF in a field", "a,b\nc\r\nd,e\r\n", {{"a", "b\nc"}, {"d", "e"}}},
      {"LF only", "a,b\nd,e\n", {{"a", "b"}, {"d", "e"}}},
      {"only one trailing blank line dropped", "a\r\n\r\n", {{"a"}, {""}}},
      {"a blank trailing line of spaces", "a\n  ", {{"a"}}},
      {"byte-order mark", "\xEF\xBB\xBFSubject,x\r\n", {{"Subject", "x"}}},
      {"empty file: two empty lines", "", {{""}, {""}}},
  };
  for (const Case& c : cases) EXPECT_EQ(texts(read(writeTemp("lines.csv", c.text))), c.rows) << c.what;
}

TEST_F(ReadFile, QuotesAndThePlaceholder) {
  struct Case {
    const char* what;
    std::string line;
    std::vector<std::string> fields;
  };
  // A quote opens a quoted field only at the field's start, so the inch mark in 5" disk is plain
  // text and the comma after it still divides. Character 30 stands for a quote that must not act
  // as one. Its literal is written in two parts because the b would otherwise be read as a further
  // hex digit.
  const Case cases[] = {
      {"quoted comma", "\"a,b\",c", {"a,b", "c"}},
      {"doubled quote is one", "\"say \"\"hi\"\"\",c", {"say \"hi\"", "c"}},
      {"quote inside an unquoted field is literal", "5\" disk,c,d", {"5\" disk", "c", "d"}},
      {"character 30 is a quote", "a\x1e" "b,c", {"a\"b", "c"}},
      {"empty fields", ",,", {"", "", ""}},
      {"empty line", "", {""}},
      {"Unicode", "Café ☕,日本", {"Café ☕", "日本"}},
  };
  for (const Case& c : cases)
    EXPECT_EQ(ClassRead_file_to_Array::Split_But_Not_Within_TextQualifier(c.line, ',', '"'), c.fields) << c.what;
  // A quoted line break keeps the record whole.
  EXPECT_EQ(texts(read(writeTemp("q.csv", "\"two\r\nlines\",x\r\ny,z\r\n"))), (Rows{{"two\r\nlines", "x"}, {"y", "z"}}));
}

TEST_F(ReadFile, WhatSaveAsTextFileWritesReadsBackFieldForField) {
  vb::Array data(1, 2, 1, 3);
  data(1, 1) = V("comma, inside");
  data(1, 2) = V("a \"quoted\" word");
  data(1, 3) = V("two\r\nlines");
  data(2, 1) = V("Ünïcødé ✓");
  data(2, 2) = V("=1+1");
  data(2, 3) = V("'x");
  const std::string path = win::Environ("TEMP") + "\\roundtrip.csv";
  std::string error;
  ASSERT_TRUE(Save_As_Text_File(path, V(data), ",", true, 0, error)) << error;
  // Commas, quotes, a leading = and a leading apostrophe come back unchanged. The line break
  // inside a field does not: CR LF returns as LF.
  EXPECT_EQ(texts(read(path)), (Rows{{"comma, inside", "a \"quoted\" word", "two\nlines"}, {"Ünïcødé ✓", "=1+1", "'x"}}));
}

TEST_F(ReadFile, FailuresGiveTheirMessages) {
  const std::string missing = win::Environ("TEMP") + "\\missing.csv";
  // A missing file gives false, while the failures below give Empty, so a caller can tell them
  // apart without reading the message.
  EXPECT_EQ(read(missing), V(false));
  EXPECT_EQ(message, "Error: File '" + missing + "' NOT found.");
  EXPECT_TRUE(boxes.empty());

  const std::string two = writeTemp("two.csv", "a\r\nb\r\n");
  EXPECT_TRUE(read(two, kDelimComma, 0, 3, 1, false).isEmpty());
  EXPECT_EQ(message, "Warning: File '" + two + "' is empty or does not contain any data.");
  ASSERT_EQ(boxes.size(), 1u);
  EXPECT_EQ(boxes[0].prompt, message);
  EXPECT_EQ(boxes[0].title, "Dayloom");

  EXPECT_TRUE(read(two, kDelimComma, 0, 5).isEmpty());
  // Searching backwards from position 0 can match only at the start, so this checks how the
  // message begins and leaves the rest open.
  EXPECT_EQ(message.rfind("Read_File_as_2D_Array error:\n", 0), 0u) << message;
  EXPECT_EQ(boxes.size(), 1u);  // quiet
}

// Text with a byte-order mark of UTF-16 or UTF-32 in either order, as a spreadsheet program
// saves "Unicode text"; UTF-8 with or without its mark; bytes that are not UTF-8 become U+FFFD.
std::string encoded(const std::string& utf8, int width, bool littleEndian) {
  std::string out;
  auto put = [&](std::uint32_t unit) {
    for (int k = 0; k < width; ++k) {
      // Little endian sends the low byte first, with shifts 0 and 8 for two bytes; big endian
      // turns them round. The mark 0xFEFF thus becomes FF FE or FE FF.
      const int shift = 8 * (littleEndian ? k : width - 1 - k);
      out += static_cast<char>((unit >> shift) & 0xFF);
    }
  };
  put(0xFEFF);
  if (width == 2) {
    // A character beyond U+FFFF, such as the clef in the test, takes two units here but one in
    // UTF-32, so the two widths need separate loops.
    for (const char16_t u : vb::toUtf16(utf8)) put(u);
  } else {
    for (std::size_t i = 0; i < utf8.size();) put(vb::nextCodePoint(utf8, i));
  }
  return out;
}

TEST_F(ReadFile, UnicodeTextIsReadWhateverItsEncoding) {
  const std::string text = "Subject,Start Date\r\nCafé ☕ 𝄞,\"a, b\"\r\n";
  const Rows rows = {{"Subject", "Start Date"}, {"Café ☕ 𝄞", "a, b"}};
  struct Case {
    const char* what;
    std::string bytes;
    Rows rows;
  };
  // The byte E9 does not form a UTF-8 character with the comma after it, so it alone is replaced
  // and the comma still divides the fields.
  const Case cases[] = {
      {"UTF-16 LE", encoded(text, 2, true), rows},
      {"UTF-16 BE", encoded(text, 2, false), rows},
      {"UTF-32 LE", encoded(text, 4, true), rows},
      {"UTF-32 BE", encoded(text, 4, false), rows},
      {"UTF-8 with its mark", "\xEF\xBB\xBF" + text, rows},
      {"UTF-8", text, rows},
      {"not UTF-8", "Caf\xE9,x\r\n", {{"Caf\xEF\xBF\xBD", "x"}}},
      {"UTF-16 with LF line ends", encoded("a,b\nc,d\n", 2, true), {{"a", "b"}, {"c", "d"}}},
  };
  for (const Case& c : cases) EXPECT_EQ(texts(read(writeTemp("unicode.csv", c.bytes))), c.rows) << c.what;
}

TEST_F(ReadFile, PiecesOfAFileJoinWhereverTheyAreCut) {
  // A record, a quoted field, a CR LF pair and a character across the reader's pieces.
  const std::string record = "x,\"quoted, field\"\r\n";
  std::string text = "Subject,Start Date\r\n";
  while (text.size() + record.size() < (1u << 20) - 10) text += record;
  // This brings the text to 1,048,575 bytes, so the CR added next is the last byte of the first
  // 1,048,576 and the LF is the first byte after it. The loop above stops more than 10 bytes
  // short, which keeps the number of p characters above zero.
  text += "x," + std::string((1u << 20) - 3 - text.size(), 'p');  // its CR LF stands across the first piece's end
  text += "\r\n€,\"y\r\nz\"\r\n";
  const V table = read(writeTemp("pieces.csv", text));
  ASSERT_TRUE(table.isArray());
  const vb::Array& t = table.array();
  const long last = t.UBound(1);
  EXPECT_EQ(vb::CStr(t(last, 1)), "€");
  EXPECT_EQ(vb::CStr(t(last, 2)), "y\r\nz");
  // The header, the padded row and the last row are left out. The assertion ends the test at the
  // first wrong row instead of reporting some 55,000 of them.
  for (long r = 2; r < last - 1; ++r) ASSERT_EQ(vb::CStr(t(r, 2)), "quoted, field") << r;
}

TEST_F(ReadFile, AHugeLineOrFileKeepsOnlyWhatIsStored) {
  // 40 MB of commas on one line would be 40 million fields; 350 are stored. The child has 160 MB.
  const std::string path = writeTemp("commas.csv", std::string(40u << 20, ','));
  // An expectation that fails in the child would not reach this process, so the body returns 0 or
  // 1. Any other code means that the time or memory ran out or that something was thrown.
  const int code = runInChild(160u << 20, 20, [&] {
    std::string message;
    // Reading text needs no application, so none is passed.
    const V table = reader.Read_File_as_2D_Array(path, 0, kDelimComma, 1, 1, "\"", true, message, nullptr, false);
    return table.isArray() && table.array().UBound(1) == 1 && table.array().UBound(2) == 350 ? 0 : 1;
  });
  EXPECT_EQ(code, 0);
}

class ReadWorkbook : public ReadFile {
 protected:
  std::string fixture() {
    const std::string path = win::Environ("TEMP") + "\\import.xlsx";
    // Tests open and change the workbook, so they work on a fresh copy and the stored fixture
    // stays as it is.
    std::filesystem::copy_file(std::filesystem::path(DAYLOOM_APPOINTMENT_FIXTURES) / "import.xlsx", win::windowsToHost(path),
                               std::filesystem::copy_options::overwrite_existing);
    return path;
  }
};

TEST_F(ReadWorkbook, AClosedWorkbookIsOpenedReadAndClosedWithColoursResolved) {
  // The word "match" in column 6 stands for the cell's own fill and in column 7 for its text
  // colour; capitals and blanks around it make no difference.
  const V table = read(fixture(), kDelimWorkbook);
  ASSERT_TRUE(table.isArray());
  const vb::Array& t = table.array();
  EXPECT_EQ(t.UBound(1), 4);
  EXPECT_EQ(t.UBound(2), 7);
  EXPECT_TRUE(t(1, 1).isEmpty());  // the block starts at A1: the empty column stays
  EXPECT_EQ(t(1, 2), V("Subject"));
  EXPECT_TRUE(t(2, 3).isDate());
  EXPECT_EQ(t(4, 2), V("=1+1"));
  EXPECT_EQ(t(2, 6), V(0x00FF00L));   // green fill, as Excel's colour (red in the low byte)
  EXPECT_EQ(t(3, 6), V(-4142L));      // "match" without a fill
  EXPECT_EQ(t(4, 6), V(65535.0));
  EXPECT_EQ(t(2, 7), V(0xFF0000L));   // blue text
  EXPECT_EQ(t(3, 7), V(255.0));
  EXPECT_EQ(t(4, 7), V(0x0000FFL));   // " MATCH ": red text
  // The reader opened this workbook itself, so it has to close it again.
  EXPECT_EQ(app.Workbooks().Count(), 0);
}

TEST_F(ReadWorkbook, AnOpenWorkbookIsReadAsItIsAndTheActiveOneComesBack) {
  const std::string path = fixture();
  excel::Workbook& other = app.Workbooks().Add();
  excel::Workbook& open = app.Workbooks().Open(path);
  // The change is not saved, so finding it in the table proves that the open workbook was read and
  // not the file on disk.
  open.Worksheets()(1).Range("B2").setText("Changed, unsaved");
  other.Activate();
  const V table = read(path, kDelimWorkbook);
  ASSERT_TRUE(table.isArray());
  EXPECT_EQ(table.array()(2, 2), V("Changed, unsaved"));
  // The addresses are compared: the same workbook object must be active again. Both workbooks stay
  // open, because the reader did not open them.
  EXPECT_EQ(&app.ActiveWorkbook(), &other);
  EXPECT_EQ(app.Workbooks().Count(), 2);
}

TEST_F(ReadWorkbook, ATextFileOpensThroughExcelAndAnXlsFails) {
  const V table = read(writeTemp("plan.txt", "Subject\tStart Date\r\nReview\t3/9/2027\r\n"), kDelimWorkbook);
  ASSERT_TRUE(table.isArray());
  EXPECT_EQ(table.array()(2, 1), V("Review"));
  // Opened as a workbook, "3/9/2027" becomes a date value; the delimited kinds return their fields
  // as text.
  EXPECT_TRUE(table.array()(2, 2).isDate());

  EXPECT_TRUE(read(writeTemp("old.xls", "\xD0\xCF\x11\xE0"), kDelimWorkbook).isEmpty());
  EXPECT_NE(message.find("97-2003"), std::string::npos) << message;
  // No workbook may stay open after either call, the failed one included.
  EXPECT_EQ(app.Workbooks().Count(), 0);
}

}  // namespace
}  // namespace dayloom::test
