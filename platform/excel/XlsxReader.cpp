#include "platform/excel/XlsxReader.h"

#include <pugixml.hpp>

#include <cmath>
#include <cstring>
#include <unordered_map>

#include "platform/excel/FormulaParser.h"
#include "platform/excel/FormulaWriter.h"
#include "platform/excel/WorkbookModel.h"
#include "platform/excel/XlsxFileFormat.h"
#include "platform/excel/XlsxDrawing.h"
#include "platform/excel/XlsxMedia.h"
#include "platform/excel/XlsxPackage.h"
#include "platform/excel/XlsxParts.h"
#include "platform/excel/XlsxSheetExtras.h"
#include "platform/excel/XlsxStyles.h"
#include "platform/excel/XlsxTheme.h"
#include "platform/excel/XlsxXml.h"
#include "platform/vb/Error.h"

namespace excel::xlsx {

namespace {


// A formula past the bounds Excel sets (Limits.h) refuses the file, naming where it is.
[[noreturn]] void tooComplex(const PackageReader& package, const std::string& where, const FormulaTooComplex& e) {
  vb::raise(vb::err::ApplicationDefined, "Excel cannot open the file '" + package.label() + "' because " + where +
                                             " is too complex (" + e.what() + ").");
}

std::string partOfType(const Relations& rels, std::string_view typeTail) {
  for (const auto& [id, rel] : rels)
    if (endsWith(rel.first, typeTail)) return rel.second;
  return {};
}

std::string stringItem(const pugi::xml_node& si, std::vector<FontRun>* runs) {
  if (auto t = si.child("t")) return unescapeText(t.text().get());
  std::string out;
  int chars = 0;
  for (auto r : si.children("r")) {
    std::string piece = unescapeText(r.child("t").text().get());
    if (runs) {
      FontRun run;
      run.start = chars;
      if (auto rPr = r.child("rPr")) run.font = readFont(rPr);
      runs->push_back(run);
    }
    for (unsigned char c : piece) chars += (c & 0xC0) != 0x80;
    out += piece;
  }
  return out;
}

struct SharedString {
  std::string text;
  std::vector<FontRun> runs;
};

double charactersOf(double fileWidth) { return std::round((fileWidth * 7 - 5) / 7 * 100) / 100; }

PasswordHash readHash(const pugi::xml_node& node, std::string_view prefix) {
  auto attr = [&](std::string_view n) {
    std::string name(prefix);
    if (prefix.empty()) name = n;
    else name += static_cast<char>(std::toupper(static_cast<unsigned char>(n[0]))), name += n.substr(1);
    return node.attribute(name.c_str());
  };
  PasswordHash h;
  if (auto v = attr("hashValue")) {
    h.algorithm = attr("algorithmName").value();
    h.hashValue = v.value();
    h.saltValue = attr("saltValue").value();
    h.spinCount = attr("spinCount").as_uint();
  } else if (auto legacy = node.attribute(prefix.empty() ? "password" : (std::string(prefix) + "Password").c_str())) {
    h.hashValue = legacy.value();
  }
  return h;
}

class SheetReader {
 public:
  SheetReader(const PackageReader& package, detail::SheetData& sheet, const std::vector<ReadXf>& xfs, const std::vector<SharedString>& strings)
      : package_(package), sheet_(sheet), xfs_(xfs), strings_(strings) {}

  void read(const pugi::xml_document& doc) {
    auto root = doc.child("worksheet");
    if (!root) package_.fail("a worksheet part has no worksheet");
    if (auto w = root.child("sheetFormatPr").attribute("defaultColWidth")) sheet_.standardWidth = charactersOf(w.as_double());
    for (auto col : root.child("cols").children("col")) readColumn(col);
    for (auto row : root.child("sheetData").children("row")) readRow(row);
    for (auto m : root.child("mergeCells").children("mergeCell"))
      if (auto ref = parseRangeAddress(m.attribute("ref").value())) sheet_.merges.add(*ref);
    if (auto p = root.child("sheetProtection"); p && p.attribute("sheet").as_bool()) {
      sheet_.protectContents = true;
      sheet_.passwordHash = readHash(p, "");
    }
  }

