#pragma once
// Application: the root of the object model. Owns the workbooks, the calculation mode, the
// selection and the clipboard of copied cells.
#include <memory>
#include <optional>
#include <string>
#include <string_view>

#include "platform/excel/Range.h"
#include "platform/excel/Workbook.h"
#include "platform/excel/Worksheet.h"
#include "platform/excel/WorksheetFunction.h"

namespace excel {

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

 private:
  std::unique_ptr<detail::ApplicationData> d_;
  excel::Workbooks workbooks_;
};

}  // namespace excel
