#include "platform/forms/Label.h"

#include <algorithm>

#include "platform/forms/Runtime.h"
#include "platform/forms/TextLayout.h"
#include "platform/forms/Units.h"
#include "platform/vb/Error.h"

namespace forms {
namespace {

constexpr int kBorderPixels = 2;  // per side of a fixed-single border

}  // namespace

Label::Label() {
  setBackColor(vbButtonFace);
  setForeColor(vbButtonText);
}

void Label::setCaption(std::string caption) {
  if (caption == caption_) return;
  caption_ = std::move(caption);
  fit();
  changed();
  Change.raise(index());
}

void Label::setAlignment(int a) {
  if (a < 0 || a > 2) vb::raise(380, "Invalid property value");
  alignment_ = a;
  changed();
}

void Label::setAutoSize(bool on) {
  autoSize_ = on;
  fit();
}

void Label::setWordWrap(bool on) {
  wordWrap_ = on;
  fit();
  changed();
}

void Label::setBackStyle(int style) {
  if (style != 0 && style != 1) vb::raise(380, "Invalid property value");
  backStyle_ = style;
  changed();
}

void Label::setBorderStyle(int style) {
  if (style != 0 && style != 1) vb::raise(380, "Invalid property value");
  borderStyle_ = style;
  fit();
  changed();
}

void Label::setBorderColor(OleColor c) {
  borderColor_ = c;
  changed();
}

void Label::setUseMnemonic(bool on) {
  useMnemonic_ = on;
  fit();
  changed();
}

std::string Label::displayText() const { return useMnemonic_ ? withoutAccessMarks(caption_) : caption_; }

std::vector<std::string> Label::lines() const {
  std::optional<double> wrapAt;
  if (wordWrap_) {
    const double border = borderStyle_ ? 2 * kBorderPixels * Runtime::instance().backend().twipsPerPixelX() : 0;
    wrapAt = twipsToPoints(std::max(0.0, width() - border));
  }
  return layoutLines(TextMetrics::shared(), font().spec(), displayText(), wrapAt);
}

void Label::resized() {
  if (wordWrap_) fit();
}

void Label::fit() {
  if (!autoSize_ || fitting_) return;
  fitting_ = true;
  struct Reset {
    bool& flag;
    ~Reset() { flag = false; }
  } reset{fitting_};

  const Backend& b = Runtime::instance().backend();
  const double tppx = b.twipsPerPixelX();
  const double tppy = b.twipsPerPixelY();
  TextMetrics& tm = TextMetrics::shared();
  const FontSpec spec = font().spec();
  const std::vector<std::string> shown = lines();
  const double textWidth = widestLine(tm, spec, shown);
  const double textHeight = tm.line(spec).height * static_cast<double>(shown.size());

  const int border = borderStyle_ ? 2 * kBorderPixels : 0;
  double w = (static_cast<double>(wholePixels(textWidth, kTwipsPerInch / tppx)) + border) * tppx;
  const double h = (static_cast<double>(wholePixels(textHeight, kTwipsPerInch / tppy)) + border) * tppy;
  if (wordWrap_) w = std::max(w, width());
  move(left(), top(), w, h);
}

void Label::copyFrom(const Control& other) {
  Control::copyFrom(other);
  const auto& o = static_cast<const Label&>(other);
  caption_ = o.caption_;
  alignment_ = o.alignment_;
  autoSize_ = o.autoSize_;
  wordWrap_ = o.wordWrap_;
  backStyle_ = o.backStyle_;
  borderStyle_ = o.borderStyle_;
  borderColor_ = o.borderColor_;
  useMnemonic_ = o.useMnemonic_;
  Change = o.Change;
}

}  // namespace forms
