#pragma once
// The sizes of a window's frame, caption and menu bar, in pixels: one set for every backend, so that
// a form lays its controls out the same way with or without a screen.
#include "platform/forms/Backend.h"

namespace forms {

inline constexpr int kCaptionPixels = 20;
inline constexpr int kToolCaptionPixels = 16;
inline constexpr int kMenuBarPixels = 20;

// Twips between the form's outer edges and its client area (the menu bar counts to the top).
FrameInsets standardFrameInsets(const Form& form, double twipsPerPixel);

}  // namespace forms
