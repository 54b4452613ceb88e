/*
 * Turns an Office Open XML package into the document model. read first copies the package's parts
 * aside, then Reader::run finds the main part through the relationships and walks its body into
 * one flat list of paragraphs, in which table cells and row ends are entries too. What the model
 * understands becomes fields; much of the rest is kept as XML text at the place where it stood,
 * for the writer to put back. Pictures are loaded through relationships, and run ends by dropping
 * those relationships and parts the model has taken over.
 */
#include <pugixml.hpp>

#include <algorithm>
#include <cstdlib>
#include <iterator>
#include <sstream>
#include <vector>

#include "platform/ooxml/Media.h"
#include "platform/vb/Error.h"
#include "platform/word/DocxFile.h"
#include "platform/word/DocxNames.h"
#include "platform/word/Limits.h"

namespace word::docx {

namespace {

using namespace std::string_view_literals;
using detail::Inline;
using detail::Paragraph;
using detail::RunFormat;
using detail::ShapeData;

[[noreturn]] void refuse(std::string_view bytes, std::string_view label, std::string_view what) {
  (void)bytes;
  vb::raise(5792, "Word cannot open the file '" + std::string(label) + "': it is " + std::string(what) + ", not a Word document.");
}

void refuseForeign(std::string_view bytes, std::string_view label) {
  // The first four bytes of the compound file format that the old binary documents use.
  if (bytes.starts_with("\xD0\xCF\x11\xE0")) refuse(bytes, label, "a Word 97-2003 binary file (.doc)");
  if (bytes.starts_with("{\\rtf")) refuse(bytes, label, "a Rich Text Format file (.rtf)");
  // A ZIP entry starts with a 30-byte header followed by its name, so "mimetype" as the first
  // entry sits at offset 30 and its content follows. The size test keeps substr in range, and a
  // failed find gives npos, which is not below 200.
  if (bytes.size() > 38 && bytes.starts_with("PK") && bytes.substr(30, 8) == "mimetype" &&
      bytes.find("application/vnd.oasis.opendocument.text") < 200)
    refuse(bytes, label, "an OpenDocument text (.odt)");
}

std::string xmlOf(const pugi::xml_node& node) {
  std::ostringstream out;
  // Raw format adds no indentation or line breaks, which could otherwise turn up as white space in
  // text that is written back.
  node.print(out, "", pugi::format_raw | pugi::format_no_declaration);
  return out.str();
}

struct Reader {
  const ooxml::PackageReader& package;
  detail::DocumentData& d;
  // Filled before the main part is walked, because mediaOf looks ids up here.
  std::map<std::string, detail::Relationship> rels;  // by id
  // Ids whose media were loaded. They are only candidates for removal: run decides at the end,
  // when it is known which XML was kept whole.
  std::vector<std::string> consumedRels;

  [[noreturn]] void fail(std::string_view why) const { package.fail(why); }

  pugi::xml_document parse(std::string_view part, const std::string& text) const {
    pugi::xml_document doc;
    // Keeps white space that is the sole content of an element. The default would drop it, and a
    // run holding just the space between two words would come out empty.
    const auto result = doc.load_buffer(text.data(), text.size(), pugi::parse_default | pugi::parse_ws_pcdata_single);
    if (!result) fail("the part " + std::string(part) + " is not well-formed XML (" + result.description() + ")");
    // Depth checked without recursion, so later walks can recurse freely.
    std::vector<std::pair<pugi::xml_node, int>> stack{{doc, 0}};
    while (!stack.empty()) {
      auto [node, depth] = stack.back();
      stack.pop_back();
      if (depth > kMaxElementDepth) fail("the part " + std::string(part) + " nests too deeply");
      for (auto child = node.first_child(); child; child = child.next_sibling())
        if (child.type() == pugi::node_element) stack.emplace_back(child, depth + 1);
    }
    return doc;
  }

