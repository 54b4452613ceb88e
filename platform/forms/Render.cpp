#include "platform/forms/Render.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

#include <cairo.h>

#include "platform/forms/Buttons.h"
#include "platform/forms/Canvas.h"
#include "platform/forms/Color.h"
#include "platform/forms/FontFaces.h"
#include "platform/forms/Form.h"
#include "platform/forms/Frame.h"
#include "platform/forms/Graphics.h"
#include "platform/forms/Label.h"
#include "platform/forms/ListControls.h"
#include "platform/forms/Menu.h"
#include "platform/forms/PictureBox.h"
#include "platform/forms/Runtime.h"
#include "platform/forms/TextBox.h"
#include "platform/forms/TextLayout.h"
#include "platform/forms/Units.h"
#include "platform/forms/UpDown.h"
#include "platform/forms/UserControl.h"
#include "platform/forms/WindowMetrics.h"
#include "platform/ooxml/PictureSurface.h"
#include "platform/vb/Codepage.h"
#include "platform/vb/Error.h"

namespace forms {
namespace {

// The font of menus, tool tips and the boxes the layer draws itself.
const FontSpec kSystemFont{"MS Sans Serif", 8.25};

using Surface = std::unique_ptr<cairo_surface_t, decltype(&cairo_surface_destroy)>;
using Context = std::unique_ptr<cairo_t, decltype(&cairo_destroy)>;

struct Rect {
  int x = 0, y = 0, w = 0, h = 0;
  int right() const { return x + w; }
  int bottom() const { return y + h; }
  bool empty() const { return w <= 0 || h <= 0; }
  long area() const { return empty() ? 0 : static_cast<long>(w) * h; }
  Rect inset(int d) const { return {x + d, y + d, std::max(0, w - 2 * d), std::max(0, h - 2 * d)}; }
  Rect shifted(int dx, int dy) const { return {x + dx, y + dy, w, h}; }
  Rect operator&(const Rect& o) const {
    const int l = std::max(x, o.x), t = std::max(y, o.y);
    return {l, t, std::max(0, std::min(right(), o.right()) - l), std::max(0, std::min(bottom(), o.bottom()) - t)};
  }
  bool intersects(const Rect& o) const { return !(*this & o).empty(); }
  // This rectangle less another: up to four rectangles.
  std::vector<Rect> minus(const Rect& o) const {
    const Rect c = *this & o;
    if (c.empty()) return {*this};
    std::vector<Rect> out;
    if (c.y > y) out.push_back({x, y, w, c.y - y});
    if (c.bottom() < bottom()) out.push_back({x, c.bottom(), w, bottom() - c.bottom()});
    if (c.x > x) out.push_back({x, c.y, c.x - x, c.h});
    if (c.right() < right()) out.push_back({c.right(), c.y, right() - c.right(), c.h});
    return out;
  }
};

// An access key: the text without its marks and the byte offset of the marked character.
struct Mnemonic {
  std::string text;
  std::size_t at = std::string::npos;
};

Mnemonic accessKey(std::string_view caption) {
  Mnemonic m;
  for (std::size_t i = 0; i < caption.size(); ++i) {
    if (caption[i] == '&' && i + 1 < caption.size()) {
      ++i;
      if (caption[i] != '&' && m.at == std::string::npos) m.at = m.text.size();
    }
    m.text += caption[i];
  }
  return m;
}

class Painter {
 public:
  Painter(int width, int height, double tpp)
      : surface_(cairo_image_surface_create(CAIRO_FORMAT_ARGB32, std::max(1, width), std::max(1, height)),
                 &cairo_surface_destroy),
        cr_(cairo_create(surface_.get()), &cairo_destroy),
        tpp_(tpp),
        width_(width),
        height_(height) {
    cairo_set_antialias(cr_.get(), CAIRO_ANTIALIAS_NONE);
  }

  cairo_t* cr() { return cr_.get(); }
  double tpp() const { return tpp_; }
  int px(double twips) const { return static_cast<int>(twipsToPixels(twips, tpp_)); }
  double pixelsPerPoint() const { return kTwipsPerPoint / tpp_; }

  void color(OleColor c) {
    OleColor rgb = 0;
    try {
      rgb = translateColor(c);
    } catch (const vb::Error&) {
    }
    cairo_set_source_rgb(cr(), redOf(rgb) / 255.0, greenOf(rgb) / 255.0, blueOf(rgb) / 255.0);
  }
  void fill(const Rect& r, OleColor c) {
    if (r.w <= 0 || r.h <= 0) return;
    color(c);
    cairo_rectangle(cr(), r.x, r.y, r.w, r.h);
    cairo_fill(cr());
  }
  void hline(int x0, int x1, int y, OleColor c) { fill({x0, y, x1 - x0, 1}, c); }
  void vline(int x, int y0, int y1, OleColor c) { fill({x, y0, 1, y1 - y0}, c); }
  // A one-pixel frame: top and left in one colour, bottom and right in the other.
  void frame(const Rect& r, OleColor topLeft, OleColor bottomRight) {
    if (r.w <= 0 || r.h <= 0) return;
    hline(r.x, r.right() - 1, r.y, topLeft);
    vline(r.x, r.y, r.bottom() - 1, topLeft);
    hline(r.x, r.right(), r.bottom() - 1, bottomRight);
    vline(r.right() - 1, r.y, r.bottom(), bottomRight);
  }
  void raised(const Rect& r) {
    frame(r, vb3DHighlight, vb3DDKShadow);
    frame(r.inset(1), vb3DLight, vbButtonShadow);
  }
  void sunken(const Rect& r) {
    frame(r, vbButtonShadow, vb3DHighlight);
    frame(r.inset(1), vb3DDKShadow, vb3DLight);
  }
  void clip(const Rect& r) {
    cairo_rectangle(cr(), r.x, r.y, std::max(0, r.w), std::max(0, r.h));
    cairo_clip(cr());
  }
  void save() { cairo_save(cr()); }
  void restore() { cairo_restore(cr()); }

  // Pixels of a Bresenham line with a square pen, leaving out the last point as VB's Line does.
  void line(int x0, int y0, int x1, int y1, int width, OleColor c, bool lastPoint = false) {
    color(c);
    const int dx = std::abs(x1 - x0), dy = -std::abs(y1 - y0);
    const int sx = x0 < x1 ? 1 : -1, sy = y0 < y1 ? 1 : -1;
    const int half = (width - 1) / 2;
    if (dx == 0 || dy == 0) {
      // Level and upright lines are one run of the pen: one rectangle instead of one a pixel.
      if (x0 == x1 && y0 == y1 && !lastPoint) return;
      const int xEnd = lastPoint || dx == 0 ? x1 : x1 - sx, yEnd = lastPoint || dy == 0 ? y1 : y1 - sy;
      cairo_rectangle(cr(), std::min(x0, xEnd) - half, std::min(y0, yEnd) - half, std::abs(xEnd - x0) + width,
                      std::abs(yEnd - y0) + width);
      cairo_fill(cr());
      return;
    }
    int err = dx + dy;
    for (int x = x0, y = y0;;) {
      const bool last = x == x1 && y == y1;
      if (last && !lastPoint) break;
      cairo_rectangle(cr(), x - half, y - half, width, width);
      if (last) break;
      const int e2 = 2 * err;
      if (e2 >= dy) {
        err += dy;
        x += sx;
      }
      if (e2 <= dx) {
        err += dx;
        y += sy;
      }
    }
    cairo_fill(cr());
  }

