#pragma once
// The add-in workbook's sheet "Back": the picture "BackGround" laid behind finished calendar sheets
// and the WordArt "UserText" that carries the user's line over it.
#include <filesystem>

#include "platform/excel/Workbook.h"
#include "platform/excel/Worksheet.h"

namespace addin_workbook {

inline constexpr double kBackWidth = 480, kBackHeight = 300;  // points of "BackGround"

// Draws the picture and adds both shapes to the sheet; the picture file passes through folder.
void buildBackTemplate(excel::Worksheet sheet, const std::filesystem::path& folder);

// Adds the sheet "Back", built as above and very hidden, after the book's last sheet.
void addBackSheet(excel::Workbook& book, const std::filesystem::path& folder);

}  // namespace addin_workbook
