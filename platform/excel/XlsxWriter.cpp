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

std::string formulaText(const Node& tree) {
  std::string f = writeFormula(tree);
  return f.starts_with('=') ? f.substr(1) : f;
}

class SharedStrings {
 public:
  std::size_t plain(const std::string& text) {
    auto [it, added] = index_.emplace(text, items_.size());
    if (added) items_.push_back(textXml("t", text));
    ++count_;
    return it->second;
  }
  std::size_t rich(const std::string& text, const std::vector<FontRun>& runs) {
    std::string si;
    std::vector<std::size_t> starts;  // byte offsets of the runs
    std::size_t chars = 0;
    std::size_t run = 0;
    for (std::size_t i = 0; i <= text.size(); ++i) {
      bool boundary = i == text.size() || (static_cast<unsigned char>(text[i]) & 0xC0) != 0x80;
      if (!boundary) continue;
      while (run < runs.size() && static_cast<std::size_t>(runs[run].start) <= chars) starts.push_back(i), ++run;
      ++chars;
    }
    if (starts.empty() || starts.front() > 0) {
      std::size_t end = starts.empty() ? text.size() : starts.front();
      si += "<r>" + textXml("t", text.substr(0, end)) + "</r>";
    }
    for (std::size_t r = 0; r < starts.size(); ++r) {
      std::size_t end = r + 1 < starts.size() ? starts[r + 1] : text.size();
      if (end <= starts[r]) continue;
      si += "<r>" + fontXml(runs[r].font, true) + textXml("t", text.substr(starts[r], end - starts[r])) + "</r>";
    }
    items_.push_back(si);
    ++count_;
    return items_.size() - 1;
  }
  bool empty() const { return items_.empty(); }
  std::string xml() const {
    std::string out(xmlHead);
    out += "<sst xmlns=\"" + std::string(mainNs) + "\" count=\"" + std::to_string(count_) + "\" uniqueCount=\"" +
           std::to_string(items_.size()) + "\">";
    for (const auto& i : items_) out += "<si>" + i + "</si>";
    return out + "</sst>";
  }

  static std::string textXml(const char* tag, std::string_view text) {
    bool keepBlanks = !text.empty() && (std::isspace(static_cast<unsigned char>(text.front())) ||
                                        std::isspace(static_cast<unsigned char>(text.back())) || text.find('\n') != std::string_view::npos);
    std::string out = std::string("<") + tag + (keepBlanks ? " xml:space=\"preserve\">" : ">");
    appendEscaped(out, text);
    return out + "</" + tag + ">";
  }

 private:
  std::unordered_map<std::string, std::size_t> index_;
  std::vector<std::string> items_;
  std::size_t count_ = 0;
};

std::string protectionAttributes(const std::string& password, const PasswordHash& fromFile, std::string_view prefix) {
  PasswordHash h = !password.empty() ? hashPassword(password) : fromFile;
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

struct RowOut {
  std::string cells;
};

std::string sheetXml(const detail::WorkbookData& book, const detail::SheetData& sheet, bool selected, StylesWriter& styles,
                     SharedStrings& strings, int sheetNumber, xlsx::RelationsOut& rels, ExtraParts& extraParts) {
  std::string out(xmlHead);
  out += "<worksheet xmlns=\"" + std::string(mainNs) + "\" xmlns:r=\"" + std::string(relNs) + "\">";
  out += sheetPropertiesXml(sheet);
  auto used = sheet.cells.usedArea();
  out += "<dimension ref=\"" + (used ? used->address(false, false) : std::string("A1")) + "\"/>";
  out += sheetViewXml(sheet, selected);
  out += "<sheetFormatPr";
  if (sheet.standardWidth != 8.43) out += " defaultColWidth=\"" + numberText(fileWidth(sheet.standardWidth)) + "\"";
  out += " defaultRowHeight=\"15\"/>";

  out += columnsXml(sheet, styles);

  std::map<int, RowOut> rows;
  for (const auto& [r, h] : sheet.rowHeights) rows[r];
  for (int r : sheet.hiddenRows) rows[r];
  const auto rowStyles = bandStyles(sheet.rowFormats, sheet.rowNumberFormats, styles);
  for (const auto& [r, xf] : rowStyles) rows[r];
  const_cast<CellStore&>(sheet.cells).forEachCell([&](const CellAddress& at, Cell& c) {
    std::string& s = rows[at.row].cells;
    s += "<c r=\"" + toA1(at) + "\"";
    std::uint32_t xf = styles.xfIndex(c.styleId, c.format && !c.format->isGeneral() ? c.format.get() : nullptr);
    if (xf) s += " s=\"" + std::to_string(xf) + "\"";
    const CellValue& v = c.value;
    if (c.formula) {
      if (v.isText()) s += " t=\"str\"";
      else if (v.isBool()) s += " t=\"b\"";
      else if (v.isError()) s += " t=\"e\"";
      s += "><f>" + escaped(formulaText(c.formula->tree)) + "</f>";
      if (v.isNumber()) s += "<v>" + numberText(v.number()) + "</v>";
      else if (v.isText()) s += SharedStrings::textXml("v", v.text());
      else if (v.isBool()) s += v.boolean() ? "<v>1</v>" : "<v>0</v>";
      else if (v.isError()) s += "<v>" + std::string(errorText(v.error())) + "</v>";
      s += "</c>";
      return;
    }
    if (v.isEmpty()) {
      s += "/>";
    } else if (v.isNumber()) {
      s += "><v>" + numberText(v.number()) + "</v></c>";
    } else if (v.isText()) {
      auto rich = sheet.richText.find({at.row, at.column});
      std::size_t index = rich != sheet.richText.end() && !rich->second.empty() ? strings.rich(v.text(), rich->second) : strings.plain(v.text());
      s += " t=\"s\"><v>" + std::to_string(index) + "</v></c>";
    } else if (v.isBool()) {
      s += std::string(" t=\"b\"><v>") + (v.boolean() ? "1" : "0") + "</v></c>";
    } else {
      s += " t=\"e\"><v>" + std::string(errorText(v.error())) + "</v></c>";
    }
  });
  out += "<sheetData>";
  for (const auto& [r, row] : rows) {
    out += "<row r=\"" + std::to_string(r) + "\"";
    if (auto xf = rowStyles.find(r); xf != rowStyles.end()) out += " s=\"" + std::to_string(xf->second) + "\" customFormat=\"1\"";
    if (auto h = sheet.rowHeights.find(r); h != sheet.rowHeights.end()) out += " ht=\"" + numberText(h->second) + "\" customHeight=\"1\"";
    if (sheet.hiddenRows.count(r)) out += " hidden=\"1\"";
    out += row.cells.empty() ? "/>" : ">" + row.cells + "</row>";
  }
  out += "</sheetData>";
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
  (void)book;
  return out + "</worksheet>";
}

std::string relationship(int id, std::string_view type, std::string_view target) {
  return "<Relationship Id=\"rId" + std::to_string(id) + "\" Type=\"" + std::string(type) + "\" Target=\"" + std::string(target) + "\"/>";
}

}  // namespace

