#include "platform/forms/ColorDialogForm.h"

#include <array>
#include <cstdint>
#include <string>

#include "platform/forms/Runtime.h"

namespace forms {
namespace {

// The dialog's basic colours, row by row, as 0xRRGGBB.
constexpr std::array<std::uint32_t, 48> kBasic = {
    0xFF8080, 0xFFFF80, 0x80FF80, 0x00FF80, 0x80FFFF, 0x0080FF, 0xFF80C0, 0xFF80FF,  //
    0xFF0000, 0xFFFF00, 0x80FF00, 0x00FF40, 0x00FFFF, 0x0080C0, 0x8080C0, 0xFF00FF,  //
    0x804040, 0xFF8040, 0x00FF00, 0x008080, 0x004080, 0x8080FF, 0x800040, 0xFF0080,  //
    0x800000, 0xFF8000, 0x008000, 0x008040, 0x0000FF, 0x0000A0, 0x800080, 0x8000FF,  //
    0x400000, 0x804000, 0x004000, 0x004040, 0x000080, 0x000040, 0x400040, 0x400080,  //
    0x000000, 0x808000, 0x808040, 0x808080, 0x408080, 0xC0C0C0, 0x400040, 0xFFFFFF,
};

// Pixels of the layout.
constexpr int kMargin = 8;
constexpr int kSwatchW = 20;
constexpr int kSwatchH = 17;
constexpr int kGap = 5;
constexpr int kColumns = 8;

OleColor oleOf(std::uint32_t rrggbb) {
  return RGB(static_cast<int>(rrggbb >> 16), static_cast<int>((rrggbb >> 8) & 0xFF), static_cast<int>(rrggbb & 0xFF));
}

}  // namespace

ColorDialogForm::ColorDialogForm(const ColorRequest& request)
    : mark_(add<Shape>("Mark")),
      preview_(add<Label>("Preview")),
      ok_(add<CommandButton>("OK")),
      cancel_(add<CommandButton>("Cancel")),
      chosen_(request.color) {
  setCaption("Color");
  setBorderStyle(vbFixedDialog);
  setShowInTaskbar(false);
  setWindowClass("#32770");
  setStartUpPosition(vbStartUpScreen);
  const double t = Runtime::instance().backend().twipsPerPixelX();

  auto addSwatch = [&](OleColor color, int column, int top) {
    auto& s = add<Label>("Swatch" + std::to_string(swatches_.size()));
    s.setBorderStyle(1);
    s.setBackColor(color);
    s.move((kMargin + column * (kSwatchW + kGap)) * t, top * t, kSwatchW * t, kSwatchH * t);
    s.Click = [this, &s] { pick(s); };
    swatches_.push_back(&s);
  };
  auto& basicCaption = add<Label>("BasicCaption");
  basicCaption.setCaption("&Basic colors:");
  basicCaption.move(kMargin * t, kMargin * t, 200 * t, 15 * t);
  const int basicTop = kMargin + 18;
  for (std::size_t i = 0; i < kBasic.size(); ++i)
    addSwatch(oleOf(kBasic[i]), static_cast<int>(i % kColumns), basicTop + static_cast<int>(i / kColumns) * (kSwatchH + 6));
  const int customCaptionTop = basicTop + 6 * (kSwatchH + 6) + 6;
  auto& customCaption = add<Label>("CustomCaption");
  customCaption.setCaption("&Custom colors:");
  customCaption.move(kMargin * t, customCaptionTop * t, 200 * t, 15 * t);
  const int customTop = customCaptionTop + 18;
  for (std::size_t i = 0; i < request.custom.size(); ++i)
    addSwatch(translateColor(request.custom[i]) & 0xFFFFFF, static_cast<int>(i % kColumns),
              customTop + static_cast<int>(i / kColumns) * (kSwatchH + 6));

  const int gridW = kColumns * (kSwatchW + kGap) - kGap;
  const int buttonsTop = customTop + 2 * (kSwatchH + 6) + 8;
  preview_.setBorderStyle(1);
  preview_.setBackColor(chosen_);
  preview_.move((kMargin + gridW + 12) * t, basicTop * t, 60 * t, 60 * t);
  mark_.setBorderWidth(2);
  mark_.setBorderColor(vbBlack);
  mark_.setVisible(false);
  ok_.setCaption("OK");
  ok_.setDefault(true);
  ok_.move(kMargin * t, buttonsTop * t, 75 * t, 23 * t);
  cancel_.setCaption("Cancel");
  cancel_.setCancel(true);
  cancel_.move((kMargin + 75 + 6) * t, buttonsTop * t, 75 * t, 23 * t);
  ok_.Click = [this] {
    confirmed_ = true;
    hide();
  };
  cancel_.Click = [this] { hide(); };

  const FrameInsets in = Runtime::instance().backend().frameInsets(*this);
  Form::move(0, 0, (kMargin + gridW + 12 + 60 + kMargin) * t + in.left + in.right,
             (buttonsTop + 23 + kMargin) * t + in.top + in.bottom);
  for (Label* s : swatches_)
    if (s->backColor() == (translateColor(chosen_) & 0xFFFFFF)) {
      pick(*s);
      break;
    }
}

void ColorDialogForm::pick(Label& swatch) {
  chosen_ = swatch.backColor();
  preview_.setBackColor(chosen_);
  const double t = Runtime::instance().backend().twipsPerPixelX();
  mark_.move(swatch.left() - 2 * t, swatch.top() - 2 * t, swatch.width() + 4 * t, swatch.height() + 4 * t);
  mark_.setVisible(true);
  mark_.zOrder(0);
}

}  // namespace forms
