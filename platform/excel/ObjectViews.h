#pragma once
#include <optional>
// Worksheets, workbooks and the application as a macro receives them in a Variant: late-bound
// objects that answer Name and Parent. A sheet's view keeps its handle, so a deleted sheet raises
// instead of answering; a workbook's view lives as long as the Application that holds the workbook.
#include "platform/vb/Variant.h"

namespace excel {

class Application;
class Workbook;
class Worksheet;
class Range;

vb::Variant sheetObject(const Worksheet& sheet);
vb::Variant workbookObject(Workbook& book);
vb::Variant applicationObject(Application& app);
vb::Variant rangeObject(const Range& range);

// The workbook or range behind a view made here, for a library that receives one from a macro;
// nullptr or nullopt for any other value.
Workbook* workbookOf(const vb::Variant& object);
std::optional<Range> rangeOf(const vb::Variant& object);
std::optional<Worksheet> sheetOf(const vb::Variant& object);

// The application behind a value that applicationObject made; null for anything else (another
// program's application object, Nothing, a text).
Application* applicationOf(const vb::Variant& value) noexcept;

}  // namespace excel
