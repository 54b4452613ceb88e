#pragma once
// The standard colour dialog for the library's own forms. Its sixteen custom colours start from a
// fixed palette of light tints on every call and are stored afterwards (section "ShowColorDialog",
// keys "Custom0" to "Custom15"), whether the user confirmed or cancelled.
#include <array>
#include <cstdint>

#include "platform/win/WinTypes.h"

namespace dayloom {

// The colours the custom slots start from.
extern const std::array<std::int32_t, 16> kCustomColorPalette;

// The chosen RGB colour, or -1 when the user cancelled or the dialog could not be shown. An initial
// colour of 0 is black; a system colour code opens on that colour's current RGB; one that does not
// translate opens on -1. fullOpen opens the custom-colour part expanded.
std::int32_t chooseColorDialog(win::HWND ownerWindow, bool fullOpen, std::int32_t initialColour);

}  // namespace dayloom
