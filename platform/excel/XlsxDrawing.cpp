#include "platform/excel/XlsxDrawing.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <fstream>
#include <iterator>
#include <sstream>

#include "platform/excel/ExtrasModel.h"
#include "platform/excel/Shapes.h"
#include "platform/excel/Sizes.h"
#include "platform/excel/WorkbookModel.h"
#include "platform/excel/XlsxMedia.h"
#include "platform/excel/XlsxPackage.h"
#include "platform/excel/XlsxXml.h"
#include "platform/win/Paths.h"

namespace excel::xlsx {

namespace {

constexpr std::string_view drawingNs = "http://schemas.openxmlformats.org/drawingml/2006/spreadsheetDrawing";
constexpr std::string_view drawingMlNs = "http://schemas.openxmlformats.org/drawingml/2006/main";
constexpr double kEmuPerPoint = 12700;
// Shape ids read from a file stay far from overflowing the sheet's counter.
constexpr int kMaxShapeId = 1 << 24;

long long emu(double points) { return std::llround(points * kEmuPerPoint); }
double pointsOfEmu(long long e) { return std::round(e / kEmuPerPoint * 1e4) / 1e4; }

// A cell and the offset into it, in points, of a point on the sheet (0-based, as anchors count).
struct CellOffset {
  int index = 0;
  double offset = 0;
};

CellOffset columnAt(detail::SizeIndex& sizes, double x) {
  const auto place = sizes.columnAt(x);
  return {place.index - 1, place.offset};
}

CellOffset rowAt(detail::SizeIndex& sizes, double y) {
  const auto place = sizes.rowAt(y);
  return {place.index - 1, place.offset};
}

std::string hexColor(long bgr) {
  char out[7];
  std::snprintf(out, sizeof out, "%02X%02X%02X", static_cast<unsigned>(bgr & 0xFF), static_cast<unsigned>((bgr >> 8) & 0xFF),
                static_cast<unsigned>((bgr >> 16) & 0xFF));
  return out;
}

long bgrOf(std::string_view hex) {
  if (hex.size() < 6) return 0;
  long rgb = std::strtol(std::string(hex.substr(hex.size() - 6)).c_str(), nullptr, 16);
  return ((rgb & 0xFF) << 16) | (rgb & 0xFF00) | ((rgb >> 16) & 0xFF);
}

std::string markerXml(const char* tag, const CellOffset& column, const CellOffset& row) {
  return std::string("<xdr:") + tag + "><xdr:col>" + std::to_string(column.index) + "</xdr:col><xdr:colOff>" +
         std::to_string(emu(column.offset)) + "</xdr:colOff><xdr:row>" + std::to_string(row.index) + "</xdr:row><xdr:rowOff>" +
         std::to_string(emu(row.offset)) + "</xdr:rowOff></xdr:" + tag + ">";
}

std::string transformXml(const detail::ShapeData& s) {
  return "<a:xfrm><a:off x=\"" + std::to_string(emu(s.left)) + "\" y=\"" + std::to_string(emu(s.top)) + "\"/><a:ext cx=\"" +
         std::to_string(emu(s.width)) + "\" cy=\"" + std::to_string(emu(s.height)) + "\"/></a:xfrm>";
}

std::string nonVisualXml(const detail::ShapeData& s) {
  return "<xdr:cNvPr id=\"" + std::to_string(s.id) + "\"" + attribute("name", s.name) + (s.visible ? "" : " hidden=\"1\"") + "/>";
}

std::string presetOf(int autoShapeType) {
  switch (autoShapeType) {
    case msoShapeRoundedRectangle: return "roundRect";
    case msoShapeOval: return "ellipse";
    default: return "rect";
  }
}

int autoShapeOf(std::string_view preset) {
  if (preset == "roundRect") return msoShapeRoundedRectangle;
  if (preset == "ellipse") return msoShapeOval;
  return msoShapeRectangle;
}

std::string solidFill(long bgr) { return "<a:solidFill><a:srgbClr val=\"" + hexColor(bgr) + "\"/></a:solidFill>"; }

std::string textBodyXml(const detail::ShapeData& s) {
  std::string runProps = "<a:rPr lang=\"en-US\" sz=\"" + std::to_string(std::lround(s.fontSize * 100)) + "\"" + (s.fontBold ? " b=\"1\"" : "") +
                         (s.fontItalic ? " i=\"1\"" : "") + ">" + solidFill(s.fontColor) + "<a:latin" + attribute("typeface", s.fontName) +
                         "/></a:rPr>";
  // WordArt is a text box whose body says so; the letters stand alone, without fill or line.
  std::string out = std::string("<xdr:txBody><a:bodyPr vertOverflow=\"clip\" wrap=\"square\" rtlCol=\"0\" anchor=\"t\"") +
                    (s.type == msoTextEffect ? " fromWordArt=\"1\"" : "") + "/><a:lstStyle/>";
  std::istringstream lines(s.text);
  std::string line;
  bool any = false;
  while (std::getline(lines, line)) {
    any = true;
    out += "<a:p>" + (line.empty() ? std::string() : "<a:r>" + runProps + "<a:t>" + escaped(line) + "</a:t></a:r>") + "</a:p>";
  }
  if (!any) out += "<a:p><a:endParaRPr lang=\"en-US\"/></a:p>";
  return out + "</xdr:txBody>";
}

std::string shapeXml(const detail::ShapeData& s) {
  std::string out = "<xdr:sp macro=\"\" textlink=\"\"><xdr:nvSpPr>" + nonVisualXml(s) +
                    (s.type == msoTextBox || s.type == msoTextEffect ? "<xdr:cNvSpPr txBox=\"1\"/>" : "<xdr:cNvSpPr/>") + "</xdr:nvSpPr><xdr:spPr>" + transformXml(s) +
                    "<a:prstGeom prst=\"" + presetOf(s.autoShapeType) + "\"><a:avLst/></a:prstGeom>";
  out += s.fillVisible ? solidFill(s.fillColor) : "<a:noFill/>";
  out += "<a:ln w=\"" + std::to_string(emu(s.lineWeight)) + "\">" + (s.lineVisible ? solidFill(s.lineColor) : "<a:noFill/>") + "</a:ln>";
  return out + "</xdr:spPr>" + textBodyXml(s) + "</xdr:sp>";
}

std::string pictureXml(const detail::ShapeData& s, const std::string& imageRel) {
  return "<xdr:pic><xdr:nvPicPr>" + nonVisualXml(s) + "<xdr:cNvPicPr><a:picLocks noChangeAspect=\"1\"/></xdr:cNvPicPr></xdr:nvPicPr>" +
         "<xdr:blipFill><a:blip xmlns:r=\"" + std::string(kRelNs) + "\" r:embed=\"" + imageRel +
         "\"/><a:stretch><a:fillRect/></a:stretch></xdr:blipFill><xdr:spPr>" + transformXml(s) +
         "<a:prstGeom prst=\"rect\"><a:avLst/></a:prstGeom></xdr:spPr></xdr:pic>";
}

// The bytes are copied only for a picture not written yet (a year's background is one picture).
std::string addImage(std::string_view bytes, ExtraParts& parts) {
  const auto known = parts.imageParts.find(bytes);
  if (known != parts.imageParts.end()) return known->second;
  std::string ext(pictureExtension(bytes));
  std::string name = "xl/media/image" + std::to_string(++parts.images) + "." + ext;
  std::string target = "../media/image" + std::to_string(parts.images) + "." + ext;
  parts.defaults.emplace(ext, "image/" + ext);
  parts.imageParts.emplace(std::string(bytes), target);
  parts.parts.emplace_back(name, std::string(bytes));
  return target;
}

std::string addImage(const std::shared_ptr<const std::string>& bytes, ExtraParts& parts) {
  if (bytes != parts.lastSharedImage) {
    parts.lastSharedImagePart = addImage(*bytes, parts);
    parts.lastSharedImage = bytes;
  }
  return parts.lastSharedImagePart;
}

std::string drawingXml(const detail::SheetData& sheet, const std::vector<const detail::ShapeData*>& shapes, RelationsOut& rels,
                       ExtraParts& parts) {
  std::string out(kXmlHead);
  out += "<xdr:wsDr xmlns:xdr=\"" + std::string(drawingNs) + "\" xmlns:a=\"" + std::string(drawingMlNs) + "\">";
  detail::SizeIndex sizes(sheet);
  for (const auto* s : shapes) {
    out += s->type == msoPicture ? "<xdr:twoCellAnchor editAs=\"oneCell\">" : "<xdr:twoCellAnchor>";
    out += markerXml("from", columnAt(sizes, s->left), rowAt(sizes, s->top));
    out += markerXml("to", columnAt(sizes, s->left + s->width), rowAt(sizes, s->top + s->height));
    out += s->type == msoPicture ? pictureXml(*s, rels.add("image", addImage(encodePng(*s->picture), parts))) : shapeXml(*s);
    out += "<xdr:clientData/></xdr:twoCellAnchor>";
  }
  return out + "</xdr:wsDr>";
}

std::string commentsXml(const std::vector<const detail::CommentData*>& comments) {
  std::vector<std::string> authors;
  std::string list;
  for (const auto* c : comments) {
    auto at = std::find(authors.begin(), authors.end(), c->author);
    if (at == authors.end()) at = authors.insert(authors.end(), c->author);
    const std::string& text = c->shape ? c->shape->text : c->text;
    list += "<comment" + attribute("ref", toA1(c->anchor.area().first)) + attribute("authorId", std::to_string(at - authors.begin())) +
            "><text><t xml:space=\"preserve\">" + escaped(text) + "</t></text></comment>";
  }
  std::string out(kXmlHead);
  out += "<comments xmlns=\"" + std::string(kMainNs) + "\"><authors>";
  for (const auto& a : authors) out += "<author>" + escaped(a) + "</author>";
  return out + "</authors><commentList>" + list + "</commentList></comments>";
}

// A VML colour: "#rrggbb", with the scheme colour it was chosen as in brackets, as Office writes it.
std::string vmlColor(long bgr, int scheme) {
  return "#" + hexColor(bgr) + (scheme >= 0 ? " [" + std::to_string(scheme) + "]" : std::string());
}

constexpr std::array<std::string_view, 5> kVmlLineStyles = {"single", "thinThin", "thinThick", "thickThin", "thickBetweenThin"};

std::string vmlLineStyle(int style) {
  return std::string(kVmlLineStyles[static_cast<std::size_t>(std::clamp(style, 1, 5) - 1)]);
}

// The legacy drawing of the comment boxes: Excel shows a comment only through it.
std::string vmlXml(const detail::SheetData& sheet, const std::vector<const detail::CommentData*>& comments, int sheetNumber) {
  std::string out =
      "<xml xmlns:v=\"urn:schemas-microsoft-com:vml\" xmlns:o=\"urn:schemas-microsoft-com:office:office\" "
      "xmlns:x=\"urn:schemas-microsoft-com:office:excel\">"
      "<o:shapelayout v:ext=\"edit\"><o:idmap v:ext=\"edit\" data=\"" +
      std::to_string(sheetNumber) +
      "\"/></o:shapelayout>"
      "<v:shapetype id=\"_x0000_t202\" coordsize=\"21600,21600\" o:spt=\"202\" path=\"m,l,21600r21600,l21600,xe\">"
      "<v:stroke joinstyle=\"miter\"/><v:path gradientshapeok=\"t\" o:connecttype=\"rect\"/></v:shapetype>";
  int z = 0;
  detail::SizeIndex sizes(sheet);
  for (const auto* c : comments) {
    static const detail::ShapeData plain;
    const detail::ShapeData& s = c->shape ? *c->shape : plain;
    const CellAddress at = c->anchor.area().first;
    const CellOffset l = columnAt(sizes, s.left), t = rowAt(sizes, s.top);
    const CellOffset r = columnAt(sizes, s.left + s.width), b = rowAt(sizes, s.top + s.height);
    auto px = [](double points) { return std::to_string(std::lround(points / kPointsPerPixel)); };
    out += "<v:shape id=\"_x0000_s" + std::to_string(1024 * sheetNumber + s.id) + "\" type=\"#_x0000_t202\" style=\"position:absolute;margin-left:" +
           numberText(s.left) + "pt;margin-top:" + numberText(s.top) + "pt;width:" + numberText(s.width) + "pt;height:" + numberText(s.height) +
           "pt;z-index:" + std::to_string(++z) + ";visibility:" + (s.visible ? "visible" : "hidden") + "\" fillcolor=\"" +
           vmlColor(s.fillColor, s.fillScheme) + "\" strokecolor=\"" + vmlColor(s.lineColor, s.lineScheme) + "\" strokeweight=\"" +
           numberText(s.lineWeight) + "pt\"" + (s.lineVisible ? "" : " stroked=\"f\"") + " o:insetmode=\"auto\"><v:fill color2=\"#" +
           hexColor(s.fillColor) + "\"/><v:stroke linestyle=\"" + vmlLineStyle(s.lineStyle) + "\"/><v:shadow on=\"" + (s.shadow ? "t" : "f") +
           "\" color=\"" + vmlColor(s.shadowColor, s.shadowScheme) + "\" opacity=\"" + numberText(1 - s.shadowTransparency) +
           "\" obscured=\"t\"/><v:path o:connecttype=\"none\"/>"
           "<v:textbox style=\"mso-direction-alt:auto\"><div style=\"text-align:left\"></div></v:textbox>"
           "<x:ClientData ObjectType=\"Note\"><x:MoveWithCells/><x:SizeWithCells/><x:Anchor>" +
           std::to_string(l.index) + ", " + px(l.offset) + ", " + std::to_string(t.index) + ", " + px(t.offset) + ", " + std::to_string(r.index) +
           ", " + px(r.offset) + ", " + std::to_string(b.index) + ", " + px(b.offset) + "</x:Anchor><x:AutoFill>False</x:AutoFill><x:Row>" +
           std::to_string(at.row - 1) + "</x:Row><x:Column>" + std::to_string(at.column - 1) + "</x:Column>" + (s.visible ? "<x:Visible/>" : "") +
           "</x:ClientData></v:shape>";
  }
  return out + "</xml>";
}

std::shared_ptr<const std::string> backgroundBytes(const detail::SheetExtras& x) {
  if (x.backgroundBytes && !pictureExtension(*x.backgroundBytes).empty()) return x.backgroundBytes;
  if (x.background) return std::make_shared<const std::string>(encodePng(*x.background));
  return nullptr;
}

// ---- Reading ----

std::string paragraphsText(const pugi::xml_node& txBody) {
  std::string out;
  bool first = true;
  for (auto p : txBody.children("a:p")) {
    if (!first) out += '\n';
    first = false;
    for (auto r : p.children("a:r")) out += r.child("a:t").text().get();
  }
  return out;
}

void readTextFont(const pugi::xml_node& txBody, detail::ShapeData& s) {
  auto rPr = txBody.child("a:p").child("a:r").child("a:rPr");
  if (!rPr) return;
  if (auto sz = rPr.attribute("sz")) s.fontSize = sz.as_int() / 100.0;
  s.fontBold = rPr.attribute("b").as_bool();
  s.fontItalic = rPr.attribute("i").as_bool();
  if (auto c = rPr.child("a:solidFill").child("a:srgbClr")) s.fontColor = bgrOf(c.attribute("val").value());
  if (auto f = rPr.child("a:latin").attribute("typeface")) s.fontName = f.value();
}

// The shape's place from its transform, or from its anchor's cells when it has none.
void readPlace(detail::SizeIndex& sizes, const pugi::xml_node& anchor, const pugi::xml_node& spPr, detail::ShapeData& s) {
  if (auto xfrm = spPr.child("a:xfrm")) {
    s.left = pointsOfEmu(xfrm.child("a:off").attribute("x").as_llong());
    s.top = pointsOfEmu(xfrm.child("a:off").attribute("y").as_llong());
    s.width = pointsOfEmu(xfrm.child("a:ext").attribute("cx").as_llong());
    s.height = pointsOfEmu(xfrm.child("a:ext").attribute("cy").as_llong());
    return;
  }
  auto point = [&](const pugi::xml_node& marker, bool column) {
    const int index = std::clamp(marker.child(column ? "col" : "row").text().as_int(), 0, column ? kMaxColumns - 1 : kMaxRows - 1);
    return (column ? sizes.columnLeft(index + 1) : sizes.rowTop(index + 1)) + pointsOfEmu(marker.child(column ? "colOff" : "rowOff").text().as_llong());
  };
  auto from = anchor.child("from"), to = anchor.child("to");
  s.left = point(from, true);
  s.top = point(from, false);
  if (to) {
    s.width = std::max(0.0, point(to, true) - s.left);
    s.height = std::max(0.0, point(to, false) - s.top);
  } else if (auto ext = anchor.child("ext")) {
    s.width = pointsOfEmu(ext.attribute("cx").as_llong());
    s.height = pointsOfEmu(ext.attribute("cy").as_llong());
  }
}

std::shared_ptr<detail::ShapeData> newShape(detail::SheetData& sheet, const pugi::xml_node& cNvPr, int type) {
  detail::SheetExtras& x = detail::extrasOf(sheet);
  auto s = std::make_shared<detail::ShapeData>();
  int id = cNvPr.attribute("id").as_int();
  if (id >= kMaxShapeId) id = 0;
  bool taken = std::any_of(x.shapes.begin(), x.shapes.end(), [&](const auto& o) { return o->id == id; });
  s->id = id > 0 && !taken ? id : x.lastShapeId + 1;
  x.lastShapeId = std::max(x.lastShapeId, s->id);
  s->type = type;
  s->name = cNvPr.attribute("name").value();
  if (s->name.empty()) s->name = (type == msoPicture ? "Picture " : type == msoTextBox ? "TextBox " : type == msoTextEffect ? "WordArt " : "Rectangle ") + std::to_string(s->id);
  s->visible = !cNvPr.attribute("hidden").as_bool();
  return s;
}

void readDrawing(const PackageReader& package, const std::string& part, const std::shared_ptr<detail::SheetData>& sheet,
                 PictureDecodes& pictures) {
  auto doc = parseXml(package, part);
  Relations rels = readRelations(package, part);
  detail::SheetExtras& x = detail::extrasOf(*sheet);
  detail::SizeIndex sizes(*sheet);
  for (auto anchor : doc.child("wsDr").children()) {
    if (auto pic = anchor.child("pic")) {
      auto rel = rels.find(pic.child("blipFill").child("a:blip").attribute("r:embed").value());
      if (rel == rels.end() || !package.has(rel->second.second)) continue;
      auto picture = pictures.take(rel->second.second);
      if (!picture) continue;
      auto s = newShape(*sheet, pic.child("nvPicPr").child("cNvPr"), msoPicture);
      readPlace(sizes, anchor, pic.child("spPr"), *s);
      s->picture = std::move(picture);
      s->pictureSurface.reset();
      s->fillVisible = s->lineVisible = false;
      x.shapes.push_back(std::move(s));
    } else if (auto sp = anchor.child("sp")) {
      auto nv = sp.child("nvSpPr");
      bool textBox = nv.child("cNvSpPr").attribute("txBox").as_bool();
      bool wordArt = sp.child("txBody").child("a:bodyPr").attribute("fromWordArt").as_bool();
      auto s = newShape(*sheet, nv.child("cNvPr"), wordArt ? msoTextEffect : textBox ? msoTextBox : msoAutoShape);
      auto spPr = sp.child("spPr");
      readPlace(sizes, anchor, spPr, *s);
      s->autoShapeType = autoShapeOf(spPr.child("a:prstGeom").attribute("prst").value());
      if (spPr.child("a:noFill")) s->fillVisible = false;
      if (auto c = spPr.child("a:solidFill").child("a:srgbClr")) s->fillColor = bgrOf(c.attribute("val").value());
      if (auto ln = spPr.child("a:ln")) {
        if (auto w = ln.attribute("w")) s->lineWeight = pointsOfEmu(w.as_llong());
        if (ln.child("a:noFill")) s->lineVisible = false;
        if (auto c = ln.child("a:solidFill").child("a:srgbClr")) s->lineColor = bgrOf(c.attribute("val").value());
      }
      auto txBody = sp.child("txBody");
      s->text = paragraphsText(txBody);
      readTextFont(txBody, *s);
      x.shapes.push_back(std::move(s));
    }
  }
}

std::map<std::string, std::string> styleOf(std::string_view style) {
  std::map<std::string, std::string> out;
  std::size_t start = 0;
  while (start < style.size()) {
    std::size_t end = style.find(';', start);
    if (end == std::string_view::npos) end = style.size();
    std::string_view item = style.substr(start, end - start);
    if (auto colon = item.find(':'); colon != std::string_view::npos) out[std::string(item.substr(0, colon))] = std::string(item.substr(colon + 1));
    start = end + 1;
  }
  return out;
}

// Comment boxes by their cell (0-based row, column) from the legacy drawing.
struct NoteBox {
  int id = 0;
  detail::ShapeData look = defaultNoteLook();