  // A relationship of the main part to one of its media parts, or "" when it is external, leaves
  // the package or is missing.
  std::string mediaOf(std::string_view id) {
    auto it = rels.find(std::string(id));
    if (it == rels.end() || it->second.mode == "External") return {};
    const std::string part = ooxml::resolvePartName(d.mainPart, it->second.target);
    if (part.empty()) return {};
    auto bytes = package.readIfPresent(part);
    if (!bytes) return {};
    // Noted only after the bytes were found, so a relationship with an absent part stays in the
    // document.
    consumedRels.push_back(it->first);
    return std::move(*bytes);
  }

  static std::optional<bool> toggle(const pugi::xml_node& n) {
    // A toggle without a value is on, so <w:b/> gives true. "0", "false" and "off" give false and
    // not an empty optional, which keeps "switched off" apart from "not stated".
    const std::string_view v = n.attribute("w:val").as_string("true");
    return !(v == "0" || v == "false" || v == "off");
  }

  static std::optional<std::int32_t> colorOf(std::string_view hex) {
    // Turns RRGGBB into the BGR order the model uses: "FF8000" is read as 0xFF8000 and becomes
    // 0x0080FF. The length test turns away "auto", and the end check below turns away six
    // characters that are not all hex digits.
    if (hex.size() != 6) return std::nullopt;
    char* end = nullptr;
    const std::string text(hex);
    const long rgb = std::strtol(text.c_str(), &end, 16);
    if (*end) return std::nullopt;
    return static_cast<std::int32_t>(((rgb & 0xFF) << 16) | (rgb & 0xFF00) | ((rgb >> 16) & 0xFF));
  }

  static RunFormat runFormat(const pugi::xml_node& rPr) {
    RunFormat f;
    for (auto c : rPr.children()) {
      const std::string_view name = c.name();
      const auto attributes = std::distance(c.attributes_begin(), c.attributes_end());
      // Taken over only when the element has just these two attributes and both name the same
      // font. Theme fonts or separate fonts for other scripts would not fit in one name, so they
      // fall through to extra as XML.
      if (name == "w:rFonts" && attributes == 2 && c.attribute("w:ascii") &&
          std::string_view(c.attribute("w:ascii").value()) == c.attribute("w:hAnsi").value()) {
        f.name = c.attribute("w:ascii").value();
      } else if (name == "w:sz") {
        // The file counts in half points: 24 means 12 points.
        f.size = c.attribute("w:val").as_double() / 2;
      } else if (name == "w:b") {
        f.bold = toggle(c);
      } else if (name == "w:i") {
        f.italic = toggle(c);
      } else if (name == "w:u") {
        const std::string_view v = c.attribute("w:val").as_string("single");
        f.underline = v == "none" ? 0 : v == "single" ? 1 : v == "words" ? 2 : v == "double" ? 3 : v == "dotted" ? 4 : v == "thick" ? 6 : 1;
      } else if (name == "w:color" && c.attribute("w:val") && !c.attribute("w:themeColor") &&
                 (std::string_view(c.attribute("w:val").value()) == "auto" || colorOf(c.attribute("w:val").value()))) {
        // "auto" enters this branch but sets nothing, so the run compares equal to one without a
        // colour. A theme colour does not get here and is kept in extra.
        if (std::string_view(c.attribute("w:val").value()) != "auto") f.color = colorOf(c.attribute("w:val").value());
      } else if (name == "w:shd" && std::string_view(c.attribute("w:val").as_string()) == "clear" && !c.attribute("w:themeFill") &&
                 colorOf(c.attribute("w:fill").as_string())) {
        // Only a plain fill fits the field; patterns and theme fills go to extra.
        f.shading = colorOf(c.attribute("w:fill").as_string());
      } else {
        f.extra.emplace_back(name, xmlOf(c));
      }
    }
    return f;
  }

  // The file measures drawings in EMU: 914400 divided by 12700 gives 72 points, one inch. A
  // missing attribute reads as 0.
  static double emu(const pugi::xml_node& n, const char* attr) { return n.attribute(attr).as_double() / kEmuPerPoint; }

