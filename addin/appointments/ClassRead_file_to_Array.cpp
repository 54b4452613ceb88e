/*
 * Reads a text file or a workbook sheet into a table counted from 1, or streams text records to a
 * sink. Text runs through InputFile and Decoder, which yields UTF-8 pieces, into RecordParser,
 * which splits them and hands over one record at a time. readRecords makes two passes over the
 * file, the first just to learn which line end splits it. readText gathers the streamed records
 * into a table, while readWorkbook takes the values from Excel. Read_File_as_2D_Array chooses
 * between the two and turns exceptions other than running out of memory into an error message and
 * an Empty result.
 */
#include "addin/appointments/ClassRead_file_to_Array.h"

#include <algorithm>
#include <limits>
#include <new>
#include <string_view>

#include "addin/appointments/AppointmentLimits.h"
#include "addin/appointments/InputFile.h"
#include "addin/appointments/CallSupport.h"
#include "addin/shared/GoodAnyProject_Files.h"
#include "addin/shared/Translation.h"
#include "platform/excel/Application.h"
#include "platform/excel/Formatting.h"
#include "platform/forms/Constants.h"
#include "platform/vb/Codepage.h"
#include "platform/vb/Convert.h"
#include "platform/vb/Error.h"
#include "platform/vb/Strings.h"

namespace dayloom {

namespace {

// Excel's pattern value for a cell without fill; it is also what the table receives for such a
// cell.
constexpr long xlNone = -4142;
// Swapped for a double quote when a field is complete, after the quoting is resolved, so the quote
// it becomes cannot open or close a field.
constexpr char kQuotePlaceholder = '\x1e';

using calls::describe;

// Zero stands for no delimiter: the parser then never splits a line into fields, and readText
// stores no rows.
char delimiterOf(std::int32_t kind) {
  switch (kind) {
    case kDelimComma: return ',';
    case kDelimSpace: return ' ';
    case kDelimTab: return '\t';
    case kDelimBar: return '|';
    case kDelimSemicolon: return ';';
    default: return 0;
  }
}

void show(bool quiet, const std::string& text, int icon) {
  if (!quiet) MsgBoxLang(vb::Variant(text), icon, vb::Variant("Dayloom"));
}

// The text of a file as UTF-8, piece by piece. A byte-order mark chooses UTF-8, UTF-16 or UTF-32 in
// either byte order, as a spreadsheet program opens "Unicode text"; without one the bytes are read
// as UTF-8, and a sequence that is not valid UTF-8 becomes U+FFFD, as the text stream reads it.
class Decoder {
 public:
  explicit Decoder(InputFile& file) : file_(file) {}

  // The encoding needs no reset, because clearing started_ makes the next piece choose it again
  // from the mark.
  void restart() {
    file_.rewind();
    started_ = false;
    end_ = false;
    bytes_.clear();
  }

  // The next piece; false at the end of the file.
  bool next(std::string& out) {
    out.clear();
    // A piece may decode to nothing, such as a lone mark or half a character, so reading goes on
    // until there is text. Callers rely on a true result meaning a non-empty piece.
    while (out.empty()) {
      if (end_ && bytes_.empty()) return false;
      fill();
      if (!started_) chooseEncoding();
      decode(out);
    }
    return true;
  }

 private:
  enum class Encoding { Utf8, Utf16LE, Utf16BE, Utf32LE, Utf32BE };
  static constexpr std::size_t kPiece = 1u << 20;
  static constexpr char32_t kReplacement = 0xFFFD;

  void fill() {
    const std::size_t had = bytes_.size();
    // Bytes left over from the last piece stay in front and new ones are read in behind them; the
    // resize at the end cuts off the unused room.
    bytes_.resize(had + kPiece);
    std::size_t got = 0;
    // A mark needs four bytes to be told apart; a short read is not yet the end.
    while (!end_ && got < kPiece && (started_ ? got == 0 : had + got < 4)) {
      const std::size_t n = file_.read(bytes_.data() + had + got, kPiece - got);
      if (n == 0) end_ = true;
      got += n;
    }
    bytes_.resize(had + got);
  }

