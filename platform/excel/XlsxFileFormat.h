#pragma once
// Which workbook file a path or a package is: Excel's FileFormat numbers, their extensions and the
// content type of their main part. Formats this stand-in cannot read are refused by name.
#include <filesystem>
#include <string>
#include <string_view>

namespace excel {

inline constexpr int xlOpenXMLWorkbook = 51;
inline constexpr int xlOpenXMLWorkbookMacroEnabled = 52;
inline constexpr int xlOpenXMLTemplateMacroEnabled = 53;
inline constexpr int xlOpenXMLTemplate = 54;
inline constexpr int xlOpenXMLAddIn = 55;
// Delimited text opened as a workbook; it is not saved back in these forms.
inline constexpr int xlCSV = 6;
inline constexpr int xlCurrentPlatformText = -4158;

namespace xlsx {

// The FileFormat an extension saves as; raises 1004 naming the format for .xls, .xlsb, .ods and
// any extension that is not a workbook file.
int fileFormatForExtension(const std::filesystem::path& file);
// The same without raising: 0 for an extension no workbook format saves as.
int fileFormatOfExtension(const std::filesystem::path& file);
std::string_view extensionOf(int fileFormat);      // ".xlsx" ...
std::string_view mainContentType(int fileFormat);  // of xl/workbook.xml
int fileFormatForContentType(std::string_view contentType);  // 0 when not a workbook
// Raises 1004 naming the format when bytes start like a file of another kind (.xls, .ods, .xlsb).
void refuseForeignContent(std::string_view bytes, std::string_view label);

}  // namespace xlsx
}  // namespace excel
