#include "platform/forms/StdFont.h"

#include "platform/vb/Error.h"

namespace forms {

StdFont::StdFont(std::string name, double size, bool bold)
    : name_(std::move(name)), size_(size), weight_(bold ? 700 : 400) {}

std::shared_ptr<StdFont> StdFont::clone() const {
  auto copy = std::make_shared<StdFont>(name_, size_);
  copy->weight_ = weight_;
  copy->italic_ = italic_;
  copy->underline_ = underline_;
  copy->strikethrough_ = strikethrough_;
  copy->charset_ = charset_;
  return copy;
}

bool StdFont::sameAs(const StdFont& o) const {
  return name_ == o.name_ && size_ == o.size_ && weight_ == o.weight_ && italic_ == o.italic_ &&
         underline_ == o.underline_ && strikethrough_ == o.strikethrough_ && charset_ == o.charset_;
}

void StdFont::assign(const StdFont& o) {
  if (this == &o || sameAs(o)) return;
  name_ = o.name_;
  size_ = o.size_;
  weight_ = o.weight_;
  italic_ = o.italic_;
  underline_ = o.underline_;
  strikethrough_ = o.strikethrough_;
  charset_ = o.charset_;
  notify("");
}

void StdFont::setName(std::string name) {
  if (name == name_) return;
  name_ = std::move(name);
  notify("Name");
}

void StdFont::setSize(double points) {
  if (!(points > 0 && points <= 2160)) vb::raise(380, "Invalid property value");
  if (points == size_) return;
  size_ = points;
  notify("Size");
}

void StdFont::setBold(bool on) {
  if (on == bold()) return;
  weight_ = on ? 700 : 400;
  notify("Bold");
}

void StdFont::setItalic(bool on) {
  if (on == italic_) return;
  italic_ = on;
  notify("Italic");
}

void StdFont::setUnderline(bool on) {
  if (on == underline_) return;
  underline_ = on;
  notify("Underline");
}

void StdFont::setStrikethrough(bool on) {
  if (on == strikethrough_) return;
  strikethrough_ = on;
  notify("Strikethrough");
}

void StdFont::setWeight(int weight) {
  if (weight < 0 || weight > 1000) vb::raise(380, "Invalid property value");
  if (weight == weight_) return;
  weight_ = weight;
  notify("Weight");
}

void StdFont::setCharset(int charset) {
  if (charset == charset_) return;
  charset_ = charset;
  notify("Charset");
}

FontSpec StdFont::spec() const {
  FontSpec s;
  s.name = name_;
  s.size = size_;
  s.bold = bold();
  s.italic = italic_;
  return s;
}

void StdFont::notify(const char* property) { changed.emit(property); }

}  // namespace forms