  // UTF-32 little endian has to be tested before UTF-16 little endian, whose two-byte mark is the
  // start of the four-byte one. The marks with zero bytes carry an explicit length, since a plain
  // literal would end at its first zero.
  void chooseEncoding() {
    started_ = true;
    const std::string_view b(bytes_);
    std::size_t mark = 0;
    encoding_ = Encoding::Utf8;
    if (b.starts_with("\xEF\xBB\xBF")) {
      mark = 3;
    } else if (b.starts_with(std::string_view("\xFF\xFE\0\0", 4))) {
      encoding_ = Encoding::Utf32LE, mark = 4;
    } else if (b.starts_with(std::string_view("\0\0\xFE\xFF", 4))) {
      encoding_ = Encoding::Utf32BE, mark = 4;
    } else if (b.starts_with("\xFF\xFE")) {
      encoding_ = Encoding::Utf16LE, mark = 2;
    } else if (b.starts_with("\xFE\xFF")) {
      encoding_ = Encoding::Utf16BE, mark = 2;
    }
    // The mark is removed so that it does not become part of the first field.
    bytes_.erase(0, mark);
  }

  // Builds the value from its highest byte down: the little-endian bytes 41 00 are read as 00,
  // then 41, giving 0x0041.
  std::uint32_t unit(std::size_t at, int width, bool littleEndian) const {
    std::uint32_t u = 0;
    for (int k = 0; k < width; ++k) {
      const auto byte = static_cast<unsigned char>(bytes_[at + static_cast<std::size_t>(littleEndian ? width - 1 - k : k)]);
      u = (u << 8) | byte;
    }
    return u;
  }

  // Decodes what is complete and keeps the rest for the next piece.
  void decode(std::string& out) {
    std::size_t used = 0;
    switch (encoding_) {
      case Encoding::Utf8: used = decodeUtf8(out); break;
      case Encoding::Utf16LE:
      case Encoding::Utf16BE: used = decodeUtf16(out, encoding_ == Encoding::Utf16LE); break;
      case Encoding::Utf32LE:
      case Encoding::Utf32BE: used = decodeUtf32(out, encoding_ == Encoding::Utf32LE); break;
    }
    // At most three bytes stay behind: an unfinished UTF-8 sequence, a first half with an odd
    // byte, or part of a UTF-32 unit.
    bytes_.erase(0, used);
    if (end_ && !bytes_.empty()) {  // a unit cut off by the end of the file
      vb::appendUtf8(out, kReplacement);
      bytes_.clear();
    }
  }

  std::size_t decodeUtf8(std::string& out) {
    const std::string_view b(bytes_);
    // Looks back over at most three bytes for the lead byte of the last sequence. A piece ending
    // in E2 82 finds E2 two bytes back, which announces three bytes, so both wait for the next
    // piece. At the end of the file nothing is held back, and a cut sequence is decoded as it
    // stands.
    std::size_t complete = b.size();
    if (!end_) {
      // A sequence cut by the end of the piece waits for the rest.
      for (std::size_t back = 1; back <= 3 && back <= b.size(); ++back) {
        const auto c = static_cast<unsigned char>(b[b.size() - back]);
        if ((c & 0xC0) == 0x80) continue;
        const std::size_t length = c >= 0xF0 ? 4 : c >= 0xE0 ? 3 : c >= 0xC0 ? 2 : 1;
        if (length > back) complete = b.size() - back;
        break;
      }
    }
    out.reserve(complete);
    for (std::size_t i = 0; i < complete;) {
      // Plain ASCII is copied in runs; only the other characters take the slower way through
      // nextCodePoint, which has to move i forward for the loop to end. Its view stops at
      // complete, so the bytes held back are not touched.
      std::size_t ascii = i;
      while (ascii < complete && static_cast<unsigned char>(b[ascii]) < 0x80) ++ascii;
      out.append(b.data() + i, ascii - i);
      i = ascii;
      if (i < complete) vb::appendUtf8(out, vb::nextCodePoint(b.substr(0, complete), i));
    }
    return complete;
  }

  std::size_t decodeUtf16(std::string& out, bool littleEndian) {
    // An odd last byte is left out by the division: five bytes make two units, and the fifth byte
    // waits for the next piece.
    std::size_t units = bytes_.size() / 2;
    // The first half of a pair waits for its second half.
    if (!end_ && units > 0) {
      const std::uint32_t last = unit((units - 1) * 2, 2, littleEndian);
      if (last >= 0xD800 && last <= 0xDBFF) --units;
    }
    std::u16string text;
    text.reserve(units);
    for (std::size_t k = 0; k < units; ++k) text.push_back(static_cast<char16_t>(unit(k * 2, 2, littleEndian)));
    out += vb::toUtf8(text);
    return units * 2;
  }