 private:
  const ReadXf* xf(unsigned index) const { return index < xfs_.size() ? &xfs_[index] : nullptr; }

  void readColumn(const pugi::xml_node& col) {
    int first = std::max(1, col.attribute("min").as_int()), last = std::min(kMaxColumns, col.attribute("max").as_int());
    double width = col.attribute("width").as_double(-1);
    bool custom = col.attribute("customWidth").as_bool();
    bool hidden = col.attribute("hidden").as_bool();
    const ReadXf* style = col.attribute("style") ? xf(col.attribute("style").as_uint()) : nullptr;
    // An element describes its columns whole: a later one over the same columns replaces it.
    sheet_.columnWidths.erase(first, last);
    sheet_.hiddenColumns.erase(first, last);
    sheet_.columnFormats.erase(first, last);
    sheet_.columnNumberFormats.erase(first, last);
    if (width >= 0 && (custom || charactersOf(width) != sheet_.standardWidth)) sheet_.columnWidths.set(first, last, charactersOf(width));
    if (hidden) sheet_.hiddenColumns.set(first, last, true);
    if (style && style->formatIndex) sheet_.columnFormats.set(first, last, style->formatIndex);
    if (style && style->numberFormat) sheet_.columnNumberFormats.set(first, last, style->numberFormat);
  }

  void readRow(const pugi::xml_node& row) {
    int r = row.attribute("r").as_int(lastRow_ + 1);
    if (r < 1 || r > kMaxRows) package_.fail("a row number is outside the sheet");
    lastRow_ = r;
    if (row.attribute("customHeight").as_bool() && row.attribute("ht")) sheet_.rowHeights[r] = row.attribute("ht").as_double();
    if (row.attribute("hidden").as_bool()) sheet_.hiddenRows.insert(r);
    if (row.attribute("customFormat").as_bool())
      if (const ReadXf* style = xf(row.attribute("s").as_uint())) {
        if (style->formatIndex) sheet_.rowFormats[r] = style->formatIndex;
        if (style->numberFormat) sheet_.rowNumberFormats[r] = style->numberFormat;
      }
    int column = 0;
    for (auto c : row.children("c")) {
      CellAddress at{r, column + 1};
      if (auto ref = c.attribute("r")) {
        auto parsed = parseCellAddress(ref.value());
        if (!parsed) package_.fail(std::string("the cell reference '") + ref.value() + "' is not valid");
        at = *parsed;
        at.row = r;
      }
      if (at.column > kMaxColumns) package_.fail("a cell lies outside the sheet");
      column = at.column;
      readCell(c, at);
    }
  }

  void readCell(const pugi::xml_node& c, const CellAddress& at) {
    std::string_view type = c.attribute("t").value();
    auto v = c.child("v");
    CellValue value;
    if (type == "s") {
      unsigned index = v.text().as_uint(~0u);
      if (index >= strings_.size()) package_.fail("a cell refers to a shared string that does not exist");
      value = strings_[index].text;
      if (!strings_[index].runs.empty()) sheet_.richText[{at.row, at.column}] = strings_[index].runs;
    } else if (type == "inlineStr") {
      value = stringItem(c.child("is"), nullptr);
    } else if (type == "str") {
      value = unescapeText(v.text().get());
    } else if (type == "b") {
      value = v.text().as_int() != 0;
    } else if (type == "e") {
      auto e = parseErrorText(v.text().get());
      value = e ? CellValue(*e) : CellValue(ErrorCode::Value);
    } else if (v) {
      value = v.text().as_double();
    }
    auto f = c.child("f");
    std::unique_ptr<FormulaCell> formula = f ? readFormula(f, at) : nullptr;
    if (formula && v.text().empty()) uncached_ = true;
    const ReadXf* style = c.attribute("s") ? xf(c.attribute("s").as_uint()) : nullptr;
    if (value.isEmpty() && !formula && (!style || (!style->formatIndex && !style->numberFormat))) return;
    Cell& cell = sheet_.cells.at(at);
    cell.value = std::move(value);
    cell.formula = std::move(formula);
    if (style) {
      cell.styleId = style->formatIndex;
      cell.format = style->numberFormat;
    }
  }