  FontSpec spec(const StdFont& font) const { return font.spec(); }
  double ascent(const FontSpec& f) { return TextMetrics::shared().line(f).ascent * pixelsPerPoint(); }
  double lineHeight(const FontSpec& f) {
    const TextExtent e = TextMetrics::shared().line(f);
    return (e.ascent + e.descent) * pixelsPerPoint();
  }
  double textWidth(const FontSpec& f, std::string_view s) { return TextMetrics::shared().width(f, s) * pixelsPerPoint(); }

  // One line of text with its top-left corner at (x, y); an underline under the whole line, or
  // under the access key.
  void text(const FontSpec& f, double x, double y, std::string_view s, OleColor c, bool underline = false,
            std::size_t accessAt = std::string::npos) {
    if (s.empty()) return;
    const double base = std::round(y + ascent(f));
    const double left = std::round(x);
    cairo_save(cr());
    cairo_set_antialias(cr(), CAIRO_ANTIALIAS_GRAY);
    // Glyphs advance by the font's design widths, the ones TextMetrics laid the text out with.
    cairo_font_options_t* options = cairo_font_options_create();
    cairo_font_options_set_hint_metrics(options, CAIRO_HINT_METRICS_OFF);
    cairo_font_options_set_hint_style(options, CAIRO_HINT_STYLE_NONE);
    cairo_set_font_options(cr(), options);
    cairo_font_options_destroy(options);
    useFont(cr(), f, pixelsPerPoint());
    color(c);
    cairo_move_to(cr(), left, base);
    const std::string str(s);
    cairo_show_text(cr(), str.c_str());
    cairo_restore(cr());
    const int under = static_cast<int>(base) + 1;
    if (underline) {
      hline(static_cast<int>(left), static_cast<int>(left + std::round(textWidth(f, s))), under, c);
    } else if (accessAt < s.size()) {
      std::size_t next = accessAt;
      vb::nextCodePoint(s, next);
      const int a = static_cast<int>(left + std::round(textWidth(f, s.substr(0, accessAt))));
      const int b = static_cast<int>(left + std::round(textWidth(f, s.substr(0, next))));
      hline(a, b, under, c);
    }
  }
  // Text of a control that may be disabled: greyed with the light emboss Windows gives it.
  void stateText(const FontSpec& f, double x, double y, std::string_view s, OleColor c, bool enabled,
                 bool underline = false, std::size_t accessAt = std::string::npos) {
    if (enabled) return text(f, x, y, s, c, underline, accessAt);
    text(f, x + 1, y + 1, s, vb3DHighlight, underline, accessAt);
    text(f, x, y, s, vbGrayText, underline, accessAt);
  }

  // Starts from earlier pixels of the same size, and draws only inside the given rectangles.
  void startFrom(const win::Picture& base, const std::vector<Rect>& clips) {
    cairo_surface_flush(surface_.get());
    unsigned char* data = cairo_image_surface_get_data(surface_.get());
    const int stride = cairo_image_surface_get_stride(surface_.get());
    for (int y = 0; y < std::min(height_, base.height); ++y)
      std::memcpy(data + static_cast<std::size_t>(y) * stride, &base.pixels[static_cast<std::size_t>(y) * base.width],
                  static_cast<std::size_t>(std::min(width_, base.width)) * 4);
    cairo_surface_mark_dirty(surface_.get());
    for (const Rect& r : clips) cairo_rectangle(cr(), r.x, r.y, r.w, r.h);
    cairo_clip(cr());
  }

  // A picture file drawn into a box (stretched, or at its own size from the box's corner).
  void picture(const Picture* pic, const Rect& box, bool stretch);

  win::Picture result() {
    cairo_surface_flush(surface_.get());
    win::Picture out;
    out.width = width_;
    out.height = height_;
    out.pixels.resize(static_cast<std::size_t>(width_) * height_);
    const unsigned char* data = cairo_image_surface_get_data(surface_.get());
    const int stride = cairo_image_surface_get_stride(surface_.get());
    for (int y = 0; y < height_; ++y)
      std::memcpy(&out.pixels[static_cast<std::size_t>(y) * width_], data + static_cast<std::size_t>(y) * stride,
                  static_cast<std::size_t>(width_) * 4);
    for (auto& p : out.pixels) p |= 0xFF000000u;
    return out;
  }

 private:
  Surface surface_;
  Context cr_;
  double tpp_;
  int width_;
  int height_;
};

// Picture files read once; a file that cannot be read stays absent.
cairo_surface_t* pictureSurface(const std::string& source) {
  static std::mutex lock;
  static std::map<std::string, Surface> cache;
  std::lock_guard guard(lock);
  if (auto it = cache.find(source); it != cache.end()) return it->second.get();
  Surface s(cairo_image_surface_create_from_png(source.c_str()), &cairo_surface_destroy);
  if (cairo_surface_status(s.get()) != CAIRO_STATUS_SUCCESS) s.reset();
  return cache.emplace(source, std::move(s)).first->second.get();
}

void Painter::picture(const Picture* pic, const Rect& box, bool stretch) {
  if (!pic || box.w <= 0 || box.h <= 0) return;
  Surface own(nullptr, &cairo_surface_destroy);
  if (pic->pixels && pic->pixels->width > 0 && pic->pixels->height > 0) own = ooxml::surfaceOf(*pic->pixels);
  cairo_surface_t* s = own ? own.get() : pic->source.empty() ? nullptr : pictureSurface(pic->source);
  if (!s) return;  // nothing to show: the box keeps its background
  const int w = cairo_image_surface_get_width(s), h = cairo_image_surface_get_height(s);
  cairo_save(cr());
  clip(box);
  cairo_translate(cr(), box.x, box.y);
  if (stretch && w > 0 && h > 0) cairo_scale(cr(), static_cast<double>(box.w) / w, static_cast<double>(box.h) / h);
  cairo_set_source_surface(cr(), s, 0, 0);
  cairo_paint(cr());
  cairo_restore(cr());
}

// ---- Forms and controls ----

class FormRenderer {
 public:
  // With bounds, controls wholly outside them are passed over (the painter clips to them anyway).
  FormRenderer(const Form& form, Painter& p, int offsetY, std::optional<Rect> bounds = std::nullopt)
      : form_(form), p_(p), offsetY_(offsetY), bounds_(bounds) {}

