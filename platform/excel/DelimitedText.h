#pragma once
// Delimited text as Excel opens it: a .csv by commas, a .txt by TABs. Fields may be enclosed in
// double quotes; inside them the delimiter and line ends belong to the field and a doubled quote is
// one quote. A quote inside an unenclosed field is an ordinary character.
#include <string>
#include <string_view>
#include <vector>

namespace excel {

using TextRows = std::vector<std::vector<std::string>>;

// The rows of the text (a UTF-8 byte-order mark skipped; CR LF, LF or CR end a line; the line end
// after the last row is optional).
TextRows splitDelimitedText(std::string_view text, char delimiter);

// The delimiter a file opens with by its extension (".csv" comma, ".txt" TAB), or 0 when the file
// is no delimited text.
char delimiterForFile(std::string_view fileName);

}  // namespace excel