  std::unique_ptr<FormulaCell> readFormula(const pugi::xml_node& f, const CellAddress& at) {
    std::string text = f.text().get();
    std::string_view kind = f.attribute("t").value();
    bool shared = kind == "shared";
    if (kind == "dataTable") return nullptr;  // a what-if table's cells keep their cached values
    try {
      Node tree;
      if (shared && text.empty()) {
        // A follower of a shared formula: the master's formula moved to this cell.
        auto master = sharedFormulas_.find(f.attribute("si").as_int());
        if (master == sharedFormulas_.end()) return nullptr;
        tree = parseFormula(master->second, FormulaSyntax{true, at});
      } else {
        tree = parseFormula(text, FormulaSyntax{false, at});
        if (shared) sharedFormulas_[f.attribute("si").as_int()] = writeFormulaR1C1(tree, at);
      }
      auto cell = std::make_unique<FormulaCell>();
      cell->setTree(std::move(tree));
      cell->at = at;
      if (!(shared && text.empty())) cell->source.keep(text, cell->tree);
      if (kind == "array") cell->arrayRef = f.attribute("ref").value();
      cell->foreign = callsUnknownFunction(cell->tree) || kind == "array";
      return cell;
    } catch (const FormulaTooComplex& e) {
      // Unlike a formula this engine cannot read, this one no application should have written.
      tooComplex(package_, "the formula in " + quoteSheetName(sheet_.name) + "!" + toA1(at), e);
    } catch (const FormulaSyntaxError&) {
      // Syntax this engine cannot read: the formula is kept as written, with its cached value.
      if (text.empty()) return nullptr;
      auto cell = std::make_unique<FormulaCell>();
      cell->setTree(unreadFormula());
      cell->at = at;
      cell->source.keep(text, cell->tree);
      if (kind == "array") cell->arrayRef = f.attribute("ref").value();
      cell->foreign = true;
      return cell;
    }
  }

  const PackageReader& package_;
  detail::SheetData& sheet_;
  const std::vector<ReadXf>& xfs_;
  const std::vector<SharedString>& strings_;
  std::unordered_map<int, std::string> sharedFormulas_;
  int lastRow_ = 0;

