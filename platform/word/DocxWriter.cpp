/*
 * Serialises an in-memory document model into a WordprocessingML zip package, and can also fill
 * that model with a blank document. write() builds a one-shot Writer whose run() produces the main
 * document XML first, because pictures met on the way add relationships and media parts that the
 * later steps must list. Document text is built by string concatenation, while the settings and
 * content types are edited as pugixml trees so that existing entries survive. Parts the model
 * holds as raw bytes are copied through, apart from those regenerated here or dropped with the
 * macro project. Child properties are gathered as name and XML pairs and sorted into schema order
 * just before output.
 */
#include <pugixml.hpp>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <set>
#include <sstream>

#include "platform/ooxml/Media.h"
#include "platform/vb/Error.h"
#include "platform/word/DocxFile.h"
#include "platform/word/DocxNames.h"
#include "platform/word/Render.h"

namespace word::docx {

namespace {

using detail::Inline;
using detail::Paragraph;
using detail::RunFormat;
using detail::ShapeData;

// Gives the position of a name in the sequence, to be used as a sort key. An unlisted name gets
// the sequence length, so all unlisted names tie.
int orderIn(std::string_view name, std::initializer_list<std::string_view> sequence) {
  int i = 0;
  for (auto n : sequence) {
    if (n == name) return i;
    ++i;
  }
  return i;  // unknown names after the known ones, in their own order
}

// Appends text in a form that fits both element content and double-quoted attributes, which is why
// the quote is replaced too: a<"b" becomes a&lt;&quot;b&quot;. The unsigned cast matters for
// UTF-8: where char is signed, bytes from 0x80 up would be negative and would be dropped as
// control characters.
void escape(std::string& out, std::string_view text) {
  for (char c : text) {
    switch (c) {
      case '&': out += "&amp;"; break;
      case '<': out += "&lt;"; break;
      case '>': out += "&gt;"; break;
      case '"': out += "&quot;"; break;
      default:
        // Control characters other than tab and line ends cannot stand in XML 1.0.
        if (static_cast<unsigned char>(c) >= 0x20 || c == '\t' || c == '\n' || c == '\r') out.push_back(c);
    }
  }
}

std::string escaped(std::string_view text) {
  std::string out;
  escape(out, text);
  return out;
}

// The colour holds red in its low byte, whereas the XML wants RRGGBB, so the bytes are written
// from low to high: 0xE5C89B gives "9BC8E5". Each byte is masked, so bits above the lowest 24 are
// ignored.
std::string hex(std::int32_t bgr) {
  char buf[8];
  std::snprintf(buf, sizeof buf, "%02X%02X%02X", bgr & 0xFF, (bgr >> 8) & 0xFF, (bgr >> 16) & 0xFF);
  return buf;
}

// Prints up to ten significant digits without trailing zeros, so 72.0 becomes "72" and 72.5 stays
// "72.5".
std::string number(double v) {
  char buf[32];
  std::snprintf(buf, sizeof buf, "%.10g", v);
  return buf;
}

// Rounds to the nearest whole unit, since DrawingML coordinates and extents are integers.
long long emu(double points) { return std::llround(points * kEmuPerPoint); }

// Takes the list by value, so sorting leaves the caller's children untouched. Only the names are
// compared; the XML strings are then joined as they stand.
std::string inOrder(detail::XmlChildren children, int (*order)(std::string_view)) {
  // Stability is needed here: names missing from the order table share one key, and an unstable
  // sort could shuffle them.
  std::stable_sort(children.begin(), children.end(), [order](const auto& a, const auto& b) { return order(a.first) < order(b.first); });
  std::string out;
  for (const auto& c : children) out += c.second;
  return out;
}

// Starts from the children kept as raw XML and appends one for each format field that is set.
// Unset fields write nothing, so the value is inherited from the style. The result is unsorted;
// runProperties() puts it in order.
detail::XmlChildren runChildren(const RunFormat& f) {
  detail::XmlChildren c = f.extra;
  if (f.name) c.emplace_back("w:rFonts", "<w:rFonts w:ascii=\"" + escaped(*f.name) + "\" w:hAnsi=\"" + escaped(*f.name) + "\"/>");
  // A field set to false is written as an explicit 0, because leaving the element out would let a
  // bold style show through.
  if (f.bold) c.emplace_back("w:b", *f.bold ? "<w:b/>" : "<w:b w:val=\"0\"/>");
  if (f.italic) c.emplace_back("w:i", *f.italic ? "<w:i/>" : "<w:i w:val=\"0\"/>");
  if (f.color) c.emplace_back("w:color", "<w:color w:val=\"" + hex(*f.color) + "\"/>");
  // Sizes are stored in half points, so 10.5 points is written as 21.
  if (f.size) c.emplace_back("w:sz", "<w:sz w:val=\"" + std::to_string(std::lround(*f.size * 2)) + "\"/>");
  if (f.underline) {
    static const char* const kinds[] = {"none", "single", "words", "double", "dotted", "single", "thick"};
    // Values 0 to 6 pick a name from the table; any other value falls back to "single" instead of
    // reading past its end.
    const int u = *f.underline;
    c.emplace_back("w:u", std::string("<w:u w:val=\"") + (u >= 0 && u <= 6 ? kinds[u] : "single") + "\"/>");
  }
  if (f.shading) c.emplace_back("w:shd", "<w:shd w:val=\"clear\" w:color=\"auto\" w:fill=\"" + hex(*f.shading) + "\"/>");
  return c;
}

// Returns an empty string when nothing is set, which lets paragraph() tell that the paragraph mark
// needs no properties.
std::string runProperties(const RunFormat& f) {
  const std::string inner = inOrder(runChildren(f), runPropertyOrder);
  return inner.empty() ? std::string() : "<w:rPr>" + inner + "</w:rPr>";
}

// Holds the state of a single save. The model is only read; new relationships, new media and
// reserved ids collect here, so a Writer is meant for one run() call.
struct Writer {
  const detail::DocumentData& d;
  int format;
  std::vector<detail::Relationship> rels;
  std::vector<std::pair<std::string, std::string>> media;  // new parts
  // Relationship ids already taken. run() must fill this from the model before anything calls
  // addMedia(), or a new id could repeat a stored one.
  std::set<std::string> usedIds;
  int serial = 0;

