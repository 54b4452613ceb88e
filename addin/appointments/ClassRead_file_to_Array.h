#pragma once
// Reads one file into a table (rows and columns from 1): delimited text (UTF-8, or UTF-16 and
// UTF-32 with a byte-order mark), or the used range of a workbook's active sheet through Excel. It
// knows nothing of appointments: row 1 is the first line or sheet row read. Text can also be
// streamed record by record, for a reader that keeps only some of the rows.
#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "platform/vb/Variant.h"

namespace excel {
class Application;
}

namespace dayloom {

enum DelimiterKind : std::int32_t {
  kDelimComma = 1,
  kDelimSpace = 2,
  kDelimTab = 3,
  kDelimBar = 4,
  kDelimSemicolon = 5,
  kDelimWorkbook = 7,
};

class ClassRead_file_to_Array {
 public:
  // False (Boolean) when the file does not exist; Empty when a text file has fewer lines than
  // firstRow asks for or after any failure; else the table. Text cells are strings; a line with
  // fewer fields leaves the rest of its row Empty. columnCount 0 means automatic (at most 350). A
  // workbook (kind 7) needs excelApp; resolveColors turns "match" under "Back Color" and "Text
  // Color" into the cell's fill (-4142 without one) or font colour. errorMessage is set on a
  // failure or warning, shown in a box unless quiet.
  vb::Variant Read_File_as_2D_Array(const std::string& filePath, std::int32_t columnCount, std::int32_t delimiterKind,
                                    std::int32_t firstRow, std::int32_t firstColumn, const std::string& textQualifier,
                                    bool quiet, std::string& errorMessage, excel::Application* excelApp,
                                    bool resolveColors);

  // The fields of one record from a delimited text file, as they are stored: those from the first
  // column on, at most the column count of them (350 when 0), character 30 made a double quote.
  using RecordSink = std::function<void(std::vector<std::string>& fields)>;

  // Streams the records of a delimited text file from firstRow on to sink, one record in memory at a
  // time, and returns the number of lines the file has. The text is UTF-8, or UTF-16 or UTF-32 in
  // either byte order when the file starts with that byte-order mark; a byte sequence that is not
  // valid becomes U+FFFD. Records end at CR LF when the text holds one anywhere, else at LF, never
  // inside a stretch enclosed in the qualifier; a last line of blanks is dropped, and an empty
  // file has two empty lines. Only a regular file within the import cap is read; any failure raises.
  static long readRecords(const std::string& filePath, std::int32_t columnCount, std::int32_t delimiterKind,
                          std::int32_t firstRow, std::int32_t firstColumn, const std::string& textQualifier,
                          const RecordSink& sink);

  // The fields of one record: delimiters inside qualified stretches are kept, a qualifier that
  // opens a field encloses it (a doubled one inside is one literal qualifier), a qualifier inside
  // an unqualified field is literal. Character 30 becomes a double quote afterwards.
  static std::vector<std::string> Split_But_Not_Within_TextQualifier(const std::string& line, char delimiter, char qualifier);

 private:
  vb::Variant readText(const std::string& filePath, std::int32_t columnCount, std::int32_t delimiterKind,
                       std::int32_t firstRow, std::int32_t firstColumn, const std::string& textQualifier);
  vb::Variant readWorkbook(const std::string& filePath, std::int32_t columnCount, std::int32_t firstRow,
                           std::int32_t firstColumn, excel::Application& excelApp, bool resolveColors);
};

}  // namespace dayloom
