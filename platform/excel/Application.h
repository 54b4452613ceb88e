#pragma once
// Application: the root of the object model. Owns the workbooks, the calculation mode, the
// selection and the clipboard of copied cells.
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "platform/excel/Range.h"
#include "platform/excel/Workbook.h"
#include "platform/excel/Worksheet.h"
#include "platform/excel/WorksheetFunction.h"

namespace excel {

// Application switches, macros, windows, dialogs and events
class Window;
class Dialog;
struct ApplicationEvents;
class ShapeRange;  // Shapes and command bars
class CommandBars;

inline constexpr int xlCalculationAutomatic = -4105;
inline constexpr int xlCalculationManual = -4135;

class Application {
 public:
  Application();
  ~Application();
  Application(const Application&) = delete;
  Application& operator=(const Application&) = delete;

  excel::Workbooks& Workbooks() { return workbooks_; }
  Workbook& ActiveWorkbook() const;  // raises 91 when no workbook is open
  Worksheet ActiveSheet() const;
  Range ActiveCell() const;
  Range Selection() const;

  // A reference or name text ("Sheet1!A1:B2", "CalStart") as a Range; raises 1004 for anything else.
  Range EvaluateRange(std::string_view text) const;
  // Any formula text on the active sheet; a reference gives its value.
  vb::Variant Evaluate(std::string_view text) const;

  int Calculation() const;
  void setCalculation(int mode);  // back to automatic recalculates every workbook
  void Calculate();
  excel::WorksheetFunction WorksheetFunction() const { return {}; }

  std::string Version() const;
  void setVersion(std::string version);
  std::string Name() const { return "Microsoft Excel"; }

  detail::ApplicationData& data() const { return *d_; }

  // Application switches, macros, windows, dialogs and events
  bool EnableEvents() const;
  void setEnableEvents(bool on);
  bool DisplayAlerts() const;
  void setDisplayAlerts(bool on);
  bool ScreenUpdating() const;
  void setScreenUpdating(bool on);
  bool Interactive() const;
  void setInteractive(bool on);
  bool Visible() const;
  void setVisible(bool on);
  vb::Variant StatusBar() const;                  // the text shown, or False while Excel shows its own
  void setStatusBar(const vb::Variant& textOrFalse);
  int CutCopyMode() const;                         // 0, xlCopy (1) or xlCut (2)
  void setCutCopyMode(bool keep);                  // False cancels the copy
  int DefaultSaveFormat() const;
  void setDefaultSaveFormat(int format);
  std::string Caption() const;
  void setCaption(std::string caption);
  vb::Variant International(int index) const;      // from the current locale
  std::string Path() const;
  std::string StartupPath() const;
  void setPaths(std::string path, std::string startupPath);
  long hInstance() const;                          // raises Overflow (6) in a 64-bit Office, as Excel does
  void Quit();                                     // closes every workbook unless a handler cancels
  bool HasQuit() const;
  // A macro of an open workbook: "Name", "Book!Name" or "'Book name'!Name". Raises 1004 when none.
  vb::Variant Run(std::string_view macro, std::vector<vb::Variant> args = {});
  excel::Window ActiveWindow() const;
  void Goto(const Range& reference, bool scroll = false);
  void Goto(std::string_view reference, bool scroll = false);
  ApplicationEvents& Events();
  // The text typed, or False when cancelled. Type 8 asks for a reference: see InputBoxRange.
  vb::Variant InputBox(std::string_view prompt, std::string_view title = "Input", std::string_view defaultText = {}, int type = 2);
  // InputBox with Type 8: the Range typed (asked again while it is not one), nullopt for False.
  std::optional<Range> InputBoxRange(std::string_view prompt, std::string_view title = "Input", std::string_view defaultText = {});
  // The chosen path (or, with multiSelect, a 1-based array of them), or False when cancelled.
  vb::Variant GetOpenFilename(std::string_view fileFilter = {}, int filterIndex = 1, std::string_view title = {},
                              std::string_view buttonText = {}, bool multiSelect = false);
  excel::Dialog Dialogs(int index) const;
  // Shapes and command bars: the shapes selected instead of cells, nullopt while cells are.
  std::optional<excel::ShapeRange> SelectedShapes() const;
  excel::CommandBars CommandBars() const;

 private:
  std::unique_ptr<detail::ApplicationData> d_;
  excel::Workbooks workbooks_;
};

}  // namespace excel