  // Registers picture bytes as a new package part with its own relationship and returns the
  // relationship id to embed. Equal bytes passed twice give two parts, as nothing is compared.
  std::string addMedia(const std::string& bytes) {
    const std::string ext(ooxml::pictureExtension(bytes).empty() ? "png" : ooxml::pictureExtension(bytes));
    std::string part, id;
    // Part name and id share one serial, so both move on when either is taken. If
    // word/media/dayloom1.png already exists, the next try is dayloom2 with rIdDl2.
    do {
      ++serial;
      part = "word/media/dayloom" + std::to_string(serial) + "." + ext;
      id = "rIdDl" + std::to_string(serial);
    } while (d.otherParts.contains(part) || usedIds.contains(id));
    usedIds.insert(id);
    media.emplace_back(part, bytes);
    // Cutting the first five characters removes "word/", which leaves a target relative to that
    // folder: word/media/dayloom1.png becomes media/dayloom1.png.
    rels.push_back({id, std::string(kImageRel), part.substr(5), ""});
    return id;
  }

  std::string box(const ShapeData& s) {
    return "<a:xfrm><a:off x=\"" + std::to_string(emu(s.left)) + "\" y=\"" + std::to_string(emu(s.top)) + "\"/><a:ext cx=\"" +
           std::to_string(emu(s.width)) + "\" cy=\"" + std::to_string(emu(s.height)) + "\"/></a:xfrm>";
  }

  // Builds the non-visual properties element shared by pictures, canvas shapes and anchors. The
  // hidden attribute appears only for invisible shapes, since visible is the default.
  static std::string names(const char* element, const ShapeData& s) {
    return std::string("<") + element + " id=\"" + std::to_string(s.id) + "\" name=\"" + escaped(s.name) + "\"" +
           (s.visible ? "" : " hidden=\"1\"") + "/>";
  }

  // Prefers the stored picture bytes, so a picture that has them is not encoded again; the bitmap
  // is encoded to PNG only when there are none.
  std::string picture(const ShapeData& s) {
    const std::string id = addMedia(s.pictureBytes.empty() && s.picture ? ooxml::encodePng(*s.picture) : s.pictureBytes);
    return "<pic:pic><pic:nvPicPr>" + names("pic:cNvPr", s) + "<pic:cNvPicPr/></pic:nvPicPr><pic:blipFill><a:blip r:embed=\"" + id +
           "\"/><a:stretch><a:fillRect/></a:stretch></pic:blipFill><pic:spPr>" + box(s) +
           "<a:prstGeom prst=\"rect\"><a:avLst/></a:prstGeom></pic:spPr></pic:pic>";
  }