  std::size_t decodeUtf32(std::string& out, bool littleEndian) {
    const std::size_t units = bytes_.size() / 4;
    for (std::size_t k = 0; k < units; ++k) {
      const std::uint32_t cp = unit(k * 4, 4, littleEndian);
      // Surrogate values and values above 0x10FFFF are no characters, so D800 or 110000 becomes
      // the replacement character.
      vb::appendUtf8(out, cp > 0x10FFFF || (cp >= 0xD800 && cp <= 0xDFFF) ? kReplacement : static_cast<char32_t>(cp));
    }
    return units * 4;
  }

  InputFile& file_;
  std::string bytes_;
  Encoding encoding_ = Encoding::Utf8;
  bool started_ = false, end_ = false;
};

// None is for a caller that passes a single record: CR and LF then stay in the fields as ordinary
// characters.
enum class LineEnds { CrLf, Lf, None };

// Records and their fields in one pass over the text, fed piece by piece. Line ends follow every
// qualifier (an odd number so far protects them), fields follow the quoting of the field itself:
// the two differ on a lone quote inside a field, and both are kept as they are.
class RecordParser {
 public:
  RecordParser(char delimiter, char qualifier, LineEnds ends, std::size_t skipFields, std::size_t keepFields,
               const ClassRead_file_to_Array::RecordSink& emit)
      : delimiter_(delimiter), qualifier_(qualifier), ends_(ends), skip_(skipFields), keep_(keepFields), emit_(emit) {}

  // All state lives in members, so a piece may end anywhere, even between CR and LF or between two
  // doubled qualifiers.
  void feed(std::string_view text) {
    fed_ = fed_ || !text.empty();
    for (std::size_t i = 0; i < text.size(); ++i) {
      const char c = text[i];
      // The shortcut is closed while a CR or a qualifier is pending, because the very next
      // character decides what that one meant.
      if (!pendingCr_ && !pendingQuote_ && !special(c)) {
        // A run of characters that neither split nor quote goes into the field at once.
        std::size_t end = i + 1;
        while (end < text.size() && !special(text[end])) ++end;
        plain(text.substr(i, end - i));
        i = end - 1;
        continue;
      }
      // A held CR ends the record only if LF follows; otherwise it is data, and the current
      // character is then handled on its own. In CR CR LF the first CR joins the field and the
      // second one ends the record.
      if (pendingCr_) {
        pendingCr_ = false;
        if (c == '\n') {
          endRecord();
          continue;
        }
        character('\r');
      }
      if (!inside_ && ends_ == LineEnds::CrLf && c == '\r') {
        pendingCr_ = true;
        continue;
      }
      if (!inside_ && ends_ == LineEnds::Lf && c == '\n') {
        endRecord();
        continue;
      }
      // A doubled qualifier flips the state twice and so changes nothing. A lone one, as in 5"
      // pipe, protects the following line ends until the next qualifier, although the field itself
      // takes it as a literal.
      if (qualifier_ && c == qualifier_) inside_ = !inside_;
      character(c);
    }
  }

  // The last line, dropped when it holds nothing but blanks; an empty text is two empty lines.
  void finish(bool dropBlankLast) {
    if (pendingCr_) character('\r');
    pendingCr_ = false;
    // A file holding nothing but a byte-order mark also comes here, since the decoder yields no
    // piece for it.
    if (!fed_ && dropBlankLast) {
      endRecord();
      endRecord();
      return;
    }
    // What follows a final line end is such a blank line, so the text a, LF, b, LF counts two
    // lines, not three.
    if (dropBlankLast && blank_) return;
    endRecord();
  }

  long lines() const noexcept { return lines_; }

 private:
  // The zero tests keep a NUL character in the text from matching a delimiter or qualifier that is
  // not in use.
  bool special(char c) const noexcept {
    return c == '\r' || c == '\n' || (delimiter_ && c == delimiter_) || (qualifier_ && c == qualifier_);
  }

  // Has to leave the same state as character() called for each character of the run; a change to
  // one needs the same change in the other.
  void plain(std::string_view run) {
    blank_ = blank_ && run.find_first_not_of(' ') == std::string_view::npos;
    if (keeping()) field_ += run;
    if (!quoted_) atStart_ = false;
  }