  void readItemBox(ShapeData& s, const pugi::xml_node& spPr) {
    const auto xfrm = spPr.child("a:xfrm");
    s.left = emu(xfrm.child("a:off"), "x"), s.top = emu(xfrm.child("a:off"), "y");
    s.width = emu(xfrm.child("a:ext"), "cx"), s.height = emu(xfrm.child("a:ext"), "cy");
  }

  static void readNames(ShapeData& s, const pugi::xml_node& cNvPr) {
    s.name = cNvPr.attribute("name").value();
    s.visible = !cNvPr.attribute("hidden").as_bool(false);
  }

  // A picture (pic:pic); nullptr when its picture cannot be read.
  std::shared_ptr<ShapeData> readPicture(const pugi::xml_node& pic) {
    auto s = std::make_shared<ShapeData>();
    s->type = msoPicture;
    readNames(*s, pic.child("pic:nvPicPr").child("pic:cNvPr"));
    readItemBox(*s, pic.child("pic:spPr"));
    // mediaOf gives an empty string when the picture is external or absent.
    std::string bytes = mediaOf(pic.child("pic:blipFill").child("a:blip").attribute("r:embed").value());
    auto picture = ooxml::decodePicture(bytes);
    if (!picture) return nullptr;
    s->picture = std::move(*picture);
    // The file's own bytes are kept beside the decoded picture. They are moved last, since the
    // decoding needs them.
    s->pictureBytes = std::move(bytes);
    return s;
  }

  std::shared_ptr<ShapeData> readWordShape(const pugi::xml_node& wsp) {
    auto s = std::make_shared<ShapeData>();
    readNames(*s, wsp.child("wps:cNvPr"));
    readItemBox(*s, wsp.child("wps:spPr"));
    // This flag tells WordArt from an ordinary shape. Its text and font come from the first run of
    // its first paragraph.
    if (wsp.child("wps:bodyPr").attribute("fromWordArt").as_bool(false)) {
      s->type = msoTextEffect;
      const auto run = wsp.child("wps:txbx").child("w:txbxContent").child("w:p").child("w:r");
      s->text = run.child("w:t").text().get();
      const RunFormat f = runFormat(run.child("w:rPr"));
      // Values the run does not state leave the ShapeData defaults for name and size, while bold
      // falls back to false and the colour to 0, black.
      if (f.name) s->fontName = *f.name;
      if (f.size) s->fontSize = *f.size;
      s->fontBold = f.bold.value_or(false);
      s->fontColor = f.color.value_or(0);
    } else {
      s->type = msoAutoShape;
    }
    return s;
  }

  // A floating drawing the model knows (a canvas, a picture, a shape); nullptr for anything else,
  // which then stays as it came.
  std::shared_ptr<ShapeData> readDrawing(const pugi::xml_node& drawing) {
    const auto anchor = drawing.child("wp:anchor");
    // Inline drawings have no wp:anchor, so they are not modelled and stay as XML.
    if (!anchor) return nullptr;
    const auto data = anchor.child("a:graphic").child("a:graphicData");
    const std::string_view uri = data.attribute("uri").value();
    std::shared_ptr<ShapeData> s;
    if (uri == kCanvasUri) {
      s = std::make_shared<ShapeData>();
      s->type = msoCanvas;
      for (auto item : data.child("wpc:wpc").children()) {
        std::shared_ptr<ShapeData> child;
        if (item.name() == "pic:pic"sv) child = readPicture(item);
        else if (item.name() == "wps:wsp"sv) child = readWordShape(item);
        else if (item.name() == "wpc:bg"sv || item.name() == "wpc:whole"sv) continue;
        // One item that cannot be read, or one too many, gives up the whole canvas: it then stays
        // as XML, where a partly read one would lose items. Ids already handed out are not taken
        // back, so shape ids can have gaps.
        if (!child || s->items.size() >= kMaxCanvasItems) return nullptr;
        child->id = d.nextShapeId++;
        s->items.push_back(child);
      }
    } else if (uri == kPictureUri) {
      s = readPicture(data.child("pic:pic"));
    } else if (uri == kShapeUri) {
      s = readWordShape(data.child("wps:wsp"));
    }
    if (!s) return nullptr;
    // The anchor's values replace the name, visibility and box read from the inner element,
    // because they are what places a floating drawing on the page.
    const auto docPr = anchor.child("wp:docPr");
    s->name = docPr.attribute("name").value();
    s->visible = !docPr.attribute("hidden").as_bool(false);
    s->id = d.nextShapeId++;
    s->left = anchor.child("wp:positionH").child("wp:posOffset").text().as_double() / kEmuPerPoint;
    s->top = anchor.child("wp:positionV").child("wp:posOffset").text().as_double() / kEmuPerPoint;
    s->width = emu(anchor.child("wp:extent"), "cx"), s->height = emu(anchor.child("wp:extent"), "cy");
    return s;
  }