  // Writes text effects as a centred, unfilled text box with a WordArt warp, and any other type as
  // a rectangle with a fixed fill and outline.
  std::string wordShape(const ShapeData& s, bool inCanvas) {
    std::string out = "<wps:wsp>";
    // Inside a canvas each shape carries its own id and name. A standalone shape gets them from
    // the wp:docPr of the anchor in drawing().
    if (inCanvas) out += names("wps:cNvPr", s);
    if (s.type == msoTextEffect) {
      RunFormat f;
      f.name = s.fontName, f.size = s.fontSize, f.bold = s.fontBold, f.color = s.fontColor;
      out += "<wps:cNvSpPr txBox=\"1\"/><wps:spPr>" + box(s) + "<a:prstGeom prst=\"rect\"><a:avLst/></a:prstGeom><a:noFill/></wps:spPr>";
      out += "<wps:txbx><w:txbxContent><w:p><w:pPr><w:jc w:val=\"center\"/></w:pPr><w:r>" + runProperties(f) +
             "<w:t xml:space=\"preserve\">" + escaped(s.text) + "</w:t></w:r></w:p></w:txbxContent></wps:txbx>";
      out += "<wps:bodyPr fromWordArt=\"1\" wrap=\"none\" lIns=\"0\" tIns=\"0\" rIns=\"0\" bIns=\"0\" anchor=\"ctr\"><a:prstTxWarp "
             "prst=\"textPlain\"><a:avLst/></a:prstTxWarp><a:noAutofit/></wps:bodyPr>";
    } else {
      out += "<wps:cNvSpPr/><wps:spPr>" + box(s) +
             "<a:prstGeom prst=\"rect\"><a:avLst/></a:prstGeom><a:solidFill><a:srgbClr val=\"9BC8E5\"/></a:solidFill><a:ln w=\"12700\"><a:solidFill><a:srgbClr "
             "val=\"2F4A7A\"/></a:solidFill></a:ln></wps:spPr><wps:bodyPr/>";
    }
    return out + "</wps:wsp>";
  }

  // Wraps a shape in a floating anchor and a run. A plain picture needs no extension and is
  // written directly; canvases and other shapes go into an AlternateContent block with a rendered
  // picture as the fallback.
  std::string drawing(const ShapeData& s) {
    std::string uri, graphic, needs;
    if (s.type == msoCanvas) {
      // The prefix in needs ends up in the Requires attribute, which must name a namespace prefix
      // declared in scope; root() sees to that declaration.
      uri = kCanvasUri, needs = "wpc";
      graphic = "<wpc:wpc><wpc:bg/><wpc:whole/>";
      for (const auto& item : s.items) graphic += item->type == msoPicture ? picture(*item) : wordShape(*item, true);
      graphic += "</wpc:wpc>";
    } else if (s.type == msoPicture) {
      uri = kPictureUri;
      graphic = picture(s);
    } else {
      uri = kShapeUri, needs = "wps";
      graphic = wordShape(s, false);
    }
    // Position and size are in EMU here, while the VML fallback below uses points. Adding the id
    // to a fixed base makes the stacking order follow the shape ids, as the fallback's z-index
    // does.
    const std::string anchor =
        "<w:drawing><wp:anchor distT=\"0\" distB=\"0\" distL=\"114300\" distR=\"114300\" simplePos=\"0\" relativeHeight=\"" +
        std::to_string(251658240 + s.id) +
        "\" behindDoc=\"0\" locked=\"0\" layoutInCell=\"1\" allowOverlap=\"1\"><wp:simplePos x=\"0\" y=\"0\"/><wp:positionH "
        "relativeFrom=\"column\"><wp:posOffset>" +
        std::to_string(emu(s.left)) + "</wp:posOffset></wp:positionH><wp:positionV relativeFrom=\"paragraph\"><wp:posOffset>" +
        std::to_string(emu(s.top)) + "</wp:posOffset></wp:positionV><wp:extent cx=\"" + std::to_string(emu(s.width)) + "\" cy=\"" +
        std::to_string(emu(s.height)) + "\"/><wp:effectExtent l=\"0\" t=\"0\" r=\"0\" b=\"0\"/><wp:wrapNone/>" + names("wp:docPr", s) +
        "<wp:cNvGraphicFramePr/><a:graphic><a:graphicData uri=\"" + uri + "\">" + graphic +
        "</a:graphicData></a:graphic></wp:anchor></w:drawing>";
    if (needs.empty()) return "<w:r>" + anchor + "</w:r>";
    // Readers without the drawing's extension show the picture of it instead.
    const std::string fallbackId = addMedia(ooxml::encodePng(detail::renderShape(s)));
    const std::string fallback = "<w:pict><v:shape id=\"_x0000_s" + std::to_string(1024 + s.id) +
                                 "\" type=\"#_x0000_t75\" style=\"position:absolute;margin-left:" + number(s.left) +
                                 "pt;margin-top:" + number(s.top) + "pt;width:" + number(s.width) + "pt;height:" + number(s.height) +
                                 "pt;z-index:" + std::to_string(s.id) + (s.visible ? "" : ";visibility:hidden") +
                                 "\"><v:imagedata r:id=\"" + fallbackId + "\" o:title=\"\"/></v:shape></w:pict>";
    return "<w:r><mc:AlternateContent><mc:Choice Requires=\"" + needs + "\">" + anchor + "</mc:Choice><mc:Fallback>" + fallback +
           "</mc:Fallback></mc:AlternateContent></w:r>";
  }

