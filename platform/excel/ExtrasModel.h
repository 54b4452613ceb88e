#pragma once
// The data behind drawing objects, cell extras, windows, application switches, macros, command bars
// and events. Anchors are live Ranges, so they follow rows and columns inserted and deleted.
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include <cairo.h>

#include "platform/excel/Events.h"
#include "platform/excel/Range.h"
#include "platform/vb/Variant.h"
#include "platform/win/Input.h"

namespace excel::detail {

struct SheetData;
struct WorkbookData;
struct ApplicationData;
struct ShapesPicture;

struct ShapeData {
  int id = 0;
  std::string name;
  int type = 1;           // MsoShapeType
  int autoShapeType = 1;  // msoShapeRectangle
  double left = 0, top = 0, width = 0, height = 0;
  bool visible = true;
  std::string text;
  long fillColor = 0xFFFFFF;
  bool fillVisible = true;
  long lineColor = 0;
  bool lineVisible = true;
  double lineWeight = 0.75;
  bool shadow = false;
  bool autoSize = false;
  std::string fontName = "Calibri";
  double fontSize = 11;
  bool fontBold = false;
  std::optional<win::Picture> picture;
  // The picture as cairo draws it, made on first use and dropped whenever the picture is set: a
  // year's background shape is drawn once for each of its twelve sheets.
  mutable std::shared_ptr<cairo_surface_t> pictureSurface;
  std::vector<std::shared_ptr<ShapeData>> members;  // a group's shapes, in z-order
  bool deleted = false;
  // Shapes
  std::vector<double> adjustments;
  double fillTransparency = 0;
  int lineDashStyle = 1;  // msoLineSolid
  long shadowColor = 0x808080;
  double shadowTransparency = 0;
  long fontColor = 0;
  bool fontItalic = false;
  // The scheme colour a colour was last set by, -1 when it was set by value.
  int fillScheme = -1;
  int lineScheme = -1;
  int shadowScheme = -1;
  int lineStyle = 1;  // msoLineSingle
  std::weak_ptr<ShapeData> group;  // the group that holds it
};

struct CommentData {
  Range anchor;
  std::string text;
  std::string author;
  std::shared_ptr<ShapeData> shape;
};

struct HyperlinkData {
  Range anchor;
  std::string address, subAddress, screenTip, textToDisplay;
};

struct ValidationData {
  explicit ValidationData(Range cells) : area(std::move(cells)) {}
  Range area;
  int type = 0;  // xlValidateInputOnly
  int alertStyle = 1;
  int op = 1;
  std::string formula1, formula2;
  std::string inputTitle, inputMessage, errorTitle, errorMessage;
  bool showInput = true, showError = true, inCellDropdown = true, ignoreBlank = true;
};

struct FilterCriteria {
  vb::Variant criteria1, criteria2;
  int op = 0;
};

struct AutoFilterData {
  Range area;
  std::map<int, FilterCriteria> fields;  // by 1-based field
};

struct PageSetupData {
  int orientation = 1;  // xlPortrait
  vb::Variant zoom = vb::Variant(100);
  vb::Variant fitToPagesWide = vb::Variant(1), fitToPagesTall = vb::Variant(1);
  // Points, Excel's normal margins.
  double leftMargin = 50.4, rightMargin = 50.4, topMargin = 54, bottomMargin = 54;
  double headerMargin = 21.6, footerMargin = 21.6;
};

struct SheetView {
  long scrollRow = 1, scrollColumn = 1;
  long splitRow = 0, splitColumn = 0;
  bool freezePanes = false;
  bool displayGridlines = true;
  double zoom = 100;
};

struct SheetExtras {
  std::vector<std::shared_ptr<ShapeData>> shapes;  // z-order, back to front
  int lastShapeId = 0;
  std::vector<std::shared_ptr<CommentData>> comments;
  std::vector<HyperlinkData> hyperlinks;
  std::vector<ValidationData> validations;
  std::optional<AutoFilterData> autoFilter;
  PageSetupData pageSetup;
  std::string backgroundFile;
  // The file as it was when set: Excel reads the picture then, so a later change to the file (the
  // builder reuses one temporary name for every month) must not reach sheets set before.
  std::shared_ptr<const std::string> backgroundBytes;
  std::optional<win::Picture> background;
  SheetView view;
  WorksheetEvents events;
};

using Macro = std::function<vb::Variant(std::vector<vb::Variant>& args)>;

struct WorkbookExtras {
  int windowState = -4137;  // xlMaximized
  // The usable area of its window, in points.
  double usableWidth = 1000, usableHeight = 600;
  std::map<std::string, std::pair<std::string, Macro>> macros;  // by lower-case name
};

struct CommandBarControlData {
  int type = 1;  // msoControlButton
  int id = 1;
  std::string caption, onAction, tag, parameter;
  int faceId = 0;
  bool enabled = true, visible = true, temporary = false, beginGroup = false;
  bool builtIn = false;
  bool deleted = false;
};

struct CommandBarData {
  std::string name;
  std::vector<std::shared_ptr<CommandBarControlData>> controls;
};

struct ApplicationExtras {
  bool enableEvents = true, displayAlerts = true, screenUpdating = true, interactive = true, visible = true;
  std::optional<std::string> statusBar;  // nullopt: Excel's own messages
  int defaultSaveFormat = 51;
  std::string caption = "Microsoft Excel";
  // The main window ("XLMAIN", titled the caption) in the window list while visible, so that
  // other windows can find Excel and take it as their owner.
  win::HWND window = 0;
  std::optional<std::string> path, startupPath;
  bool quit = false;
  ApplicationEvents events;
  std::vector<std::shared_ptr<CommandBarData>> commandBars;
  // Shapes: the shapes selected, while the application holds no cell selection.
  std::vector<std::shared_ptr<ShapeData>> selectedShapes;
  // The last picture copied from shapes, with everything it was drawn from (Picture.cpp).
  std::shared_ptr<ShapesPicture> lastShapesPicture;
  // The bytes of the last background picture set: sheets given the same picture (a year of
  // calendars) share one copy of them instead of a megabyte each.
  std::weak_ptr<const std::string> lastBackgroundBytes;
};

SheetExtras& extrasOf(SheetData& sheet);
WorkbookExtras& extrasOf(WorkbookData& book);
ApplicationExtras& extrasOf(ApplicationData& app);
// Registers or drops the main window to match Visible, and keeps its title the caption.
void syncMainWindow(ApplicationData& app);
void dropMainWindow(ApplicationData& app);
// What a copied sheet takes along besides its cells and names: shapes and pictures, comments,
// validations, hyperlinks, the AutoFilter, page setup, view and background. Everything is the copy's
// own, anchored on the copy, so changing one sheet leaves the other as it was. Formulas of its
// validations that name the sheet name the copy instead, as its cells' formulas do.
void copySheetExtras(const SheetData& from, const std::shared_ptr<SheetData>& to);

// A note as a copy of cells takes it along: its cell relative to the copy's top-left corner, and its
// box relative to its cell.
struct NoteCopy {
  int dr = 0, dc = 0;
  std::string text, author;
  ShapeData shape;
  double dx = 0, dy = 0;
};
// The notes of the area's cells.
std::vector<NoteCopy> copyNotes(SheetData& sheet, const RangeRef& area);
// The notes of target's cells give way to those of the copy, placed with its corner at `to`.
void pasteNotes(SheetData& sheet, const std::vector<NoteCopy>& notes, const RangeRef& target, const CellAddress& to);

}  // namespace excel::detail
