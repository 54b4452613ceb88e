#include "platform/excel/XlsxFileFormat.h"
#include "platform/excel/Errors.h"
#include "platform/excel/XlsxPackage.h"

#include <algorithm>
#include <array>
#include <cctype>

#include "platform/vb/Error.h"

namespace excel::xlsx {

namespace {

struct Kind {
  int format;
  std::string_view extension, contentType;
};

constexpr std::array<Kind, 5> kinds = {{
    {xlOpenXMLWorkbook, ".xlsx", "application/vnd.openxmlformats-officedocument.spreadsheetml.sheet.main+xml"},
    {xlOpenXMLWorkbookMacroEnabled, ".xlsm", "application/vnd.ms-excel.sheet.macroEnabled.main+xml"},
    {xlOpenXMLTemplateMacroEnabled, ".xltm", "application/vnd.ms-excel.template.macroEnabled.main+xml"},
    {xlOpenXMLTemplate, ".xltx", "application/vnd.openxmlformats-officedocument.spreadsheetml.template.main+xml"},
    {xlOpenXMLAddIn, ".xlam", "application/vnd.ms-excel.addin.macroEnabled.main+xml"},
}};

[[noreturn]] void refuse(std::string_view label, std::string_view what) {
  raiseApplicationError("Excel cannot open the file '" + std::string(label) + "': it is " + std::string(what) +
                                             ", and only .xlsx, .xlsm, .xltx, .xltm and .xlam workbooks can be opened.");
}

std::string lowerExtension(const std::filesystem::path& file) {
  std::string ext = file.extension().string();
  std::transform(ext.begin(), ext.end(), ext.begin(), [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
  return ext;
}

}  // namespace

int fileFormatOfExtension(const std::filesystem::path& file) {
  const std::string ext = lowerExtension(file);
  for (const auto& k : kinds)
    if (ext == k.extension) return k.format;
  return 0;
}

int fileFormatForExtension(const std::filesystem::path& file) {
  if (int format = fileFormatOfExtension(file)) return format;
  const std::string ext = lowerExtension(file);
  std::string label = file.filename().string();
  if (ext == ".xls" || ext == ".xlt" || ext == ".xla") refuse(label, "an Excel 97-2003 binary file (" + ext + ")");
  if (ext == ".xlsb") refuse(label, "an Excel binary workbook (.xlsb)");
  if (ext == ".ods") refuse(label, "an OpenDocument spreadsheet (.ods)");
  refuse(label, ext.empty() ? "a file without an extension" : "not a workbook file (" + ext + ")");
}

std::string_view extensionOf(int fileFormat) {
  for (const auto& k : kinds)
    if (k.format == fileFormat) return k.extension;
  raiseApplicationError("FileFormat " + std::to_string(fileFormat) + " is not supported.");
}

std::string_view mainContentType(int fileFormat) {
  for (const auto& k : kinds)
    if (k.format == fileFormat) return k.contentType;
  raiseApplicationError("FileFormat " + std::to_string(fileFormat) + " is not supported.");
}

int fileFormatForContentType(std::string_view contentType) {
  for (const auto& k : kinds)
    if (k.contentType == contentType) return k.format;
  return 0;
}

void refuseForeignContent(std::string_view bytes, std::string_view label) {
  if (bytes.starts_with("\xD0\xCF\x11\xE0\xA1\xB1\x1A\xE1")) refuse(label, "an Excel 97-2003 binary file (.xls)");
  if (bytes.size() > 38 && bytes.starts_with("PK") && bytes.substr(30, 8) == "mimetype" &&
      bytes.find("application/vnd.oasis.opendocument.spreadsheet") < 200)
    refuse(label, "an OpenDocument spreadsheet (.ods)");
}

ooxml::PackageKind workbookKind() { return {"Excel", "workbook", &refuseForeignContent}; }

}  // namespace excel::xlsx
