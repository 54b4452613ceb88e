#pragma once
// The data behind the object model's handles: an application's workbooks, a workbook's sheets and
// names, a sheet's cells and merges, and the structural changes that keep references live.
#include <map>
#include <optional>
#include <memory>
#include <string>
#include <unordered_map>
#include <string_view>
#include <vector>

#include "platform/excel/Calculation.h"
#include "platform/excel/CellStore.h"
#include "platform/excel/FormulaEval.h"
#include "platform/excel/FormulaReferences.h"
#include "platform/excel/Range.h"

namespace excel {
class Application;
class Workbook;
}

namespace excel::detail {

struct ApplicationData;

struct NameData {
  std::string name;
  std::weak_ptr<SheetData> scope;  // expired and !sheetScoped: the workbook
  bool sheetScoped = false;
  NameDefinition definition;
  bool visible = true;
};

struct SheetData {
  WorkbookData* book = nullptr;
  std::string name;
  int visible = -1;
  CellStore cells;
  std::vector<RangeRef> merges;
  std::map<int, double> columnWidths;  // in characters; absent: the standard width
  double standardWidth = 8.43;
  // Every structural change of this sheet in order; a Range replays those it has not seen.
  std::vector<GridChange> history;
  bool deleted = false;
  bool protectContents = false;
  std::string password;

  double columnWidth(int column) const;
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
  int fileFormat = 51;

  SheetData* findSheet(std::string_view sheetName) const;
  std::shared_ptr<SheetData> sheetHandle(const SheetData* sheet) const;
  int indexOf(const SheetData* sheet) const;  // 1-based, 0 when absent
  // A name by its own name; scope nullptr is the workbook.
  std::shared_ptr<NameData> findName(const SheetData* scope, std::string_view n) const;
  // What a formula on sheet means by a name: the sheet's own name first, then the workbook's.
  const NameData* resolveName(const SheetData* sheet, std::string_view n) const;
  // Keeps Excel's order; call after adding, removing or renaming names or sheets.
  void sortNames();

  // Names by their text in lower case, rebuilt after sortNames.
  mutable std::unordered_map<std::string, std::vector<std::shared_ptr<NameData>>> nameIndex;
  mutable bool nameIndexValid = false;

  // Moves cells and rewrites every formula, name, merge and live range of the workbook after it.
  void applyChange(SheetData& sheet, GridChange change);
  // Every formula and name that names the sheet follows its new name.
  void renameSheet(SheetData& sheet, std::string newName);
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
};

// Excel compares sheet and name texts without regard to case.
bool sameText(std::string_view a, std::string_view b);

// The value a cell's Value reads for a number format.
bool isDateFormat(const Cell* cell);

}  // namespace excel::detail