  void character(char c) {
    blank_ = blank_ && c == ' ';
    // The qualifier seen before was either the first of a doubled pair or the end of the enclosed
    // stretch. So "a""b" gives a"b, while "ab"c closes after b and goes on unquoted, giving abc.
    if (pendingQuote_) {
      pendingQuote_ = false;
      if (c == qualifier_) {
        append(c);  // a doubled qualifier is one literal qualifier
        return;
      }
      quoted_ = false;
    }
    if (quoted_) {
      if (c == qualifier_) pendingQuote_ = true;
      else append(c);
      return;
    }
    if (delimiter_ && c == delimiter_) {
      endField();
      atStart_ = true;
      return;
    }
    // A qualifier opens a field only as its first character; after even one space it is literal.
    if (qualifier_ && c == qualifier_ && atStart_) {
      quoted_ = true;
      atStart_ = false;
      return;
    }
    append(c);
    atStart_ = false;
  }

  // Skipping 2 and keeping 3 keeps the indexes 2, 3 and 4. The subtraction comes after the
  // comparison, so it cannot wrap, and no sum is formed that would overflow when keep_ is the
  // largest value.
  bool keeping() const noexcept { return index_ >= skip_ && index_ - skip_ < keep_; }
  void append(char c) {
    if (keeping()) field_ += c;
  }
  void endField() {
    if (keeping()) {
      std::replace(field_.begin(), field_.end(), kQuotePlaceholder, '"');
      fields_.push_back(std::move(field_));
    }
    // Empties the field both when it was skipped and when it was moved from; the index counts
    // skipped fields too.
    field_.clear();
    ++index_;
  }
  // The sink may move the fields away, since they are cleared right after it returns. inside_
  // needs no reset: a line end reaches this point only when it is false, and finish() comes last.
  void endRecord() {
    endField();
    ++lines_;
    emit_(fields_);
    fields_.clear();
    index_ = 0;
    quoted_ = pendingQuote_ = false;
    atStart_ = blank_ = true;
  }