  void run() {
    const Rect client{0, offsetY_, p_.px(form_.scaleWidth()), p_.px(form_.scaleHeight())};
    p_.fill(client, form_.backColor());
    p_.save();
    p_.clip(client);
    canvas(form_, 0, offsetY_);
    children(form_, client);
    p_.restore();
  }

 private:
  // A point of the form's client area in pixels.
  int x(double formTwips) const { return p_.px(formTwips); }
  int y(double formTwips) const { return p_.px(formTwips) + offsetY_; }
  Rect rectOf(const Control& c) const { return {x(c.formX()), y(c.formY()), p_.px(c.width()), p_.px(c.height())}; }

  void children(const Container& container, const Rect& clipRect) {
    std::vector<const Control*> order(container.children().begin(), container.children().end());
    std::stable_partition(order.begin(), order.end(), [](const Control* c) { return c->isGraphical(); });
    for (const Control* c : order) {
      if (!c->visible() || c->kind() == ControlKind::Timer) continue;
      if (bounds_ && c->kind() != ControlKind::Line && !rectOf(*c).intersects(*bounds_)) continue;
      p_.save();
      p_.clip(clipRect);
      control(*c);
      p_.restore();
    }
  }

  void canvas(const Canvas& canvas, int ox, int oy) {
    for (const DrawCommand& command : canvas.displayList()) {
      std::visit(
          [&](const auto& d) {
            using T = std::decay_t<decltype(d)>;
            if constexpr (std::is_same_v<T, DrawLine>) {
              p_.line(ox + p_.px(d.x1), oy + p_.px(d.y1), ox + p_.px(d.x2), oy + p_.px(d.y2), d.width, d.color);
            } else if constexpr (std::is_same_v<T, DrawBox>) {
              const int x1 = ox + p_.px(std::min(d.x1, d.x2)), x2 = ox + p_.px(std::max(d.x1, d.x2));
              const int y1 = oy + p_.px(std::min(d.y1, d.y2)), y2 = oy + p_.px(std::max(d.y1, d.y2));
              if (d.fill) p_.fill({x1, y1, x2 - x1 + 1, y2 - y1 + 1}, *d.fill);
              p_.line(x1, y1, x2, y1, d.width, d.color, true);
              p_.line(x2, y1, x2, y2, d.width, d.color, true);
              p_.line(x2, y2, x1, y2, d.width, d.color, true);
              p_.line(x1, y2, x1, y1, d.width, d.color, true);
            } else if constexpr (std::is_same_v<T, DrawPoint>) {
              p_.fill({ox + p_.px(d.x) - (d.width - 1) / 2, oy + p_.px(d.y) - (d.width - 1) / 2, d.width, d.width}, d.color);
            } else if constexpr (std::is_same_v<T, DrawCircle>) {
              const double rx = d.aspect > 1 ? d.radius / d.aspect : d.radius;
              const double ry = d.aspect > 1 ? d.radius : d.radius * d.aspect;
              ellipse(ox + p_.px(d.x - rx), oy + p_.px(d.y - ry), p_.px(2 * rx), p_.px(2 * ry), 1, d.color, d.fill);
            } else if constexpr (std::is_same_v<T, DrawText>) {
              p_.text(d.font, ox + p_.px(d.x), oy + p_.px(d.y), d.text, d.color, d.underline);
            } else if constexpr (std::is_same_v<T, DrawPicture>) {
              p_.picture(d.picture.get(), {ox + p_.px(d.x), oy + p_.px(d.y), p_.px(d.width), p_.px(d.height)}, true);
            }
          },
          command);
    }
  }

  // An ellipse inside the box, its border of `width` pixels inside it.
  void ellipse(int bx, int by, int bw, int bh, int width, std::optional<OleColor> border, std::optional<OleColor> fill) {
    if (bw <= 0 || bh <= 0) return;
    cairo_t* cr = p_.cr();
    auto path = [&](double inset) {
      cairo_save(cr);
      cairo_translate(cr, bx + bw / 2.0, by + bh / 2.0);
      cairo_scale(cr, std::max(0.5, bw / 2.0 - inset), std::max(0.5, bh / 2.0 - inset));
      cairo_arc(cr, 0, 0, 1, 0, 2 * M_PI);
      cairo_restore(cr);
    };
    if (fill) {
      path(0);
      p_.color(*fill);
      cairo_fill(cr);
    }
    if (border) {
      path(0);
      path(width);
      cairo_set_fill_rule(cr, CAIRO_FILL_RULE_EVEN_ODD);
      p_.color(*border);
      cairo_fill(cr);
      cairo_set_fill_rule(cr, CAIRO_FILL_RULE_WINDING);
    }
  }

  FontSpec fontOf(const Control& c) const { return c.font().spec(); }

  // The lines of a caption laid out in a box, each aligned; the access key underlined.
  void caption(const Control& c, const Rect& box, std::string_view raw, int alignment, bool useMnemonic, bool wrap,
               bool centreVertically, OleColor color) {
    const FontSpec f = fontOf(c);
    const Mnemonic m = useMnemonic ? accessKey(raw) : Mnemonic{std::string(raw)};
    const std::optional<double> wrapWidth =
        wrap ? std::optional<double>(box.w / p_.pixelsPerPoint()) : std::nullopt;
    const auto lines = layoutLines(TextMetrics::shared(), f, m.text, wrapWidth);
    const double lh = p_.lineHeight(f);
    double ty = box.y;
    if (centreVertically) ty = box.y + (box.h - lh * static_cast<double>(lines.size())) / 2;
    std::size_t cursor = 0;
    for (const std::string& l : lines) {
      const std::size_t at = m.text.find(l, cursor);
      std::size_t access = std::string::npos;
      if (at != std::string::npos) {
        if (m.at != std::string::npos && m.at >= at && m.at < at + l.size()) access = m.at - at;
        cursor = at + l.size();
      }
      const double w = p_.textWidth(f, l);
      const double tx = alignment == vbRightJustify ? box.right() - w : alignment == vbCenter ? box.x + (box.w - w) / 2 : box.x;
      p_.stateText(f, tx, ty, l, color, c.isEnabledInForm(), c.font().underline(), access);
      ty += lh;
    }
  }

  void control(const Control& c) {
    const Rect r = rectOf(c);
    switch (c.kind()) {
      case ControlKind::Label: return label(static_cast<const Label&>(c), r);
      case ControlKind::TextBox: return textBox(static_cast<const TextBox&>(c), r);
      case ControlKind::CommandButton: return button(static_cast<const CommandButton&>(c), r);
      case ControlKind::CheckBox: return checkBox(static_cast<const CheckBox&>(c), r);
      case ControlKind::OptionButton: return optionButton(static_cast<const OptionButton&>(c), r);
      case ControlKind::Frame: return frame(static_cast<const Frame&>(c), r);
      case ControlKind::ComboBox: return comboBox(static_cast<const ComboBox&>(c), r);
      case ControlKind::ListBox: return listBox(static_cast<const ListBox&>(c), r);
      case ControlKind::PictureBox: return pictureBox(static_cast<const PictureBox&>(c), r);
      case ControlKind::Image: {
        const auto& img = static_cast<const Image&>(c);
        return p_.picture(img.picture().get(), r, img.stretch());
      }
      case ControlKind::Line: return line(static_cast<const Line&>(c));
      case ControlKind::Shape: return shape(static_cast<const Shape&>(c), r);
      case ControlKind::UpDown: return upDown(static_cast<const UpDown&>(c), r);
      case ControlKind::UserControl: return userControl(static_cast<const UserControl&>(c), r);
      case ControlKind::Timer: return;
    }
  }

