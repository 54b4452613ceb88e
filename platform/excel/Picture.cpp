#include "platform/excel/Picture.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <fstream>

#include <cairo.h>

#include "platform/excel/Application.h"
#include "platform/excel/Errors.h"
#include "platform/excel/ExtrasModel.h"
#include "platform/excel/Formatting.h"
#include "platform/ooxml/Media.h"
#include "platform/ooxml/PictureSurface.h"
#include "platform/excel/Shapes.h"
#include "platform/excel/Sizes.h"
#include "platform/excel/WorkbookModel.h"
#include "platform/forms/FontFaces.h"
#include "platform/forms/TextMetrics.h"
#include "platform/vb/Error.h"
#include "platform/win/Paths.h"
#include "platform/win/Files.h"

namespace excel {

namespace {

constexpr double kPixelsPerPoint = 96.0 / 72.0;
constexpr std::uint32_t kGridline = 0xD4D4D4;  // 0xBBGGRR

// ---- Surfaces ----

using ooxml::Surface;
using Context = std::unique_ptr<cairo_t, decltype(&cairo_destroy)>;

Surface newSurface(int width, int height) {
  return Surface(cairo_image_surface_create(CAIRO_FORMAT_ARGB32, width, height), &cairo_surface_destroy);
}

void setColor(cairo_t* cr, std::uint32_t bgr, double alpha = 1) {
  cairo_set_source_rgba(cr, (bgr & 0xFF) / 255.0, ((bgr >> 8) & 0xFF) / 255.0, ((bgr >> 16) & 0xFF) / 255.0, alpha);
}


// ---- Fonts ----

void useFont(cairo_t* cr, const FontFormat& font) {
  forms::useFont(cr, {font.name, font.size, font.bold, font.italic}, kPixelsPerPoint);
}

// Words moved to new lines where a line would pass width pixels; line breaks kept.
std::vector<std::string> wrapLines(const FontFormat& font, const std::string& text, double width, bool wrap) {
  std::vector<std::string> lines;
  std::size_t start = 0;
  while (start <= text.size()) {
    const std::size_t end = std::min(text.find('\n', start), text.size());
    std::string paragraph = text.substr(start, end - start);
    if (!paragraph.empty() && paragraph.back() == '\r') paragraph.pop_back();
    if (!wrap) {
      lines.push_back(paragraph);
    } else {
      std::string line;
      std::size_t pos = 0;
      while (pos <= paragraph.size()) {
        const std::size_t space = std::min(paragraph.find(' ', pos), paragraph.size());
        const std::string word = paragraph.substr(pos, space - pos);
        const std::string joined = line.empty() ? word : line + " " + word;
        if (!line.empty() && textPixels(font, joined) > width) {
          lines.push_back(line);
          line = word;
        } else {
          line = joined;
        }
        pos = space + 1;
      }
      lines.push_back(line);
    }
    start = end + 1;
  }
  return lines;
}

struct Box {
  double x, y, w, h;
};

// Text in a box: horizontal -1 left, 0 centre, 1 right; vertical -1 top, 0 centre, 1 bottom.
void drawText(cairo_t* cr, const FontFormat& font, std::uint32_t color, const std::string& text, const Box& box, int horizontal,
              int vertical, bool wrap, double padding) {
  if (text.empty()) return;
  useFont(cr, font);
  setColor(cr, color);
  const forms::TextExtent line = forms::TextMetrics::shared().line({font.name, font.size, font.bold, font.italic});
  const double lineHeight = (line.ascent + line.descent) * kPixelsPerPoint;
  const double ascent = line.ascent * kPixelsPerPoint;
  const auto lines = wrapLines(font, text, box.w - 2 * padding, wrap);
  const double total = lineHeight * static_cast<double>(lines.size());
  double y = vertical < 0 ? box.y : vertical == 0 ? box.y + (box.h - total) / 2 : box.y + box.h - total - 1;
  for (const auto& l : lines) {
    const double w = textPixels(font, l);
    const double x = horizontal < 0 ? box.x + padding : horizontal == 0 ? box.x + (box.w - w) / 2 : box.x + box.w - padding - w - 1;
    cairo_move_to(cr, std::round(x), std::round(y + ascent));
    cairo_show_text(cr, l.c_str());
    y += lineHeight;
  }
}

// ---- Cells ----

int horizontalOf(const CellFormat& f, const Cell* cell) {
  switch (f.alignment.horizontal) {
    case xlCenter:
    case xlCenterAcrossSelection: return 0;
    case xlRight: return 1;
    case xlLeft:
    case xlFill:
    case xlJustify:
    case xlDistributed: return -1;
    default: break;  // General: numbers right, logicals and errors centred, text left
  }
  if (!cell) return -1;
  if (cell->value.isNumber()) return 1;
  if (cell->value.isBool() || cell->value.isError()) return 0;
  return -1;
}

int verticalOf(const CellFormat& f) {
  switch (f.alignment.vertical) {
    case xlTop: return -1;
    case xlCenter:
    case xlJustify:
    case xlDistributed: return 0;
    default: return 1;
  }
}

int borderPixels(const BorderLine& line) {
  if (line.lineStyle == xlDouble || line.weight == xlThick) return 3;
  return line.weight == xlMedium ? 2 : 1;
}

struct Grid {
  std::vector<int> xs, ys;  // pixel offsets of each column and row of the area, one past the end last
  RangeRef area;
  int x(int column) const { return xs[static_cast<std::size_t>(column - area.first.column)]; }
  int y(int row) const { return ys[static_cast<std::size_t>(row - area.first.row)]; }
};

const RangeRef* mergeAt(const detail::SheetData& sheet, const CellAddress& at) {
  return sheet.merges.containing(at);
}

}  // namespace

win::Picture renderRange(const Range& range) {
  const RangeRef area = range.area();
  const detail::SheetData& sheet = *range.sheetData();
  const detail::WorkbookData& book = *sheet.book;
  Grid g{{0}, {0}, area};
  for (int c = area.first.column; c <= area.last.column; ++c) g.xs.push_back(g.xs.back() + detail::columnPixels(sheet, c));
  for (int r = area.first.row; r <= area.last.row; ++r)
    g.ys.push_back(g.ys.back() + static_cast<int>(std::lround(detail::rowPoints(sheet, r) / kPointsPerPixel)));
  const int width = g.xs.back(), height = g.ys.back();
  if (width <= 0 || height <= 0) raiseApplicationError("CopyPicture method of Range class failed");

  Surface surface = newSurface(width, height);
  Context cr(cairo_create(surface.get()), &cairo_destroy);
  cairo_set_antialias(cr.get(), CAIRO_ANTIALIAS_NONE);
  setColor(cr.get(), 0xFFFFFF);
  cairo_paint(cr.get());

  auto formatAt = [&](const CellAddress& at) {
    return effectiveFormat(book.formats[detail::formatIndexAt(sheet, at)], book.styles);
  };
  // A cell's box: its merge's, cut to the area.
  auto boxOf = [&](const CellAddress& at) {
    RangeRef r = RangeRef::cell(at);
    if (const RangeRef* m = mergeAt(sheet, at)) r = m->intersection(area).value_or(r);
    return Box{double(g.x(r.first.column)), double(g.y(r.first.row)), double(g.x(r.last.column + 1) - g.x(r.first.column)),
               double(g.y(r.last.row + 1) - g.y(r.first.row))};
  };
  auto drawn = [&](const CellAddress& at) {  // the cell that draws a merge: its first one in the area
    const RangeRef* m = mergeAt(sheet, at);
    if (!m) return true;
    const RangeRef part = m->intersection(area).value_or(RangeRef::cell(at));
    return part.first == at;
  };
  const bool gridlines = !sheet.extras || sheet.extras->view.displayGridlines;

  // Fills and gridlines: a filled cell hides its gridlines, as on screen.
  for (int r = area.first.row; r <= area.last.row; ++r)
    for (int c = area.first.column; c <= area.last.column; ++c) {
      const CellAddress at{r, c};
      if (!drawn(at)) continue;
      const Box b = boxOf(at);
      if (b.w <= 0 || b.h <= 0) continue;
      const CellFormat f = formatAt(at);
      if (f.fill.pattern != xlNone) {
        setColor(cr.get(), resolveColor(f.fill.color, book.palette, 0xFFFFFF));
        cairo_rectangle(cr.get(), b.x, b.y, b.w, b.h);
        cairo_fill(cr.get());
      } else if (gridlines) {
        setColor(cr.get(), kGridline);
        cairo_rectangle(cr.get(), b.x + b.w - 1, b.y, 1, b.h);
        cairo_rectangle(cr.get(), b.x, b.y + b.h - 1, b.w, 1);
        cairo_fill(cr.get());
      }
    }

  // Text, kept inside its cell.
  cairo_set_antialias(cr.get(), CAIRO_ANTIALIAS_DEFAULT);
  for (int r = area.first.row; r <= area.last.row; ++r)
    for (int c = area.first.column; c <= area.last.column; ++c) {
      const CellAddress at{r, c};
      if (!drawn(at)) continue;
      const Box b = boxOf(at);
      if (b.w <= 0 || b.h <= 0) continue;
      const std::string text = detail::shownText(sheet, at, static_cast<int>(b.w));
      if (text.empty()) continue;
      const CellFormat f = formatAt(at);
      cairo_save(cr.get());
      cairo_rectangle(cr.get(), b.x, b.y, b.w - 1, b.h - 1);
      cairo_clip(cr.get());
      drawText(cr.get(), f.font, resolveColor(f.font.color, book.palette, 0), text, b, horizontalOf(f, sheet.cells.find(at)),
               verticalOf(f), f.alignment.wrapText, 2 + 9.0 * f.alignment.indentLevel);
      cairo_restore(cr.get());
    }

  // Borders last, over the fills. A side at the boundary X lies on pixel X - 1 (pixel 0 at the left).
  cairo_set_antialias(cr.get(), CAIRO_ANTIALIAS_NONE);
  auto line = [&](const BorderLine& l, double x, double y, double w, double h) {
    if (!l.present()) return;
    setColor(cr.get(), resolveColor(l.color, book.palette, 0));
    cairo_rectangle(cr.get(), x, y, w, h);
    cairo_fill(cr.get());
  };
  for (int r = area.first.row; r <= area.last.row; ++r)
    for (int c = area.first.column; c <= area.last.column; ++c) {
      const CellAddress at{r, c};
      const Box b{double(g.x(c)), double(g.y(r)), double(g.x(c + 1) - g.x(c)), double(g.y(r + 1) - g.y(r))};
      if (b.w <= 0 || b.h <= 0) continue;
      const BorderFormat& bf = formatAt(at).border;
      auto at0 = [](double edge, int t) { return std::max(0.0, edge - 1 - (t - 1) / 2); };
      line(bf.left, at0(b.x, borderPixels(bf.left)), b.y, borderPixels(bf.left), b.h);
      line(bf.right, at0(b.x + b.w, borderPixels(bf.right)), b.y, borderPixels(bf.right), b.h);
      line(bf.top, b.x, at0(b.y, borderPixels(bf.top)), b.w, borderPixels(bf.top));
      line(bf.bottom, b.x, at0(b.y + b.h, borderPixels(bf.bottom)), b.w, borderPixels(bf.bottom));
    }
  return ooxml::pictureOf(surface.get());
}

// ---- Shapes ----

namespace {

void collect(const std::shared_ptr<detail::ShapeData>& s, std::vector<const detail::ShapeData*>& out) {
  if (!s->visible || s->deleted) return;
  if (s->type == msoGroup) {
    for (const auto& m : s->members) collect(m, out);
    return;
  }
  out.push_back(s.get());
}

void outline(cairo_t* cr, const detail::ShapeData& s, const Box& b) {
  if (s.autoShapeType == msoShapeOval) {
    cairo_save(cr);
    cairo_translate(cr, b.x + b.w / 2, b.y + b.h / 2);
    cairo_scale(cr, std::max(b.w, 1.0) / 2, std::max(b.h, 1.0) / 2);
    cairo_arc(cr, 0, 0, 1, 0, 2 * M_PI);
    cairo_restore(cr);
  } else if (s.autoShapeType == msoShapeRoundedRectangle) {
    // The first adjustment is the corner radius as a share of the shorter side.
    const double share = s.adjustments.empty() ? 0.16667 : s.adjustments.front();
    const double r = std::clamp(share, 0.0, 0.5) * std::min(b.w, b.h);
    cairo_new_sub_path(cr);
    cairo_arc(cr, b.x + b.w - r, b.y + r, r, -M_PI / 2, 0);
    cairo_arc(cr, b.x + b.w - r, b.y + b.h - r, r, 0, M_PI / 2);
    cairo_arc(cr, b.x + r, b.y + b.h - r, r, M_PI / 2, M_PI);
    cairo_arc(cr, b.x + r, b.y + r, r, M_PI, 3 * M_PI / 2);
    cairo_close_path(cr);
  } else {
    cairo_rectangle(cr, b.x, b.y, b.w, b.h);
  }
}

std::vector<const detail::ShapeData*> partsOf(const std::vector<std::shared_ptr<detail::ShapeData>>& shapes) {
  std::vector<const detail::ShapeData*> parts;
  for (const auto& s : shapes) collect(s, parts);
  if (parts.empty()) raiseApplicationError("CopyPicture method of Shape class failed");
  return parts;
}

win::Picture renderParts(const std::vector<const detail::ShapeData*>& parts) {
  double left = parts.front()->left, top = parts.front()->top, right = left, bottom = top;
  for (const auto* p : parts) {
    left = std::min(left, p->left), top = std::min(top, p->top);
    right = std::max(right, p->left + p->width), bottom = std::max(bottom, p->top + p->height);
  }
  const int width = static_cast<int>(std::ceil((right - left) * kPixelsPerPoint - 1e-9));
  const int height = static_cast<int>(std::ceil((bottom - top) * kPixelsPerPoint - 1e-9));
  if (width <= 0 || height <= 0) raiseApplicationError("CopyPicture method of Shape class failed");
  Surface surface = newSurface(width, height);
  Context cr(cairo_create(surface.get()), &cairo_destroy);
  setColor(cr.get(), 0xFFFFFF);
  cairo_paint(cr.get());
  for (const auto* s : parts) {
    const Box b{(s->left - left) * kPixelsPerPoint, (s->top - top) * kPixelsPerPoint, s->width * kPixelsPerPoint,
                s->height * kPixelsPerPoint};
    if (s->picture && s->picture->width > 0 && s->picture->height > 0) {
      if (!s->pictureSurface) s->pictureSurface.reset(ooxml::surfaceOf(*s->picture).release(), &cairo_surface_destroy);
      cairo_surface_t* image = s->pictureSurface.get();
      cairo_save(cr.get());
      cairo_translate(cr.get(), b.x, b.y);
      cairo_scale(cr.get(), b.w / s->picture->width, b.h / s->picture->height);
      cairo_set_source_surface(cr.get(), image, 0, 0);
      // Scaled pixels at the edges blend with their neighbours, not with the transparent outside.
      cairo_pattern_set_extend(cairo_get_source(cr.get()), CAIRO_EXTEND_PAD);
      cairo_rectangle(cr.get(), 0, 0, s->picture->width, s->picture->height);
      cairo_fill(cr.get());
      cairo_restore(cr.get());
      continue;
    }
    const bool plain = s->type == msoTextEffect;  // WordArt: letters only
    if (s->fillVisible && !plain) {
      outline(cr.get(), *s, b);
      setColor(cr.get(), static_cast<std::uint32_t>(s->fillColor), 1 - s->fillTransparency);
      cairo_fill(cr.get());
    }
    FontFormat font;
    font.name = s->fontName, font.size = s->fontSize, font.bold = s->fontBold, font.italic = s->fontItalic;
    drawText(cr.get(), font, static_cast<std::uint32_t>(s->fontColor), s->text, b, plain ? 0 : -1, plain ? 0 : -1, !plain,
             plain ? 0 : 7.2 * kPixelsPerPoint);
    if (s->lineVisible && !plain && s->lineWeight > 0) {
      outline(cr.get(), *s, b);
      setColor(cr.get(), static_cast<std::uint32_t>(s->lineColor));
      cairo_set_line_width(cr.get(), s->lineWeight * kPixelsPerPoint);
      cairo_stroke(cr.get());
    }
  }
  return ooxml::pictureOf(surface.get());
}

// What renderParts reads of a shape, its picture aside (compared on its own, so that a look-up
// copies no pixels).
struct DrawnPart {
  int type, autoShapeType;
  double left, top, width, height;
  std::vector<double> adjustments;
  bool fillVisible;
  long fillColor;
  double fillTransparency;
  bool lineVisible;
  double lineWeight;
  long lineColor;
  std::string fontName;
  double fontSize;
  bool fontBold, fontItalic;
  long fontColor;
  std::string text;
  bool operator==(const DrawnPart&) const = default;
};

DrawnPart drawnPart(const detail::ShapeData& s) {
  return {s.type,        s.autoShapeType,    s.left,        s.top,        s.width,      s.height,
          s.adjustments, s.fillVisible,      s.fillColor,   s.fillTransparency,         s.lineVisible,
          s.lineWeight,  s.lineColor,        s.fontName,    s.fontSize,   s.fontBold,   s.fontItalic,
          s.fontColor,   s.text};
}

}  // namespace

namespace detail {

struct ShapesPicture {
  std::vector<DrawnPart> parts;
  std::vector<std::optional<win::Picture>> pictures;
  std::shared_ptr<const win::Picture> picture;