std::string writePackage(const detail::WorkbookData& book, int fileFormat) {
  std::string contentType(mainContentType(fileFormat));
  bool macros = fileFormat == xlOpenXMLWorkbookMacroEnabled || fileFormat == xlOpenXMLTemplateMacroEnabled || fileFormat == xlOpenXMLAddIn;
  auto vba = book.keptParts.find(std::string(vbaPart));
  bool writeVba = macros && vba != book.keptParts.end();

  StylesWriter styles(book);
  SharedStrings strings;
  std::vector<std::pair<std::string, std::string>> sheets;
  std::vector<std::pair<std::string, std::string>> sheetRels;
  ExtraParts extraParts;
  auto active = book.activeSheet.lock();
  int activeTab = 0;
  for (std::size_t i = 0; i < book.sheets.size(); ++i) {
    const auto& s = book.sheets[i];
    if (s == active) activeTab = static_cast<int>(i);
    RelationsOut rels;
    std::string n = std::to_string(i + 1);
    sheets.emplace_back("xl/worksheets/sheet" + n + ".xml",
                        sheetXml(book, *s, s == active, styles, strings, static_cast<int>(i + 1), rels, extraParts));
    if (!rels.empty()) sheetRels.emplace_back("xl/worksheets/_rels/sheet" + n + ".xml.rels", rels.xml());
  }

  std::string workbook(xmlHead);
  workbook += "<workbook xmlns=\"" + std::string(mainNs) + "\" xmlns:r=\"" + std::string(relNs) + "\">";
  workbook += "<workbookPr/>";
  if (book.protectStructure || book.protectWindows) {
    workbook += "<workbookProtection" + protectionAttributes(book.password, book.passwordHash, "workbook");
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
      workbook += ">" + escaped(formulaText(n->definition.refersTo)) + "</definedName>";
    }
    workbook += "</definedNames>";
  }
  workbook += "<calcPr calcId=\"191029\"/></workbook>";

  int rel = static_cast<int>(book.sheets.size());
  std::string workbookRels(xmlHead);
  workbookRels += "<Relationships xmlns=\"http://schemas.openxmlformats.org/package/2006/relationships\">";
  for (std::size_t i = 0; i < book.sheets.size(); ++i)
    workbookRels += relationship(static_cast<int>(i + 1), std::string(relTypes) + "worksheet", "worksheets/sheet" + std::to_string(i + 1) + ".xml");
  workbookRels += relationship(++rel, std::string(relTypes) + "styles", "styles.xml");
  if (!strings.empty()) workbookRels += relationship(++rel, std::string(relTypes) + "sharedStrings", "sharedStrings.xml");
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
  if (!strings.empty())
    types += "<Override PartName=\"/xl/sharedStrings.xml\" ContentType=\"application/vnd.openxmlformats-officedocument.spreadsheetml.sharedStrings+xml\"/>";
  for (const auto& [part, type] : extraParts.overrides) types += "<Override" + attribute("PartName", part) + attribute("ContentType", type) + "/>";
  types += "</Types>";

  std::string rootRels(xmlHead);
  rootRels += "<Relationships xmlns=\"http://schemas.openxmlformats.org/package/2006/relationships\">" +
              relationship(1, std::string(relTypes) + "officeDocument", "xl/workbook.xml") + "</Relationships>";

  std::vector<std::pair<std::string, std::string>> parts;
  parts.emplace_back("[Content_Types].xml", std::move(types));
  parts.emplace_back("_rels/.rels", std::move(rootRels));
  parts.emplace_back("xl/workbook.xml", std::move(workbook));
  parts.emplace_back("xl/_rels/workbook.xml.rels", std::move(workbookRels));
  for (auto& s : sheets) parts.push_back(std::move(s));
  for (auto& r : sheetRels) parts.push_back(std::move(r));
  for (auto& p : extraParts.parts) parts.push_back(std::move(p));
  parts.emplace_back("xl/styles.xml", styles.xml());
  if (!strings.empty()) parts.emplace_back("xl/sharedStrings.xml", strings.xml());
  if (writeVba) parts.emplace_back(std::string(vbaPart), vba->second);
  return buildPackage(parts);
}

}  // namespace excel::xlsx
