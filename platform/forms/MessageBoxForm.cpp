#include "platform/forms/MessageBoxForm.h"

#include <algorithm>
#include <cmath>
#include <string>

#include "platform/forms/Dialogs.h"
#include "platform/forms/Runtime.h"
#include "platform/forms/TextLayout.h"
#include "platform/forms/TextMetrics.h"
#include "platform/forms/Units.h"

namespace forms {
namespace {

// Pixels of the box's layout.
constexpr int kMargin = 12;
constexpr int kIcon = 32;
constexpr int kGapAfterIcon = 12;
constexpr int kPromptMaxWidth = 400;
constexpr int kButtonWidth = 75;
constexpr int kButtonHeight = 23;
constexpr int kButtonGap = 6;
constexpr int kGapBeforeButtons = 14;
constexpr int kMinClientWidth = 120;

const char* captionOf(int answer) {
  switch (answer) {
    case vbOK: return "OK";
    case vbCancel: return "Cancel";
    case vbAbort: return "&Abort";
    case vbRetry: return "&Retry";
    case vbIgnore: return "&Ignore";
    case vbYes: return "&Yes";
    case vbNo: return "&No";
    default: return "";
  }
}

}  // namespace

MessageBoxForm::MessageBoxForm(const MessageBoxRequest& request)
    : iconBack_(add<Shape>("IconBack")), iconMark_(add<Label>("IconMark")), prompt_(add<Label>("Prompt")) {
  setCaption(request.title);
  setBorderStyle(vbFixedDialog);
  setMinButton(false);
  setMaxButton(false);
  setShowInTaskbar(false);
  setWindowClass("#32770");
  const double tpp = Runtime::instance().backend().twipsPerPixelX();
  auto tw = [tpp](double pixels) { return pixels * tpp; };

  const int icon = request.buttons & 0x70;
  iconBack_.setVisible(icon != 0);
  iconMark_.setVisible(icon != 0);
  if (icon) {
    iconBack_.setShape(vbShapeCircle);
    iconBack_.setFillStyle(vbFSSolid);
    iconBack_.setBorderStyle(0);
    iconBack_.setFillColor(icon == vbCritical ? RGB(220, 40, 40) : icon == vbExclamation ? RGB(250, 200, 30) : RGB(40, 100, 210));
    iconBack_.move(tw(kMargin), tw(kMargin), tw(kIcon), tw(kIcon));
    iconMark_.setBackStyle(vbTransparent);
    iconMark_.setAlignment(vbCenter);
    iconMark_.font().setName("Arial");
    iconMark_.font().setSize(15);
    iconMark_.font().setBold(true);
    iconMark_.setForeColor(icon == vbExclamation ? vbBlack : vbWhite);
    iconMark_.setCaption(icon == vbCritical ? "X" : icon == vbQuestion ? "?" : icon == vbExclamation ? "!" : "i");
    iconMark_.move(tw(kMargin), tw(kMargin + 6), tw(kIcon), tw(kIcon - 6));
  }

  // The prompt wraps at a fixed width; its label takes the size of its lines.
  prompt_.setUseMnemonic(false);
  prompt_.setBackStyle(vbTransparent);
  const FontSpec font = prompt_.font().spec();
  const double ppp = kTwipsPerPoint / tpp;
  const auto lines = layoutLines(TextMetrics::shared(), font, request.prompt, kPromptMaxWidth / ppp);
  const TextExtent line = TextMetrics::shared().line(font);
  const int textW = static_cast<int>(std::ceil(widestLine(TextMetrics::shared(), font, lines) * ppp)) + 1;
  const int textH = static_cast<int>(std::ceil((line.ascent + line.descent) * ppp * static_cast<double>(lines.size())));
  const int textX = icon ? kMargin + kIcon + kGapAfterIcon : kMargin;
  const int textY = icon && textH < kIcon ? kMargin + (kIcon - textH) / 2 : kMargin;
  prompt_.setWordWrap(true);
  prompt_.move(tw(textX), tw(textY), tw(textW), tw(textH));
  prompt_.setCaption(request.prompt);

  answers_ = msgBoxAnswers(request.buttons);
  const int count = static_cast<int>(answers_.size());
  const int rowW = count * kButtonWidth + (count - 1) * kButtonGap;
  const int clientW = std::max({textX + textW + kMargin, rowW + 2 * kMargin, kMinClientWidth});
  const int rowY = std::max(textY + textH, icon ? kMargin + kIcon : 0) + kGapBeforeButtons;
  const int clientH = rowY + kButtonHeight + kMargin;
  const int defaultIndex = std::min(count - 1, (request.buttons & 0xF00) >> 8);
  const auto dismissal = msgBoxDismissal(request.buttons);
  for (int i = 0; i < count; ++i) {
    auto& b = add<CommandButton>("Button" + std::to_string(i + 1));
    b.setCaption(captionOf(answers_[static_cast<std::size_t>(i)]));
    b.move(tw((clientW - rowW) / 2 + i * (kButtonWidth + kButtonGap)), tw(rowY), tw(kButtonWidth), tw(kButtonHeight));
    const int answer = answers_[static_cast<std::size_t>(i)];
    if (i == defaultIndex) b.setDefault(true);
    if (dismissal && answer == *dismissal && count > 1) b.setCancel(true);
    b.Click = [this, answer] { answered(answer); };
    buttons_.push_back(&b);
  }
  if (!buttons_.empty()) buttons_[static_cast<std::size_t>(defaultIndex)]->setTabIndex(0);

  const FrameInsets in = Runtime::instance().backend().frameInsets(*this);
  Form::move(left(), top(), tw(clientW) + in.left + in.right, tw(clientH) + in.top + in.bottom);
  setStartUpPosition(vbStartUpScreen);

  QueryUnload = [this, dismissal](bool& cancel, int mode) {
    if (answer_ != 0 || mode != vbFormControlMenu) return;
    if (dismissal) answer_ = *dismissal;
    else cancel = true;  // a box without Cancel cannot be closed
  };
}

void MessageBoxForm::answered(int answer) {
  answer_ = answer;
  hide();
}

}  // namespace forms