  void label(const Label& l, const Rect& r) {
    if (l.backStyle() == vbOpaque) p_.fill(r, l.backColor());
    Rect inner = r;
    if (l.borderStyle() == 1 && l.borderColor()) {
      p_.frame(r, *l.borderColor(), *l.borderColor());
      inner = r.inset(1);
    } else if (l.borderStyle() == 1) {
      p_.sunken(r);
      inner = r.inset(2);
    }
    p_.save();
    p_.clip(r);
    caption(l, inner, l.caption(), l.alignment(), l.useMnemonic(), l.wordWrap() || !l.autoSize(), false, l.foreColor());
    p_.restore();
  }

  void textBox(const TextBox& t, const Rect& r) {
    p_.fill(r, t.isEnabledInForm() ? t.backColor() : vbButtonFace);
    p_.sunken(r);
    const Rect inner = r.inset(3);
    std::string shown = t.text();
    if (!t.passwordChar().empty()) {
      std::string masked;
      for (std::size_t pos = 0; pos < shown.size();) {
        vb::nextCodePoint(shown, pos);
        masked += t.passwordChar();
      }
      shown = masked;
    }
    p_.save();
    p_.clip(r.inset(2));
    const FontSpec f = fontOf(t);
    if (t.multiLine()) {
      caption(t, inner, shown, t.alignment(), false, true, false, t.foreColor());
    } else {
      const double w = p_.textWidth(f, shown);
      const double tx = t.alignment() == vbRightJustify ? inner.right() - w
                        : t.alignment() == vbCenter     ? inner.x + (inner.w - w) / 2
                                                        : inner.x;
      p_.text(f, tx, inner.y, shown, t.isEnabledInForm() ? t.foreColor() : vbGrayText, t.font().underline());
    }
    p_.restore();
  }

  void button(const CommandButton& b, const Rect& r) {
    p_.fill(r, b.backColor());
    Rect face = r;
    if (b.isDefault()) {
      p_.frame(r, vbBlack, vbBlack);
      face = r.inset(1);
    }
    p_.raised(face);
    const Rect inner = face.inset(3);
    p_.save();
    p_.clip(face.inset(2));
    if (b.style() == 1 && b.picture()) p_.picture(b.picture().get(), inner, false);
    caption(b, inner, b.caption(), vbCenter, true, true, true, b.foreColor());
    p_.restore();
    if (b.hasFocus()) focusRect(face.inset(4));
  }

  void focusRect(const Rect& r) {
    if (r.w <= 0 || r.h <= 0) return;
    for (int i = r.x; i < r.right(); i += 2) {
      p_.fill({i, r.y, 1, 1}, vbBlack);
      p_.fill({i, r.bottom() - 1, 1, 1}, vbBlack);
    }
    for (int j = r.y; j < r.bottom(); j += 2) {
      p_.fill({r.x, j, 1, 1}, vbBlack);
      p_.fill({r.right() - 1, j, 1, 1}, vbBlack);
    }
  }

  // The box or circle of a check box or option button, and the caption beside it.
  Rect markAndCaption(const Control& c, const Rect& r, const std::string& text, int alignment) {
    constexpr int kMark = 13;
    const int my = r.y + (r.h - kMark) / 2;
    const Rect mark{alignment == vbRightJustify ? r.right() - kMark : r.x, my, kMark, kMark};
    const Rect textBox{alignment == vbRightJustify ? r.x : r.x + kMark + 4, r.y, r.w - kMark - 4, r.h};
    p_.save();
    p_.clip(r);
    caption(c, textBox, text, vbLeftJustify, true, true, true, c.foreColor());
    p_.restore();
    return mark;
  }

  void checkBox(const CheckBox& b, const Rect& r) {
    p_.fill(r, b.backColor());
    const Rect mark = markAndCaption(b, r, b.caption(), b.alignment());
    p_.fill(mark, b.isEnabledInForm() && b.value() != vbGrayed ? vbWindowBackground : vbButtonFace);
    p_.sunken(mark);
    if (b.value() == vbUnchecked) return;
    const OleColor tick = b.isEnabledInForm() && b.value() == vbChecked ? vbWindowText : vbGrayText;
    // The tick: down three pixels, then up four, three pixels thick.
    for (int i = 0; i < 7; ++i) {
      const int tx = mark.x + 3 + i;
      const int ty = mark.y + (i < 3 ? 5 + i : 9 - i);
      p_.fill({tx, ty, 1, 3}, tick);
    }
  }

  void optionButton(const OptionButton& b, const Rect& r) {
    p_.fill(r, b.backColor());
    const Rect mark = markAndCaption(b, r, b.caption(), b.alignment());
    ellipse(mark.x, mark.y, 12, 12, 1, vbButtonShadow, b.isEnabledInForm() ? vbWindowBackground : vbButtonFace);
    ellipse(mark.x + 1, mark.y + 1, 10, 10, 1, vb3DDKShadow, std::nullopt);
    if (b.value()) p_.fill({mark.x + 4, mark.y + 4, 4, 4}, b.isEnabledInForm() ? vbWindowText : vbGrayText);
  }

  void frame(const Frame& f, const Rect& r) {
    p_.fill(r, f.backColor());
    const FontSpec font = fontOf(f);
    const int lineY = r.y + static_cast<int>(p_.lineHeight(font) / 2);
    if (f.borderStyle() == 1) {
      const Rect box{r.x, lineY, r.w, r.bottom() - lineY};
      p_.frame(box, vbButtonShadow, vbButtonShadow);
      p_.frame({box.x + 1, box.y + 1, box.w - 1, box.h - 1}, vb3DHighlight, vb3DHighlight);
      p_.frame({box.x, box.y, box.w - 1, box.h - 1}, vbButtonShadow, vbButtonShadow);
    }
    const Mnemonic m = accessKey(f.caption());
    if (!m.text.empty()) {
      const double w = p_.textWidth(font, m.text);
      p_.fill({r.x + 6, r.y, static_cast<int>(std::ceil(w)) + 4, static_cast<int>(p_.lineHeight(font))}, f.backColor());
      p_.stateText(font, r.x + 8, r.y, m.text, f.foreColor(), f.isEnabledInForm(), false, m.at);
    }
    p_.save();
    p_.clip(r);
    children(f, r);
    p_.restore();
  }

