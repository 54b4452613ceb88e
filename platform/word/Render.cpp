#include "platform/word/Render.h"

#include <algorithm>
#include <cmath>

#include "platform/forms/TextMetrics.h"
#include "platform/forms/FontFaces.h"
#include "platform/ooxml/PictureSurface.h"
#include "platform/word/Limits.h"
#include "platform/word/Story.h"

namespace word::detail {

namespace {

constexpr double kPixelsPerPoint = 96.0 / 72.0;

using Context = std::unique_ptr<cairo_t, decltype(&cairo_destroy)>;

void setColor(cairo_t* cr, std::uint32_t bgr) {
  cairo_set_source_rgb(cr, (bgr & 0xFF) / 255.0, ((bgr >> 8) & 0xFF) / 255.0, ((bgr >> 16) & 0xFF) / 255.0);
}

void useFont(cairo_t* cr, const std::string& name, double size, bool bold, bool italic) {
  forms::useFont(cr, {name, size, bold, italic}, kPixelsPerPoint);
}

void drawItem(cairo_t* cr, const ShapeData& s, double x, double y) {
  if (!s.visible) return;
  const double w = s.width * kPixelsPerPoint, h = s.height * kPixelsPerPoint;
  if (s.type == msoPicture && s.picture && s.picture->width > 0 && s.picture->height > 0) {
    const ooxml::Surface image = ooxml::surfaceOf(*s.picture);
    cairo_save(cr);
    cairo_translate(cr, x, y);
    cairo_scale(cr, w / s.picture->width, h / s.picture->height);
    cairo_set_source_surface(cr, image.get(), 0, 0);
    cairo_pattern_set_extend(cairo_get_source(cr), CAIRO_EXTEND_PAD);
    cairo_rectangle(cr, 0, 0, s.picture->width, s.picture->height);
    cairo_fill(cr);
    cairo_restore(cr);
  } else if (s.type == msoTextEffect) {
    if (s.text.empty()) return;
    useFont(cr, s.fontName, s.fontSize, s.fontBold, false);
    cairo_text_extents_t ext;
    cairo_text_extents(cr, s.text.c_str(), &ext);
    cairo_font_extents_t font;
    cairo_font_extents(cr, &font);
    setColor(cr, static_cast<std::uint32_t>(s.fontColor));
    cairo_move_to(cr, x + w / 2 - (ext.x_bearing + ext.width / 2), y + h / 2 + (font.ascent - font.descent) / 2);
    cairo_show_text(cr, s.text.c_str());
  } else if (s.type == msoAutoShape) {
    cairo_rectangle(cr, x, y, w, h);
    setColor(cr, 0xE5C89B);  // Word's default shape blue, 0xBBGGRR
    cairo_fill_preserve(cr);
    setColor(cr, 0x7A4A2F);
    cairo_set_line_width(cr, 1);
    cairo_stroke(cr);
  } else if (s.type == msoCanvas) {
    for (const auto& item : s.items) drawItem(cr, *item, x + item->left * kPixelsPerPoint, y + item->top * kPixelsPerPoint);
  }
}

int pixels(double points) { return std::max(1, static_cast<int>(std::lround(points * kPixelsPerPoint))); }

}  // namespace

win::Picture renderShape(const ShapeData& shape) {
  ooxml::Surface surface(cairo_image_surface_create(CAIRO_FORMAT_ARGB32, pixels(shape.width), pixels(shape.height)),
                         &cairo_surface_destroy);
  Context cr(cairo_create(surface.get()), &cairo_destroy);
  cairo_set_source_rgb(cr.get(), 1, 1, 1);
  cairo_paint(cr.get());
  drawItem(cr.get(), shape, 0, 0);
  cairo_surface_flush(surface.get());
  return ooxml::pictureOf(surface.get());
}

win::Picture renderRange(DocumentData& d, long start, long end) {
  std::vector<const ShapeData*> shapes;
  const auto& index = d.positions();
  const std::size_t first = index.paragraphAt(start);
  const std::size_t last = std::min(index.paragraphAt(std::max(start, end - 1)), d.paragraphs.size() - 1);
  for (std::size_t i = first; i <= last && i < d.paragraphs.size(); ++i)
    for (const auto& in : d.paragraphs[i].inlines)
      if (in.kind == Inline::Drawing && in.shape && in.shape->visible) shapes.push_back(in.shape.get());
  if (shapes.size() == 1) return renderShape(*shapes.front());
  if (!shapes.empty()) {
    double left = shapes[0]->left, top = shapes[0]->top, right = left, bottom = top;
    for (const auto* s : shapes) {
      left = std::min(left, s->left), top = std::min(top, s->top);
      right = std::max(right, s->left + s->width), bottom = std::max(bottom, s->top + s->height);
    }
    ShapeData group;
    group.type = msoCanvas;
    group.width = right - left, group.height = bottom - top;
    for (const auto* s : shapes) {
      auto copy = std::make_shared<ShapeData>(*s);
      copy->left -= left, copy->top -= top;
      group.items.push_back(copy);
    }
    return renderShape(group);
  }
  // Text only: one line per paragraph in the first character's font.
  const std::string text = storyText(d, start, end);
  std::vector<std::string> lines;
  for (std::size_t a = 0; a <= text.size();) {
    const std::size_t b = std::min(text.find('\r', a), text.size());
    std::string line = text.substr(a, b - a);
    std::erase(line, '\a');
    lines.push_back(line);
    a = b + 1;
  }
  const RunFormat f = formatAt(d, start);
  const std::string name = f.name.value_or("Calibri");
  const double size = f.size.value_or(11);
  auto& metrics = forms::TextMetrics::shared();
  double width = 1;
  for (const auto& l : lines) width = std::max(width, metrics.width({name, size, f.bold.value_or(false), f.italic.value_or(false)}, l));
  const double lineHeight = size * 1.2;
  ShapeData page;
  page.width = std::min(width, kMaxShapeExtentPoints), page.height = lineHeight * static_cast<double>(lines.size());
  ooxml::Surface surface(cairo_image_surface_create(CAIRO_FORMAT_ARGB32, pixels(page.width), pixels(std::min(page.height, 4000.0))),
                         &cairo_surface_destroy);
  Context cr(cairo_create(surface.get()), &cairo_destroy);
  cairo_set_source_rgb(cr.get(), 1, 1, 1);
  cairo_paint(cr.get());
  useFont(cr.get(), name, size, f.bold.value_or(false), f.italic.value_or(false));
  setColor(cr.get(), static_cast<std::uint32_t>(f.color.value_or(0)));
  for (std::size_t i = 0; i < lines.size(); ++i) {
    cairo_move_to(cr.get(), 0, (static_cast<double>(i) * lineHeight + size) * kPixelsPerPoint);
    cairo_show_text(cr.get(), lines[i].c_str());
  }
  cairo_surface_flush(surface.get());
  return ooxml::pictureOf(surface.get());
}

}  // namespace word::detail
