#pragma once
// Pictures of a document's drawings, as Word copies them: at 96 dpi, on white, items in their
// z-order, hidden ones left out, WordArt centred in its box in the text-metrics fonts.
#include "platform/win/Input.h"
#include "platform/word/Model.h"

namespace word::detail {

win::Picture renderShape(const ShapeData& shape);
// The drawings anchored in [start, end) over their common bounds; a range without drawings gives
// its text drawn line by line.
win::Picture renderRange(DocumentData& d, long start, long end);

}  // namespace word::detail