  // Writes one run, splitting its text at tabs and vertical tabs, which become w:tab and w:br
  // elements. For "a\tb" the output is a w:t with "a", a w:tab, then a w:t with "b".
  void text(std::string& out, const Inline& in) {
    out += "<w:r>" + runProperties(in.format);
    const std::u16string_view text = in.text;
    std::size_t start = 0;
    // Emits the pending text up to end, then moves start past the separator found there. Two
    // separators in a row leave an empty range, so no empty w:t is written.
    auto flush = [&](std::size_t end) {
      if (end > start) {
        out += "<w:t xml:space=\"preserve\">";
        escape(out, detail::utf8(text.substr(start, end - start)));
        out += "</w:t>";
      }
      start = end + 1;
    };
    for (std::size_t i = 0; i < text.size(); ++i) {
      if (text[i] == u'\t') flush(i), out += "<w:tab/>";
      else if (text[i] == u'\v') flush(i), out += "<w:br/>";
    }
    // The last piece has no separator after it and would be lost without this call.
    flush(text.size());
    out += "</w:r>";
  }

  // Block paragraphs are passed through as stored XML with no w:p around them. Others get their
  // properties first, as the schema requires, and then their inlines in order; an inline of the
  // shape kind without a shape writes nothing.
  void paragraph(std::string& out, const Paragraph& p) {
    if (p.kind == Paragraph::Block) {
      out += p.blockXml;
      return;
    }
    out += "<w:p>";
    detail::XmlChildren props = p.pPr;
    const std::string mark = runProperties(p.markFormat);
    // The mark's formatting joins the other properties as a w:rPr child, so the sort places it
    // after entries such as w:jc and before w:sectPr.
    if (!mark.empty()) props.emplace_back("w:rPr", mark);
    if (!props.empty()) out += "<w:pPr>" + inOrder(props, paragraphPropertyOrder) + "</w:pPr>";
    for (const auto& in : p.inlines) {
      if (in.kind == Inline::Text) text(out, in);
      else if (in.kind == Inline::Opaque) out += in.xml;
      else if (in.shape) out += drawing(*in.shape);
    }
    out += "</w:p>";
  }

  // Rebuilds the nested table XML from a flat paragraph list. Consecutive paragraphs with the same
  // table form one w:tbl, and their row, col and kind values mark where rows and cells end. For
  // one row of two cells, the sequence CellEnd, CellEnd, RowEnd gives one w:tr holding two w:tc.
  // The stored row and col must be valid indexes into the table, as they are used without a range
  // check.
  std::string body() {
    std::string out;
    out.reserve(d.paragraphs.size() * 64);
    const auto& ps = d.paragraphs;
    for (std::size_t i = 0; i < ps.size();) {
      if (!ps[i].table) {
        paragraph(out, ps[i++]);
        continue;
      }
      const auto table = ps[i].table;
      out += "<w:tbl>" + table->tblPr + table->tblGrid;
      // Writes XML preserved from between rows or cells, keyed by the index of the element it
      // precedes. An index equal to the element count stands for whatever follows the last one.
      auto kept = [&out](const detail::KeptBefore& k, int index) {
        if (auto it = k.find(index); it != k.end()) out += it->second;
      };
      while (i < ps.size() && ps[i].table == table) {
        const int row = ps[i].row;
        const auto& rowData = table->rows[static_cast<std::size_t>(row)];
        kept(table->kept, row);
        out += "<w:tr>" + rowData.trPr;
        while (i < ps.size() && ps[i].table == table && ps[i].kind != Paragraph::RowEnd) {
          const int col = ps[i].col;
          kept(rowData.kept, col);
          const auto& cell = rowData.cells[static_cast<std::size_t>(col)];
          // Works on a copy, because the model is const and the shading must be sorted in among
          // the stored cell properties.
          detail::XmlChildren props = cell.tcPr;
          if (cell.shading) props.emplace_back("w:shd", "<w:shd w:val=\"clear\" w:color=\"auto\" w:fill=\"" + hex(*cell.shading) + "\"/>");
          out += "<w:tc>";
          if (!props.empty()) out += "<w:tcPr>" + inOrder(props, cellPropertyOrder) + "</w:tcPr>";
          while (i < ps.size() && ps[i].table == table && ps[i].kind != Paragraph::RowEnd && ps[i].col == col && ps[i].row == row) {
            // The kind is read before the index moves on. The paragraph marked CellEnd is itself
            // the last content of the cell, so it is written before the loop stops.
            const bool last = ps[i].kind == Paragraph::CellEnd;
            paragraph(out, ps[i++]);
            if (last) break;
          }
          out += "</w:tc>";
        }
        // The row end marker only closes the row; it has no XML of its own and is stepped over.
        if (i < ps.size() && ps[i].kind == Paragraph::RowEnd) ++i;
        kept(rowData.kept, static_cast<int>(rowData.cells.size()));
        out += "</w:tr>";
      }
      kept(table->kept, static_cast<int>(table->rows.size()));
      out += "</w:tbl>";
    }
    return out;
  }

