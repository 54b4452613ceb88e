#include "platform/forms/FontEnum.h"

#include <ft2build.h>
#include FT_FREETYPE_H
#include FT_TRUETYPE_TABLES_H

#include <algorithm>
#include <cstring>
#include <map>
#include <system_error>

#include "platform/vb/Strings.h"

namespace forms {

namespace {

struct Family {
  int fontType = TRUETYPE_FONTTYPE;
  std::uint8_t pitchAndFamily = VARIABLE_PITCH;
  std::int32_t height = 0, ascent = 0, descent = 0;
};

std::uint8_t familyBits(const TT_OS2* os2) {
  if (!os2) return 0;
  switch ((os2->sFamilyClass >> 8) & 0xFF) {
    case 1: case 2: case 3: case 4: case 5: case 7: return FF_ROMAN;
    case 8: return FF_SWISS;
    case 10: return FF_SCRIPT;
    case 9: case 12: return FF_DECORATIVE;
    default: break;
  }
  const std::uint8_t kind = os2->panose[0], serif = os2->panose[1];
  if (kind == 3) return FF_SCRIPT;
  if (kind == 4 || kind == 5) return FF_DECORATIVE;
  if (kind == 2) {
    if (os2->panose[3] == 9) return FF_MODERN;
    if (serif >= 2 && serif <= 10) return FF_ROMAN;
    if (serif >= 11 && serif <= 13) return FF_SWISS;
  }
  return 0;
}

bool describe(FT_Library lib, const std::filesystem::path& file, std::string& name, Family& out) {
  FT_Face face = nullptr;
  if (FT_New_Face(lib, file.c_str(), 0, &face) != 0) return false;
  name = face->family_name ? face->family_name : "";
  out.fontType = FT_IS_SCALABLE(face) ? TRUETYPE_FONTTYPE : RASTER_FONTTYPE;
  const auto* os2 = static_cast<const TT_OS2*>(FT_Get_Sfnt_Table(face, FT_SFNT_OS2));
  const bool fixed = (os2 && os2->panose[3] == 9) || FT_IS_FIXED_WIDTH(face);
  out.pitchAndFamily = static_cast<std::uint8_t>((fixed ? FIXED_PITCH : VARIABLE_PITCH) | familyBits(os2));
  out.ascent = face->ascender;
  out.descent = -face->descender;
  out.height = out.ascent + out.descent;
  FT_Done_Face(face);
  return !name.empty();
}

bool isFontFile(const std::filesystem::path& p) {
  const std::string ext = vb::LCase(p.extension().string());
  return ext == ".ttf" || ext == ".otf" || ext == ".ttc" || ext == ".pcf" || ext == ".gz" || ext == ".bdf";
}

// Copies at most 31 bytes, never cutting a character in two.
void copyFaceName(const std::string& name, char (&out)[32]) {
  std::size_t n = std::min<std::size_t>(name.size(), 31);
  while (n > 0 && n < name.size() && (static_cast<unsigned char>(name[n]) & 0xC0) == 0x80) --n;
  std::memcpy(out, name.data(), n);
  out[n] = '\0';
}

}  // namespace

int EnumFontFamiliesA(const FontCatalog& catalog, const char* family, const FONTENUMPROCA& proc, void* lParam) {
  FT_Library lib = nullptr;
  if (FT_Init_FreeType(&lib) != 0) return 0;
  std::map<std::string, Family> families;  // sorted by name, first file of a family wins
  for (const auto& folder : catalog.folders()) {
    std::error_code ec;
    for (std::filesystem::recursive_directory_iterator it(folder, ec), end; !ec && it != end; it.increment(ec)) {
      if (!it->is_regular_file(ec) || !isFontFile(it->path())) continue;
      std::string name;
      Family f;
      if (describe(lib, it->path(), name, f) && !families.count(name)) {
        families.emplace(name, f);
      }
    }
  }
  // The Windows names, each as its stand-in's file describes itself.
  for (const std::string& name : catalog.families()) {
    if (families.count(name)) continue;
    const FontFile file = catalog.find(name, false, false);
    std::string own;
    Family f;
    if (!file.path.empty() && describe(lib, file.path, own, f)) families.emplace(name, f);
  }
  FT_Done_FreeType(lib);

  int result = 1;
  for (const auto& [name, f] : families) {
    if (family && *family && vb::LCase(name) != vb::LCase(family)) continue;
    LOGFONTA lf;
    lf.lfHeight = f.height;
    lf.lfPitchAndFamily = f.pitchAndFamily;
    copyFaceName(name, lf.lfFaceName);
    TEXTMETRICA tm;
    tm.tmHeight = f.height;
    tm.tmAscent = f.ascent;
    tm.tmDescent = f.descent;
    tm.tmPitchAndFamily = f.pitchAndFamily;
    result = proc(lf, tm, f.fontType, lParam);
    if (result == 0) break;
  }
  return result;
}

int EnumFontFamiliesA(const char* family, const FONTENUMPROCA& proc, void* lParam) {
  static const FontCatalog catalog;
  return EnumFontFamiliesA(catalog, family, proc, lParam);
}

}  // namespace forms
