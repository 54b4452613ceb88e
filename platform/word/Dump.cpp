/*
 * Walks the document's flat paragraph list once and appends a line for each paragraph that counts,
 * then an indented line for each run, kept piece and drawing, and last the page background. Table
 * headings come from watching the table pointer change between neighbouring paragraphs. The
 * helpers each return or append a piece of a line, and a closed document raises before anything is
 * written.
 */
#include "platform/word/Dump.h"

#include <cstdio>

namespace word {

namespace {

using detail::Inline;
using detail::Paragraph;

// Escapes quotes, backslashes and control breaks so that a value can't split its line or end its
// quotes early; other bytes pass through, which keeps UTF-8 intact.
std::string quoted(std::string_view text) {
  std::string out = "\"";
  for (char c : text) {
    if (c == '"' || c == '\\') out += '\\', out += c;
    else if (c == '\t') out += "\\t";
    else if (c == '\v') out += "\\v";
    else if (c == '\r') out += "\\r";
    else if (c == '\n') out += "\\n";
    else out += c;
  }
  return out + "\"";
}

// %g keeps six significant digits and drops trailing zeros, so 12.0 gives 12 and 10.5 stays 10.5.
std::string num(double v) {
  char buf[32];
  std::snprintf(buf, sizeof buf, "%g", v);
  return buf;
}

// The low byte is red, so 0x0000FF comes out as FF0000.
std::string hex(std::int32_t bgr) {
  char buf[8];
  std::snprintf(buf, sizeof buf, "%02X%02X%02X", bgr & 0xFF, (bgr >> 8) & 0xFF, (bgr >> 16) & 0xFF);  // as RRGGBB
  return buf;
}

// Each part brings its own leading space, and a format with nothing set gives an empty string. An
// explicit off is written out because an unset property is inherited instead.
std::string format(const detail::RunFormat& f) {
  std::string out;
  if (f.name) out += " font=" + quoted(*f.name);
  if (f.size) out += " size=" + num(*f.size);
  if (f.bold) out += *f.bold ? " bold" : " bold=off";
  if (f.italic) out += *f.italic ? " italic" : " italic=off";
  if (f.underline) out += " underline=" + std::to_string(*f.underline);
  if (f.color) out += " color=" + hex(*f.color);
  if (f.shading) out += " shading=" + hex(*f.shading);
  if (!f.extra.empty()) out += " +" + std::to_string(f.extra.size());
  return out;
}

void shape(std::string& out, const detail::ShapeData& s, const std::string& indent, const std::string& label) {
  out += indent + label + " " + quoted(s.name) + " type=" + std::to_string(s.type) + " left=" + num(s.left) + " top=" + num(s.top) +
         " width=" + num(s.width) + " height=" + num(s.height) + (s.visible ? "" : " hidden");
  if (s.type == msoPicture && s.picture) out += " picture=" + std::to_string(s.picture->width) + "x" + std::to_string(s.picture->height);
  if (s.type == msoTextEffect) out += " text=" + quoted(s.text) + " font=" + quoted(s.fontName) + " size=" + num(s.fontSize);
  out += "\n";
  int n = 0;
  // The counter is local to the call, so item numbers restart in each canvas.
  for (const auto& item : s.items) shape(out, *item, indent + "  ", "item " + std::to_string(++n));
}

}  // namespace

std::string dumpDocument(const Document& document) {
  detail::DocumentData& d = detail::live(document.data());
  std::string out;
  int paragraph = 0, shapes = 0;
  std::shared_ptr<detail::TableData> table;
  int tables = 0;
  for (const auto& p : d.paragraphs) {
    // Skipped before the table comparison, so a block between two rows doesn't make the same table
    // count twice.
    if (p.kind == Paragraph::Block) continue;
    if (p.table != table) {
      table = p.table;
      if (table) out += "table " + std::to_string(++tables) + "\n";
    }
    // Tested after the table heading and before the counter, so row marks take no paragraph
    // number.
    if (p.kind == Paragraph::RowEnd) continue;
    std::string head = "paragraph " + std::to_string(++paragraph);
    if (p.table) {
      head += " cell " + std::to_string(p.row + 1) + "," + std::to_string(p.col + 1);
      const auto& cell = p.table->rows[static_cast<std::size_t>(p.row)].cells[static_cast<std::size_t>(p.col)];
      // Only the cell's closing paragraph shows the shading, so a cell of several paragraphs
      // reports it once.
      if (p.kind == Paragraph::CellEnd && cell.shading) head += " cell-shading=" + hex(*cell.shading);
    }
    const std::string mark = format(p.markFormat);
    out += head + (mark.empty() ? "" : " mark" + mark) + "\n";
    for (const auto& in : p.inlines) {
      if (in.kind == Inline::Text) out += "  run " + quoted(detail::utf8(in.text)) + format(in.format) + "\n";
      else if (in.kind == Inline::Opaque) out += "  kept " + std::to_string(in.xml.size()) + " bytes\n";
      else if (in.shape) shape(out, *in.shape, "  ", "shape " + std::to_string(++shapes));
    }
  }
  if (d.backgroundTexture)
    out += "background texture " + std::to_string(d.backgroundTexture->width) + "x" + std::to_string(d.backgroundTexture->height) + "\n";
  else if (d.backgroundColor)
    out += "background color " + hex(*d.backgroundColor) + "\n";
  return out;
}

}  // namespace word
