#pragma once
// Cells cut and pasted or inserted elsewhere: they move with their values, formulas, formats and
// merges, and whatever referred to them follows, as Excel's Cut does.
#include "platform/excel/Address.h"
#include "platform/excel/FormulaReferences.h"

namespace excel::detail {

struct SheetData;

// Moves the block `from` of `source` so that its top-left cell lands at `to` on `target`, over
// what was there. Within one workbook every formula and name that referred to cells wholly inside
// the block now refers to their new place, and references wholly inside the overwritten cells
// become #REF!. Formulas that moved keep reading the cells they read before.
void moveCells(SheetData& source, const RangeRef& from, SheetData& target, CellAddress to);

// Number formats of whole rows and columns follow rows and columns inserted and deleted; inserted
// rows take the number format of the row above, as Excel formats them.
void shiftNumberFormatBands(SheetData& sheet, const GridChange& change);

}  // namespace excel::detail
