#pragma once
// OLE colours: an RGB value with red in the low byte, or a system colour written as &H80000000 plus
// the system colour's index.
#include <cstdint>

namespace forms {

using OleColor = std::uint32_t;

constexpr OleColor RGB(int r, int g, int b) {
  return static_cast<OleColor>((r & 0xFF) | ((g & 0xFF) << 8) | ((b & 0xFF) << 16));
}
constexpr int redOf(OleColor c) { return static_cast<int>(c & 0xFF); }
constexpr int greenOf(OleColor c) { return static_cast<int>((c >> 8) & 0xFF); }
constexpr int blueOf(OleColor c) { return static_cast<int>((c >> 16) & 0xFF); }
constexpr bool isSystemColor(OleColor c) { return (c & 0xFF000000u) == 0x80000000u; }

// The RGB value of a colour: system colours resolve to the standard Windows scheme; plain RGB values
// stay as they are. Raises Invalid property value (380) for anything else (an unknown system index or
// a high byte other than 0 and &H80).
OleColor translateColor(OleColor c);

inline constexpr OleColor vbBlack = 0x000000;
inline constexpr OleColor vbRed = 0x0000FF;
inline constexpr OleColor vbGreen = 0x00FF00;
inline constexpr OleColor vbYellow = 0x00FFFF;
inline constexpr OleColor vbBlue = 0xFF0000;
inline constexpr OleColor vbMagenta = 0xFF00FF;
inline constexpr OleColor vbCyan = 0xFFFF00;
inline constexpr OleColor vbWhite = 0xFFFFFF;

inline constexpr OleColor vbScrollBars = 0x80000000;
inline constexpr OleColor vbDesktop = 0x80000001;
inline constexpr OleColor vbActiveTitleBar = 0x80000002;
inline constexpr OleColor vbInactiveTitleBar = 0x80000003;
inline constexpr OleColor vbMenuBar = 0x80000004;
inline constexpr OleColor vbWindowBackground = 0x80000005;
inline constexpr OleColor vbWindowFrame = 0x80000006;
inline constexpr OleColor vbMenuText = 0x80000007;
inline constexpr OleColor vbWindowText = 0x80000008;
inline constexpr OleColor vbTitleBarText = 0x80000009;
inline constexpr OleColor vbActiveBorder = 0x8000000A;
inline constexpr OleColor vbInactiveBorder = 0x8000000B;
inline constexpr OleColor vbApplicationWorkspace = 0x8000000C;
inline constexpr OleColor vbHighlight = 0x8000000D;
inline constexpr OleColor vbHighlightText = 0x8000000E;
inline constexpr OleColor vbButtonFace = 0x8000000F;
inline constexpr OleColor vbButtonShadow = 0x80000010;
inline constexpr OleColor vbGrayText = 0x80000011;
inline constexpr OleColor vbButtonText = 0x80000012;
inline constexpr OleColor vbInactiveCaptionText = 0x80000013;
inline constexpr OleColor vb3DHighlight = 0x80000014;
inline constexpr OleColor vb3DDKShadow = 0x80000015;
inline constexpr OleColor vb3DLight = 0x80000016;
inline constexpr OleColor vbInfoText = 0x80000017;
inline constexpr OleColor vbInfoBackground = 0x80000018;

}  // namespace forms