  // A texture takes precedence over a plain colour, and with neither the result is empty. The
  // texture goes through addMedia(), so this must run before the relationships are written out.
  std::string background() {
    if (d.backgroundTexture) {
      const std::string id = addMedia(d.backgroundBytes.empty() ? ooxml::encodePng(*d.backgroundTexture) : d.backgroundBytes);
      return "<w:background w:color=\"FFFFFF\"><v:background id=\"_x0000_s1025\" o:bwmode=\"white\" o:targetscreensize=\"1024,768\"><v:fill r:id=\"" +
             id + "\" o:title=\"background\" recolor=\"t\" type=\"tile\"/></v:background></w:background>";
    }
    if (d.backgroundColor) return "<w:background w:color=\"" + hex(*d.backgroundColor) + "\"/>";
    return {};
  }

  // Opens the root element with the stored attributes first, then adds the namespaces that the
  // generated markup relies on.
  std::string root() {
    static const std::pair<const char*, const char*> needed[] = {
        {"xmlns:wpc", "http://schemas.microsoft.com/office/word/2010/wordprocessingCanvas"},
        {"xmlns:mc", "http://schemas.openxmlformats.org/markup-compatibility/2006"},
        {"xmlns:o", "urn:schemas-microsoft-com:office:office"},
        {"xmlns:r", "http://schemas.openxmlformats.org/officeDocument/2006/relationships"},
        {"xmlns:v", "urn:schemas-microsoft-com:vml"},
        {"xmlns:wp", "http://schemas.openxmlformats.org/drawingml/2006/wordprocessingDrawing"},
        {"xmlns:w", "http://schemas.openxmlformats.org/wordprocessingml/2006/main"},
        {"xmlns:wps", "http://schemas.microsoft.com/office/word/2010/wordprocessingShape"},
        {"xmlns:a", "http://schemas.openxmlformats.org/drawingml/2006/main"},
        {"xmlns:pic", "http://schemas.openxmlformats.org/drawingml/2006/picture"},
    };
    std::string out = "<w:document";
    std::set<std::string> have;
    for (const auto& [name, value] : d.rootAttributes) {
      out += " " + name + "=\"" + escaped(value) + "\"";
      have.insert(name);
    }
    // Only the names are compared, so a prefix already declared keeps its stored value. Writing it
    // twice would make the XML malformed.
    for (const auto& [name, value] : needed)
      if (!have.contains(name)) out += std::string(" ") + name + "=\"" + value + "\"";
    return out + ">";
  }

  // Returns the stored settings, or a minimal part when there are none. Only a document with a
  // background is parsed and changed, because Word shows page backgrounds when
  // w:displayBackgroundShape is present. If parsing fails or the flag is already there, the text
  // is returned as it was.
  std::string settings(bool withBackground) {
    std::string xml = d.settingsXml.empty()
                          ? "<?xml version=\"1.0\" encoding=\"UTF-8\" standalone=\"yes\"?>\n<w:settings "
                            "xmlns:w=\"http://schemas.openxmlformats.org/wordprocessingml/2006/main\"></w:settings>"
                          : d.settingsXml;
    if (!withBackground) return xml;
    pugi::xml_document doc;
    // parse_declaration keeps the XML declaration in the tree, so its encoding and standalone
    // attributes survive the save.
    if (!doc.load_buffer(xml.data(), xml.size(), pugi::parse_default | pugi::parse_declaration)) return xml;
    auto settings = doc.child("w:settings");
    if (!settings || settings.child("w:displayBackgroundShape")) return xml;
    // In the schema's place: after the view and protection settings that come first.
    pugi::xml_node after;
    // Ends with the last of the listed siblings. With w:zoom followed by other settings, the flag
    // goes straight after w:zoom; with none of them present it becomes the first child.
    for (auto c : settings.children()) {
      const std::string_view n = c.name();
      if (n == "w:writeProtection" || n == "w:view" || n == "w:zoom" || n == "w:removePersonalInformation" ||
          n == "w:removeDateAndTime" || n == "w:doNotDisplayPageBoundaries")
        after = c;
    }
    if (after) settings.insert_child_after("w:displayBackgroundShape", after);
    else settings.prepend_child("w:displayBackgroundShape");
    std::ostringstream out;
    doc.save(out, "", pugi::format_raw);
    return out.str();
  }