  const char delimiter_, qualifier_;
  const LineEnds ends_;
  const std::size_t skip_, keep_;
  // Just a reference, so the sink must outlive the parser; the callers below therefore give theirs
  // a name instead of passing a temporary.
  const ClassRead_file_to_Array::RecordSink& emit_;
  // These four belong to the line: any text seen yet, an odd number of qualifiers so far, a CR
  // waiting for its LF, and nothing but spaces up to now.
  bool fed_ = false, inside_ = false, pendingCr_ = false, blank_ = true;
  // These three belong to the field: within an enclosed stretch, no character read yet, and a
  // qualifier inside the stretch whose meaning the next character settles.
  bool quoted_ = false, atStart_ = true, pendingQuote_ = false;
  std::size_t index_ = 0;
  std::string field_;
  std::vector<std::string> fields_;
  long lines_ = 0;
};

// Whether the text holds a CR LF pair anywhere: that decides how the whole file splits.
bool holdsCrLf(Decoder& decoder) {
  std::string piece;
  bool lastWasCr = false;
  while (decoder.next(piece)) {
    if ((lastWasCr && piece.front() == '\n') || piece.find("\r\n") != std::string::npos) return true;
    lastWasCr = piece.back() == '\r';
  }
  return false;
}

}  // namespace

// Without line ends there is one record, emitted by finish(), so the sink runs once. An empty line
// gives one empty field, because finish() is told to keep blanks.
std::vector<std::string> ClassRead_file_to_Array::Split_But_Not_Within_TextQualifier(const std::string& line, char delimiter,
                                                                                      char qualifier) {
  std::vector<std::string> fields;
  const RecordSink keep = [&](std::vector<std::string>& f) { fields = std::move(f); };
  RecordParser parser(delimiter, qualifier, LineEnds::None, 0, std::numeric_limits<std::size_t>::max(), keep);
  parser.feed(line);
  parser.finish(false);
  return fields;
}

long ClassRead_file_to_Array::readRecords(const std::string& filePath, std::int32_t columnCount, std::int32_t delimiterKind,
                                          std::int32_t firstRow, std::int32_t firstColumn, const std::string& textQualifier,
                                          const RecordSink& sink) {
  InputFile file(filePath, kMaxImportFileBytes);
  Decoder decoder(file);
  const LineEnds ends = holdsCrLf(decoder) ? LineEnds::CrLf : LineEnds::Lf;
  decoder.restart();
  // Only the first byte of the qualifier text counts; an empty text turns quoting off.
  const char qualifier = textQualifier.empty() ? 0 : textQualifier.front();
  const std::size_t width = columnCount <= 0 ? static_cast<std::size_t>(kImportDefaultColumns) : static_cast<std::size_t>(columnCount);
  const long first = std::max(firstRow, 1);
  long line = 0;
  // Lines before the first wanted row are parsed as well, since their qualifiers decide where
  // later records begin and the returned count includes them.
  const RecordSink fromFirstRow = [&](std::vector<std::string>& fields) {
    if (++line >= first) sink(fields);
  };
  // The first column counts from 1 and becomes a number of fields to skip: column 3 skips two, and
  // 1 or less skips none.
  RecordParser parser(delimiterOf(delimiterKind), qualifier, ends, static_cast<std::size_t>(std::max(firstColumn, 1) - 1), width,
                      fromFirstRow);
  std::string piece;
  while (decoder.next(piece)) parser.feed(piece);
  parser.finish(true);
  return parser.lines();
}

vb::Variant ClassRead_file_to_Array::Read_File_as_2D_Array(const std::string& filePath, std::int32_t columnCount,
                                                           std::int32_t delimiterKind, std::int32_t firstRow,
                                                           std::int32_t firstColumn, const std::string& textQualifier,
                                                           bool quiet, std::string& errorMessage,
                                                           excel::Application* excelApp, bool resolveColors) {
  if (!fileExistsNotFolder(filePath)) {
    errorMessage = "Error: File '" + filePath + "' NOT found.";
    show(quiet, errorMessage, forms::vbExclamation);
    return vb::Variant(false);
  }
  try {
    // This stands inside the try block, so a workbook asked for without Excel is reported like
    // other failures to read.
    if (delimiterKind == kDelimWorkbook) {
      if (!excelApp) vb::raise(vb::err::ObjectVariableNotSet);
      return readWorkbook(filePath, columnCount, firstRow, firstColumn, *excelApp, resolveColors);
    }
    vb::Variant table = readText(filePath, columnCount, delimiterKind, firstRow, firstColumn, textQualifier);
    if (table.isString()) {  // the empty-file warning
      errorMessage = table.stringValue();
      show(quiet, errorMessage, forms::vbInformation);
      return vb::Variant();
    }
    return table;
  } catch (const std::bad_alloc&) {
    // This handler must come before the one for std::exception, which would otherwise catch
    // bad_alloc as well.
    throw;  // out of memory ends the run, it is no failure to read
  } catch (const std::exception& e) {
    errorMessage = "Read_File_as_2D_Array error:\n" + describe(e);
    show(quiet, errorMessage, forms::vbExclamation);
    return vb::Variant();
  }
}

vb::Variant ClassRead_file_to_Array::readText(const std::string& filePath, std::int32_t columnCount,
                                              std::int32_t delimiterKind, std::int32_t firstRow, std::int32_t firstColumn,
                                              const std::string& textQualifier) {
  const bool automatic = columnCount == 0;
  const char delimiter = delimiterOf(delimiterKind);
  std::vector<std::vector<std::string>> rows;
  std::size_t widest = 0;
  // Without a delimiter kind of text no line is split, but the lines are still counted.
  const long lines = readRecords(filePath, columnCount, delimiterKind, firstRow, firstColumn, textQualifier,
                                 [&](std::vector<std::string>& fields) {
                                   if (!delimiter) return;
                                   widest = std::max(widest, fields.size());
                                   rows.push_back(std::move(fields));
                                 });
  // With two lines in the file, firstRow 2 leaves one row, 3 leaves none and gives the warning,
  // and 4 gives -1 and raises.
  const long rowCount = lines - firstRow + 1;
  if (rowCount < 0) vb::raise(vb::err::SubscriptOutOfRange);
  if (rowCount == 0) return vb::Variant("Warning: File '" + filePath + "' is empty or does not contain any data.");
  const long columns = automatic ? static_cast<long>(widest) : columnCount;
  if (columns == 0) return vb::Variant();  // narrowing to no columns leaves nothing
  vb::Array table(1, rowCount, 1, columns);
  // Moves from indexes counted from 0 to the table's, counted from 1. Cells past the end of a
  // short row are not written and stay Empty.
  for (std::size_t r = 0; r < rows.size(); ++r)
    for (std::size_t c = 0; c < rows[r].size(); ++c)
      table(static_cast<long>(r + 1), static_cast<long>(c + 1)) = vb::Variant(std::move(rows[r][c]));
  return vb::Variant(std::move(table));
}

vb::Variant ClassRead_file_to_Array::readWorkbook(const std::string& filePath, std::int32_t columnCount,
                                                  std::int32_t firstRow, std::int32_t firstColumn,
                                                  excel::Application& excelApp, bool resolveColors) {
  if (firstRow < 1) firstRow = 1;
  if (firstColumn < 1) firstColumn = 1;
  // Open workbooks are compared by file name alone, ignoring case and folder; Excel does not hold
  // two open workbooks of the same name.
  const std::string name = getFileNameFromPath(filePath);
  excel::Workbook* wasOpen = nullptr;
  for (excel::Workbook* w : excelApp.Workbooks().items())
    if (vb::StrComp(w->Name(), name, vb::Compare::Text) == 0) wasOpen = w;
  excel::Workbook* previous = nullptr;
  if (wasOpen) {
    if (excelApp.Workbooks().Count() > 0) previous = &excelApp.ActiveWorkbook();
    wasOpen->Activate();
  } else {
    excelApp.Workbooks().Open(filePath, true);
  }
  // Both branches leave the wanted workbook active: Activate does so directly, and Excel activates
  // a workbook as it opens it.
  excel::Workbook& book = excelApp.ActiveWorkbook();
  // Whatever happens below, Excel is left as it was found.
  struct Restore {
    excel::Workbook* previous;
    // Set only when this call opened the workbook, which is then closed without saving. One that
    // was open before stays open, and the previously active workbook comes to the front again.
    excel::Workbook* opened;
    ~Restore() {
      // A destructor may run while another exception is on its way, and a second one escaping here
      // would end the program.
      try {
        if (opened)
          opened->Close(false);
        else if (previous)
          previous->Activate();
      } catch (...) {
      }
    }
  } restore{previous, wasOpen ? nullptr : &book};

  const excel::Worksheet sheet = book.ActiveSheet();
  const excel::Range used = sheet.UsedRange();
  // The used range need not begin at the first row: one starting at row 3 with 5 rows ends at row
  // 7.
  const long lastRow = used.Row() + used.RowsCount() - 1;
  const long lastColumn = used.Column() + used.ColumnsCount() - 1;
  const long columns = columnCount == 0 ? lastColumn : columnCount;
  const long rows = lastRow - firstRow + 1;
  if (rows < 1 || columns < 1) vb::raise(vb::err::SubscriptOutOfRange);
  const excel::Range block = sheet.Range(sheet.Cells(firstRow, firstColumn), sheet.Cells(firstRow + rows - 1, firstColumn + columns - 1));
  vb::Variant values = block.Value();
  // Excel returns a bare value instead of an array for a single cell, so it is wrapped to keep the
  // result a table.
  if (!values.isArray()) {
    vb::Array one(1, 1, 1, 1);
    one(1, 1) = values;
    values = vb::Variant(std::move(one));
  }
  if (resolveColors) {
    vb::Array& t = values.array();
    // The headers are looked for in the first row of the block read, which is sheet row firstRow,
    // and the first matching column is used. Cells with text other than "match" keep their value.
    for (const bool fill : {true, false}) {
      const std::string header = fill ? "Back Color" : "Text Color";
      long column = 0;
      for (long c = 1; c <= t.UBound(2) && !column; ++c)
        if (t(1, c).isString() && vb::StrComp(t(1, c).stringValue(), header, vb::Compare::Text) == 0) column = c;
      if (!column) continue;
      for (long r = 1; r <= t.UBound(1); ++r) {
        if (!t(r, column).isString() || vb::LCase(vb::Trim(t(r, column).stringValue())) != "match") continue;
        // Cells counts from the block's own corner, so the table's row and column fit without an
        // offset.
        const excel::Range cell = block.Cells(r, column);
        // Excel reports a colour even for a cell without fill, so the pattern is asked first.
        if (fill)
          t(r, column) = vb::CLng(cell.Interior().Pattern()) == xlNone ? vb::Variant(xlNone) : cell.Interior().Color();
        else
          t(r, column) = cell.Font().Color();
      }
    }
  }
  return values;
}

}  // namespace dayloom
