#include "platform/forms/WindowMetrics.h"

#include "platform/forms/Form.h"

namespace forms {

FrameInsets standardFrameInsets(const Form& form, double tpp) {
  FrameInsets in;
  const int style = form.borderStyle();
  if (style != vbBSNone) {
    const double border = (style == vbSizable || style == vbSizableToolWindow ? 4 : 3) * tpp;
    in.left = in.right = in.bottom = border;
    in.top = border;
    if (form.controlBox() || !form.caption().empty())
      in.top += (style == vbFixedToolWindow || style == vbSizableToolWindow ? kToolCaptionPixels : kCaptionPixels) * tpp;
  }
  if (form.hasMenuBar()) in.top += kMenuBarPixels * tpp;
  return in;
}

}  // namespace forms