  void readRun(const pugi::xml_node& r, Paragraph& p) {
    const RunFormat format = runFormat(r.child("w:rPr"));
    const std::string rPrXml = r.child("w:rPr") ? xmlOf(r.child("w:rPr")) : std::string();
    auto text = [&](std::u16string_view t) {
      // Text joins the previous inline when the format is equal, also across runs: "Hel" and "lo"
      // in two runs of the same format become one inline "Hello". A drawing or kept element in
      // between stops the joining.
      if (!p.inlines.empty() && p.inlines.back().kind == Inline::Text && p.inlines.back().format == format) {
        p.inlines.back().text += t;
      } else {
        Inline in;
        in.text = t;
        in.format = format;
        p.inlines.push_back(std::move(in));
      }
    };
    for (auto c : r.children()) {
      const std::string_view name = c.name();
      if (name == "w:rPr") continue;
      if (name == "w:t") {
        text(detail::utf16(c.text().get()));
      } else if (name == "w:tab") {
        text(u"\t");
      } else if ((name == "w:br" && !c.attribute("w:type")) || name == "w:cr") {
        // A line break is stored as a vertical tab, the character Word itself uses. Breaks with a
        // type, such as page breaks, fail the test above and are kept as XML.
        text(u"\v");
      } else {
        std::shared_ptr<ShapeData> shape;
        // For alternate content the drawing in the first choice is tried. If the model does not
        // know it, the whole element is kept, fallback included.
        if (name == "w:drawing") shape = readDrawing(c);
        else if (name == "mc:AlternateContent") shape = readDrawing(c.child("mc:Choice").child("w:drawing"));
        Inline in;
        if (shape) {
          in.kind = Inline::Drawing;
          in.shape = shape;
          // The list and the inline point to the same object. Items of a canvas are reached
          // through the canvas and are not listed here.
          d.shapes.push_back(shape);
        } else {
          in.kind = Inline::Opaque;
          // The element gets a run of its own with a copy of the run's properties, so it stays
          // valid and keeps its formatting apart from its former neighbours.
          in.xml = "<w:r>" + rPrXml + xmlOf(c) + "</w:r>";
        }
        p.inlines.push_back(std::move(in));
      }
    }
  }

  Paragraph readParagraph(const pugi::xml_node& node) {
    Paragraph p;
    for (auto c : node.child("w:pPr").children()) {
      // The run properties inside w:pPr format the paragraph mark, not the text; the other
      // properties are kept as XML in their order.
      if (c.name() == "w:rPr"sv) p.markFormat = runFormat(c);
      else p.pPr.emplace_back(c.name(), xmlOf(c));
    }
    for (auto c : node.children()) {
      const std::string_view name = c.name();
      if (name == "w:pPr") continue;
      if (name == "w:r") {
        readRun(c, p);
      } else {
        Inline in;
        // Children other than runs, such as hyperlinks and bookmarks, are kept whole, so their
        // text is not part of the text inlines.
        in.kind = Inline::Opaque;
        in.xml = xmlOf(c);
        p.inlines.push_back(std::move(in));
      }
    }
    return p;
  }