  void arrow(int cx, int cy, int dir, OleColor c) {  // dir 0 down, 1 up, 2 right
    for (int i = 0; i < 4; ++i) {
      const int half = 3 - i;
      if (dir == 2) p_.vline(cx - 2 + i, cy - half, cy + half + 1, c);
      else p_.hline(cx - half, cx + half + 1, dir == 0 ? cy - 1 + i : cy + 2 - i, c);
    }
  }

  void comboBox(const ComboBox& c, const Rect& r) {
    const bool enabled = c.isEnabledInForm();
    p_.fill(r, enabled ? c.backColor() : vbButtonFace);
    p_.sunken(r);
    const int button = 17;
    const Rect drop{r.right() - 2 - button, r.y + 2, button, r.h - 4};
    if (c.style() != vbComboSimple) {
      p_.fill(drop, vbButtonFace);
      p_.raised(drop);
      arrow(drop.x + drop.w / 2, drop.y + drop.h / 2, 0, enabled ? vbButtonText : vbGrayText);
    }
    const Rect inner{r.x + 3, r.y + 3, r.w - 6 - (c.style() != vbComboSimple ? button : 0), r.h - 6};
    const FontSpec f = fontOf(c);
    p_.save();
    p_.clip(inner);
    const bool focused = c.hasFocus() && c.style() == vbComboDropdownList;
    if (focused) {
      p_.fill({inner.x, inner.y, inner.w, static_cast<int>(p_.lineHeight(f)) + 1}, vbHighlight);
    }
    p_.text(f, inner.x + 1, inner.y, c.text(), !enabled ? vbGrayText : focused ? vbHighlightText : c.foreColor());
    p_.restore();
  }

  void listBox(const ListBox& l, const Rect& r) {
    p_.fill(r, l.isEnabledInForm() ? l.backColor() : vbButtonFace);
    p_.sunken(r);
    const Rect inner = r.inset(2);
    const FontSpec f = fontOf(l);
    const int row = static_cast<int>(std::round(p_.lineHeight(f)));
    p_.save();
    p_.clip(inner);
    int y = inner.y;
    for (int i = 0; i < l.listCount() && y < inner.bottom(); ++i, y += row) {
      const ListItem& item = l.items()[static_cast<std::size_t>(i)];
      const bool highlighted = l.style() == 0 ? (l.multiSelect() ? item.selected : i == l.listIndex()) : i == l.listIndex();
      int tx = inner.x + 2;
      if (highlighted) p_.fill({inner.x, y, inner.w, row}, vbHighlight);
      if (l.style() == 1) {
        const Rect box{inner.x + 2, y + (row - 13) / 2, 13, 13};
        p_.fill(box, vbWindowBackground);
        p_.frame(box, vbButtonShadow, vbButtonShadow);
        if (item.selected)
          for (int k = 0; k < 7; ++k) p_.fill({box.x + 3 + k, box.y + (k < 3 ? 5 + k : 9 - k), 1, 3}, vbWindowText);
        tx += 16;
      }
      p_.text(f, tx, y, item.text, !l.isEnabledInForm() ? vbGrayText : highlighted ? vbHighlightText : l.foreColor());
    }
    p_.restore();
  }

  void pictureBox(const PictureBox& b, const Rect& r) {
    p_.fill(r, b.backColor());
    Rect client = r;
    if (b.borderStyle() == 1) {
      p_.sunken(r);
      client = r.inset(2);
    }
    p_.save();
    p_.clip(client);
    p_.picture(b.picture().get(), client, false);
    canvas(b, client.x, client.y);
    children(b, client);
    p_.restore();
  }

  void userControl(const UserControl& u, const Rect& r) {
    p_.fill(r, u.backColor());
    Rect client = r;
    if (u.borderStyle() == 1) {
      p_.frame(r, vbWindowFrame, vbWindowFrame);
      client = r.inset(1);
    }
    p_.save();
    p_.clip(client);
    children(u, client);
    p_.restore();
  }

  void upDown(const UpDown& u, const Rect& r) {
    const bool vertical = r.h >= r.w;
    const Rect a = vertical ? Rect{r.x, r.y, r.w, r.h / 2} : Rect{r.x, r.y, r.w / 2, r.h};
    const Rect b = vertical ? Rect{r.x, r.y + r.h / 2, r.w, r.h - r.h / 2} : Rect{r.x + r.w / 2, r.y, r.w - r.w / 2, r.h};
    const OleColor c = u.isEnabledInForm() ? vbButtonText : vbGrayText;
    for (const Rect& half : {a, b}) {
      p_.fill(half, vbButtonFace);
      p_.raised(half);
    }
    arrow(a.x + a.w / 2, a.y + a.h / 2 - 1, 1, c);
    arrow(b.x + b.w / 2, b.y + b.h / 2, 0, c);
  }

  void line(const Line& l) {
    if (l.borderStyle() == 0) return;
    const Container& box = l.container();
    const double ox = box.clientFormX(), oy = box.clientFormY();
    p_.line(x(ox + l.x1()), y(oy + l.y1()), x(ox + l.x2()), y(oy + l.y2()), l.borderWidth(), l.borderColor());
  }

  void shape(const Shape& s, const Rect& r) {
    Rect box = r;
    const int kind = s.shape();
    if (kind == vbShapeSquare || kind == vbShapeCircle || kind == vbShapeRoundedSquare) {
      const int side = std::min(r.w, r.h);
      box = {r.x + (r.w - side) / 2, r.y + (r.h - side) / 2, side, side};
    }
    std::optional<OleColor> fill;
    if (s.fillStyle() == vbFSSolid) fill = s.fillColor();
    else if (s.backStyle() == vbOpaque) fill = s.backColor();
    const std::optional<OleColor> border =
        s.borderStyle() == 0 ? std::nullopt : std::optional<OleColor>(s.borderColor());
    const int bw = std::max(1, s.borderWidth());
    if (kind == vbShapeOval || kind == vbShapeCircle) {
      ellipse(box.x, box.y, box.w, box.h, bw, std::nullopt, fill);
      hatch(s, box, true);
      ellipse(box.x, box.y, box.w, box.h, bw, border, std::nullopt);
      return;
    }
    const bool rounded = kind == vbShapeRoundedRectangle || kind == vbShapeRoundedSquare;
    if (rounded) {
      const double radius = std::min(box.w, box.h) / 8.0;
      auto path = [&](double inset) {
        const double x0 = box.x + inset, y0 = box.y + inset, x1 = box.right() - inset, y1 = box.bottom() - inset;
        const double rr = std::max(0.0, radius - inset);
        cairo_t* cr = p_.cr();
        cairo_new_sub_path(cr);
        cairo_arc(cr, x1 - rr, y0 + rr, rr, -M_PI / 2, 0);
        cairo_arc(cr, x1 - rr, y1 - rr, rr, 0, M_PI / 2);
        cairo_arc(cr, x0 + rr, y1 - rr, rr, M_PI / 2, M_PI);
        cairo_arc(cr, x0 + rr, y0 + rr, rr, M_PI, 3 * M_PI / 2);
        cairo_close_path(cr);
      };
      if (fill) {
        path(0);
        p_.color(*fill);
        cairo_fill(p_.cr());
      }
      hatch(s, box, false);
      if (border) {
        path(0);
        path(bw);
        cairo_set_fill_rule(p_.cr(), CAIRO_FILL_RULE_EVEN_ODD);
        p_.color(*border);
        cairo_fill(p_.cr());
        cairo_set_fill_rule(p_.cr(), CAIRO_FILL_RULE_WINDING);
      }
      return;
    }
    if (fill) p_.fill(box, *fill);
    hatch(s, box, false);
    if (border)
      for (int i = 0; i < bw && i * 2 < std::min(box.w, box.h); ++i) p_.frame(box.inset(i), *border, *border);
  }

