#include "platform/word/Shapes.h"

#include <algorithm>
#include <fstream>
#include <iterator>

#include "platform/ooxml/Media.h"
#include "platform/vb/Error.h"
#include "platform/vb/Strings.h"
#include "platform/win/Paths.h"
#include "platform/word/Limits.h"
#include "platform/win/Files.h"

namespace word {

namespace {

[[noreturn]] void noMember() { vb::raise(5941, "The requested member of the collection does not exist."); }

double extent(double points) {
  if (!(points >= -kMaxShapeExtentPoints && points <= kMaxShapeExtentPoints)) vb::raise(4608, "Value out of range");
  return points;
}

}  // namespace

// ---- TextEffectFormat ----

std::string TextEffectFormat::Text() const {
  detail::live(d_);
  return s_->text;
}

void TextEffectFormat::setText(std::string_view text) {
  detail::live(d_).changed();
  if (s_->type != msoTextEffect) vb::raise(4605, "This member can only be accessed for a WordArt object.");
  s_->text = std::string(text);
}

std::string TextEffectFormat::FontName() const { return s_->fontName; }
double TextEffectFormat::FontSize() const { return s_->fontSize; }

// ---- Shapes ----

std::vector<std::shared_ptr<detail::ShapeData>>& Shapes::list() const {
  auto& d = detail::live(d_);
  if (canvas_) {
    if (canvas_->deleted) vb::raise(5825, "Object has been deleted.");
    return canvas_->items;
  }
  return d.shapes;
}

int Shapes::Count() const { return static_cast<int>(list().size()); }

Shape Shapes::Item(int index) const {
  auto& l = list();
  if (index < 1 || index > static_cast<int>(l.size())) noMember();
  return Shape(d_, l[static_cast<std::size_t>(index - 1)]);
}

Shape Shapes::operator()(int index) const { return Item(index); }

Shape Shapes::Item(std::string_view name) const {
  for (auto& s : list())
    if (vb::foldCase(s->name) == vb::foldCase(name)) return Shape(d_, s);
  noMember();
}

Shape Shapes::add(std::shared_ptr<detail::ShapeData> s, const Range* anchor) {
  auto& d = detail::live(d_);
  auto& l = list();
  if (canvas_ && l.size() >= kMaxCanvasItems) vb::raise(4605, "The canvas holds too many items.");
  s->id = d.nextShapeId++;
  if (s->name.empty()) {
    static const char* const kinds[] = {"AutoShape", "Picture", "WordArt", "Canvas"};
    const char* kind = s->type == msoPicture ? kinds[1] : s->type == msoTextEffect ? kinds[2] : s->type == msoCanvas ? kinds[3] : kinds[0];
    s->name = std::string(kind) + " " + std::to_string(s->id);
  }
  if (!canvas_) {
    // Anchored at the start of the anchor's paragraph; the anchor has no length.
    long at = anchor ? anchor->Start() : 0;
    if (anchor && anchor->data() != d_) vb::raise(4605, "The anchor is in another document.");
    std::size_t i = d.positions().paragraphAt(at);
    if (i >= d.paragraphs.size()) i = d.paragraphs.size() - 1;
    while (i + 1 < d.paragraphs.size() && d.paragraphs[i].kind == detail::Paragraph::Block) ++i;
    detail::Inline in;
    in.kind = detail::Inline::Drawing;
    in.shape = s;
    d.paragraphs[i].inlines.insert(d.paragraphs[i].inlines.begin(), std::move(in));
  }
  l.push_back(s);
  d.changed();
  return Shape(d_, s);
}

Shape Shapes::AddCanvas(double left, double top, double width, double height, const Range* anchor) {
  if (canvas_) vb::raise(4605, "A canvas cannot hold another canvas.");
  auto s = std::make_shared<detail::ShapeData>();
  s->type = msoCanvas;
  s->left = extent(left), s->top = extent(top), s->width = std::max(0.0, extent(width)), s->height = std::max(0.0, extent(height));
  return add(s, anchor);
}

Shape Shapes::AddPicture(std::string_view fileName, double left, double top, double width, double height, const Range* anchor) {
  std::ifstream in(win::windowsToHost(fileName), std::ios::binary);
  if (!in) vb::raise(5152, "This is not a valid file name: '" + std::string(fileName) + "'.");
  std::string bytes = win::readRest(in);
  auto picture = ooxml::decodePicture(bytes);
  if (!picture) vb::raise(5152, "The picture '" + std::string(fileName) + "' is not a PNG or BMP file this program reads.");
  auto s = std::make_shared<detail::ShapeData>();
  s->type = msoPicture;
  s->left = extent(left), s->top = extent(top);
  s->width = width < 0 ? picture->width * 0.75 : extent(width);
  s->height = height < 0 ? picture->height * 0.75 : extent(height);
  s->pictureBytes = ooxml::pictureExtension(bytes) == "png" ? std::move(bytes) : ooxml::encodePng(*picture);
  s->picture = std::move(*picture);
  return add(s, anchor);
}

Shape Shapes::AddTextEffect(int, std::string_view text, std::string_view fontName, double fontSize, bool bold, bool,
                            double left, double top, const Range* anchor) {
  if (fontSize < 1 || fontSize > 1638) vb::raise(4608, "Value out of range");
  auto s = std::make_shared<detail::ShapeData>();
  s->type = msoTextEffect;
  s->text = std::string(text);
  s->fontName = std::string(fontName);
  s->fontSize = fontSize;
  s->fontBold = bold;
  s->left = extent(left), s->top = extent(top);
  s->width = static_cast<double>(vb::Len(text)) * fontSize * 0.6;
  s->height = fontSize * 1.2;
  return add(s, anchor);
}

Shape Shapes::AddShape(int, double left, double top, double width, double height, const Range* anchor) {
  auto s = std::make_shared<detail::ShapeData>();
  s->type = msoAutoShape;
  s->left = extent(left), s->top = extent(top), s->width = std::max(0.0, extent(width)), s->height = std::max(0.0, extent(height));
  return add(s, anchor);
}

// ---- Shape ----

detail::ShapeData& Shape::shape() const {
  detail::live(d_);
  if (!s_ || s_->deleted) vb::raise(5825, "Object has been deleted.");
  return *s_;
}

int Shape::Type() const { return shape().type; }
std::string Shape::Name() const { return shape().name; }
void Shape::setName(std::string_view name) { shape().name = std::string(name), d_->changed(); }
double Shape::Left() const { return shape().left; }
void Shape::setLeft(double v) { shape().left = extent(v), d_->changed(); }
double Shape::Top() const { return shape().top; }
void Shape::setTop(double v) { shape().top = extent(v), d_->changed(); }
double Shape::Width() const { return shape().width; }
void Shape::setWidth(double v) {
  if (v < 0) vb::raise(4608, "Value out of range");
  shape().width = extent(v), d_->changed();
}
double Shape::Height() const { return shape().height; }
void Shape::setHeight(double v) {
  if (v < 0) vb::raise(4608, "Value out of range");
  shape().height = extent(v), d_->changed();
}
int Shape::Visible() const { return shape().visible ? msoTrue : msoFalse; }
void Shape::setVisible(int state) { shape().visible = state != msoFalse, d_->changed(); }

Range Shape::Anchor() const {
  shape();
  auto& d = *d_;
  for (std::size_t i = 0; i < d.paragraphs.size(); ++i)
    for (const auto& in : d.paragraphs[i].inlines) {
      if (in.kind != detail::Inline::Drawing || !in.shape) continue;
      const bool holds = in.shape == s_ ||
                         std::find(in.shape->items.begin(), in.shape->items.end(), s_) != in.shape->items.end();
      if (holds) {
        const long s = d.positions().startOf(i);
        return Range(d_, s, s + d.paragraphs[i].length());
      }
    }
  vb::raise(5825, "Object has been deleted.");
}

Shapes Shape::CanvasItems() const {
  if (shape().type != msoCanvas) vb::raise(4605, "This member can only be accessed for a drawing canvas.");
  return Shapes(d_, s_);
}

TextEffectFormat Shape::TextEffect() const {
  shape();
  return TextEffectFormat(d_, s_);
}

void Shape::Delete() {
  auto& s = shape();
  auto& d = *d_;
  std::erase(d.shapes, s_);
  for (auto& canvas : d.shapes) std::erase(canvas->items, s_);
  for (auto& p : d.paragraphs)
    std::erase_if(p.inlines, [&](const detail::Inline& in) { return in.kind == detail::Inline::Drawing && in.shape == s_; });
  s.deleted = true;
  for (auto& item : s.items) item->deleted = true;
  d.changed();
}

}  // namespace word