 public:
  // Some writers leave formulas without a cached value for the reading application to calculate.
  bool uncached_ = false;
};

}  // namespace

int readPackage(const PackageReader& package, detail::WorkbookData& book) {
  auto types = parseXml(package, "[Content_Types].xml");
  std::string mainPart;
  int fileFormat = 0;
  for (auto o : types.child("Types").children("Override")) {
    std::string_view type = o.attribute("ContentType").value();
    if (type.starts_with("application/vnd.ms-excel.sheet.binary")) package.fail("it is an Excel binary workbook (.xlsb), which cannot be opened");
    if (int f = fileFormatForContentType(type)) {
      fileFormat = f;
      mainPart = resolvePart("", o.attribute("PartName").value());
    }
  }
  if (!fileFormat) package.fail("it holds no workbook part");
  PictureDecodes pictures(package);

  auto workbookRels = readRelations(package, mainPart);
  auto workbook = parseXml(package, mainPart);
  auto root = workbook.child("workbook");
  if (!root) package.fail("the workbook part has no workbook");

  std::vector<std::uint32_t> themeColors;
  if (std::string theme = partOfType(workbookRels, "/theme"); !theme.empty() && package.has(theme))
    themeColors = readThemeColors(parseXml(package, theme));
  std::vector<ReadXf> xfs;
  if (std::string stylesPart = partOfType(workbookRels, "/styles"); !stylesPart.empty() && package.has(stylesPart)) {
    auto doc = parseXml(package, stylesPart);
    resolveThemeColors(doc, themeColors);
    xfs = readStyles(doc, book);
  }

  std::vector<SharedString> strings;
  if (std::string sst = partOfType(workbookRels, "/sharedStrings"); !sst.empty() && package.has(sst)) {
    auto doc = parseXml(package, sst);
    resolveThemeColors(doc, themeColors);
    for (auto si : doc.child("sst").children("si")) {
      SharedString s;
      s.text = stringItem(si, &s.runs);
      if (s.runs.size() == 1 && s.runs.front().font == FontFormat{}) s.runs.clear();
      strings.push_back(std::move(s));
    }
  }

  std::vector<ReadSelection> selections;  // by sheet read
  bool uncached = false;
  for (auto s : root.child("sheets").children("sheet")) {
    auto rel = workbookRels.find(s.attribute("r:id").value());
    if (rel == workbookRels.end()) package.fail(std::string("the sheet '") + s.attribute("name").value() + "' has no part");
    auto sheet = std::make_shared<detail::SheetData>();
    sheet->book = &book;
    sheet->name = s.attribute("name").value();
    std::string_view state = s.attribute("state").value();
    sheet->visible = state == "hidden" ? 0 : state == "veryHidden" ? 2 : -1;
    // Chart sheets and dialog sheets are not modelled; they are left out.
    if (!endsWith(rel->second.first, "/worksheet")) continue;
    const std::string& part = rel->second.second;
    auto doc = parseXml(package, part);
    SheetReader sheetReader(package, *sheet, xfs, strings);
    sheetReader.read(doc);
    uncached = uncached || sheetReader.uncached_;
    Relations sheetRels = readRelations(package, part);
    selections.push_back(readSheetExtras(doc.child("worksheet"), sheet, sheetRels));
    readSheetDrawings(package, doc.child("worksheet"), sheet, sheetRels, pictures);
    book.sheets.push_back(std::move(sheet));
  }
  if (book.sheets.empty()) package.fail("it holds no worksheet");

  std::size_t activeTab = root.child("bookViews").child("workbookView").attribute("activeTab").as_uint();
  if (activeTab >= book.sheets.size()) activeTab = 0;
  book.activeSheet = book.sheets[activeTab];
  // The application has one selection: the opened workbook's active sheet's.
  if (book.app) {
    book.app->selection = selections[activeTab].selection;
    book.app->activeCell = selections[activeTab].activeCell;
  }

  std::vector<std::string> sheetNames;
  for (auto s : root.child("sheets").children("sheet")) sheetNames.emplace_back(s.attribute("name").value());
  for (auto n : root.child("definedNames").children("definedName")) {
    auto name = std::make_shared<detail::NameData>();
    name->name = n.attribute("name").value();
    name->visible = !n.attribute("hidden").as_bool();
    if (auto local = n.attribute("localSheetId")) {
      unsigned index = local.as_uint();
      detail::SheetData* scope = index < sheetNames.size() ? book.findSheet(sheetNames[index]) : nullptr;
      if (!scope) continue;
      name->sheetScoped = true;
      name->scope = book.sheetHandle(scope);
    }
    try {
      name->definition.refersTo = parseFormula(n.text().get());
    } catch (const FormulaTooComplex& e) {
      tooComplex(package, "the definition of the name " + name->name, e);
    } catch (const FormulaSyntaxError&) {
      name->definition.refersTo = unreadFormula();  // a definition this engine cannot read, kept as written
    }
    name->source.keep(n.text().get(), name->definition.refersTo);
    book.names.push_back(std::move(name));
  }
  book.sortNames();

  if (auto p = root.child("workbookProtection")) {
    book.protectStructure = p.attribute("lockStructure").as_bool();
    book.protectWindows = p.attribute("lockWindows").as_bool();
    book.passwordHash = readHash(p, "workbook");
  }
  if (std::string vba = partOfType(workbookRels, "/vbaProject"); !vba.empty() && package.has(vba))
    book.keptParts["xl/vbaProject.bin"] = package.read(vba);
  book.fileFormat = fileFormat;
  book.date1904 = root.child("workbookPr").attribute("date1904").as_bool();
  book.calc.invalidate();
  if (uncached) book.calc.calculateAll();
  return fileFormat;
}

}  // namespace excel::xlsx
