#pragma once
// The data behind the object model's handles: an application's workbooks, a workbook's sheets and
// names, a sheet's cells and merges, and the structural changes that keep references live.
#include <map>
#include <optional>
#include <set>
#include <memory>
#include <string>
#include <unordered_map>
#include <string_view>
#include <vector>

#include "platform/excel/Bands.h"
#include "platform/excel/Calculation.h"
#include "platform/excel/CellFormat.h"
#include "platform/excel/CellStore.h"
#include "platform/excel/FormulaEval.h"
#include "platform/excel/FormulaReferences.h"
#include "platform/excel/MergeIndex.h"
#include "platform/excel/Palette.h"
#include "platform/excel/Range.h"
#include "platform/excel/XlsxProtection.h"  // Files

namespace excel {
class Application;
class Workbook;
}

namespace excel::detail {

struct ApplicationData;
// Drawing objects, cell extras, windows, switches and events: the data lives in ExtrasModel.h.
struct SheetExtras;
struct WorkbookExtras;
struct ApplicationExtras;

struct NameData {
  std::string name;
  std::weak_ptr<SheetData> scope;  // expired and !sheetScoped: the workbook
  bool sheetScoped = false;
  NameDefinition definition;
  bool visible = true;
  FormulaSource source;  // a definition read from a file, as written there
};

struct SheetData {
  WorkbookData* book = nullptr;
  std::string name;
  int visible = -1;
  CellStore cells;
  MergeIndex merges;
  Bands<double> columnWidths;  // in characters; absent: the standard width
  double standardWidth = 8.43;
  // Every structural change of this sheet in order; a Range replays those it has not seen.
  std::vector<GridChange> history;
  bool deleted = false;
  bool protectContents = false;
  std::string password;

  double columnWidth(int column) const;

  // Files: the verifier read from a file, checked when no password was set in this session.
  xlsx::PasswordHash passwordHash;

  // Drawing objects, cell extras, view and events; created on first use.
  std::shared_ptr<SheetExtras> extras;

  // Formatting and sizes: indices into the workbook's FormatTable for whole rows and columns, heights
  // in points (absent: the default from the Normal font), hidden bands, rich text runs of cells.
  std::map<int, std::uint32_t> rowFormats;
  Bands<std::uint32_t> columnFormats;
  std::map<int, double> rowHeights;
  std::set<int> hiddenRows;
  Bands<bool> hiddenColumns;  // only true is kept
  std::map<std::pair<int, int>, std::vector<FontRun>> richText;  // (row, column)

  // Number formats of whole rows and columns: cells written there later take them.
  std::map<int, std::shared_ptr<const NumberFormat>> rowNumberFormats;
  Bands<std::shared_ptr<const NumberFormat>> columnNumberFormats;
};

struct WorkbookData {
  explicit WorkbookData(ApplicationData& application) : app(&application), calc(*this) {}
  ApplicationData* app;
  Workbook* facade = nullptr;
  std::string name;
  std::string path;
  std::vector<std::shared_ptr<SheetData>> sheets;
  std::vector<std::shared_ptr<NameData>> names;  // both scopes
  Calculation calc;
  std::weak_ptr<SheetData> activeSheet;
  bool saved = true, closed = false, isAddin = false;
  bool protectStructure = false, protectWindows = false;
  std::string password;
  // Rounds of the verifier written for password (Excel writes 100000).
  std::uint32_t passwordSpinCount = 100000;
  int fileFormat = 51;
  // Files: opened read-only; the verifier read from a file; parts kept as they were (a VBA project).
  bool readOnly = false;
  xlsx::PasswordHash passwordHash;
  std::map<std::string, std::string> keptParts;
  // Dates count from 1904 (workbookPr date1904) instead of 1900.
  bool date1904 = false;
  DateSystem dateSystem() const { return date1904 ? DateSystem::From1904 : DateSystem::From1900; }
  // Windows and macros; created on first use.
  std::shared_ptr<WorkbookExtras> extras;
  // Formatting: the unique cell formats, the styles ("Normal" first) and the palette.
  FormatTable formats;
  std::vector<StyleRecord> styles{StyleRecord::normal()};
  mutable StyleIndex styleIndex;  // styles by name; keeps up with the list by itself
  Palette palette;

  SheetData* findSheet(std::string_view sheetName) const;
  std::shared_ptr<SheetData> sheetHandle(const SheetData* sheet) const;
  int indexOf(const SheetData* sheet) const;  // 1-based, 0 when absent
  // A name by its own name; scope nullptr is the workbook.
  std::shared_ptr<NameData> findName(const SheetData* scope, std::string_view n) const;
  // What a formula on sheet means by a name: the sheet's own name first, then the workbook's.
  const NameData* resolveName(const SheetData* sheet, std::string_view n) const;
  // Keeps Excel's order; call after adding, removing or renaming names or sheets.
  void sortNames();
  // Adds a name in its place among names kept in order, after those listed the same, as adding it
  // last and sorting would; the other names are not sorted again and the index of names stays.
  void insertName(std::shared_ptr<NameData> name);

  // Names by their text in lower case, rebuilt after sortNames.
  mutable std::unordered_map<std::string, std::vector<std::shared_ptr<NameData>>> nameIndex;
  mutable bool nameIndexValid = false;
  // The names of any scope written n (the index built first if need be); nullptr when there are none.
  const std::vector<std::shared_ptr<NameData>>* namesWithText(std::string_view n) const;

  // Moves cells and rewrites every formula, name, merge and live range of the workbook after it.
  void applyChange(SheetData& sheet, GridChange change);
  // Every formula and name that names the sheet follows its new name.
  void renameSheet(SheetData& sheet, std::string newName);
  // Sheet removal: every other formula and name that named the sheet reads #REF! instead.
  void forgetSheet(const SheetData& sheet);
};

// Cells copied for a later Insert or paste: where they were, as they were.
struct Clipboard {
  std::weak_ptr<SheetData> sheet;
  RangeRef area;
  bool cut = false;
};

struct ApplicationData {
  Application* owner = nullptr;
  std::vector<std::unique_ptr<Workbook>> workbooks;
  WorkbookData* active = nullptr;
  std::optional<Range> selection;
  std::optional<Range> activeCell;
  Clipboard clipboard;
  int calculation = -4105;
  std::string version = "16.0";
  int untitled = 0;  // "Book1", "Book2" ...
  bool isAutomatic() const { return calculation != -4135; }
  // Switches, macros, command bars and events; closed workbooks stay here so that references to
  // them raise instead of dangling.
  std::shared_ptr<ApplicationExtras> extras;
  std::vector<std::unique_ptr<Workbook>> closedWorkbooks;
};

// Excel compares sheet and name texts without regard to case.
bool sameText(std::string_view a, std::string_view b);
// Name lookups: a name's text in lower case (ASCII without a detour through UTF-16).
std::string foldedName(std::string_view name);

// The value a cell's Value reads for a number format.
bool isDateFormat(const Cell* cell);

}  // namespace excel::detail