  // The hatch fill styles: lines eight pixels apart in the fill colour.
  void hatch(const Shape& s, const Rect& box, bool oval) {
    const int style = s.fillStyle();
    if (style < 2 || style > 7) return;
    p_.save();
    cairo_t* cr = p_.cr();
    if (oval) {
      cairo_save(cr);
      cairo_translate(cr, box.x + box.w / 2.0, box.y + box.h / 2.0);
      cairo_scale(cr, box.w / 2.0, box.h / 2.0);
      cairo_arc(cr, 0, 0, 1, 0, 2 * M_PI);
      cairo_restore(cr);
      cairo_clip(cr);
    } else {
      p_.clip(box);
    }
    const OleColor c = s.fillColor();
    const int n = box.w + box.h;
    for (int k = 0; k <= n; k += 8) {
      if (style == 2 || style == 6) p_.hline(box.x, box.right(), box.y + k, c);
      if (style == 3 || style == 6) p_.vline(box.x + k, box.y, box.bottom(), c);
      if (style == 4 || style == 7) p_.line(box.x + k - box.h, box.bottom(), box.x + k, box.y, 1, c, true);
      if (style == 5 || style == 7) p_.line(box.x + k - box.h, box.y, box.x + k, box.bottom(), 1, c, true);
    }
    p_.restore();
  }

