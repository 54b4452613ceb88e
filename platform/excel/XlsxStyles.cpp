#include "platform/excel/XlsxStyles.h"

#include <algorithm>
#include <iterator>
#include <array>
#include <cstdio>
#include <cstdlib>

#include "platform/excel/NumberFormatIds.h"
#include "platform/excel/WorkbookModel.h"
#include "platform/excel/XlsxXml.h"

namespace excel::xlsx {

namespace {

constexpr std::uint32_t firstCustomNumFmt = 164;

struct Named {
  int value;
  const char* name;
};

constexpr std::array<Named, 18> patterns = {{{xlNone, "none"}, {xlSolid, "solid"}, {-4125, "mediumGray"}, {-4126, "darkGray"},
                                             {-4124, "lightGray"}, {-4128, "darkHorizontal"}, {-4166, "darkVertical"},
                                             {-4121, "darkDown"}, {-4162, "darkUp"}, {9, "darkGrid"}, {10, "darkTrellis"},
                                             {11, "lightHorizontal"}, {12, "lightVertical"}, {13, "lightDown"}, {14, "lightUp"},
                                             {15, "lightGrid"}, {16, "lightTrellis"}, {17, "gray125"}}};

struct LineName {
  int lineStyle, weight;
  const char* name;
};

// Excel's (LineStyle, Weight) pairs as the file names them; the first match of a name wins on read.
constexpr std::array<LineName, 14> lines = {{{xlContinuous, xlThin, "thin"}, {xlContinuous, xlMedium, "medium"},
                                             {xlContinuous, xlThick, "thick"}, {xlContinuous, xlHairline, "hair"},
                                             {xlDash, xlThin, "dashed"}, {xlDash, xlMedium, "mediumDashed"},
                                             {xlDot, xlThin, "dotted"}, {xlDouble, xlThick, "double"},
                                             {xlDashDot, xlThin, "dashDot"}, {xlDashDot, xlMedium, "mediumDashDot"},
                                             {xlDashDotDot, xlThin, "dashDotDot"}, {xlDashDotDot, xlMedium, "mediumDashDotDot"},
                                             {xlSlantDashDot, xlMedium, "slantDashDot"}, {xlDouble, xlThin, "double"}}};

constexpr std::array<Named, 7> horizontals = {{{xlLeft, "left"}, {xlCenter, "center"}, {xlRight, "right"}, {xlFill, "fill"},
                                               {xlJustify, "justify"}, {xlCenterAcrossSelection, "centerContinuous"},
                                               {xlDistributed, "distributed"}}};
constexpr std::array<Named, 5> verticals = {{{xlTop, "top"}, {xlCenter, "center"}, {xlBottom, "bottom"},
                                             {xlJustify, "justify"}, {xlDistributed, "distributed"}}};
constexpr std::array<Named, 4> underlines = {{{xlUnderlineStyleSingle, "single"}, {xlUnderlineStyleDouble, "double"},
                                              {xlUnderlineStyleSingleAccounting, "singleAccounting"},
                                              {xlUnderlineStyleDoubleAccounting, "doubleAccounting"}}};

constexpr std::array<Named, 27> builtInStyles = {{{0, "Normal"}, {3, "Comma"}, {4, "Currency"}, {5, "Percent"}, {6, "Comma [0]"},
                                                  {7, "Currency [0]"}, {8, "Hyperlink"}, {9, "Followed Hyperlink"}, {10, "Note"},
                                                  {11, "Warning Text"}, {15, "Title"}, {16, "Heading 1"}, {17, "Heading 2"},
                                                  {18, "Heading 3"}, {19, "Heading 4"}, {20, "Input"}, {21, "Output"},
                                                  {22, "Calculation"}, {23, "Check Cell"}, {24, "Linked Cell"}, {25, "Total"},
                                                  {26, "Good"}, {27, "Bad"}, {28, "Neutral"}, {53, "Explanatory Text"},
                                                  {29, "Accent1"}, {33, "Accent2"}}};

template <std::size_t N>
const char* nameOf(const std::array<Named, N>& table, int value) {
  for (const auto& e : table)
    if (e.value == value) return e.name;
  return nullptr;
}

template <std::size_t N>
int valueOf(const std::array<Named, N>& table, std::string_view name, int otherwise) {
  for (const auto& e : table)
    if (name == e.name) return e.value;
  return otherwise;
}

std::string hex8(std::uint32_t argb) {
  char buf[12];
  std::snprintf(buf, sizeof buf, "%08X", argb);
  return buf;
}

// 0x00BBGGRR to the file's AARRGGBB and back.
std::uint32_t toArgb(std::uint32_t bgr) {
  return 0xFF000000u | ((bgr & 0xFF) << 16) | (bgr & 0xFF00) | ((bgr >> 16) & 0xFF);
}
std::uint32_t fromArgb(std::uint32_t argb) { return ((argb & 0xFF) << 16) | (argb & 0xFF00) | ((argb >> 16) & 0xFF); }

std::string colorXml(const char* tag, const FormatColor& c) {
  if (c.kind == FormatColor::Kind::Rgb) return std::string("<") + tag + " rgb=\"" + hex8(toArgb(c.value)) + "\"/>";
  if (c.kind == FormatColor::Kind::Indexed) return std::string("<") + tag + " indexed=\"" + std::to_string(c.value - 1 + 8) + "\"/>";
  return {};
}

// Theme colours are not modelled; they read as automatic.
FormatColor readColor(const pugi::xml_node& node) {
  if (!node) return {};
  if (auto rgb = node.attribute("rgb")) return FormatColor::rgb(fromArgb(static_cast<std::uint32_t>(std::strtoul(rgb.value(), nullptr, 16))));
  if (auto idx = node.attribute("indexed")) {
    int i = idx.as_int();
    if (i >= 8 && i < 64) return FormatColor::indexed(i - 8 + 1);
  }
  return {};
}

std::string borderLineXml(const char* tag, const BorderLine& line) {
  if (!line.present()) return std::string("<") + tag + "/>";
  const char* name = "thin";
  for (const auto& l : lines)
    if (l.lineStyle == line.lineStyle && l.weight == line.weight) {
      name = l.name;
      break;
    }
  std::string color = colorXml("color", line.color);
  std::string out = std::string("<") + tag + " style=\"" + name + "\"";
  return color.empty() ? out + "/>" : out + ">" + color + "</" + tag + ">";
}

BorderLine readBorderLine(const pugi::xml_node& node) {
  BorderLine out;
  std::string_view style = node.attribute("style").value();
  if (!node || style.empty() || style == "none") return out;
  for (const auto& l : lines)
    if (style == l.name) {
      out.lineStyle = l.lineStyle;
      out.weight = l.weight;
      break;
    }
  if (out.lineStyle == xlNone) out.lineStyle = xlContinuous;
  out.color = readColor(node.child("color"));
  return out;
}

std::string alignmentXml(const AlignmentFormat& a) {
  if (a == AlignmentFormat{}) return {};
  std::string out = "<alignment";
  if (const char* h = nameOf(horizontals, a.horizontal)) out += attribute("horizontal", h);
  if (a.vertical != xlBottom)
    if (const char* v = nameOf(verticals, a.vertical)) out += attribute("vertical", v);
  if (a.orientation == xlVertical) out += " textRotation=\"255\"";
  else if (a.orientation > 0) out += " textRotation=\"" + std::to_string(a.orientation) + "\"";
  else if (a.orientation < 0 && a.orientation >= -90) out += " textRotation=\"" + std::to_string(90 - a.orientation) + "\"";
  if (a.wrapText) out += " wrapText=\"1\"";
  if (a.indentLevel) out += " indent=\"" + std::to_string(a.indentLevel) + "\"";
  if (a.shrinkToFit) out += " shrinkToFit=\"1\"";
  if (a.readingOrder == xlLTR) out += " readingOrder=\"1\"";
  if (a.readingOrder == xlRTL) out += " readingOrder=\"2\"";
  return out + "/>";
}

AlignmentFormat readAlignment(const pugi::xml_node& node) {
  AlignmentFormat a;
  if (!node) return a;
  a.horizontal = valueOf(horizontals, node.attribute("horizontal").value(), xlGeneral);
  a.vertical = valueOf(verticals, node.attribute("vertical").value(), xlBottom);
  int rot = node.attribute("textRotation").as_int();
  a.orientation = rot == 255 ? xlVertical : rot > 90 && rot <= 180 ? 90 - rot : rot <= 90 ? rot : 0;
  a.wrapText = node.attribute("wrapText").as_bool();
  a.shrinkToFit = node.attribute("shrinkToFit").as_bool();
  a.indentLevel = node.attribute("indent").as_int();
  int order = node.attribute("readingOrder").as_int();
  a.readingOrder = order == 1 ? xlLTR : order == 2 ? xlRTL : xlContext;
  return a;
}

std::string protectionXml(const ProtectionFormat& p) {
  if (p == ProtectionFormat{}) return {};
  std::string out = "<protection";
  if (!p.locked) out += " locked=\"0\"";
  if (p.formulaHidden) out += " hidden=\"1\"";
  return out + "/>";
}

ProtectionFormat readProtection(const pugi::xml_node& node) {
  ProtectionFormat p;
  if (!node) return p;
  p.locked = node.attribute("locked").as_bool(true);
  p.formulaHidden = node.attribute("hidden").as_bool(false);
  return p;
}

std::string fillXml(const FillFormat& f) {
  const char* name = nameOf(patterns, f.pattern);
  std::string out = std::string("<fill><patternFill patternType=\"") + (name ? name : "solid") + "\"";
  if (f.pattern == xlNone) return out + "/></fill>";
  // For a solid fill the file's foreground is the cell colour; for hatches it is the hatch colour.
  std::string fg = colorXml("fgColor", f.pattern == xlSolid ? f.color : f.patternColor);
  std::string bg = f.pattern == xlSolid ? std::string("<bgColor indexed=\"64\"/>") : colorXml("bgColor", f.color);
  return out + ">" + fg + bg + "</patternFill></fill>";
}

FillFormat readFill(const pugi::xml_node& node) {
  FillFormat f;
  auto p = node.child("patternFill");
  if (!p) return f;
  std::string_view type = p.attribute("patternType").value();
  f.pattern = type.empty() ? (p.child("fgColor") ? xlSolid : xlNone) : valueOf(patterns, type, xlSolid);
  if (f.pattern == xlSolid) {
    f.color = readColor(p.child("fgColor"));
  } else if (f.pattern != xlNone) {
    f.patternColor = readColor(p.child("fgColor"));
    f.color = readColor(p.child("bgColor"));
  }
  return f;
}

std::string borderXml(const BorderFormat& b) {
  std::string out = "<border";
  if (b.diagonalUp.present()) out += " diagonalUp=\"1\"";
  if (b.diagonalDown.present()) out += " diagonalDown=\"1\"";
  out += ">" + borderLineXml("left", b.left) + borderLineXml("right", b.right) + borderLineXml("top", b.top) +
         borderLineXml("bottom", b.bottom) + borderLineXml("diagonal", b.diagonalUp.present() ? b.diagonalUp : b.diagonalDown);
  return out + "</border>";
}

BorderFormat readBorder(const pugi::xml_node& node) {
  BorderFormat b;
  b.left = readBorderLine(node.child("left"));
  if (!node.child("left")) b.left = readBorderLine(node.child("start"));
  b.right = readBorderLine(node.child("right"));
  if (!node.child("right")) b.right = readBorderLine(node.child("end"));
  b.top = readBorderLine(node.child("top"));
  b.bottom = readBorderLine(node.child("bottom"));
  BorderLine diagonal = readBorderLine(node.child("diagonal"));
  if (node.attribute("diagonalUp").as_bool()) b.diagonalUp = diagonal;
  if (node.attribute("diagonalDown").as_bool()) b.diagonalDown = diagonal;
  return b;
}

template <typename T>
std::uint32_t internIn(std::vector<T>& list, const T& value) {
  auto it = std::find(list.begin(), list.end(), value);
  if (it != list.end()) return static_cast<std::uint32_t>(it - list.begin());
  list.push_back(value);
  return static_cast<std::uint32_t>(list.size() - 1);
}

}  // namespace

std::string builtInNumberFormat(int id) {
  return builtInFormatCode(id);
}

std::string fontXml(const FontFormat& f, bool run) {
  std::string out = run ? "<rPr>" : "<font>";
  if (f.bold) out += "<b/>";
  if (f.italic) out += "<i/>";
  if (f.strikethrough) out += "<strike/>";
  if (const char* u = nameOf(underlines, f.underline)) out += std::string("<u") + (f.underline == xlUnderlineStyleSingle ? "" : attribute("val", u)) + "/>";
  if (f.superscript) out += "<vertAlign val=\"superscript\"/>";
  if (f.subscript) out += "<vertAlign val=\"subscript\"/>";
  out += "<sz val=\"" + numberText(f.size) + "\"/>";
  out += colorXml("color", f.color);
  out += std::string(run ? "<rFont" : "<name") + attribute("val", f.name) + "/>";
  out += "<family val=\"2\"/>";
  return out + (run ? "</rPr>" : "</font>");
}

FontFormat readFont(const pugi::xml_node& node) {
  FontFormat f;
  auto flag = [&](const char* tag) {
    auto n = node.child(tag);
    return n && n.attribute("val").as_bool(true);
  };
  f.bold = flag("b");
  f.italic = flag("i");
  f.strikethrough = flag("strike");
  if (auto u = node.child("u")) {
    std::string_view val = u.attribute("val").value();
    f.underline = val.empty() ? xlUnderlineStyleSingle : valueOf(underlines, val, xlUnderlineStyleNone);
  }
  std::string_view va = node.child("vertAlign").attribute("val").value();
  f.superscript = va == "superscript";
  f.subscript = va == "subscript";
  if (auto sz = node.child("sz")) f.size = sz.attribute("val").as_double(11);
  f.color = readColor(node.child("color"));
  if (auto n = node.child("name")) f.name = n.attribute("val").value();
  if (auto n = node.child("rFont")) f.name = n.attribute("val").value();
  return f;
}

StylesWriter::StylesWriter(const detail::WorkbookData& book) : book_(book) {
  fonts_.push_back(FontFormat{});
  fills_.push_back(FillFormat{});
  fills_.push_back(FillFormat{17, {}, {}});  // gray125: Excel reserves the second fill
  borders_.push_back(BorderFormat{});
  for (const auto& s : book.styles) {
    CellFormat f;
    f.font = s.font;
    f.fill = s.fill;
    f.border = s.border;
    f.alignment = s.alignment;
    f.protection = s.protection;
    std::uint32_t numFmt = numFmtId(s.numberFormat);
    std::string xf = "<xf numFmtId=\"" + std::to_string(numFmt) + "\" fontId=\"" + std::to_string(fontId(f.font)) + "\" fillId=\"" +
                     std::to_string(fillId(f.fill)) + "\" borderId=\"" + std::to_string(borderId(f.border)) + "\"";
    // A style's apply flags say which parts applying the style sets.
    if (!s.includeNumber) xf += " applyNumberFormat=\"0\"";
    if (!s.includeFont) xf += " applyFont=\"0\"";
    if (!s.includePatterns) xf += " applyFill=\"0\"";
    if (!s.includeBorder) xf += " applyBorder=\"0\"";
    if (!s.includeAlignment) xf += " applyAlignment=\"0\"";
    if (!s.includeProtection) xf += " applyProtection=\"0\"";
    std::string inner = alignmentXml(f.alignment) + protectionXml(f.protection);
    styleXfs_.push_back(inner.empty() ? xf + "/>" : xf + ">" + inner + "</xf>");
  }
  if (styleXfs_.empty()) styleXfs_.push_back("<xf numFmtId=\"0\" fontId=\"0\" fillId=\"0\" borderId=\"0\"/>");
  xfIndex(0, nullptr);  // cellXfs 0: the default, which cells without a format use
}

std::uint32_t StylesWriter::numFmtId(std::string_view code) {
  if (auto id = builtInFormatId(code)) return static_cast<std::uint32_t>(*id);
  auto it = numFmts_.find(code);
  if (it != numFmts_.end()) return it->second;
  auto id = static_cast<std::uint32_t>(firstCustomNumFmt + numFmts_.size());
  numFmts_.emplace(std::string(code), id);
  return id;
}

std::uint32_t StylesWriter::fontId(const FontFormat& font) { return internIn(fonts_, font); }
std::uint32_t StylesWriter::fillId(const FillFormat& fill) { return internIn(fills_, fill); }
std::uint32_t StylesWriter::borderId(const BorderFormat& border) { return internIn(borders_, border); }

std::uint32_t StylesWriter::xfIndex(std::uint32_t formatIndex, const NumberFormat* numberFormat) {
  const ObjectKey objects{formatIndex, numberFormat};
  if (auto it = byObject_.find(objects); it != byObject_.end()) return it->second;
  const std::uint32_t index = xfIndexByCode(formatIndex, numberFormat && !numberFormat->isGeneral() ? numberFormat->code() : "General");
  byObject_.emplace(objects, index);
  return index;
}

std::uint32_t StylesWriter::xfIndexByCode(std::uint32_t formatIndex, const std::string& code) {
  auto key = std::make_pair(formatIndex, code);
  if (auto it = xfIndex_.find(key); it != xfIndex_.end()) return it->second;
  const CellFormat& own = book_.formats[formatIndex];
  CellFormat f = effectiveFormat(own, book_.styles);
  std::uint32_t style = own.style < styleXfs_.size() ? own.style : 0;
  std::string xf = "<xf numFmtId=\"" + std::to_string(numFmtId(code)) + "\" fontId=\"" + std::to_string(fontId(f.font)) + "\" fillId=\"" +
                   std::to_string(fillId(f.fill)) + "\" borderId=\"" + std::to_string(borderId(f.border)) + "\" xfId=\"" +
                   std::to_string(style) + "\"";
  if (code != "General") xf += " applyNumberFormat=\"1\"";
  if (own.ownFont) xf += " applyFont=\"1\"";
  if (own.ownFill) xf += " applyFill=\"1\"";
  if (own.ownBorder) xf += " applyBorder=\"1\"";
  if (own.ownAlignment) xf += " applyAlignment=\"1\"";
  if (own.ownProtection) xf += " applyProtection=\"1\"";
  std::string inner = alignmentXml(f.alignment) + protectionXml(f.protection);
  cellXfs_.push_back(inner.empty() ? xf + "/>" : xf + ">" + inner + "</xf>");
  auto index = static_cast<std::uint32_t>(cellXfs_.size() - 1);
  xfIndex_.emplace(key, index);
  return index;
}

std::string StylesWriter::xml() const {
  std::string out = "<?xml version=\"1.0\" encoding=\"UTF-8\" standalone=\"yes\"?>\n"
                    "<styleSheet xmlns=\"http://schemas.openxmlformats.org/spreadsheetml/2006/main\">";
  if (!numFmts_.empty()) {
    std::vector<std::pair<std::uint32_t, std::string>> ordered;
    for (const auto& [code, id] : numFmts_) ordered.emplace_back(id, code);
    std::sort(ordered.begin(), ordered.end());
    out += "<numFmts count=\"" + std::to_string(ordered.size()) + "\">";
    for (const auto& [id, code] : ordered) out += "<numFmt numFmtId=\"" + std::to_string(id) + "\"" + attribute("formatCode", code) + "/>";
    out += "</numFmts>";
  }
  out += "<fonts count=\"" + std::to_string(fonts_.size()) + "\">";
  for (const auto& f : fonts_) out += fontXml(f, false);
  out += "</fonts><fills count=\"" + std::to_string(fills_.size()) + "\">";
  for (const auto& f : fills_) out += fillXml(f);
  out += "</fills><borders count=\"" + std::to_string(borders_.size()) + "\">";
  for (const auto& b : borders_) out += borderXml(b);
  out += "</borders><cellStyleXfs count=\"" + std::to_string(styleXfs_.size()) + "\">";
  for (const auto& x : styleXfs_) out += x;
  out += "</cellStyleXfs><cellXfs count=\"" + std::to_string(cellXfs_.size()) + "\">";
  for (const auto& x : cellXfs_) out += x;
  out += "</cellXfs><cellStyles count=\"" + std::to_string(std::max<std::size_t>(book_.styles.size(), 1)) + "\">";
  if (book_.styles.empty()) out += "<cellStyle name=\"Normal\" xfId=\"0\" builtinId=\"0\"/>";
  for (std::size_t i = 0; i < book_.styles.size(); ++i) {
    const auto& s = book_.styles[i];
    out += "<cellStyle" + attribute("name", s.name) + " xfId=\"" + std::to_string(i) + "\"";
    int builtIn = valueOf(builtInStyles, s.name, -1);
    if (s.builtIn && builtIn >= 0) out += " builtinId=\"" + std::to_string(builtIn) + "\"";
    out += "/>";
  }
  out += "</cellStyles>";
  if (!(book_.palette == Palette{})) {
    out += "<colors><indexedColors>";
    // Indices 0-7 repeat the first eight colours, as Excel writes them. The alpha byte is 00, also
    // as Excel writes it: other readers take FF for a transparent (so white) colour here.
    auto entry = [](std::uint32_t c) { return "<rgbColor rgb=\"" + hex8(toArgb(c) & 0x00FFFFFFu) + "\"/>"; };
    for (int i = 0; i < 8; ++i) out += entry(book_.palette.colors()[static_cast<std::size_t>(i)]);
    for (auto c : book_.palette.colors()) out += entry(c);
    out += "</indexedColors></colors>";
  }
  return out + "</styleSheet>";
}

std::vector<ReadXf> readStyles(const pugi::xml_document& doc, detail::WorkbookData& book) {
  auto root = doc.child("styleSheet");
  std::map<int, std::string> numFmts;
  for (auto n : root.child("numFmts").children("numFmt")) numFmts[n.attribute("numFmtId").as_int()] = n.attribute("formatCode").value();
  auto codeOf = [&](int id) {
    auto it = numFmts.find(id);
    return it != numFmts.end() ? it->second : builtInNumberFormat(id);
  };
  std::vector<FontFormat> fonts;
  for (auto n : root.child("fonts").children("font")) fonts.push_back(readFont(n));
  std::vector<FillFormat> fills;
  for (auto n : root.child("fills").children("fill")) fills.push_back(readFill(n));
  std::vector<BorderFormat> borders;
  for (auto n : root.child("borders").children("border")) borders.push_back(readBorder(n));
  auto pick = [](const auto& list, unsigned index) {
    using T = typename std::decay_t<decltype(list)>::value_type;
    return index < list.size() ? list[index] : T{};
  };

  if (auto colors = root.child("colors").child("indexedColors")) {
    // Some writers list only the 56 palette entries, without the eight fixed ones before them.
    auto entries = colors.children("rgbColor");
    int i = std::distance(entries.begin(), entries.end()) == Palette::kSize ? 8 : 0;
    for (auto c : colors.children("rgbColor")) {
      if (i >= 8 && i < 8 + Palette::kSize)
        book.palette.setColor(i - 8 + 1, fromArgb(static_cast<std::uint32_t>(std::strtoul(c.attribute("rgb").value(), nullptr, 16))));
      ++i;
    }
  }

  struct StyleXf {
    unsigned font, fill, border;
  };
  std::vector<StyleXf> styleParts;
  std::vector<StyleRecord> styleXfs;
  for (auto x : root.child("cellStyleXfs").children("xf")) {
    StyleRecord s;
    std::string code = codeOf(x.attribute("numFmtId").as_int());
    s.numberFormat = code.empty() ? "General" : code;
    StyleXf parts{x.attribute("fontId").as_uint(), x.attribute("fillId").as_uint(), x.attribute("borderId").as_uint()};
    styleParts.push_back(parts);
    s.font = pick(fonts, parts.font);
    s.fill = pick(fills, parts.fill);
    s.border = pick(borders, parts.border);
    s.alignment = readAlignment(x.child("alignment"));
    s.protection = readProtection(x.child("protection"));
    s.includeNumber = x.attribute("applyNumberFormat").as_bool(true);
    s.includeFont = x.attribute("applyFont").as_bool(true);
    s.includePatterns = x.attribute("applyFill").as_bool(true);
    s.includeBorder = x.attribute("applyBorder").as_bool(true);
    s.includeAlignment = x.attribute("applyAlignment").as_bool(true);
    s.includeProtection = x.attribute("applyProtection").as_bool(true);
    styleXfs.push_back(std::move(s));
  }
  // Styles keep the order of cellStyleXfs so that xfId stays an index into them.
  std::vector<StyleRecord> styles = styleXfs;
  for (std::size_t i = 0; i < styles.size(); ++i) styles[i].name = i == 0 ? "Normal" : "Style " + std::to_string(i);
  for (auto cs : root.child("cellStyles").children("cellStyle")) {
    unsigned xfId = cs.attribute("xfId").as_uint();
    if (xfId >= styles.size()) continue;
    styles[xfId].name = cs.attribute("name").value();
    styles[xfId].builtIn = cs.attribute("builtinId") || xfId == 0;
  }
  if (styles.empty()) styles.push_back(StyleRecord::normal());
  book.styles = std::move(styles);

  std::vector<ReadXf> out;
  for (auto x : root.child("cellXfs").children("xf")) {
    CellFormat f;
    unsigned xfId = x.attribute("xfId").as_uint();
    f.style = xfId < book.styles.size() ? xfId : 0;
    StyleXf parent = f.style < styleParts.size() ? styleParts[f.style] : StyleXf{0, 0, 0};
    unsigned font = x.attribute("fontId").as_uint(), fill = x.attribute("fillId").as_uint(), border = x.attribute("borderId").as_uint();
    // Writers that omit the apply flags mean "differs from the style".
    auto own = [&](const char* flag, bool differs) { return x.attribute(flag) ? x.attribute(flag).as_bool() : differs; };
    AlignmentFormat alignment = readAlignment(x.child("alignment"));
    ProtectionFormat protection = readProtection(x.child("protection"));
    const StyleRecord& style = book.styles[f.style];
    f.ownFont = own("applyFont", font != parent.font);
    f.ownFill = own("applyFill", fill != parent.fill);
    f.ownBorder = own("applyBorder", border != parent.border);
    f.ownAlignment = own("applyAlignment", !(alignment == style.alignment));
    f.ownProtection = own("applyProtection", !(protection == style.protection));
    if (f.ownFont) f.font = pick(fonts, font);
    if (f.ownFill) f.fill = pick(fills, fill);
    if (f.ownBorder) f.border = pick(borders, border);
    if (f.ownAlignment) f.alignment = alignment;
    if (f.ownProtection) f.protection = protection;
    ReadXf r;
    r.formatIndex = book.formats.intern(f);
    std::string code = codeOf(x.attribute("numFmtId").as_int());
    if (!code.empty() && code != "General") {
      try {
        r.numberFormat = NumberFormat::get(code);
      } catch (const FormatCodeError&) {
        // A code this engine cannot show stays General rather than failing the file.
      }
    }
    out.push_back(std::move(r));
  }
  return out;
}

}  // namespace excel::xlsx