  // Updates the stored content type list instead of rebuilding it, so entries for passed-through
  // parts remain. The main part's type follows the target format, with the plain document type for
  // any format not listed.
  std::string contentTypes(bool macros, const std::vector<std::string>& dropped) {
    const char* mainType = format == wdFormatXMLDocumentMacroEnabled ? "application/vnd.ms-word.document.macroEnabled.main+xml"
                           : format == wdFormatXMLTemplate ? "application/vnd.openxmlformats-officedocument.wordprocessingml.template.main+xml"
                           : format == wdFormatXMLTemplateMacroEnabled ? "application/vnd.ms-word.template.macroEnabledTemplate.main+xml"
                                                                       : "application/vnd.openxmlformats-officedocument.wordprocessingml.document.main+xml";
    pugi::xml_document doc;
    doc.load_string(d.contentTypes.c_str());
    auto types = doc.child("Types");
    if (!types) {
      types = doc.append_child("Types");
      types.append_attribute("xmlns") = "http://schemas.openxmlformats.org/package/2006/content-types";
    }
    auto ensureDefault = [&](const char* ext, const char* type) {
      for (auto t : types.children("Default"))
        if (std::string_view(t.attribute("Extension").value()) == ext) return;
      // Prepending keeps new Default entries ahead of the Override entries.
      auto t = types.prepend_child("Default");
      t.append_attribute("Extension") = ext;
      t.append_attribute("ContentType") = type;
    };
    ensureDefault("xml", "application/xml");
    ensureDefault("rels", "application/vnd.openxmlformats-package.relationships+xml");
    ensureDefault("png", "image/png");
    ensureDefault("bmp", "image/bmp");
    // Changes an existing entry in place or appends one, so a part never gains a second Override
    // here. This is how a document saved in another format gets its new main type.
    auto override = [&](const std::string& part, const char* type) {
      const std::string name = "/" + part;
      for (auto t : types.children("Override"))
        if (t.attribute("PartName").value() == name) {
          t.attribute("ContentType") = type;
          return;
        }
      auto t = types.append_child("Override");
      t.append_attribute("PartName") = name.c_str();
      t.append_attribute("ContentType") = type;
    };
    override(d.mainPart, mainType);
    override(settingsPart(), "application/vnd.openxmlformats-officedocument.wordprocessingml.settings+xml");
    for (const auto& part : dropped) {
      const std::string name = "/" + part;
      for (auto t = types.child("Override"); t;) {
        // The next sibling is fetched first, because remove_child destroys the node and it could
        // not be advanced from afterwards.
        auto next = t.next_sibling("Override");
        if (t.attribute("PartName").value() == name) types.remove_child(t);
        t = next;
      }
    }
    (void)macros;
    std::ostringstream out;
    doc.save(out, "", pugi::format_raw);
    return out.str();
  }

  // Resolves the target of the first settings relationship. Without one, the name matches the
  // settings.xml relationship that run() adds.
  std::string settingsPart() const {
    for (const auto& r : d.relationships)
      if (r.type == kSettingsRel) return ooxml::resolvePartName(d.mainPart, r.target);
    return "word/settings.xml";
  }