  // Wraps an element the model does not look into as a list entry, which holds its place among the
  // paragraphs.
  Paragraph block(const pugi::xml_node& node) {
    Paragraph p;
    p.kind = Paragraph::Block;
    p.blockXml = xmlOf(node);
    return p;
  }

  void readTable(const pugi::xml_node& tbl) {
    // A table whose rows are not all plain rows of plain cells (rows or cells inside content
    // controls) stays whole: its positions could not be told.
    bool plain = static_cast<bool>(tbl.child("w:tr"));
    for (auto tr : tbl.children("w:tr")) plain = plain && tr.child("w:tc");
    if (!plain) {
      d.paragraphs.push_back(block(tbl));
      return;
    }
    auto t = std::make_shared<detail::TableData>();
    for (auto c : tbl.children()) {
      const std::string_view name = c.name();
      if (name == "w:tblPr") {
        t->tblPr = xmlOf(c);
      } else if (name == "w:tblGrid") {
        t->tblGrid = xmlOf(c);
      } else if (name == "w:tr") {
        // Taken before the row is added, so rows count from 0, as do the columns below.
        const int row = static_cast<int>(t->rows.size());
        t->rows.push_back({});
        std::vector<Paragraph> before;  // row-level elements other than cells
        for (auto rc : c.children()) {
          const std::string_view rname = rc.name();
          if (rname == "w:tblPrEx" || rname == "w:trPr") {
            t->rows.back().trPr += xmlOf(rc);
          } else if (rname == "w:tc") {
            const int col = static_cast<int>(t->rows.back().cells.size());
            detail::CellData cell;
            for (auto pc : rc.child("w:tcPr").children()) {
              if (pc.name() == "w:shd"sv && std::string_view(pc.attribute("w:val").as_string()) == "clear" &&
                  !pc.attribute("w:themeFill") && colorOf(pc.attribute("w:fill").as_string()))
                cell.shading = colorOf(pc.attribute("w:fill").as_string());
              else cell.tcPr.emplace_back(pc.name(), xmlOf(pc));
            }
            t->rows.back().cells.push_back(std::move(cell));
            std::vector<Paragraph> content;
            for (auto cc : rc.children()) {
              if (cc.name() == "w:tcPr"sv) continue;
              // A table inside a cell is no w:p, so it becomes a block and is not read cell by
              // cell.
              content.push_back(cc.name() == "w:p"sv ? readParagraph(cc) : block(cc));
            }
            // A cell ends with a paragraph; its mark is the end-of-cell mark.
            auto last = std::find_if(content.rbegin(), content.rend(), [](const Paragraph& p) { return p.kind != Paragraph::Block; });
            // A cell that holds no paragraph gets an empty one to carry the mark.
            if (last == content.rend()) {
              content.push_back({});
              last = content.rbegin();
            }
            // In a cell with paragraphs A and B, A stays Normal and B becomes the CellEnd.
            last->kind = Paragraph::CellEnd;
            for (auto& p : content) {
              // Paragraphs of one table share a single TableData and find their cell by row and
              // column.
              p.table = t, p.row = row, p.col = col;
              d.paragraphs.push_back(std::move(p));
            }
          } else if (rc.type() == pugi::node_element) {
            // Keyed by the number of cells read so far: an element between the second and third
            // cell goes under 2, which tells the writer where it belongs. Several at one place are
            // joined in order.
            t->rows.back().kept[static_cast<int>(t->rows.back().cells.size())] += xmlOf(rc);
          }
        }
        // Each row adds this entry after its cells, so the flat list shows where a row stops.
        Paragraph end;
        end.kind = Paragraph::RowEnd;
        end.table = t, end.row = row;
        d.paragraphs.push_back(std::move(end));
      } else if (c.type() == pugi::node_element) {
        t->kept[static_cast<int>(t->rows.size())] += xmlOf(c);
      }
    }

  }