  static detail::ShapeData defaultNoteLook() {
    detail::ShapeData s;
    s.width = 108, s.height = 59.25;
    s.visible = false;
    s.fillColor = 0xE1FFFF;
    s.shadow = true;
    return s;
  }
};

// "#rrggbb [n]", "#rgb" or a colour name: the value and the scheme number when one is given.
void readVmlColor(std::string_view text, long& bgr, int& scheme) {
  const std::size_t bracket = text.find('[');
  std::string_view colour = text.substr(0, text.find(' '));
  if (colour == "black") bgr = 0;
  else if (colour == "white") bgr = 0xFFFFFF;
  else if (colour.starts_with('#') && colour.size() == 4)
    bgr = bgrOf(std::string{colour[1], colour[1], colour[2], colour[2], colour[3], colour[3]});
  else if (colour.starts_with('#')) bgr = bgrOf(colour.substr(1));
  if (bracket != std::string_view::npos) {
    const int n = std::atoi(std::string(text.substr(bracket + 1)).c_str());
    if (detail::schemeColorValue(n)) scheme = n;
  }
}

std::map<std::pair<int, int>, NoteBox> readNoteBoxes(const PackageReader& package, const std::string& part) {
  std::map<std::pair<int, int>, NoteBox> out;
  if (part.empty() || !package.has(part)) return out;
  auto doc = parseXml(package, part);
  auto root = doc.child("xml");
  long long idmap = root.child("o:shapelayout").child("o:idmap").attribute("data").as_llong();
  for (auto shape : root.children("v:shape")) {
    auto data = shape.child("x:ClientData");
    if (std::string_view(data.attribute("ObjectType").value()) != "Note") continue;
    NoteBox box;
    std::string_view id = shape.attribute("id").value();
    if (id.starts_with("_x0000_s")) {
      long long n = std::strtoll(std::string(id.substr(8)).c_str(), nullptr, 10) - 1024 * std::clamp(idmap, 0LL, 1LL << 20);
      box.id = n > 0 && n < kMaxShapeId ? static_cast<int>(n) : 0;
    }
    auto style = styleOf(shape.attribute("style").value());
    auto pt = [&](const char* key, double fallback) { return style.count(key) ? std::atof(style[key].c_str()) : fallback; };
    box.look.left = pt("margin-left", box.look.left);
    box.look.top = pt("margin-top", box.look.top);
    box.look.width = pt("width", box.look.width);
    box.look.height = pt("height", box.look.height);
    box.look.visible = static_cast<bool>(data.child("x:Visible"));
    if (auto fill = shape.attribute("fillcolor")) readVmlColor(fill.value(), box.look.fillColor, box.look.fillScheme);
    if (auto line = shape.attribute("strokecolor")) readVmlColor(line.value(), box.look.lineColor, box.look.lineScheme);
    if (auto weight = shape.attribute("strokeweight")) box.look.lineWeight = std::clamp(std::atof(weight.value()), 0.0, 1584.0);
    box.look.lineVisible = shape.attribute("stroked").as_string("t")[0] != 'f';
    const std::string_view lineStyle = shape.child("v:stroke").attribute("linestyle").as_string("single");
    for (std::size_t i = 0; i < kVmlLineStyles.size(); ++i)
      if (lineStyle == kVmlLineStyles[i]) box.look.lineStyle = static_cast<int>(i) + 1;
    if (auto shadow = shape.child("v:shadow")) {
      box.look.shadow = shadow.attribute("on").as_string("f")[0] == 't';
      readVmlColor(shadow.attribute("color").as_string("black"), box.look.shadowColor, box.look.shadowScheme);
      if (auto opacity = shadow.attribute("opacity")) box.look.shadowTransparency = std::clamp(1 - std::atof(opacity.value()), 0.0, 1.0);
    } else {
      box.look.shadow = false;
    }
    out[{data.child("x:Row").text().as_int(), data.child("x:Column").text().as_int()}] = box;
  }
  return out;
}

void readComments(const PackageReader& package, const std::string& part, const std::string& vmlPart,
                  const std::shared_ptr<detail::SheetData>& sheet) {
  auto doc = parseXml(package, part);
  auto root = doc.child("comments");
  std::vector<std::string> authors;
  for (auto a : root.child("authors").children("author")) authors.emplace_back(a.text().get());
  auto boxes = readNoteBoxes(package, vmlPart);
  detail::SheetExtras& x = detail::extrasOf(*sheet);
  for (auto c : root.child("commentList").children("comment")) {
    auto at = parseCellAddress(c.attribute("ref").value());
    if (!at) continue;
    std::string text;
    auto t = c.child("text");
    if (auto plain = t.child("t")) text = unescapeText(plain.text().get());
    for (auto r : t.children("r")) text += unescapeText(r.child("t").text().get());
    unsigned author = c.attribute("authorId").as_uint();
    NoteBox box;
    if (auto b = boxes.find({at->row - 1, at->column - 1}); b != boxes.end()) box = b->second;
    bool taken = std::any_of(x.shapes.begin(), x.shapes.end(), [&](const auto& o) { return o->id == box.id; });
    auto s = std::make_shared<detail::ShapeData>(box.look);
    s->id = box.id > 0 && !taken ? box.id : x.lastShapeId + 1;
    x.lastShapeId = std::max(x.lastShapeId, s->id);
    s->type = msoComment;
    s->name = "Comment " + std::to_string(s->id);
    s->fontName = "Tahoma";
    s->fontSize = 9;
    s->text = text;
    x.shapes.push_back(s);
    x.comments.push_back(std::make_shared<detail::CommentData>(
        detail::CommentData{Range(sheet, {RangeRef::cell(*at)}), text, author < authors.size() ? authors[author] : std::string(), s}));
  }
}

}  // namespace

std::string writeSheetDrawings(const detail::SheetData& sheet, int sheetNumber, RelationsOut& rels, ExtraParts& parts) {
  if (!sheet.extras) return {};
  const detail::SheetExtras& x = *sheet.extras;
  std::string out;
  std::string n = std::to_string(sheetNumber);

  std::vector<const detail::ShapeData*> shapes;
  for (const auto& s : x.shapes)
    if (!s->deleted && (s->type == msoAutoShape || s->type == msoTextBox || s->type == msoTextEffect ||
                         (s->type == msoPicture && s->picture))) shapes.push_back(s.get());
  if (!shapes.empty()) {
    std::string part = "xl/drawings/drawing" + n + ".xml";
    RelationsOut drawingRels;
    parts.parts.emplace_back(part, drawingXml(sheet, shapes, drawingRels, parts));
    parts.overrides.emplace_back("/" + part, "application/vnd.openxmlformats-officedocument.drawing+xml");
    if (!drawingRels.empty()) parts.parts.emplace_back("xl/drawings/_rels/drawing" + n + ".xml.rels", drawingRels.xml());
    out += "<drawing r:id=\"" + rels.add("drawing", "../drawings/drawing" + n + ".xml") + "\"/>";
  }

  std::vector<const detail::CommentData*> comments;
  for (const auto& c : x.comments)
    if (c->anchor.isAlive() && (!c->shape || !c->shape->deleted)) comments.push_back(c.get());
  if (!comments.empty()) {
    std::string vml = "xl/drawings/vmlDrawing" + n + ".vml";
    parts.parts.emplace_back(vml, vmlXml(sheet, comments, sheetNumber));
    parts.defaults.emplace("vml", "application/vnd.openxmlformats-officedocument.vmlDrawing");
    std::string part = "xl/comments" + n + ".xml";
    parts.parts.emplace_back(part, commentsXml(comments));
    parts.overrides.emplace_back("/" + part, "application/vnd.openxmlformats-officedocument.spreadsheetml.comments+xml");
    rels.add("comments", "../comments" + n + ".xml");
    out += "<legacyDrawing r:id=\"" + rels.add("vmlDrawing", "../drawings/vmlDrawing" + n + ".vml") + "\"/>";
  }

  if (auto bytes = backgroundBytes(x)) out += "<picture r:id=\"" + rels.add("image", addImage(bytes, parts)) + "\"/>";
  return out;
}

void readSheetDrawings(const PackageReader& package, const pugi::xml_node& worksheet, const std::shared_ptr<detail::SheetData>& sheet,
                       const Relations& rels, PictureDecodes& pictures) {
  auto target = [&](const pugi::xml_node& element) -> std::string {
    auto rel = rels.find(element.attribute("r:id").value());
    return rel != rels.end() && package.has(rel->second.second) ? rel->second.second : std::string();
  };
  if (std::string part = target(worksheet.child("drawing")); !part.empty()) readDrawing(package, part, sheet, pictures);
  for (const auto& [id, rel] : rels)
    if (endsWith(rel.first, "/comments") && package.has(rel.second))
      readComments(package, rel.second, target(worksheet.child("legacyDrawing")), sheet);
  if (std::string part = target(worksheet.child("picture")); !part.empty())
    if (auto picture = pictures.take(part)) detail::extrasOf(*sheet).background = std::move(picture);
}

}  // namespace excel::xlsx
