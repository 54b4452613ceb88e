#include "platform/forms/PictureBox.h"

#include <algorithm>

#include "platform/forms/Runtime.h"
#include "platform/vb/Error.h"

namespace forms {
namespace {

constexpr int kBorderPixels = 2;

}  // namespace

PictureBox::PictureBox() {
  setBackColor(vbButtonFace);
  setForeColor(vbButtonText);
}

void PictureBox::setBorderStyle(int style) {
  if (style != 0 && style != 1) vb::raise(380, "Invalid property value");
  borderStyle_ = style;
  changed();
}

void PictureBox::setPicture(std::shared_ptr<const Picture> p) {
  picture_ = std::move(p);
  changed();
}

double PictureBox::borderX() const {
  return borderStyle_ ? kBorderPixels * Runtime::instance().backend().twipsPerPixelX() : 0;
}

double PictureBox::borderY() const {
  return borderStyle_ ? kBorderPixels * Runtime::instance().backend().twipsPerPixelY() : 0;
}

double PictureBox::scaleWidth() const { return std::max(0.0, width() - 2 * borderX()); }

double PictureBox::scaleHeight() const { return std::max(0.0, height() - 2 * borderY()); }

double PictureBox::clientFormX() const { return formX() + borderX(); }

double PictureBox::clientFormY() const { return formY() + borderY(); }

void PictureBox::copyFrom(const Control& other) {
  Control::copyFrom(other);
  const auto& o = static_cast<const PictureBox&>(other);
  borderStyle_ = o.borderStyle_;
  picture_ = o.picture_;
  setAutoRedraw(o.autoRedraw());
  Paint = o.Paint;
  Resize = o.Resize;
}

}  // namespace forms
