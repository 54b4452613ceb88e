#pragma once
// The drawing layer of a worksheet in a workbook file: pictures, text boxes and simple shapes in a
// DrawingML part with their media, WordArt as a text box marked as such, comments in a comments part
// with the legacy VML drawing that shows them, and the sheet's background picture. Groups are not written.
#include <pugixml.hpp>

#include <memory>
#include <string>

#include "platform/excel/XlsxParts.h"

namespace excel::detail {
struct SheetData;
}

namespace excel::xlsx {

class PackageReader;
class PictureDecodes;

// Adds the sheet's drawing parts and returns the worksheet elements that refer to them
// (<drawing>, <legacyDrawing>, <picture>), in the schema's order. sheetNumber names the parts.
std::string writeSheetDrawings(const detail::SheetData& sheet, int sheetNumber, RelationsOut& rels, ExtraParts& parts);

void readSheetDrawings(const PackageReader& package, const pugi::xml_node& worksheet, const std::shared_ptr<detail::SheetData>& sheet,
                       const Relations& rels, PictureDecodes& pictures);

}  // namespace excel::xlsx
