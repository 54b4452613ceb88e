#pragma once
// The import dialog's ranges and what it hands to the import reader: the nine columns, the words a
// range box shows when it holds no range (in every language the dialog speaks), resolving a box's
// text through Excel, and the hand-over table and file the reader takes back in range mode.
#include <array>
#include <optional>
#include <string>
#include <vector>

#include "platform/excel/Range.h"
#include "platform/vb/Variant.h"

namespace excel {
class Application;
}

namespace dayloom {

struct ImportColumn {
  const char* header;  // the reader's column name
  const char* box;     // the range box, also its settings key
  bool required;
};
inline constexpr std::size_t kImportColumnCount = 9;
extern const std::array<ImportColumn, kImportColumnCount> kImportColumns;

inline constexpr const char* kRequiredText = "Required";
inline constexpr const char* kOptionalText = "Optional";
inline constexpr std::int32_t kImportNoFill = -4142;  // Excel's xlNone

// A box text that stands for "no range": the placeholders in English, Spanish and Portuguese,
// compared exactly.
bool isRangePlaceholder(const std::string& text);
// The placeholder of a box in the interface language (English for every other language).
std::string placeholderFor(bool required, int uiLanguage);
// The English placeholder for a box text that is a placeholder in any language, else the text.
std::string storedRangeText(const std::string& text, bool required);

// The worksheet range a text names, as Excel's Application.Range resolves it (a reference of the
// active sheet, or one with its sheet's name). nullopt for anything that is no usable range: no
// workbook, an unknown sheet, a malformed text, or several areas (only one block can be a column).
std::optional<excel::Range> resolveImportRange(excel::Application& app, const std::string& text);

// The hand-over table: a header line, then rows lines of the nine columns, row r of each box's range
// (its first column) in line r+1. A box whose text names no range leaves its fields empty. In the
// colour columns a cell reading "match" becomes the colour of the column's cell in row r (fill:
// -4142 when it has none). Each column holds only its fields that have a text, already in the
// file's form, so a whole-column range costs its filled cells.
struct HandOverColumn {
  std::string text;  // the fields one after another
  struct Field {
    long row;
    std::size_t end;  // where the field ends in text; it starts where the one before ends
  };
  std::vector<Field> fields;  // by row
};
struct HandOverTable {
  long rows = 0;
  std::array<HandOverColumn, kImportColumnCount> columns;
};
HandOverTable buildHandOverTable(excel::Application& app, const std::array<std::string, kImportColumnCount>& texts,
                                 long rows);
// The file's text: fields joined by ",", each as the user's locale writes it (dates, times,
// numbers), a field without a text form (an error value) empty, double quotes as character 30,
// fields with a comma or a line break quoted, lines ended by CR LF.
std::string handOverText(const HandOverTable& table);

// Writes the table to the hand-over file (UTF-8, written to a new file and renamed over the old).
// False with the writer's error text on failure; the old file is then removed, so the reader never
// takes an earlier import for this one.
bool writeHandOverFile(const HandOverTable& table, std::string& errorText);

}  // namespace dayloom
