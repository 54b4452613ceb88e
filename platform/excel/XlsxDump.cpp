#include "platform/excel/XlsxDump.h"

#include <sstream>

#include "platform/excel/ExtrasModel.h"
#include "platform/excel/Picture.h"
#include "platform/excel/SheetDump.h"
#include "platform/excel/Workbook.h"
#include "platform/excel/WorkbookModel.h"
#include "platform/ooxml/Media.h"
#include "platform/vb/Convert.h"
#include "platform/vb/Error.h"
#include "platform/win/Paths.h"

namespace excel {

namespace {


std::string number(double v) {
  std::ostringstream o;
  o << v;
  return o.str();
}

std::string variantText(const vb::Variant& v) { return v.isEmpty() || v.isMissing() ? std::string("-") : dumpQuoted(vb::CStr(v)); }

std::string areasText(const Range& r) { return r.isAlive() ? r.Address(false, false) : std::string("#REF"); }

// What the sheet dump leaves out and a file keeps: view, selection, filter, validations, links,
// page setup, comment authors and the background picture. Defaults print nothing.
std::string dumpSheetExtras(const detail::SheetData& sheet) {
  std::string out;
  const detail::ApplicationData* app = sheet.book->app;
  auto onSheet = [&](const std::optional<Range>& r) { return r && r->sheetData().get() == &sheet && r->isAlive(); };
  if (app && sheet.book->activeSheet.lock().get() == &sheet && (onSheet(app->selection) || onSheet(app->activeCell)))
    out += "selection " + (onSheet(app->selection) ? areasText(*app->selection) : "-") + " active " +
           (onSheet(app->activeCell) ? areasText(*app->activeCell) : "-") + "\n";
  if (!sheet.extras) return out;
  const detail::SheetExtras& x = *sheet.extras;
  const detail::SheetView& v = x.view;
  const detail::SheetView normalView;
  if (!v.displayGridlines || v.zoom != normalView.zoom || v.freezePanes || v.scrollRow != 1 || v.scrollColumn != 1)
    out += "view gridlines " + std::string(v.displayGridlines ? "on" : "off") + " zoom " + number(v.zoom) + " scroll " +
           std::to_string(v.scrollRow) + "," + std::to_string(v.scrollColumn) +
           (v.freezePanes ? " freeze " + std::to_string(v.splitRow) + "," + std::to_string(v.splitColumn) : std::string()) + "\n";
  if (x.autoFilter) {
    out += "autofilter " + areasText(x.autoFilter->area) + "\n";
    for (const auto& [field, c] : x.autoFilter->fields)
      out += "  field " + std::to_string(field) + " " + variantText(c.criteria1) + " op " + std::to_string(c.op) + " " + variantText(c.criteria2) + "\n";
  }
  for (const auto& d : x.validations)
    out += "validation " + areasText(d.area) + " type " + std::to_string(d.type) + " alert " + std::to_string(d.alertStyle) + " op " +
           std::to_string(d.op) + " " + dumpQuoted(d.formula1) + " " + dumpQuoted(d.formula2) + " | input " + dumpQuoted(d.inputTitle) + " " +
           dumpQuoted(d.inputMessage) + " | error " + dumpQuoted(d.errorTitle) + " " + dumpQuoted(d.errorMessage) + " | flags " +
           std::to_string(d.showInput) + std::to_string(d.showError) + std::to_string(d.inCellDropdown) + std::to_string(d.ignoreBlank) + "\n";
  for (const auto& h : x.hyperlinks)
    out += "hyperlink " + areasText(h.anchor) + " " + dumpQuoted(h.address) + " " + dumpQuoted(h.subAddress) + " tip " + dumpQuoted(h.screenTip) +
           " text " + dumpQuoted(h.textToDisplay) + "\n";
  const detail::PageSetupData& p = x.pageSetup;
  const detail::PageSetupData normalPage;
  auto same = [](const vb::Variant& a, const vb::Variant& b) { return a.isBool() == b.isBool() && vb::CStr(a) == vb::CStr(b); };
  if (p.orientation != normalPage.orientation || !same(p.zoom, normalPage.zoom) || !same(p.fitToPagesWide, normalPage.fitToPagesWide) ||
      !same(p.fitToPagesTall, normalPage.fitToPagesTall) || p.leftMargin != normalPage.leftMargin || p.rightMargin != normalPage.rightMargin ||
      p.topMargin != normalPage.topMargin || p.bottomMargin != normalPage.bottomMargin || p.headerMargin != normalPage.headerMargin ||
      p.footerMargin != normalPage.footerMargin)
    out += "page orientation " + std::to_string(p.orientation) + " zoom " + vb::CStr(p.zoom) + " fit " + vb::CStr(p.fitToPagesWide) + "x" +
           vb::CStr(p.fitToPagesTall) + " margins " + number(p.leftMargin) + " " + number(p.rightMargin) + " " + number(p.topMargin) + " " +
           number(p.bottomMargin) + " " + number(p.headerMargin) + " " + number(p.footerMargin) + "\n";
  for (const auto& c : x.comments)
    if (!c->author.empty()) out += "comment author " + areasText(c->anchor) + " " + dumpQuoted(c->author) + "\n";
  std::optional<win::Picture> background = x.background;
  if (!background && x.backgroundBytes) {
    background = ooxml::decodePicture(*x.backgroundBytes);
    if (!background) out += "background unreadable\n";
  }
  if (background) out += "background " + std::to_string(background->width) + "x" + std::to_string(background->height) + "\n";
  return out;
}

}  // namespace

std::string dumpShownTexts(const Workbook& workbook) {
  std::string out;
  for (const auto& sheet : workbook.data().sheets) {
    Worksheet ws(sheet);
    const_cast<CellStore&>(sheet->cells).forEachCell([&](const CellAddress& at, Cell& c) {
      if (c.value.isEmpty()) return;
      out += "shows " + dumpQuoted(sheet->name) + " " + toA1(at) + " " + dumpQuoted(ws.Cells(at.row, at.column).Text()) + "\n";
    });
  }
  return out;
}

std::string dumpWorkbook(const Workbook& workbook) {
  const detail::WorkbookData& book = workbook.data();
  std::string out = "workbook\n";
  if (auto active = book.activeSheet.lock()) out += "active \"" + active->name + "\"\n";
  if (book.protectStructure || book.protectWindows)
    out += std::string("protected") + (book.protectStructure ? " structure" : "") + (book.protectWindows ? " windows" : "") + "\n";
  for (int i = 1; i <= Palette::kSize; ++i)
    if (book.palette.color(i) != Palette::defaults()[static_cast<std::size_t>(i - 1)])
      out += "palette " + std::to_string(i) + " " + std::to_string(book.palette.color(i)) + "\n";
  for (const auto& sheet : book.sheets) {
    out += dumpSheet(Worksheet(sheet));
    if (sheet->standardWidth != 8.43) {
      std::ostringstream w;
      w << sheet->standardWidth;
      out += "standard width " + w.str() + "\n";
    }
    if (sheet->protectContents) out += "protected sheet\n";
    out += dumpSheetExtras(*sheet);
  }
  return out;
}

}  // namespace excel
