#include "platform/excel/CellExtras.h"

#include <algorithm>
#include <fstream>

#include <cairo.h>

#include "platform/excel/ExtrasModel.h"
#include "platform/excel/Errors.h"
#include "platform/excel/Names.h"
#include "platform/excel/Worksheet.h"
#include "platform/excel/WorkbookModel.h"
#include "platform/vb/Convert.h"
#include "platform/vb/Error.h"
#include "platform/win/Files.h"
#include "platform/win/Paths.h"

namespace excel {

namespace {

detail::SheetData& live(const std::shared_ptr<detail::SheetData>& s) {
  if (!s || s->deleted) vb::raise(424, "Object required");
  return *s;
}

std::string sheetNameText(const std::shared_ptr<detail::SheetData>& s) {
  const std::string& n = s->name;
  const bool plain = std::all_of(n.begin(), n.end(), [](unsigned char c) { return std::isalnum(c) || c == '_'; });
  return plain ? n : "'" + n + "'";
}

std::string localName(const std::shared_ptr<detail::SheetData>& s, const char* name) {
  auto n = s->book->findName(s.get(), name);
  if (!n) return {};
  std::string text = Name(s->book, n).RefersTo();
  // "=Sheet1!$A$1:$B$2" reads "$A$1:$B$2", as Excel gives it.
  if (auto bang = text.rfind('!'); bang != std::string::npos) return text.substr(bang + 1);
  return text.empty() ? text : text.substr(1);
}

void setLocalName(const std::shared_ptr<detail::SheetData>& s, const char* name, std::string_view address) {
  if (auto n = s->book->findName(s.get(), name)) Name(s->book, n).Delete();
  if (address.empty()) return;
  Names(s->book, s).Add(name, "=" + sheetNameText(s) + "!" + std::string(address), false);
}

vb::Variant pagesOrFalse(const vb::Variant& v, const char* property) {
  if (v.isBool() && !v.boolValue()) return vb::Variant(false);
  const double n = v.numberValue();
  if (n < 1 || n > 32767) raiseApplicationError(std::string("Unable to set the ") + property + " property of the PageSetup class");
  return vb::Variant(static_cast<int>(n));
}

}  // namespace

// ---- PageSetup ----

detail::SheetData& PageSetup::sheet() const { return live(sheet_); }

int PageSetup::Orientation() const { return detail::extrasOf(sheet()).pageSetup.orientation; }

void PageSetup::setOrientation(int orientation) {
  if (orientation != xlPortrait && orientation != xlLandscape) raiseApplicationError("Unable to set the Orientation property of the PageSetup class");
  detail::extrasOf(sheet()).pageSetup.orientation = orientation;
}

std::string PageSetup::PrintArea() const { return sheet(), localName(sheet_, "Print_Area"); }
void PageSetup::setPrintArea(std::string_view address) { sheet(), setLocalName(sheet_, "Print_Area", address); }
std::string PageSetup::PrintTitleRows() const { return sheet(), localName(sheet_, "Print_Titles"); }
void PageSetup::setPrintTitleRows(std::string_view rows) { sheet(), setLocalName(sheet_, "Print_Titles", rows); }

vb::Variant PageSetup::Zoom() const { return detail::extrasOf(sheet()).pageSetup.zoom; }

void PageSetup::setZoom(const vb::Variant& percentOrFalse) {
  detail::PageSetupData& p = detail::extrasOf(sheet()).pageSetup;
  if (percentOrFalse.isBool() && !percentOrFalse.boolValue()) {
    p.zoom = vb::Variant(false);
    return;
  }
  const double n = percentOrFalse.numberValue();
  if (n < 10 || n > 400) raiseApplicationError("Unable to set the Zoom property of the PageSetup class");
  p.zoom = vb::Variant(static_cast<int>(n));
}

vb::Variant PageSetup::FitToPagesWide() const { return detail::extrasOf(sheet()).pageSetup.fitToPagesWide; }
void PageSetup::setFitToPagesWide(const vb::Variant& v) { detail::extrasOf(sheet()).pageSetup.fitToPagesWide = pagesOrFalse(v, "FitToPagesWide"); }
vb::Variant PageSetup::FitToPagesTall() const { return detail::extrasOf(sheet()).pageSetup.fitToPagesTall; }
void PageSetup::setFitToPagesTall(const vb::Variant& v) { detail::extrasOf(sheet()).pageSetup.fitToPagesTall = pagesOrFalse(v, "FitToPagesTall"); }
double PageSetup::LeftMargin() const { return detail::extrasOf(sheet()).pageSetup.leftMargin; }
void PageSetup::setLeftMargin(double points) { detail::extrasOf(sheet()).pageSetup.leftMargin = points; }
double PageSetup::RightMargin() const { return detail::extrasOf(sheet()).pageSetup.rightMargin; }
void PageSetup::setRightMargin(double points) { detail::extrasOf(sheet()).pageSetup.rightMargin = points; }
double PageSetup::TopMargin() const { return detail::extrasOf(sheet()).pageSetup.topMargin; }
void PageSetup::setTopMargin(double points) { detail::extrasOf(sheet()).pageSetup.topMargin = points; }
double PageSetup::BottomMargin() const { return detail::extrasOf(sheet()).pageSetup.bottomMargin; }
void PageSetup::setBottomMargin(double points) { detail::extrasOf(sheet()).pageSetup.bottomMargin = points; }

// ---- Validation ----

namespace {
detail::ValidationData* findValidation(detail::SheetData& s, const Range& cells) {
  for (auto& v : detail::extrasOf(s).validations)
    if (v.area.isAlive() && Intersect(v.area, cells)) return &v;
  return nullptr;
}
}  // namespace

detail::ValidationData& Validation::data() const {
  detail::ValidationData* v = findValidation(live(cells_.sheetData()), cells_);
  if (!v) raiseApplicationError("Application-defined or object-defined error");
  return *v;
}

void Validation::Add(int type, int alertStyle, int op, std::string_view formula1, std::string_view formula2) {
  detail::SheetData& s = live(cells_.sheetData());
  if (findValidation(s, cells_)) raiseApplicationError("Application-defined or object-defined error");
  if (type < 0 || type > 7 || (type != xlValidateInputOnly && formula1.empty())) raiseApplicationError("Application-defined or object-defined error");
  detail::ValidationData v(cells_);
  v.type = type;
  v.alertStyle = alertStyle;
  v.op = op;
  v.formula1 = std::string(formula1);
  v.formula2 = std::string(formula2);
  detail::extrasOf(s).validations.push_back(std::move(v));
}

void Validation::Delete() {
  detail::SheetData& s = live(cells_.sheetData());
  // Cells outside the deleted part keep theirs.
  std::erase_if(detail::extrasOf(s).validations, [&](const detail::ValidationData& v) {
    return !v.area.isAlive() || Intersect(v.area, cells_);
  });
}

int Validation::Type() const { return data().type; }
std::string Validation::Formula1() const { return data().formula1; }
std::string Validation::Formula2() const { return data().formula2; }
std::string Validation::InputTitle() const { return data().inputTitle; }
void Validation::setInputTitle(std::string_view text) {
  if (text.size() > 32) raiseApplicationError("Application-defined or object-defined error");  // Excel's limit
  data().inputTitle = std::string(text);
}
std::string Validation::InputMessage() const { return data().inputMessage; }
void Validation::setInputMessage(std::string_view text) {
  if (text.size() > 255) raiseApplicationError("Application-defined or object-defined error");
  data().inputMessage = std::string(text);
}
std::string Validation::ErrorMessage() const { return data().errorMessage; }
void Validation::setErrorMessage(std::string_view text) { data().errorMessage = std::string(text); }
bool Validation::InCellDropdown() const { return data().inCellDropdown; }
void Validation::setInCellDropdown(bool on) { data().inCellDropdown = on; }

std::vector<std::string> Validation::ListItems() const {
  const detail::ValidationData& v = data();
  if (v.type != xlValidateList) return {};
  std::vector<std::string> out;
  if (!v.formula1.empty() && v.formula1.front() == '=') {
    detail::SheetData& s = live(cells_.sheetData());
    Worksheet sheet(cells_.sheetData());
    std::optional<Range> source;
    if (s.book->resolveName(&s, v.formula1.substr(1))) source = Names(s.book, cells_.sheetData())(v.formula1.substr(1)).RefersToRange();
    else source = sheet.Range(v.formula1.substr(1));
    for (long i = 1; i <= source->Count(); ++i) out.push_back(vb::CStr(source->Cells(i).Value()));
    return out;
  }
  std::string_view rest = v.formula1;
  while (!rest.empty()) {
    const auto comma = rest.find(',');
    std::string_view item = rest.substr(0, comma);
    while (!item.empty() && item.front() == ' ') item.remove_prefix(1);
    out.emplace_back(item);
    rest = comma == std::string_view::npos ? std::string_view() : rest.substr(comma + 1);
  }
  return out;
}

// ---- Hyperlinks ----

detail::SheetData& Hyperlinks::sheet() const { return live(sheet_); }

void Hyperlinks::Add(const Range& anchor, std::string_view address, std::string_view subAddress, std::string_view screenTip,
                     std::string_view textToDisplay) {
  auto& links = detail::extrasOf(sheet()).hyperlinks;
  const Range cell = anchor.Cells(1, 1);
  std::erase_if(links, [&](const detail::HyperlinkData& h) { return !h.anchor.isAlive() || h.anchor == cell; });
  links.push_back({cell, std::string(address), std::string(subAddress), std::string(screenTip), std::string(textToDisplay)});
  const std::string shown = !textToDisplay.empty() ? std::string(textToDisplay) : std::string(address.empty() ? subAddress : address);
  Range(cell).setText(shown);
}

long Hyperlinks::Count() const { return static_cast<long>(detail::extrasOf(sheet()).hyperlinks.size()); }

namespace {
const detail::HyperlinkData& linkAt(detail::SheetData& s, long index) {
  auto& links = detail::extrasOf(s).hyperlinks;
  if (index < 1 || index > static_cast<long>(links.size())) vb::raise(vb::err::SubscriptOutOfRange);
  return links[static_cast<std::size_t>(index - 1)];
}
}  // namespace

std::string Hyperlinks::Address(long index) const { return linkAt(sheet(), index).address; }
std::string Hyperlinks::ScreenTip(long index) const { return linkAt(sheet(), index).screenTip; }
Range Hyperlinks::AnchorRange(long index) const { return linkAt(sheet(), index).anchor; }
void Hyperlinks::Delete() { detail::extrasOf(sheet()).hyperlinks.clear(); }

// ---- AutoFilter ----

bool AutoFilterMode(const detail::SheetData& sheet) {
  return sheet.extras && sheet.extras->autoFilter && sheet.extras->autoFilter->area.isAlive();
}

void setAutoFilterMode(detail::SheetData& sheet, bool on) {
  if (on) raiseApplicationError("Unable to set the AutoFilterMode property of the Worksheet class");
  if (sheet.extras) sheet.extras->autoFilter.reset();
}

std::optional<Range> autoFilterRange(const detail::SheetData& sheet) {
  if (!AutoFilterMode(sheet)) return std::nullopt;
  return sheet.extras->autoFilter->area;
}

void autoFilter(const Range& range, int field, const vb::Variant& criteria1, int op, const vb::Variant& criteria2) {
  detail::SheetData& s = live(range.sheetData());
  detail::SheetExtras& x = detail::extrasOf(s);
  if (x.autoFilter && !x.autoFilter->area.isAlive()) x.autoFilter.reset();  // its row was deleted
  // A single cell stands for its region, as Excel reads it.
  const Range area = range.Count() == 1 ? range.CurrentRegion() : range;
  if (field == 0) {
    if (x.autoFilter) x.autoFilter.reset();
    else x.autoFilter = detail::AutoFilterData{area, {}};
    return;
  }
  if (!x.autoFilter) x.autoFilter = detail::AutoFilterData{area, {}};
  if (field < 1 || field > x.autoFilter->area.ColumnsCount()) raiseApplicationError("AutoFilter method of Range class failed");
  if (criteria1.isEmpty() || criteria1.isMissing()) x.autoFilter->fields.erase(field);
  else x.autoFilter->fields[field] = {criteria1, criteria2, op};
}

// ---- Background ----

void setBackgroundPicture(detail::SheetData& sheet, std::string_view file) {
  detail::SheetExtras& x = detail::extrasOf(sheet);
  if (file.empty()) {
    x.backgroundFile.clear();
    x.backgroundBytes.reset();
    x.background.reset();
    return;
  }
  const std::filesystem::path host = win::windowsToHost(file);
  std::ifstream in(host, std::ios::binary);
  char magic[8] = {};
  if (!in.read(magic, 8)) raiseApplicationError("Unable to set the background picture: the file cannot be read.");
  const bool png = std::string_view(magic, 8) == "\x89PNG\r\n\x1a\n";
  const bool bmp = magic[0] == 'B' && magic[1] == 'M';
  if (!png && !bmp) raiseApplicationError("Unable to set the background picture: not a picture file.");
  // Read again from the start in one piece; a pipe cannot go back, so its signature is kept.
  std::string whole;
  if (in.seekg(0)) {
    whole = win::readRest(in);
  } else {
    in.clear();
    whole.assign(magic, sizeof magic);
    whole += win::readRest(in);
  }
  if (in.bad()) raiseApplicationError("Unable to set the background picture: the file cannot be read.");
  std::shared_ptr<const std::string> bytes;
  std::weak_ptr<const std::string>& last = detail::extrasOf(*sheet.book->app).lastBackgroundBytes;
  if (auto known = last.lock(); known && *known == whole) bytes = std::move(known);
  else last = bytes = std::make_shared<const std::string>(std::move(whole));
  x.backgroundFile = std::string(file);
  x.backgroundBytes = std::move(bytes);
}

std::string backgroundPicture(const detail::SheetData& sheet) { return sheet.extras ? sheet.extras->backgroundFile : std::string(); }

// ---- The members on Worksheet and Range ----

excel::PageSetup Worksheet::PageSetup() const { return excel::PageSetup(d_); }
excel::Hyperlinks Worksheet::Hyperlinks() const { return excel::Hyperlinks(d_); }
bool Worksheet::AutoFilterMode() const { return excel::AutoFilterMode(sheet()); }
void Worksheet::setAutoFilterMode(bool on) { excel::setAutoFilterMode(sheet(), on); }
void Worksheet::SetBackgroundPicture(std::string_view file) { excel::setBackgroundPicture(sheet(), file); }
excel::Validation Range::Validation() const { return excel::Validation(*this); }
void Range::AutoFilter(int field, const vb::Variant& criteria1, int op, const vb::Variant& criteria2) const {
  excel::autoFilter(*this, field, criteria1, op, criteria2);
}

}  // namespace excel
