#include "platform/excel/XlsxSheetExtras.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdlib>

#include "platform/excel/Application.h"
#include "platform/excel/ExtrasModel.h"
#include "platform/excel/WorkbookModel.h"
#include "platform/excel/XlsxXml.h"
#include "platform/vb/Convert.h"

namespace excel::xlsx {

namespace {

std::string sqref(const Range& range) {
  std::string out;
  for (const auto& a : range.areas()) out += (out.empty() ? "" : " ") + a.address(false, false);
  return out;
}

std::optional<Range> rangeOf(const std::shared_ptr<detail::SheetData>& sheet, std::string_view text) {
  std::vector<RangeRef> areas;
  std::size_t start = 0;
  while (start < text.size()) {
    std::size_t end = text.find(' ', start);
    if (end == std::string_view::npos) end = text.size();
    if (end > start) {
      auto ref = parseRangeAddress(text.substr(start, end - start));
      if (!ref) return std::nullopt;
      areas.push_back(*ref);
    }
    start = end + 1;
  }
  if (areas.empty()) return std::nullopt;
  return Range(sheet, std::move(areas));
}

const detail::SheetExtras* extrasIn(const detail::SheetData& sheet) { return sheet.extras.get(); }

// Margins are inches in the file; six decimals keep Excel's point values exact both ways.
std::string inches(double points) { return numberText(std::round(points / 72 * 1e6) / 1e6); }
double points(const pugi::xml_attribute& a, double fallback) { return a ? std::round(a.as_double() * 72 * 1e6) / 1e6 : fallback; }

// XlDVType, XlDVAlertStyle and XlFormatConditionOperator in the file's words, by their numbers.
constexpr std::array<const char*, 8> validationTypes = {"none", "whole", "decimal", "list", "date", "time", "textLength", "custom"};
constexpr std::array<const char*, 4> alertStyles = {"", "stop", "warning", "information"};
constexpr std::array<const char*, 9> operators = {"",         "between",  "notBetween",         "equal",          "notEqual",
                                                  "greaterThan", "lessThan", "greaterThanOrEqual", "lessThanOrEqual"};

template <std::size_t N>
int indexOf(const std::array<const char*, N>& words, std::string_view word, int fallback) {
  for (std::size_t i = 0; i < N; ++i)
    if (word == words[i]) return static_cast<int>(i);
  return fallback;
}

// A validation formula as the file keeps it: a list's own entries quoted, a formula without its '='.
std::string fileFormula(const std::string& formula, bool list) {
  if (formula.starts_with('=')) return formula.substr(1);
  if (!list) return formula;
  std::string out = "\"";
  for (char c : formula) out += c == '"' ? std::string("\"\"") : std::string(1, c);
  return out + "\"";
}

std::string modelFormula(std::string_view text, bool list) {
  if (text.empty()) return {};
  if (list && text.front() == '"' && text.size() >= 2) {
    std::string out;
    for (std::size_t i = 1; i + 1 < text.size(); ++i) {
      out += text[i];
      if (text[i] == '"' && text[i + 1] == '"') ++i;
    }
    return out;
  }
  char* end = nullptr;
  std::string s(text);
  std::strtod(s.c_str(), &end);
  if (end && *end == '\0') return s;  // a plain number stays as it was given
  return "=" + s;
}

// AutoFilter criteria ("=x", ">5", "<>b") as a custom filter's operator and value.
constexpr std::array<std::pair<std::string_view, std::string_view>, 6> filterOperators = {{
    {"<>", "notEqual"}, {">=", "greaterThanOrEqual"}, {"<=", "lessThanOrEqual"}, {">", "greaterThan"}, {"<", "lessThan"}, {"=", "equal"}}};

std::string customFilterXml(const vb::Variant& criteria) {
  std::string text = vb::CStr(criteria);
  std::string_view op = "equal";
  for (const auto& [prefix, word] : filterOperators)
    if (text.starts_with(prefix)) {
      op = word;
      text = text.substr(prefix.size());
      break;
    }
  return "<customFilter" + (op == "equal" ? std::string() : attribute("operator", op)) + attribute("val", text) + "/>";
}

vb::Variant criteriaOf(const pugi::xml_node& customFilter) {
  std::string_view op = customFilter.attribute("operator").value();
  std::string prefix = "=";
  for (const auto& [p, word] : filterOperators)
    if (op == word) prefix = std::string(p);
  return vb::Variant(prefix + customFilter.attribute("val").value());
}

std::string variantText(const vb::Variant& v) {
  if (v.isBool()) return v.boolValue() ? "1" : "0";
  return numberText(v.numberValue());
}

}  // namespace

std::string sheetPropertiesXml(const detail::SheetData& sheet) {
  const auto* x = extrasIn(sheet);
  if (!x || !x->pageSetup.zoom.isBool()) return {};
  return "<sheetPr><pageSetUpPr fitToPage=\"1\"/></sheetPr>";
}

std::string sheetViewXml(const detail::SheetData& sheet, bool tabSelected) {
  static const detail::SheetView normal;
  const detail::SheetView& v = extrasIn(sheet) ? extrasIn(sheet)->view : normal;
  std::string out = "<sheetViews><sheetView";
  if (!v.displayGridlines) out += " showGridLines=\"0\"";
  if (tabSelected) out += " tabSelected=\"1\"";
  if (v.scrollRow != 1 || v.scrollColumn != 1)
    out += attribute("topLeftCell", toA1({static_cast<int>(v.scrollRow), static_cast<int>(v.scrollColumn)}));
  if (v.zoom != 100) out += attribute("zoomScale", numberText(v.zoom)) + attribute("zoomScaleNormal", numberText(v.zoom));
  out += " workbookViewId=\"0\"";

  std::string pane;
  std::string body;
  if (v.freezePanes && (v.splitRow > 0 || v.splitColumn > 0)) {
    pane = v.splitRow > 0 && v.splitColumn > 0 ? "bottomRight" : v.splitRow > 0 ? "bottomLeft" : "topRight";
    body += "<pane";
    if (v.splitColumn > 0) body += attribute("xSplit", std::to_string(v.splitColumn));
    if (v.splitRow > 0) body += attribute("ySplit", std::to_string(v.splitRow));
    body += attribute("topLeftCell", toA1({static_cast<int>(v.scrollRow + v.splitRow), static_cast<int>(v.scrollColumn + v.splitColumn)}));
    body += attribute("activePane", pane) + " state=\"frozen\"/>";
  }
  const detail::ApplicationData* app = sheet.book ? sheet.book->app : nullptr;
  auto onThisSheet = [&](const std::optional<Range>& r) { return r && r->sheetData().get() == &sheet && r->isAlive(); };
  if (app && (onThisSheet(app->selection) || onThisSheet(app->activeCell))) {
    std::string active = onThisSheet(app->activeCell) ? toA1(app->activeCell->area().first) : toA1(app->selection->area().first);
    std::string areas = onThisSheet(app->selection) ? sqref(*app->selection) : active;
    body += "<selection" + (pane.empty() ? std::string() : attribute("pane", pane)) + attribute("activeCell", active) +
            attribute("sqref", areas) + "/>";
  } else if (!pane.empty()) {
    body += "<selection" + attribute("pane", pane) + "/>";
  }
  out += body.empty() ? "/>" : ">" + body + "</sheetView>";
  return out + "</sheetViews>";
}

std::string autoFilterXml(const detail::SheetData& sheet) {
  const auto* x = extrasIn(sheet);
  if (!x || !x->autoFilter || !x->autoFilter->area.isAlive()) return {};
  const auto& f = *x->autoFilter;
  std::string out = "<autoFilter" + attribute("ref", f.area.area().address(false, false));
  if (f.fields.empty()) return out + "/>";
  out += ">";
  for (const auto& [field, c] : f.fields) {
    out += "<filterColumn" + attribute("colId", std::to_string(field - 1)) + "><customFilters";
    if (c.op == 1 && !c.criteria2.isEmpty()) out += " and=\"1\"";  // xlAnd
    out += ">" + customFilterXml(c.criteria1);
    if (!c.criteria2.isEmpty() && !c.criteria2.isMissing()) out += customFilterXml(c.criteria2);
    out += "</customFilters></filterColumn>";
  }
  return out + "</autoFilter>";
}

std::string validationsXml(const detail::SheetData& sheet) {
  const auto* x = extrasIn(sheet);
  if (!x) return {};
  std::string items;
  int count = 0;
  for (const auto& v : x->validations) {
    if (!v.area.isAlive()) continue;
    ++count;
    const bool list = v.type == 3;
    items += "<dataValidation";
    if (v.type > 0 && v.type < static_cast<int>(validationTypes.size())) items += attribute("type", validationTypes[static_cast<std::size_t>(v.type)]);
    if (v.alertStyle > 1 && v.alertStyle < static_cast<int>(alertStyles.size()))
      items += attribute("errorStyle", alertStyles[static_cast<std::size_t>(v.alertStyle)]);
    if (v.op > 1 && v.op < static_cast<int>(operators.size()) && !list) items += attribute("operator", operators[static_cast<std::size_t>(v.op)]);
    if (v.ignoreBlank) items += " allowBlank=\"1\"";
    if (list && !v.inCellDropdown) items += " showDropDown=\"1\"";  // the file's flag hides the arrow
    if (v.showInput) items += " showInputMessage=\"1\"";
    if (v.showError) items += " showErrorMessage=\"1\"";
    if (!v.errorTitle.empty()) items += attribute("errorTitle", v.errorTitle);
    if (!v.errorMessage.empty()) items += attribute("error", v.errorMessage);
    if (!v.inputTitle.empty()) items += attribute("promptTitle", v.inputTitle);
    if (!v.inputMessage.empty()) items += attribute("prompt", v.inputMessage);
    items += attribute("sqref", sqref(v.area)) + ">";
    if (!v.formula1.empty()) items += "<formula1>" + escaped(fileFormula(v.formula1, list)) + "</formula1>";
    if (!v.formula2.empty()) items += "<formula2>" + escaped(fileFormula(v.formula2, list)) + "</formula2>";
    items += "</dataValidation>";
  }
  if (!count) return {};
  return "<dataValidations count=\"" + std::to_string(count) + "\">" + items + "</dataValidations>";
}

std::string hyperlinksXml(const detail::SheetData& sheet, RelationsOut& rels) {
  const auto* x = extrasIn(sheet);
  if (!x) return {};
  std::string items;
  for (const auto& h : x->hyperlinks) {
    if (!h.anchor.isAlive()) continue;
    items += "<hyperlink" + attribute("ref", h.anchor.area().address(false, false));
    if (!h.address.empty()) items += attribute("r:id", rels.add("hyperlink", h.address, true));
    if (!h.subAddress.empty()) items += attribute("location", h.subAddress);
    if (!h.screenTip.empty()) items += attribute("tooltip", h.screenTip);
    if (!h.textToDisplay.empty()) items += attribute("display", h.textToDisplay);
    items += "/>";
  }
  return items.empty() ? std::string() : "<hyperlinks>" + items + "</hyperlinks>";
}

std::string pageSetupXml(const detail::SheetData& sheet) {
  static const detail::PageSetupData normal;
  const detail::PageSetupData& p = extrasIn(sheet) ? extrasIn(sheet)->pageSetup : normal;
  std::string out = "<pageMargins" + attribute("left", inches(p.leftMargin)) + attribute("right", inches(p.rightMargin)) +
                    attribute("top", inches(p.topMargin)) + attribute("bottom", inches(p.bottomMargin)) +
                    attribute("header", inches(p.headerMargin)) + attribute("footer", inches(p.footerMargin)) + "/>";
  std::string setup;
  if (!p.zoom.isBool() && p.zoom.numberValue() != 100) setup += attribute("scale", variantText(p.zoom));
  if (p.zoom.isBool()) {
    // A count of False lets the other one decide alone; the file writes it as 0.
    if (p.fitToPagesWide.isBool() || p.fitToPagesWide.numberValue() != 1)
      setup += attribute("fitToWidth", p.fitToPagesWide.isBool() ? "0" : variantText(p.fitToPagesWide));
    if (p.fitToPagesTall.isBool() || p.fitToPagesTall.numberValue() != 1)
      setup += attribute("fitToHeight", p.fitToPagesTall.isBool() ? "0" : variantText(p.fitToPagesTall));
  }
  if (p.orientation == 2) setup += " orientation=\"landscape\"";
  if (!setup.empty()) out += "<pageSetup" + setup + "/>";
  return out;
}

ReadSelection readSheetExtras(const pugi::xml_node& root, const std::shared_ptr<detail::SheetData>& sheet, const Relations& rels) {
  ReadSelection read;
  detail::SheetExtras& x = detail::extrasOf(*sheet);

  auto view = root.child("sheetViews").child("sheetView");
  if (view) {
    x.view.displayGridlines = view.attribute("showGridLines").as_bool(true);
    if (auto z = view.attribute("zoomScale"); z && z.as_double() >= 10 && z.as_double() <= 400) x.view.zoom = z.as_double();
    if (auto tl = parseCellAddress(view.attribute("topLeftCell").value())) {
      x.view.scrollRow = tl->row;
      x.view.scrollColumn = tl->column;
    }
    auto pane = view.child("pane");
    std::string_view state = pane.attribute("state").value();
    if (pane && (state == "frozen" || state == "frozenSplit")) {
      x.view.freezePanes = true;
      x.view.splitRow = std::clamp(pane.attribute("ySplit").as_int(), 0, kMaxRows - 1);
      x.view.splitColumn = std::clamp(pane.attribute("xSplit").as_int(), 0, kMaxColumns - 1);
    }
    // The active pane's selection is the one the user sees.
    std::string_view activePane = pane.attribute("activePane").value();
    for (auto s : view.children("selection")) {
      if (std::string_view(s.attribute("pane").value()) != activePane && !activePane.empty() && s.attribute("pane")) continue;
      if (auto cell = parseCellAddress(s.attribute("activeCell").value())) read.activeCell = Range(sheet, {RangeRef::cell(*cell)});
      if (auto areas = rangeOf(sheet, s.attribute("sqref").value())) read.selection = areas;
    }
  }

  if (auto f = root.child("autoFilter")) {
    if (auto area = parseRangeAddress(f.attribute("ref").value())) {
      detail::AutoFilterData data{Range(sheet, {*area}), {}};
      for (auto column : f.children("filterColumn")) {
        int field = column.attribute("colId").as_int(-1) + 1;
        if (field < 1 || field > area->columnCount()) continue;
        detail::FilterCriteria c;
        if (auto custom = column.child("customFilters")) {
          auto first = custom.child("customFilter");
          if (!first) continue;
          c.criteria1 = criteriaOf(first);
          if (auto second = first.next_sibling("customFilter")) {
            c.criteria2 = criteriaOf(second);
            c.op = custom.attribute("and").as_bool() ? 1 : 2;
          }
        } else if (auto value = column.child("filters").child("filter")) {
          c.criteria1 = vb::Variant("=" + std::string(value.attribute("val").value()));
        } else {
          continue;
        }
        data.fields[field] = std::move(c);
      }
      x.autoFilter = std::move(data);
    }
  }

  for (auto d : root.child("dataValidations").children("dataValidation")) {
    auto area = rangeOf(sheet, d.attribute("sqref").value());
    if (!area) continue;
    detail::ValidationData v(*area);
    v.type = indexOf(validationTypes, d.attribute("type").as_string("none"), 0);
    v.alertStyle = indexOf(alertStyles, d.attribute("errorStyle").as_string("stop"), 1);
    v.op = indexOf(operators, d.attribute("operator").as_string("between"), 1);
    v.ignoreBlank = d.attribute("allowBlank").as_bool();
    v.inCellDropdown = !d.attribute("showDropDown").as_bool();
    v.showInput = d.attribute("showInputMessage").as_bool();
    v.showError = d.attribute("showErrorMessage").as_bool();
    v.errorTitle = d.attribute("errorTitle").value();
    v.errorMessage = d.attribute("error").value();
    v.inputTitle = d.attribute("promptTitle").value();
    v.inputMessage = d.attribute("prompt").value();
    v.formula1 = modelFormula(d.child("formula1").text().get(), v.type == 3);
    v.formula2 = modelFormula(d.child("formula2").text().get(), v.type == 3);
    x.validations.push_back(std::move(v));
  }

  for (auto h : root.child("hyperlinks").children("hyperlink")) {
    auto area = rangeOf(sheet, h.attribute("ref").value());
    if (!area) continue;
    detail::HyperlinkData link{*area, {}, h.attribute("location").value(), h.attribute("tooltip").value(), h.attribute("display").value()};
    if (auto rel = rels.find(h.attribute("r:id").value()); rel != rels.end()) link.address = rel->second.second;
    x.hyperlinks.push_back(std::move(link));
  }

  detail::PageSetupData& p = x.pageSetup;
  if (auto m = root.child("pageMargins")) {
    p.leftMargin = points(m.attribute("left"), p.leftMargin);
    p.rightMargin = points(m.attribute("right"), p.rightMargin);
    p.topMargin = points(m.attribute("top"), p.topMargin);
    p.bottomMargin = points(m.attribute("bottom"), p.bottomMargin);
    p.headerMargin = points(m.attribute("header"), p.headerMargin);
    p.footerMargin = points(m.attribute("footer"), p.footerMargin);
  }
  if (auto s = root.child("pageSetup")) {
    if (std::string_view(s.attribute("orientation").value()) == "landscape") p.orientation = 2;
    int scale = s.attribute("scale").as_int(100);
    if (scale >= 10 && scale <= 400) p.zoom = vb::Variant(scale);
    auto pages = [](const pugi::xml_attribute& a) {
      int n = a.as_int(1);
      return n <= 0 ? vb::Variant(false) : vb::Variant(n);
    };
    p.fitToPagesWide = pages(s.attribute("fitToWidth"));
    p.fitToPagesTall = pages(s.attribute("fitToHeight"));
  }
  if (root.child("sheetPr").child("pageSetUpPr").attribute("fitToPage").as_bool()) p.zoom = vb::Variant(false);
  return read;
}

}  // namespace excel::xlsx