  bool drawnFrom(const std::vector<const ShapeData*>& shapes) const {
    if (shapes.size() != parts.size()) return false;
    for (std::size_t i = 0; i < shapes.size(); ++i)
      if (!(parts[i] == drawnPart(*shapes[i])) || pictures[i] != shapes[i]->picture) return false;
    return true;
  }
};

}  // namespace detail

namespace {

// A year of calendars copies the same background shape once for each sheet: the last picture is
// drawn again only when something it was drawn from changed.
std::shared_ptr<const win::Picture> shapesPicture(detail::ApplicationData& app,
                                                   const std::vector<std::shared_ptr<detail::ShapeData>>& shapes) {
  const auto parts = partsOf(shapes);
  auto& last = detail::extrasOf(app).lastShapesPicture;
  if (last && last->drawnFrom(parts)) return last->picture;
  auto drawn = std::make_shared<detail::ShapesPicture>();
  drawn->picture = std::make_shared<const win::Picture>(renderParts(parts));
  for (const auto* p : parts) {
    drawn->parts.push_back(drawnPart(*p));
    drawn->pictures.push_back(p->picture);
  }
  last = std::move(drawn);
  return last->picture;
}

}  // namespace

win::Picture renderShapes(const std::vector<std::shared_ptr<detail::ShapeData>>& shapes) { return renderParts(partsOf(shapes)); }

// ---- Files ----

win::Picture loadPicture(const std::filesystem::path& file) {
  std::ifstream in(file, std::ios::binary);
  if (!in) raiseApplicationError("Unable to get the picture: the file cannot be read.");
  const std::string bytes = win::readRest(in);
  if (bytes.starts_with("BM")) {
    if (auto p = ooxml::decodeBmp(bytes)) return std::move(*p);
    raiseApplicationError("The picture file is not a bitmap this program reads.");
  }
  if (ooxml::pictureExtension(bytes) != "png") raiseApplicationError("Unable to get the picture: not a picture file.");
  if (auto p = ooxml::decodePng(bytes)) return std::move(*p);
  raiseApplicationError("Unable to get the picture: the PNG file is damaged.");
}

// ---- The members on Range, Shape, Shapes and Worksheet ----

namespace {

void checkPictureKind(int appearance, int format, const char* owner) {
  if ((appearance != xlScreen && appearance != xlPrinter) || (format != xlPicture && format != xlBitmap))
    raiseApplicationError(std::string("CopyPicture method of ") + owner + " class failed");
}

void toClipboard(detail::ApplicationData& app, std::shared_ptr<const win::Picture> picture) {
  win::input().clearClipboard();
  win::input().shareClipboardPicture(std::move(picture));
  app.clipboard = {};  // the clipboard no longer holds copied cells
}

}  // namespace

void Range::CopyPicture(int appearance, int format) const {
  sync();
  checkPictureKind(appearance, format, "Range");
  toClipboard(*sheet().book->app, std::make_shared<const win::Picture>(renderRange(*this)));
}

void Shape::CopyPicture(int appearance, int format) const {
  checkPictureKind(appearance, format, "Shape");
  toClipboard(*sheet_->book->app, shapesPicture(*sheet_->book->app, {data()}));
}

void ShapeRange::CopyPicture(int appearance, int format) const {
  checkPictureKind(appearance, format, "ShapeRange");
  if (shapes_.empty()) raiseApplicationError("CopyPicture method of ShapeRange class failed");
  std::vector<std::shared_ptr<detail::ShapeData>> data;
  for (const auto& s : shapes_) data.push_back(s.data());
  detail::ApplicationData& app = *shapes_.front().sheetData()->book->app;
  toClipboard(app, shapesPicture(app, data));
}

Shape Shapes::AddPicture(std::string_view fileName, bool linkToFile, bool saveWithDocument, double left, double top, double width,
                         double height) {
  if (!linkToFile && !saveWithDocument) raiseApplicationError("The specified value is out of range.");
  win::Picture picture = loadPicture(win::windowsToHost(fileName));
  if (width < 0) width = picture.width * kPointsPerPixel;
  if (height < 0) height = picture.height * kPointsPerPixel;
  auto s = detail::addShape(sheet(), msoPicture, "Picture", left, top, width, height);
  s->picture = std::move(picture);
  s->pictureSurface.reset();
  s->fillVisible = s->lineVisible = false;
  return Shape(sheet_, s);
}

void Worksheet::Paste(const std::optional<excel::Range>& destination) {
  detail::SheetData& s = sheet();
  detail::ApplicationData& app = *s.book->app;
  const excel::Range target = destination ? *destination
                              : app.activeCell && app.activeCell->sheetData() == d_ && app.activeCell->isAlive() ? *app.activeCell
                                                                                                                    : Cells(1, 1);
  auto source = app.clipboard.sheet.lock();
  if (source && !source->deleted) {
    const excel::Range from(source, {app.clipboard.area});
    if (app.clipboard.cut) from.Cut(target);
    else from.Copy(target);
    return;
  }
  const auto picture = win::input().clipboardPicture();
  if (!picture) raiseApplicationError("Paste method of Worksheet class failed");
  const excel::Range cell = target.Cells(1, 1);
  auto shape = detail::addShape(s, msoPicture, "Picture", cell.Left(), cell.Top(), picture->width * kPointsPerPixel,
                                picture->height * kPointsPerPixel);
  shape->picture = *picture;
  shape->pictureSurface.reset();
  shape->fillVisible = shape->lineVisible = false;
  Shape(d_, shape).Select();
}

}  // namespace excel
