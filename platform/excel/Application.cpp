#include "platform/excel/Application.h"

#include "platform/excel/FormulaParser.h"
#include "platform/excel/Errors.h"
#include "platform/excel/ExtrasModel.h"
#include "platform/excel/WorkbookModel.h"
#include "platform/vb/Error.h"

namespace excel {

Application::Application() : d_(std::make_unique<detail::ApplicationData>()), workbooks_(*d_) {
  d_->owner = this;
  detail::syncMainWindow(*d_);
}

Application::~Application() {
  detail::dropMainWindow(*d_);
  // Workbooks first: they mark their sheets closed while the data they point to still exists.
  d_->selection.reset();
  d_->activeCell.reset();
  d_->workbooks.clear();
}

Workbook& Application::ActiveWorkbook() const {
  if (!d_->active) vb::raise(vb::err::ObjectVariableNotSet);
  return *d_->active->facade;
}

Worksheet Application::ActiveSheet() const { return ActiveWorkbook().ActiveSheet(); }

Range Application::Selection() const {
  Worksheet sheet = ActiveSheet();
  if (d_->selection && d_->selection->sheetData() == sheet.data() && d_->selection->isAlive()) return *d_->selection;
  return sheet.Cells(1, 1);
}

Range Application::ActiveCell() const {
  Worksheet sheet = ActiveSheet();
  if (d_->activeCell && d_->activeCell->sheetData() == sheet.data() && d_->activeCell->isAlive()) return *d_->activeCell;
  return sheet.Cells(1, 1);
}

namespace {

EvalResult evaluateOnActiveSheet(const Application& app, std::string_view text) {
  Worksheet sheet = app.ActiveSheet();
  detail::SheetData& s = *sheet.data();
  Node tree;
  try {
    tree = parseFormula(text);
  } catch (const FormulaSyntaxError&) {
    return CellValue(ErrorCode::Name);
  }
  detail::WorkbookContext context(*s.book, s, {1, 1});
  return evaluateReferenceOrValue(tree, context);
}

}  // namespace

Range Application::EvaluateRange(std::string_view text) const {
  EvalResult r = evaluateOnActiveSheet(*this, text);
  const RefValue* ref = std::get_if<RefValue>(&r);
  if (!ref) raiseApplicationError();
  detail::WorkbookData& book = ActiveWorkbook().data();
  detail::SheetData* sheet = ref->sheet.empty() ? ActiveSheet().data().get() : book.findSheet(ref->sheet);
  if (!sheet) raiseApplicationError();
  return Range(book.sheetHandle(sheet), {ref->range});
}

vb::Variant Application::Evaluate(std::string_view text) const {
  EvalResult r = evaluateOnActiveSheet(*this, text);
  if (std::holds_alternative<RefValue>(r)) return EvaluateRange(text).Value();
  // An array gives its first item.
  const ArrayValue* array = std::get_if<ArrayValue>(&r);
  const CellValue v = array ? (array->values.empty() ? CellValue() : array->values.front()) : std::get<CellValue>(r);
  return v.isError() ? vb::Variant::error(static_cast<int>(v.error())) : v.toVariant();
}

int Application::Calculation() const { return d_->calculation; }

void Application::setCalculation(int mode) {
  if (mode != xlCalculationAutomatic && mode != xlCalculationManual && mode != -4135 && mode != 2)
    raiseApplicationError("Unable to set the Calculation property of the Application class");
  const bool wasManual = !d_->isAutomatic();
  d_->calculation = mode;
  if (wasManual && d_->isAutomatic()) Calculate();
}

void Application::Calculate() {
  for (const auto& w : d_->workbooks) w->data().calc.calculateAll();
}

std::string Application::Version() const { return d_->version; }
void Application::setVersion(std::string version) { d_->version = std::move(version); }

}  // namespace excel
