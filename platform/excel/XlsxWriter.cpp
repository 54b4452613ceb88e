#include "platform/excel/XlsxWriter.h"

#include <cmath>
#include <iterator>
#include <set>
#include <unordered_map>

#include "platform/excel/FormulaWriter.h"
#include "platform/excel/WorkbookModel.h"
#include "platform/excel/XlsxFileFormat.h"
#include "platform/excel/XlsxDrawing.h"
#include "platform/excel/XlsxPackage.h"
#include "platform/excel/XlsxParts.h"
#include "platform/excel/XlsxSheetData.h"
#include "platform/excel/XlsxSheetExtras.h"
#include "platform/excel/XlsxStyles.h"
#include "platform/excel/XlsxXml.h"

namespace excel::xlsx {

namespace {

constexpr std::string_view xmlHead = "<?xml version=\"1.0\" encoding=\"UTF-8\" standalone=\"yes\"?>\n";
constexpr std::string_view mainNs = "http://schemas.openxmlformats.org/spreadsheetml/2006/main";
constexpr std::string_view relNs = "http://schemas.openxmlformats.org/officeDocument/2006/relationships";
constexpr std::string_view relTypes = "http://schemas.openxmlformats.org/officeDocument/2006/relationships/";
constexpr std::string_view vbaRelType = "http://schemas.microsoft.com/office/2006/relationships/vbaProject";
constexpr std::string_view vbaPart = "xl/vbaProject.bin";

// Column widths in characters of the default font to the file's unit, which adds the cell padding
// and is truncated to 1/256, as Excel stores it.
double fileWidth(double characters) { return std::trunc((characters * 7 + 5) / 7 * 256) / 256; }

std::string withoutEquals(std::string f) { return f.starts_with('=') ? f.substr(1) : f; }

// Formulas this engine could not evaluate keep the values their writer cached; the next program
// to open the file is asked to calculate everything again.
bool holdsForeignFormulas(const detail::WorkbookData& book) {
  for (const auto& sheet : book.sheets) {
    bool found = false;
    const_cast<CellStore&>(sheet->cells).forEachCell([&](const CellAddress&, Cell& c) { found = found || (c.formula && c.formula->foreign); });
    if (found) return true;
  }
  return false;
}

std::string protectionAttributes(const std::string& password, const PasswordHash& fromFile, std::string_view prefix,
                                 std::uint32_t spinCount = 100000) {
  PasswordHash h = !password.empty() ? hashPassword(password, spinCount) : fromFile;
  if (h.empty()) return {};
  auto name = [&](std::string_view n) {
    std::string out(prefix);
    if (prefix.empty()) return std::string(n);
    out += static_cast<char>(std::toupper(static_cast<unsigned char>(n[0])));
    return out + std::string(n.substr(1));
  };
  if (h.algorithm.empty()) return attribute(prefix.empty() ? "password" : std::string(prefix) + "Password", h.hashValue);
  return attribute(name("algorithmName"), h.algorithm) + attribute(name("hashValue"), h.hashValue) +
         attribute(name("saltValue"), h.saltValue) + attribute(name("spinCount"), std::to_string(h.spinCount));
}

// The xf of each formatted row or column: one record carries both the band's cell format and its
// number format, since a file has a single style index per band.
std::map<int, std::uint32_t> bandStyles(const std::map<int, std::uint32_t>& formats,
                                        const std::map<int, std::shared_ptr<const NumberFormat>>& numberFormats, StylesWriter& styles) {
  std::map<int, std::uint32_t> out;
  for (const auto& [i, f] : formats) {
    auto n = numberFormats.find(i);
    out[i] = styles.xfIndex(f, n != numberFormats.end() ? n->second.get() : nullptr);
  }
  for (const auto& [i, n] : numberFormats)
    if (!out.count(i)) out[i] = styles.xfIndex(0, n.get());
  return out;
}

// One <col> for each run of columns that share width, style and hiding.
std::string columnsXml(const detail::SheetData& sheet, StylesWriter& styles) {
  std::set<int> edges;  // where a property of the columns may change
  auto addEdges = [&](const auto& bands) {
    for (const auto& [first, run] : bands) edges.insert({first, run.last + 1});
  };
  addEdges(sheet.columnWidths);
  addEdges(sheet.columnFormats);
  addEdges(sheet.columnNumberFormats);
  addEdges(sheet.hiddenColumns);
  std::string out, attrs;
  int first = 0, last = 0;
  auto flush = [&] {
    if (first) out += "<col min=\"" + std::to_string(first) + "\" max=\"" + std::to_string(last) + "\"" + attrs + "/>";
  };
  for (auto it = edges.begin(); it != edges.end() && std::next(it) != edges.end(); ++it) {
    const int from = *it, to = *std::next(it) - 1;
    const double* width = sheet.columnWidths.find(from);
    const std::uint32_t* format = sheet.columnFormats.find(from);
    const auto* number = sheet.columnNumberFormats.find(from);
    const bool hidden = sheet.hiddenColumns.contains(from);
    if (!width && !format && !number && !hidden) continue;
    // A column needs a width even when only hidden or formatted.
    std::string these = " width=\"" + numberText(fileWidth(width ? *width : sheet.standardWidth)) + "\"" + (width ? " customWidth=\"1\"" : "");
    if (format || number) these += " style=\"" + std::to_string(styles.xfIndex(format ? *format : 0, number ? number->get() : nullptr)) + "\"";
    if (hidden) these += " hidden=\"1\"";
    if (first && last + 1 == from && these == attrs) {
      last = to;
      continue;
    }
    flush();
    first = from, last = to, attrs = std::move(these);
  }
  flush();
  return out.empty() ? out : "<cols>" + out + "</cols>";
}

// What precedes a sheet's cells in its part.
std::string sheetHead(const detail::SheetData& sheet, bool selected, StylesWriter& styles) {
  std::string out(xmlHead);
  out += "<worksheet xmlns=\"" + std::string(mainNs) + "\" xmlns:r=\"" + std::string(relNs) + "\">";
  out += sheetPropertiesXml(sheet);
  auto used = sheet.cells.storedArea();
  out += "<dimension ref=\"" + (used ? used->address(false, false) : std::string("A1")) + "\"/>";
  out += sheetViewXml(sheet, selected);
  out += "<sheetFormatPr";
  if (sheet.standardWidth != 8.43) out += " defaultColWidth=\"" + numberText(fileWidth(sheet.standardWidth)) + "\"";
  out += " defaultRowHeight=\"15\"/>";

  out += columnsXml(sheet, styles);
  return out;
}

// What follows a sheet's cells; made before them, as it adds relationships and parts of its own.
std::string sheetTail(const detail::SheetData& sheet, int sheetNumber, xlsx::RelationsOut& rels, ExtraParts& extraParts) {
  std::string out;
  if (sheet.protectContents)
    out += "<sheetProtection" + protectionAttributes(sheet.password, sheet.passwordHash, "") + " sheet=\"1\" objects=\"1\" scenarios=\"1\"/>";
  out += autoFilterXml(sheet);
  if (!sheet.merges.empty()) {
    out += "<mergeCells count=\"" + std::to_string(sheet.merges.size()) + "\">";
    for (const auto& m : sheet.merges) out += "<mergeCell ref=\"" + m.address(false, false) + "\"/>";
    out += "</mergeCells>";
  }
  out += validationsXml(sheet);
  out += hyperlinksXml(sheet, rels);
  out += pageSetupXml(sheet);
  out += writeSheetDrawings(sheet, sheetNumber, rels, extraParts);
  return out + "</worksheet>";
}

// A sheet's part, made into the package piece by piece.
void writeSheet(PackageWriter& package, const std::string& name, const detail::SheetData& sheet, bool selected, StylesWriter& styles,
                SharedStrings& strings, const std::string& tail) {
  package.begin(name);
  package.text() += sheetHead(sheet, selected, styles);
  const auto rowStyles = bandStyles(sheet.rowFormats, sheet.rowNumberFormats, styles);
  writeSheetData(sheet, rowStyles, styles, strings, package);
  package.text() += tail;
  package.end();
}

std::string relationship(int id, std::string_view type, std::string_view target) {
  return "<Relationship Id=\"rId" + std::to_string(id) + "\" Type=\"" + std::string(type) + "\" Target=\"" + std::string(target) + "\"/>";
}

}  // namespace

void writePackage(const detail::WorkbookData& book, int fileFormat, const PackageWriter::Sink& sink) {
  std::string contentType(mainContentType(fileFormat));
  bool macros = fileFormat == xlOpenXMLWorkbookMacroEnabled || fileFormat == xlOpenXMLTemplateMacroEnabled || fileFormat == xlOpenXMLAddIn;
  auto vba = book.keptParts.find(std::string(vbaPart));
  bool writeVba = macros && vba != book.keptParts.end();

  StylesWriter styles(book);
  SharedStrings strings;
  // Each sheet's part name and what follows its cells, made first: the parts and relationships it
  // adds are listed by parts written before the sheets.
  std::vector<std::pair<std::string, std::string>> sheets;
  std::vector<std::pair<std::string, std::string>> sheetRels;
  ExtraParts extraParts;
  bool hasStrings = false;
  auto active = book.activeSheet.lock();
  int activeTab = 0;
  for (std::size_t i = 0; i < book.sheets.size(); ++i) {
    const auto& s = book.sheets[i];
    if (s == active) activeTab = static_cast<int>(i);
    RelationsOut rels;
    std::string n = std::to_string(i + 1);
    sheets.emplace_back("xl/worksheets/sheet" + n + ".xml", sheetTail(*s, static_cast<int>(i + 1), rels, extraParts));
    if (!rels.empty()) sheetRels.emplace_back("xl/worksheets/_rels/sheet" + n + ".xml.rels", rels.xml());
    hasStrings = hasStrings || usesSharedStrings(*s);
  }

  std::string workbook(xmlHead);
  workbook += "<workbook xmlns=\"" + std::string(mainNs) + "\" xmlns:r=\"" + std::string(relNs) + "\">";
  workbook += book.date1904 ? "<workbookPr date1904=\"1\"/>" : "<workbookPr/>";
  if (book.protectStructure || book.protectWindows) {
    workbook += "<workbookProtection" + protectionAttributes(book.password, book.passwordHash, "workbook", book.passwordSpinCount);
    if (book.protectStructure) workbook += " lockStructure=\"1\"";
    if (book.protectWindows) workbook += " lockWindows=\"1\"";
    workbook += "/>";
  }
  workbook += "<bookViews><workbookView activeTab=\"" + std::to_string(activeTab) + "\"/></bookViews><sheets>";
  for (std::size_t i = 0; i < book.sheets.size(); ++i) {
    const auto& s = *book.sheets[i];
    workbook += "<sheet" + attribute("name", s.name) + " sheetId=\"" + std::to_string(i + 1) + "\"";
    if (s.visible == 0) workbook += " state=\"hidden\"";
    if (s.visible == 2) workbook += " state=\"veryHidden\"";
    workbook += " r:id=\"rId" + std::to_string(i + 1) + "\"/>";
  }
  workbook += "</sheets>";
  if (!book.names.empty()) {
    workbook += "<definedNames>";
    for (const auto& n : book.names) {
      workbook += "<definedName" + attribute("name", n->name);
      if (n->sheetScoped) {
        auto scope = n->scope.lock();
        int index = scope ? book.indexOf(scope.get()) : 0;
        if (index == 0) continue;  // its sheet is gone
        workbook += " localSheetId=\"" + std::to_string(index - 1) + "\"";
      }
      if (!n->visible) workbook += " hidden=\"1\"";
      workbook += ">" + escaped(withoutEquals(n->source.current(n->definition.refersTo))) + "</definedName>";
    }
    workbook += "</definedNames>";
  }
  workbook += holdsForeignFormulas(book) ? "<calcPr calcId=\"191029\" fullCalcOnLoad=\"1\"/></workbook>" : "<calcPr calcId=\"191029\"/></workbook>";

  int rel = static_cast<int>(book.sheets.size());
  std::string workbookRels(xmlHead);
  workbookRels += "<Relationships xmlns=\"http://schemas.openxmlformats.org/package/2006/relationships\">";
  for (std::size_t i = 0; i < book.sheets.size(); ++i)
    workbookRels += relationship(static_cast<int>(i + 1), std::string(relTypes) + "worksheet", "worksheets/sheet" + std::to_string(i + 1) + ".xml");
  workbookRels += relationship(++rel, std::string(relTypes) + "styles", "styles.xml");
  if (hasStrings) workbookRels += relationship(++rel, std::string(relTypes) + "sharedStrings", "sharedStrings.xml");
  if (writeVba) workbookRels += relationship(++rel, vbaRelType, "vbaProject.bin");
  workbookRels += "</Relationships>";

  std::string types(xmlHead);
  types += "<Types xmlns=\"http://schemas.openxmlformats.org/package/2006/content-types\">"
           "<Default Extension=\"rels\" ContentType=\"application/vnd.openxmlformats-package.relationships+xml\"/>"
           "<Default Extension=\"xml\" ContentType=\"application/xml\"/>";
  if (writeVba) types += "<Default Extension=\"bin\" ContentType=\"application/vnd.ms-office.vbaProject\"/>";
  for (const auto& [extension, type] : extraParts.defaults) types += "<Default" + attribute("Extension", extension) + attribute("ContentType", type) + "/>";
  types += "<Override PartName=\"/xl/workbook.xml\" ContentType=\"" + contentType + "\"/>";
  for (const auto& [name, xml] : sheets)
    types += "<Override PartName=\"/" + name + "\" ContentType=\"application/vnd.openxmlformats-officedocument.spreadsheetml.worksheet+xml\"/>";
  types += "<Override PartName=\"/xl/styles.xml\" ContentType=\"application/vnd.openxmlformats-officedocument.spreadsheetml.styles+xml\"/>";
  if (hasStrings)
    types += "<Override PartName=\"/xl/sharedStrings.xml\" ContentType=\"application/vnd.openxmlformats-officedocument.spreadsheetml.sharedStrings+xml\"/>";
  for (const auto& [part, type] : extraParts.overrides) types += "<Override" + attribute("PartName", part) + attribute("ContentType", type) + "/>";
  types += "</Types>";

  std::string rootRels(xmlHead);
  rootRels += "<Relationships xmlns=\"http://schemas.openxmlformats.org/package/2006/relationships\">" +
              relationship(1, std::string(relTypes) + "officeDocument", "xl/workbook.xml") + "</Relationships>";

  PackageWriter package(sink);
  package.add("[Content_Types].xml", types);
  package.add("_rels/.rels", rootRels);
  package.add("xl/workbook.xml", workbook);
  package.add("xl/_rels/workbook.xml.rels", workbookRels);
  for (std::size_t i = 0; i < book.sheets.size(); ++i)
    writeSheet(package, sheets[i].first, *book.sheets[i], book.sheets[i] == active, styles, strings, sheets[i].second);
  for (const auto& [name, xml] : sheetRels) package.add(name, xml);
  for (const auto& [name, bytes] : extraParts.parts) package.add(name, bytes);
  package.add("xl/styles.xml", styles.xml());
  if (hasStrings) {
    package.begin("xl/sharedStrings.xml");
    strings.write(package);
    package.end();
  }
  if (writeVba) package.add(vbaPart, vba->second);
  package.finish();
}

}  // namespace excel::xlsx