  void readBackground(const pugi::xml_node& bg) {
    if (auto color = colorOf(bg.attribute("w:color").as_string())) d.backgroundColor = color;
    const auto fill = bg.child("v:background").child("v:fill");
    if (fill && fill.attribute("r:id")) {
      std::string bytes = mediaOf(fill.attribute("r:id").value());
      if (auto picture = ooxml::decodePicture(bytes)) {
        d.backgroundTexture = std::move(*picture);
        d.backgroundBytes = std::move(bytes);
        // The picture takes the colour's place, but only once it has been decoded; if it cannot be
        // read, the colour stays.
        d.backgroundColor.reset();
      }
    }
  }

  void run() {
    // The main part, by the package's relationship.
    const auto rootRels = parse("_rels/.rels", package.read("_rels/.rels"));
    std::string main;
    // Targets in the root relationships are relative to the package itself, hence the empty base
    // name.
    for (auto r : rootRels.child("Relationships").children("Relationship"))
      if (r.attribute("Type").value() == kOfficeDocumentRel) main = ooxml::resolvePartName("", r.attribute("Target").value());
    if (main.empty()) fail("it names no main document part");
    d.mainPart = main;
    d.contentTypes = package.read("[Content_Types].xml");
    // The result is thrown away: the parse only makes sure the text is well formed, because it is
    // kept as text.
    parse("[Content_Types].xml", d.contentTypes);
    const std::string relsPart = ooxml::relationshipsPartOf(main);
    if (auto relsText = package.readIfPresent(relsPart)) {
      const auto doc = parse(relsPart, *relsText);
      for (auto r : doc.child("Relationships").children("Relationship")) {
        detail::Relationship rel{r.attribute("Id").value(), r.attribute("Type").value(), r.attribute("Target").value(),
                                 r.attribute("TargetMode").value()};
        // Held twice: the map serves lookups by id during the walk, the list keeps the file's
        // order and is what the document retains.
        rels[rel.id] = rel;
        d.relationships.push_back(rel);
      }
    }
    const auto doc = parse(main, package.read(main));
    const auto root = doc.child("w:document");
    if (!root) fail("the main part holds no w:document");
    // Among these are the namespace declarations. XML kept as text uses their prefixes without
    // declaring them, so it would be unreadable if they were lost.
    for (auto a : root.attributes()) d.rootAttributes.emplace_back(a.name(), a.value());
    const auto body = root.child("w:body");
    if (!body) fail("the document has no body");
    for (auto c : root.children()) {
      if (c.name() == "w:background"sv) readBackground(c);
      else if (c.name() != "w:body"sv && c.type() == pugi::node_element) d.bodyPrefix += xmlOf(c);
    }
    for (auto c : body.children()) {
      const std::string_view name = c.name();
      if (name == "w:p") d.paragraphs.push_back(readParagraph(c));
      else if (name == "w:tbl") readTable(c);
      else if (c.type() == pugi::node_element) d.paragraphs.push_back(block(c));
    }
    // A story always ends with a paragraph outside any table.
    auto lastText = std::find_if(d.paragraphs.rbegin(), d.paragraphs.rend(), [](const Paragraph& p) { return p.kind != Paragraph::Block; });
    // Covers a body without paragraphs and one that ends in a table, whose last entry is a RowEnd.
    if (lastText == d.paragraphs.rend() || lastText->kind != Paragraph::Normal) {
      auto at = d.paragraphs.end();
      // The section properties must stay the last element of the body, so the new paragraph goes
      // in front of them.
      if (!d.paragraphs.empty() && d.paragraphs.back().blockXml.starts_with("<w:sectPr")) --at;
      d.paragraphs.insert(at, Paragraph{});
    }
    // What the model took over (media of its drawings and background) it writes anew, unless XML
    // it keeps whole still names the relationship or another relationship the part.
    std::string kept = d.bodyPrefix;
    for (const auto& p : d.paragraphs) {
      kept += p.blockXml;
      for (const auto& in : p.inlines) kept += in.xml;
    }
    for (const auto& id : consumedRels) {
      // The quotes keep "rId1" from matching inside "rId12". This test also saves pictures of a
      // canvas that was given up halfway: their ids were noted, but the kept XML still needs them.
      if (kept.find("\"" + id + "\"") != std::string::npos) continue;
      const std::string part = ooxml::resolvePartName(main, rels[id].target);
      // Erased before the search below, which would otherwise find this same relationship and take
      // the part for shared. An id noted twice does no harm, as the second pass finds nothing left
      // to erase.
      std::erase_if(d.relationships, [&](const detail::Relationship& r) { return r.id == id; });
      const bool shared = std::any_of(d.relationships.begin(), d.relationships.end(), [&](const detail::Relationship& r) {
        return r.mode != "External" && ooxml::resolvePartName(main, r.target) == part;
      });
      if (!shared) d.otherParts.erase(part);
    }
    d.settingsXml.clear();
    for (const auto& r : d.relationships)
      if (r.type == kSettingsRel) {
        const std::string part = ooxml::resolvePartName(main, r.target);
        if (auto text = package.readIfPresent(part)) {
          parse(part, *text);
          d.settingsXml = std::move(*text);
          // The settings now live in settingsXml, so the copy among the other parts goes; the
          // relationship to them stays.
          d.otherParts.erase(part);
        }
      }
    // The paragraphs were put into the list directly, so positions have to be worked out anew.
    d.indexStale = true;
  }
};

}  // namespace

ooxml::PackageKind documentKind() { return {"Word", "document", &refuseForeign}; }

int formatOfExtension(const std::filesystem::path& file) {
  std::string ext = file.extension().string();
  // The cast matters: tolower is undefined for negative values, which a plain char can have in
  // names outside ASCII. ".DOCX" is thus read like ".docx".
  for (auto& c : ext) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
  if (ext == ".docx") return wdFormatXMLDocument;
  if (ext == ".docm") return wdFormatXMLDocumentMacroEnabled;
  if (ext == ".dotx") return wdFormatXMLTemplate;
  if (ext == ".dotm") return wdFormatXMLTemplateMacroEnabled;
  return 0;
}

std::string_view extensionOf(int format) {
  switch (format) {
    case wdFormatXMLDocumentMacroEnabled: return ".docm";
    case wdFormatXMLTemplate: return ".dotx";
    case wdFormatXMLTemplateMacroEnabled: return ".dotm";
    default: return ".docx";
  }
}

// Builds the result in a fresh object and moves it over at the end, so a file that raises on the
// way leaves d as it was. Of the old data only app is carried over.
void read(const ooxml::PackageReader& package, detail::DocumentData& d) {
  detail::DocumentData fresh;
  fresh.app = d.app;
  const std::vector<std::string> names = package.partNames();
  Reader reader{package, fresh, {}, {}};
  // Collects the parts before run, which then takes out the ones the model holds itself; in the
  // other order they would come back.
  for (const auto& name : names) {
    if (name.empty() || name.back() == '/') continue;  // folder entries
    if (name == "[Content_Types].xml") continue;
    fresh.otherParts[name] = package.read(name);
  }
  reader.run();
  // The main part and its relationships are now held as model data, and a second copy here would
  // stand beside what the writer makes from that.
  fresh.otherParts.erase(fresh.mainPart);
  fresh.otherParts.erase(ooxml::relationshipsPartOf(fresh.mainPart));
  d = std::move(fresh);
}

void readFile(const std::filesystem::path& file, detail::DocumentData& d) {
  std::error_code ec;
  // With the error code, a path that cannot be examined gives false instead of a filesystem
  // exception, so callers see the same error 5174 as for an absent file.
  if (!std::filesystem::is_regular_file(file, ec))
    vb::raise(5174, "This file could not be found. (" + file.filename().string() + ")");
  ooxml::PackageReader package(file, documentKind());
  read(package, d);
}

}  // namespace word::docx
