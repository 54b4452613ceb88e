#include "platform/forms/Frame.h"

#include "platform/vb/Error.h"

namespace forms {

Frame::Frame() {
  setBackColor(vbButtonFace);
  setForeColor(vbButtonText);
}

void Frame::setCaption(std::string caption) {
  caption_ = std::move(caption);
  changed();
}

void Frame::setBorderStyle(int style) {
  if (style != 0 && style != 1) vb::raise(380, "Invalid property value");
  borderStyle_ = style;
  changed();
}

void Frame::copyFrom(const Control& other) {
  Control::copyFrom(other);
  const auto& o = static_cast<const Frame&>(other);
  caption_ = o.caption_;
  borderStyle_ = o.borderStyle_;
}

}  // namespace forms
