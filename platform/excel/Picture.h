#pragma once
// Pictures of cells and shapes, and picture files. A range is drawn as it shows on screen: fills,
// gridlines where the window shows them, text in its fonts and alignment, then borders; at 96 dpi,
// so a column of 64 pixels gives 64 pixels. Shapes are drawn in their z-order.
#include <filesystem>
#include <memory>
#include <vector>

#include "platform/excel/Range.h"
#include "platform/win/Input.h"

namespace excel {

namespace detail {
struct ShapeData;
}

// XlPictureAppearance and XlCopyPictureFormat.
inline constexpr int xlScreen = 1;
inline constexpr int xlPrinter = 2;
inline constexpr int xlPicture = -4147;
inline constexpr int xlBitmap = 2;

// The first area of the range; raises 1004 when all its rows or columns are hidden.
win::Picture renderRange(const Range& range);
// The visible shapes over their common bounds.
win::Picture renderShapes(const std::vector<std::shared_ptr<detail::ShapeData>>& shapes);
// A PNG or BMP (uncompressed, 24 or 32 bits) file; raises 1004 for anything else.
win::Picture loadPicture(const std::filesystem::path& file);

}  // namespace excel
