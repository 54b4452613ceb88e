#pragma once
// EnumFontFamiliesA over the installed font files: one call of the callback per family, with the
// logical font and metrics Windows would pass. A scalable (outline) file is TRUETYPE_FONTTYPE, a
// bitmap one RASTER_FONTTYPE. Pitch and family come from the file's OS/2 table: PANOSE proportion
// 9 is fixed pitch, anything else variable; the family class (or, without one, the PANOSE serif
// style) gives roman, swiss, modern, script or decorative. The Windows names whose stand-ins are
// installed ("Arial", "Times New Roman" ...) are listed with their stand-in's file.
#include <cstdint>
#include <functional>
#include <string>

#include "platform/forms/FontCatalog.h"

namespace forms {

inline constexpr int RASTER_FONTTYPE = 1;
inline constexpr int DEVICE_FONTTYPE = 2;
inline constexpr int TRUETYPE_FONTTYPE = 4;

inline constexpr std::uint8_t FIXED_PITCH = 1;
inline constexpr std::uint8_t VARIABLE_PITCH = 2;
inline constexpr std::uint8_t FF_ROMAN = 0x10;
inline constexpr std::uint8_t FF_SWISS = 0x20;
inline constexpr std::uint8_t FF_MODERN = 0x30;
inline constexpr std::uint8_t FF_SCRIPT = 0x40;
inline constexpr std::uint8_t FF_DECORATIVE = 0x50;

struct LOGFONTA {
  std::int32_t lfHeight = 0;
  std::int32_t lfWeight = 400;
  std::uint8_t lfItalic = 0;
  std::uint8_t lfCharSet = 0;
  std::uint8_t lfPitchAndFamily = 0;
  char lfFaceName[32] = {};  // at most 31 bytes and a zero
};

struct TEXTMETRICA {
  std::int32_t tmHeight = 0;
  std::int32_t tmAscent = 0;
  std::int32_t tmDescent = 0;
  std::int32_t tmWeight = 400;
  std::uint8_t tmPitchAndFamily = 0;
};

// Returns 0 to stop the enumeration.
using FONTENUMPROCA = std::function<int(const LOGFONTA&, const TEXTMETRICA&, int fontType, void* lParam)>;

// Every family of the catalog's folders (or only the named one), in name order; the callback's last
// result, 1 when nothing was enumerated.
int EnumFontFamiliesA(const FontCatalog& catalog, const char* family, const FONTENUMPROCA& proc, void* lParam);
// The same over the usual font folders.
int EnumFontFamiliesA(const char* family, const FONTENUMPROCA& proc, void* lParam);

}  // namespace forms