  const Form& form_;
  Painter& p_;
  int offsetY_;
  std::optional<Rect> bounds_;
};

constexpr int kMenuGutter = 22;
constexpr int kSeparatorPixels = 9;

int menuBarHeight(const Form& form) { return form.hasMenuBar() ? kMenuBarPixels : 0; }

void menuBar(const Form& form, Painter& p, int width) {
  p.fill({0, 0, width, kMenuBarPixels}, vbMenuBar);
  const double lh = p.lineHeight(kSystemFont);
  for (const MenuPlace& place : menuBarLayout(form)) {
    const Mnemonic mn = accessKey(place.item->caption().substr(0, place.item->caption().find('\t')));
    p.stateText(kSystemFont, place.start + 6, (kMenuBarPixels - lh) / 2, mn.text, vbMenuText, place.item->enabled(), false,
                mn.at);
  }
}

}  // namespace

win::Picture renderForm(const Form& form) {
  const double tpp = Runtime::instance().backend().twipsPerPixelX();
  const int bar = menuBarHeight(form);
  const int width = std::max(1, static_cast<int>(twipsToPixels(form.scaleWidth(), tpp)));
  const int height = std::max(1, static_cast<int>(twipsToPixels(form.scaleHeight(), tpp)) + bar);
  Painter p(width, height, tpp);
  if (bar) menuBar(form, p, width);
  FormRenderer(form, p, bar).run();
  return p.result();
}

std::vector<MenuPlace> menuBarLayout(const Form& form) {
  std::vector<MenuPlace> out;
  const double tpp = Runtime::instance().backend().twipsPerPixelX();
  Painter measure(1, 1, tpp);
  double x = 0;
  for (const auto& m : form.menus()) {
    if (!m->visible()) continue;
    const double w = measure.textWidth(kSystemFont, m->text()) + 12;
    out.push_back({m.get(), static_cast<int>(std::round(x)), static_cast<int>(std::round(w))});
    x += w;
  }
  return out;
}

std::vector<MenuPlace> menuLayout(const Menu& menu) {
  const double tpp = Runtime::instance().backend().twipsPerPixelX();
  Painter measure(1, 1, tpp);
  const int row = static_cast<int>(std::round(measure.lineHeight(kSystemFont))) + 8;
  std::vector<MenuPlace> out;
  int y = 2;
  for (const auto& item : menu.items()) {
    if (!item->visible()) continue;
    const int h = item->isSeparator() ? kSeparatorPixels : row;
    out.push_back({item.get(), y, h});
    y += h;
  }
  return out;
}

win::Picture renderMenu(const Menu& menu, int highlighted) {
  const double tpp = Runtime::instance().backend().twipsPerPixelX();
  Painter measure(1, 1, tpp);
  const double lh = measure.lineHeight(kSystemFont);
  const std::vector<MenuPlace> places = menuLayout(menu);
  double textW = 0, hintW = 0;
  int height = 4;
  for (const MenuPlace& place : places) {
    height += place.extent;
    textW = std::max(textW, measure.textWidth(kSystemFont, place.item->text()));
    hintW = std::max(hintW, measure.textWidth(kSystemFont, place.item->hint()));
  }
  const int width = static_cast<int>(std::ceil(kMenuGutter + textW + (hintW > 0 ? 24 + hintW : 0) + kMenuGutter)) + 4;
  Painter p(width, height, tpp);
  const Rect all{0, 0, width, height};
  p.fill(all, vbMenuBar);
  p.raised(all);
  for (std::size_t i = 0; i < places.size(); ++i) {
    const Menu& item = *places[i].item;
    const int y = places[i].start, row = places[i].extent;
    if (item.isSeparator()) {
      p.hline(3, width - 3, y + row / 2 - 1, vbButtonShadow);
      p.hline(3, width - 3, y + row / 2, vb3DHighlight);
      continue;
    }
    const bool hot = static_cast<int>(i) == highlighted && item.enabled();
    if (hot) p.fill({2, y, width - 4, row}, vbHighlight);
    const OleColor ink = hot ? vbHighlightText : vbMenuText;
    const double ty = y + (row - lh) / 2;
    const Mnemonic mn = accessKey(item.caption().substr(0, item.caption().find('\t')));
    if (item.checked()) {
      const OleColor c = item.enabled() ? ink : vbGrayText;
      for (int k = 0; k < 7; ++k) p.fill({8 + k, y + row / 2 - 3 + (k < 3 ? k : 4 - k + 2), 1, 3}, c);
    }
    const bool enabled = item.enabled() || hot;
    p.stateText(kSystemFont, kMenuGutter, ty, mn.text, ink, enabled, false, mn.at);
    if (!item.hint().empty())
      p.stateText(kSystemFont, width - kMenuGutter - p.textWidth(kSystemFont, item.hint()), ty, item.hint(), ink, enabled);
    if (!item.items().empty()) {
      const int cx = width - 10, cy = y + row / 2;
      for (int k = 0; k < 4; ++k) p.vline(cx - 2 + k, cy - 3 + k, cy + 4 - k, ink);
    }
  }
  return p.result();
}

int dropListRowHeight(const ComboBox& combo) {
  Painter measure(1, 1, Runtime::instance().backend().twipsPerPixelX());
  return static_cast<int>(std::round(measure.lineHeight(combo.font().spec())));
}

win::Picture renderDropList(const ComboBox& combo, int first, int rows, int highlighted) {
  const double tpp = Runtime::instance().backend().twipsPerPixelX();
  const int row = dropListRowHeight(combo);
  const int width = std::max(1, static_cast<int>(twipsToPixels(combo.width(), tpp)));
  const int height = row * std::max(1, rows) + 2;
  Painter p(width, height, tpp);
  p.fill({0, 0, width, height}, combo.backColor());
  p.frame({0, 0, width, height}, vbWindowFrame, vbWindowFrame);
  const FontSpec f = combo.font().spec();
  for (int k = 0; k < rows && first + k < combo.listCount(); ++k) {
    const int i = first + k;
    const int y = 1 + k * row;
    const bool hot = i == highlighted;
    if (hot) p.fill({1, y, width - 2, row}, vbHighlight);
    p.text(f, 3, y, combo.list(i), hot ? vbHighlightText : combo.foreColor());
  }
  return p.result();
}

win::Picture renderToolTip(std::string_view text) {
  const double tpp = Runtime::instance().backend().twipsPerPixelX();
  Painter measure(1, 1, tpp);
  const auto lines = layoutLines(TextMetrics::shared(), kSystemFont, text, std::nullopt);
  const double lh = measure.lineHeight(kSystemFont);
  const double w = widestLine(TextMetrics::shared(), kSystemFont, lines) * measure.pixelsPerPoint();
  const int width = static_cast<int>(std::ceil(w)) + 8;
  const int height = static_cast<int>(std::ceil(lh * static_cast<double>(lines.size()))) + 4;
  Painter p(width, height, tpp);
  p.fill({0, 0, width, height}, vbInfoBackground);
  p.frame({0, 0, width, height}, vbInfoText, vbInfoText);
  double y = 2;
  for (const auto& l : lines) {
    p.text(kSystemFont, 4, y, l, vbInfoText);
    y += lh;
  }
  return p.result();
}

// ---- Files ----

void savePng(const win::Picture& picture, const std::filesystem::path& file) {
  const int w = std::max(1, picture.width), h = std::max(1, picture.height);
  Surface s(cairo_image_surface_create(CAIRO_FORMAT_ARGB32, w, h), &cairo_surface_destroy);
  cairo_surface_flush(s.get());
  unsigned char* data = cairo_image_surface_get_data(s.get());
  const int stride = cairo_image_surface_get_stride(s.get());
  for (int y = 0; y < picture.height; ++y)
    for (int x = 0; x < picture.width; ++x) {
      // Cairo keeps colours premultiplied by alpha.
      const std::uint32_t v = picture.pixels[static_cast<std::size_t>(y) * picture.width + x];
      const std::uint32_t a = v >> 24;
      auto pre = [a](std::uint32_t c) { return (c * a + 127) / 255; };
      const std::uint32_t out = (a << 24) | (pre((v >> 16) & 0xFF) << 16) | (pre((v >> 8) & 0xFF) << 8) | pre(v & 0xFF);
      std::memcpy(data + static_cast<std::size_t>(y) * stride + static_cast<std::size_t>(x) * 4, &out, 4);
    }
  cairo_surface_mark_dirty(s.get());
  std::error_code ec;
  if (file.has_parent_path()) std::filesystem::create_directories(file.parent_path(), ec);
  if (cairo_surface_write_to_png(s.get(), file.c_str()) != CAIRO_STATUS_SUCCESS)
    vb::raise(75, "Path/File access error: cannot write " + file.string());
}

std::optional<win::Picture> loadPng(const std::filesystem::path& file) {
  Surface s(cairo_image_surface_create_from_png(file.c_str()), &cairo_surface_destroy);
  if (cairo_surface_status(s.get()) != CAIRO_STATUS_SUCCESS) return std::nullopt;
  Surface argb(cairo_image_surface_create(CAIRO_FORMAT_ARGB32, cairo_image_surface_get_width(s.get()),
                                          cairo_image_surface_get_height(s.get())),
               &cairo_surface_destroy);
  {
    Context cr(cairo_create(argb.get()), &cairo_destroy);
    cairo_set_source_surface(cr.get(), s.get(), 0, 0);
    cairo_set_operator(cr.get(), CAIRO_OPERATOR_SOURCE);
    cairo_paint(cr.get());
  }
  cairo_surface_flush(argb.get());
  win::Picture out;
  out.width = cairo_image_surface_get_width(argb.get());
  out.height = cairo_image_surface_get_height(argb.get());
  out.pixels.resize(static_cast<std::size_t>(out.width) * out.height);
  const unsigned char* data = cairo_image_surface_get_data(argb.get());
  const int stride = cairo_image_surface_get_stride(argb.get());
  for (int y = 0; y < out.height; ++y)
    for (int x = 0; x < out.width; ++x) {
      std::uint32_t v = 0;
      std::memcpy(&v, data + static_cast<std::size_t>(y) * stride + static_cast<std::size_t>(x) * 4, 4);
      const std::uint32_t a = v >> 24;
      auto un = [a](std::uint32_t c) { return a == 0 ? 0u : std::min(255u, (c * 255 + a / 2) / a); };
      out.pixels[static_cast<std::size_t>(y) * out.width + x] =
          (a << 24) | (un((v >> 16) & 0xFF) << 16) | (un((v >> 8) & 0xFF) << 8) | un(v & 0xFF);
    }
  return out;
}

// ---- Painting with the redraw switch ----

bool redrawAllowed(const Container& container) {
  for (const Container* c = &container; c;) {
    if (!c->redraw()) return false;
    const Control* asControl = c->asControl();
    c = asControl ? &asControl->container() : nullptr;
  }
  return true;
}

namespace {

// A container's client area in the form's picture, inside every container around it.
Rect clientRect(const Container& c, double tpp, int bar, const Rect& formClient) {
  Rect r{static_cast<int>(twipsToPixels(c.clientFormX(), tpp)), static_cast<int>(twipsToPixels(c.clientFormY(), tpp)) + bar,
         static_cast<int>(twipsToPixels(c.scaleWidth(), tpp)), static_cast<int>(twipsToPixels(c.scaleHeight(), tpp))};
  if (const Control* self = c.asControl()) return r & clientRect(self->container(), tpp, bar, formClient);
  return r & formClient;
}

Rect pixelRect(const Control& c, double tpp, int bar, double dx = 0, double dy = 0) {
  return {static_cast<int>(twipsToPixels(c.formX() - dx, tpp)), static_cast<int>(twipsToPixels(c.formY() - dy, tpp)) + bar,
          static_cast<int>(twipsToPixels(c.width(), tpp)), static_cast<int>(twipsToPixels(c.height(), tpp))};
}

// Shifts the pixels of a container that moved and draws only the strips that came into view; false
// when that would not give what a whole paint gives (something lies in front of it, or it is not an
// opaque windowed container).
bool shiftPixels(const Form& form, const Control& mover, double dx, double dy, win::Picture& pixels, long& area) {
  const auto* moverBox = dynamic_cast<const Container*>(&mover);
  if (!moverBox || !mover.isWindowed() || !mover.isShowing() || !redrawAllowed(*moverBox)) return false;
  const double tpp = Runtime::instance().backend().twipsPerPixelX();
  const int bar = menuBarHeight(form);
  const Rect formClient{0, bar, static_cast<int>(twipsToPixels(form.scaleWidth(), tpp)),
                        static_cast<int>(twipsToPixels(form.scaleHeight(), tpp))};
  if (pixels.width != formClient.w || pixels.height != formClient.h + bar) return false;
  const Rect view = clientRect(mover.container(), tpp, bar, formClient);
  const Rect now = pixelRect(mover, tpp, bar) & view;
  const Rect before = pixelRect(mover, tpp, bar, dx, dy);
  const int sx = pixelRect(mover, tpp, bar).x - before.x, sy = pixelRect(mover, tpp, bar).y - before.y;
  // Windowed controls in front of the mover, or of a container around it, would move with it.
  const Rect region{std::min(now.x, (before & view).x), std::min(now.y, (before & view).y),
                    std::max(now.right(), (before & view).right()) - std::min(now.x, (before & view).x),
                    std::max(now.bottom(), (before & view).bottom()) - std::min(now.y, (before & view).y)};
  for (const Control* level = &mover; level; level = level->container().asControl()) {
    const auto& siblings = level->container().children();
    const auto self = std::find(siblings.begin(), siblings.end(), level);
    for (auto it = self == siblings.end() ? self : self + 1; it != siblings.end(); ++it)
      if ((*it)->visible() && !(*it)->isGraphical() && pixelRect(**it, tpp, bar).intersects(region)) return false;
  }
  const Rect kept = now & (before & view).shifted(sx, sy);
  const win::Picture old = pixels;
  for (int y = kept.y; y < kept.bottom(); ++y)
    std::memcpy(&pixels.pixels[static_cast<std::size_t>(y) * pixels.width + kept.x],
                &old.pixels[static_cast<std::size_t>(y - sy) * old.width + (kept.x - sx)], static_cast<std::size_t>(kept.w) * 4);
  std::vector<Rect> strips;
  auto same = [](const Rect& a, const Rect& b) { return a.x == b.x && a.y == b.y && a.w == b.w && a.h == b.h; };
  for (const Rect& r : {now, before & view})
    for (const Rect& piece : r.minus(kept))
      if (!piece.empty() && std::none_of(strips.begin(), strips.end(), [&](const Rect& s) { return same(s, piece); }))
        strips.push_back(piece);
  area = 0;
  for (const Rect& r : strips) area += r.area();
  // Strip by strip: the strips of a scroll lie at opposite edges, and one box around them all would
  // take in every control between them.
  for (const Rect& strip : strips) {
    Painter p(pixels.width, pixels.height, tpp);
    p.startFrom(pixels, {strip});
    FormRenderer(form, p, bar, strip).run();
    pixels = p.result();
  }
  return true;
}

// Keeps the old pixels of every container whose redraw switch is off.
void keepFrozen(const Form& form, const Container& container, const win::Picture& old, win::Picture& fresh) {
  const double tpp = Runtime::instance().backend().twipsPerPixelX();
  const int bar = menuBarHeight(form);
  for (const Control* c : container.children()) {
    const auto* inner = dynamic_cast<const Container*>(c);
    if (!inner) continue;
    if (!inner->redraw()) {
      const int x0 = std::max(0, static_cast<int>(twipsToPixels(c->formX(), tpp)));
      const int y0 = std::max(0, static_cast<int>(twipsToPixels(c->formY(), tpp)) + bar);
      const int x1 = std::min({fresh.width, old.width, static_cast<int>(twipsToPixels(c->formX(), tpp) + twipsToPixels(c->width(), tpp))});
      const int y1 = std::min({fresh.height, old.height, static_cast<int>(twipsToPixels(c->formY(), tpp) + bar + twipsToPixels(c->height(), tpp))});
      for (int y = y0; y < y1; ++y)
        for (int x = x0; x < x1; ++x)
          fresh.pixels[static_cast<std::size_t>(y) * fresh.width + x] = old.pixels[static_cast<std::size_t>(y) * old.width + x];
    } else {
      keepFrozen(form, *inner, old, fresh);
    }
  }
}

}  // namespace

void FormPainter::damage(const Form& form) { damaged_[&form].whole = true; }

void FormPainter::moved(const Form& form, const Control& control, double dx, double dy) {
  Pending& p = damaged_[&form];
  if (p.whole) return;
  if (p.mover && p.mover != &control) {
    p.whole = true;
    return;
  }
  p.mover = &control;
  p.dx += dx;
  p.dy += dy;
}

long FormPainter::lastPaintArea(const Form& form) const {
  const auto it = states_.find(&form);
  return it == states_.end() ? 0 : it->second.area;
}

bool FormPainter::isDamaged(const Form& form) const {
  const auto it = damaged_.find(&form);
  return it == damaged_.end() || it->second.whole || it->second.mover;
}

bool FormPainter::paint(const Form& form, bool force, bool render) {
  if (!force && !isDamaged(form)) return false;
  if (!form.redraw()) return false;
  State& state = states_[&form];
  const Pending pending = damaged_[&form];
  damaged_[&form] = Pending{};
  ++state.paints;
  if (!render) return true;
  if (!pending.whole && pending.mover && state.paints > 1 &&
      shiftPixels(form, *pending.mover, pending.dx, pending.dy, state.pixels, state.area))
    return true;
  win::Picture fresh = renderForm(form);
  if (state.paints > 1) keepFrozen(form, form, state.pixels, fresh);
  state.pixels = std::move(fresh);
  state.area = static_cast<long>(state.pixels.width) * state.pixels.height;
  return true;
}

const win::Picture& FormPainter::picture(const Form& form) {
  if (paintCount(form) == 0) paint(form, true);
  return states_[&form].pixels;
}

int FormPainter::paintCount(const Form& form) const {
  const auto it = states_.find(&form);
  return it == states_.end() ? 0 : it->second.paints;
}

void FormPainter::forget(const Form& form) {
  states_.erase(&form);
  damaged_.erase(&form);
}

}  // namespace forms
