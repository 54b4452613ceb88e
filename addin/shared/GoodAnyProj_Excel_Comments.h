#pragma once
// Comments on cells in the two looks the outputs use: a styled box (rounded, cream, green-edged,
// blue text) and a plainer note in scheme colours. Each replaces the cell's comment; a step that
// fails is skipped and the next one still runs, so a half-styled comment is the worst outcome.
#include <string>

#include "platform/excel/Range.h"

namespace dayloom {

void addStyledCellComment(const excel::Range& cell, const std::string& text);
// Text first, unlike addStyledCellComment.
void addCellNote(const std::string& text, const excel::Range& cell);

// The names other parts know them by.
inline void formatTextBoxShape(const excel::Range& cell, const std::string& text) { addStyledCellComment(cell, text); }
inline void formatNoteShape(const std::string& text, const excel::Range& cell) { addCellNote(text, cell); }

}  // namespace dayloom
