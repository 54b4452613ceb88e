#pragma once
// Bounds on what the document layer takes from files and callers, each with its reason.
#include <cstddef>

namespace word {

// Elements nested in one XML part. Word's own files nest a few dozen levels (tables in tables,
// drawings in runs); deeper trees are no document, and every walk over them stays shallow.
inline constexpr int kMaxElementDepth = 256;

// Tables nested in table cells that keep their text reachable; deeper ones are kept whole and
// written back unchanged.
inline constexpr int kMaxTableNesting = 1;

// Items in one drawing canvas. Word's canvases hold a handful; each item costs a drawing pass.
inline constexpr std::size_t kMaxCanvasItems = 1000;

// A drawing's extent, in points (Word's largest page is 22 inches). A canvas drawn at 96 dpi
// within this stays under 5,000 pixels a side.
inline constexpr double kMaxShapeExtentPoints = 22 * 72 * 2;

}  // namespace word
