#pragma once
// The tray program's icons: a calendar leaf showing the day of the month, at the sizes a tray asks for.
#include <vector>

#include "platform/win/Input.h"

namespace dayloom::trayicons {

inline constexpr int kSizes[] = {16, 24, 32, 48};

// The leaf for a day (1 to 31) at one size, in pixels.
win::Picture dayLeaf(int day, int size);
// Every size of a day's leaf, smallest first: one icon file.
std::vector<win::Picture> dayIcon(int day);

}  // namespace dayloom::trayicons