  // Assembles the package. The order matters: ids are reserved first, then background and body are
  // generated, and only then are the relationships and media, which both of those may extend,
  // written out.
  std::string run() {
    const bool macros = format == wdFormatXMLDocumentMacroEnabled || format == wdFormatXMLTemplateMacroEnabled;
    rels = d.relationships;
    for (const auto& r : rels) usedIds.insert(r.id);
    // A macro-free format keeps no macro project.
    std::vector<std::string> dropped;
    // For a macro-free format, the project part, its relationships part and any vbaData.xml part
    // are collected in dropped. That list removes them from both the package and the content
    // types, so neither refers to something absent.
    if (!macros) {
      for (const auto& r : rels)
        if (r.type == kVbaRel) {
          const std::string part = ooxml::resolvePartName(d.mainPart, r.target);
          dropped.push_back(part);
          dropped.push_back(ooxml::relationshipsPartOf(part));
        }
      // Removal waits until the loop above has resolved every target. The removed ids stay in
      // usedIds, which merely keeps them from being reused.
      std::erase_if(rels, [](const detail::Relationship& r) { return r.type == kVbaRel; });
      for (const auto& [name, bytes] : d.otherParts)
        if (name.ends_with("vbaData.xml")) dropped.push_back(name);
    }
    bool hasSettings = false;
    for (const auto& r : rels) hasSettings = hasSettings || r.type == kSettingsRel;
    if (!hasSettings) {
      rels.push_back({"rIdDlSettings", std::string(kSettingsRel), "settings.xml", ""});
      usedIds.insert("rIdDlSettings");
    }
    const std::string bg = background();
    // body() has to finish before the relationships are serialised below, since each picture or
    // fallback image it writes appends to rels and media.
    std::string document = "<?xml version=\"1.0\" encoding=\"UTF-8\" standalone=\"yes\"?>\n" + root() + bg + d.bodyPrefix + "<w:body>" +
                           body() + "</w:body></w:document>";
    std::string relsXml =
        "<?xml version=\"1.0\" encoding=\"UTF-8\" standalone=\"yes\"?>\n<Relationships "
        "xmlns=\"http://schemas.openxmlformats.org/package/2006/relationships\">";
    for (const auto& r : rels)
      relsXml += "<Relationship Id=\"" + escaped(r.id) + "\" Type=\"" + escaped(r.type) + "\" Target=\"" + escaped(r.target) + "\"" +
                 (r.mode.empty() ? "" : " TargetMode=\"" + escaped(r.mode) + "\"") + "/>";
    relsXml += "</Relationships>";
    std::vector<std::pair<std::string, std::string>> parts;
    parts.emplace_back("[Content_Types].xml", contentTypes(macros, dropped));
    if (auto it = d.otherParts.find("_rels/.rels"); it != d.otherParts.end()) parts.emplace_back(it->first, it->second);
    parts.emplace_back(d.mainPart, std::move(document));
    parts.emplace_back(ooxml::relationshipsPartOf(d.mainPart), std::move(relsXml));
    // The condition mirrors background(), so the display flag is requested exactly when a
    // background element was written.
    parts.emplace_back(settingsPart(), settings(d.backgroundTexture || d.backgroundColor));
    for (const auto& [name, bytes] : d.otherParts) {
      // Skips parts already added above as well as dropped ones, because a name must not occur
      // twice in the package.
      if (name == "_rels/.rels" || name == settingsPart() || std::find(dropped.begin(), dropped.end(), name) != dropped.end()) continue;
      parts.emplace_back(name, bytes);
    }
    for (auto& m : media) parts.push_back(std::move(m));
    return ooxml::buildPackage(parts, "document");
  }
};

}  // namespace

// These three tables list child elements in the sequence the WordprocessingML schema prescribes.
// Word can reject a file whose properties are out of sequence, so a new element must be inserted
// at its schema position, not at the end.
int runPropertyOrder(std::string_view n) {
  return orderIn(n, {"w:rStyle", "w:rFonts", "w:b", "w:bCs", "w:i", "w:iCs", "w:caps", "w:smallCaps", "w:strike", "w:dstrike",
                     "w:outline", "w:shadow", "w:emboss", "w:imprint", "w:noProof", "w:snapToGrid", "w:vanish", "w:webHidden",
                     "w:color", "w:spacing", "w:w", "w:kern", "w:position", "w:sz", "w:szCs", "w:highlight", "w:u", "w:effect",
                     "w:bdr", "w:shd", "w:fitText", "w:vertAlign", "w:rtl", "w:cs", "w:em", "w:lang", "w:eastAsianLayout",
                     "w:specVanish", "w:oMath", "w:rPrChange"});
}

int paragraphPropertyOrder(std::string_view n) {
  return orderIn(n, {"w:pStyle", "w:keepNext", "w:keepLines", "w:pageBreakBefore", "w:framePr", "w:widowControl", "w:numPr",
                     "w:suppressLineNumbers", "w:pBdr", "w:shd", "w:tabs", "w:suppressAutoHyphens", "w:kinsoku", "w:wordWrap",
                     "w:overflowPunct", "w:topLinePunct", "w:autoSpaceDE", "w:autoSpaceDN", "w:bidi", "w:adjustRightInd",
                     "w:snapToGrid", "w:spacing", "w:ind", "w:contextualSpacing", "w:mirrorIndents", "w:suppressOverlap", "w:jc",
                     "w:textDirection", "w:textAlignment", "w:textboxTightWrap", "w:outlineLvl", "w:divId", "w:cnfStyle", "w:rPr",
                     "w:sectPr", "w:pPrChange"});
}

int cellPropertyOrder(std::string_view n) {
  return orderIn(n, {"w:cnfStyle", "w:tcW", "w:gridSpan", "w:hMerge", "w:vMerge", "w:tcBorders", "w:shd", "w:noWrap", "w:tcMar",
                     "w:textDirection", "w:tcFitText", "w:vAlign", "w:hideMark", "w:headers", "w:cellIns", "w:cellDel",
                     "w:cellMerge", "w:tcPrChange"});
}

// Each call starts with a fresh Writer, so serials begin again at 1 and nothing generated during a
// save flows back into the model.
std::string write(const detail::DocumentData& d, int format) {
  Writer w{d, format, {}, {}, {}, 0};
  return w.run();
}

// Resets the model to a blank document: default styles with Calibri at 11 points (22 half points),
// one default paragraph and a section. The main part and settings need no content type here, as
// contentTypes() adds them when saving.
void makeEmpty(detail::DocumentData& d) {
  d = detail::DocumentData{};
  d.contentTypes =
      "<?xml version=\"1.0\" encoding=\"UTF-8\" standalone=\"yes\"?>\n<Types "
      "xmlns=\"http://schemas.openxmlformats.org/package/2006/content-types\"><Default Extension=\"rels\" "
      "ContentType=\"application/vnd.openxmlformats-package.relationships+xml\"/><Default Extension=\"xml\" "
      "ContentType=\"application/xml\"/><Override PartName=\"/word/styles.xml\" "
      "ContentType=\"application/vnd.openxmlformats-officedocument.wordprocessingml.styles+xml\"/></Types>";
  // The package relationship points at word/document.xml, so the main part has to be written under
  // that name.
  d.otherParts["_rels/.rels"] =
      "<?xml version=\"1.0\" encoding=\"UTF-8\" standalone=\"yes\"?>\n<Relationships "
      "xmlns=\"http://schemas.openxmlformats.org/package/2006/relationships\"><Relationship Id=\"rId1\" "
      "Type=\"http://schemas.openxmlformats.org/officeDocument/2006/relationships/officeDocument\" "
      "Target=\"word/document.xml\"/></Relationships>";
  d.otherParts["word/styles.xml"] =
      "<?xml version=\"1.0\" encoding=\"UTF-8\" standalone=\"yes\"?>\n<w:styles "
      "xmlns:w=\"http://schemas.openxmlformats.org/wordprocessingml/2006/main\"><w:docDefaults><w:rPrDefault><w:rPr><w:rFonts "
      "w:ascii=\"Calibri\" w:hAnsi=\"Calibri\" w:eastAsia=\"Calibri\" w:cs=\"Calibri\"/><w:sz w:val=\"22\"/><w:szCs "
      "w:val=\"22\"/></w:rPr></w:rPrDefault><w:pPrDefault><w:pPr><w:spacing w:after=\"160\" w:line=\"259\" "
      "w:lineRule=\"auto\"/></w:pPr></w:pPrDefault></w:docDefaults><w:style w:type=\"paragraph\" w:default=\"1\" "
      "w:styleId=\"Normal\"><w:name w:val=\"Normal\"/><w:qFormat/></w:style><w:style w:type=\"table\" w:default=\"1\" "
      "w:styleId=\"TableNormal\"><w:name w:val=\"Normal Table\"/><w:tblPr><w:tblInd w:w=\"0\" w:type=\"dxa\"/><w:tblCellMar><w:top "
      "w:w=\"0\" w:type=\"dxa\"/><w:left w:w=\"108\" w:type=\"dxa\"/><w:bottom w:w=\"0\" w:type=\"dxa\"/><w:right w:w=\"108\" "
      "w:type=\"dxa\"/></w:tblCellMar></w:tblPr></w:style><w:style w:type=\"table\" w:styleId=\"TableGrid\"><w:name w:val=\"Table "
      "Grid\"/><w:basedOn w:val=\"TableNormal\"/><w:tblPr><w:tblBorders><w:top w:val=\"single\" w:sz=\"4\" w:space=\"0\" "
      "w:color=\"auto\"/><w:left w:val=\"single\" w:sz=\"4\" w:space=\"0\" w:color=\"auto\"/><w:bottom w:val=\"single\" w:sz=\"4\" "
      "w:space=\"0\" w:color=\"auto\"/><w:right w:val=\"single\" w:sz=\"4\" w:space=\"0\" w:color=\"auto\"/><w:insideH "
      "w:val=\"single\" w:sz=\"4\" w:space=\"0\" w:color=\"auto\"/><w:insideV w:val=\"single\" w:sz=\"4\" w:space=\"0\" "
      "w:color=\"auto\"/></w:tblBorders></w:tblPr></w:style></w:styles>";
  // This rId1 does not clash with the one in _rels/.rels, because relationship ids are scoped to
  // their own relationships part.
  d.relationships.push_back({"rId1", std::string(kStylesRel), "styles.xml", ""});
  d.paragraphs.emplace_back();
  // The section properties are kept as a raw block and must stay the last entry, since w:sectPr
  // has to be the final child of w:body. Sizes are in twentieths of a point: 12240 by 15840 is 8.5
  // by 11 inches, with 1440 giving one-inch margins.
  Paragraph section;
  section.kind = Paragraph::Block;
  section.blockXml =
      "<w:sectPr><w:pgSz w:w=\"12240\" w:h=\"15840\"/><w:pgMar w:top=\"1440\" w:right=\"1440\" w:bottom=\"1440\" "
      "w:left=\"1440\" w:header=\"720\" w:footer=\"720\" w:gutter=\"0\"/></w:sectPr>";
  d.paragraphs.push_back(std::move(section));
  d.indexStale = true;
}

}  // namespace word::docx
