#include "platform/forms/TextMetrics.h"

#include <ft2build.h>
#include FT_FREETYPE_H
#include FT_TRUETYPE_TABLES_H

#include <algorithm>
#include <list>
#include <map>
#include <mutex>
#include <tuple>
#include <unordered_map>

#include "platform/vb/Codepage.h"

namespace forms {
namespace {

// Design metrics of one font file, in its own units.
struct Face {
  FT_Face ft = nullptr;  // null for the estimate used when no file exists
  int unitsPerEm = 1000;
  int ascent = 905;
  int descent = 212;
  bool hasKerning = false;
  std::unordered_map<char32_t, std::pair<FT_UInt, long>> glyphs;  // code point -> glyph, advance

  std::pair<FT_UInt, long> glyph(char32_t cp) {
    if (!ft) return {0, unitsPerEm / 2};
    if (auto it = glyphs.find(cp); it != glyphs.end()) return it->second;
    const FT_UInt index = FT_Get_Char_Index(ft, cp);
    long advance = 0;
    if (FT_Load_Glyph(ft, index, FT_LOAD_NO_SCALE | FT_LOAD_NO_HINTING | FT_LOAD_IGNORE_TRANSFORM) == 0)
      advance = ft->glyph->advance.x;
    return glyphs.emplace(cp, std::make_pair(index, advance)).first->second;
  }

  long kern(FT_UInt left, FT_UInt right) const {
    FT_Vector v{};
    if (!ft || !hasKerning || FT_Get_Kerning(ft, left, right, FT_KERNING_UNSCALED, &v) != 0) return 0;
    return v.x;
  }
};

struct Measured {  // in font units
  long widest = 0;
  int lines = 1;
};

}  // namespace

struct TextMetrics::Impl {
  explicit Impl(FontCatalog c, std::size_t capacity) : catalog(std::move(c)), capacity(capacity) {
    FT_Init_FreeType(&library);
  }
  ~Impl() {
    for (auto& [path, face] : faces)
      if (face.ft) FT_Done_Face(face.ft);
    if (library) FT_Done_FreeType(library);
  }

  FontCatalog catalog;
  FT_Library library = nullptr;
  std::map<std::string, Face> faces;  // by file path; "" is the estimate
  std::map<std::tuple<std::string, bool, bool>, std::pair<FontFile, Face*>> resolved;

  // Least recently used strings at the back.
  std::size_t capacity;
  using Key = std::string;
  std::list<Key> order;
  std::unordered_map<Key, std::pair<Measured, std::list<Key>::iterator>> strings;

  mutable std::mutex mutex;

  std::pair<FontFile, Face*> resolve(const FontSpec& spec) {
    auto key = std::make_tuple(spec.name, spec.bold, spec.italic);
    if (auto it = resolved.find(key); it != resolved.end()) return it->second;
    FontFile file = catalog.find(spec.name, spec.bold, spec.italic);
    Face* face = &openFace(file.path.string());
    return resolved.emplace(key, std::make_pair(file, face)).first->second;
  }

  Face& openFace(const std::string& path) {
    if (auto it = faces.find(path); it != faces.end()) return it->second;
    Face face;
    FT_Face ft = nullptr;
    if (!path.empty() && library && FT_New_Face(library, path.c_str(), 0, &ft) == 0) {
      face.ft = ft;
      face.unitsPerEm = ft->units_per_EM ? ft->units_per_EM : 1000;
      face.hasKerning = FT_HAS_KERNING(ft);
      // Windows lays out a line by the OS/2 table's Windows ascent and descent; fonts without one
      // fall back to the horizontal header.
      if (auto* os2 = static_cast<TT_OS2*>(FT_Get_Sfnt_Table(ft, FT_SFNT_OS2)); os2 && os2->usWinAscent) {
        face.ascent = os2->usWinAscent;
        face.descent = os2->usWinDescent;
      } else {
        face.ascent = ft->ascender;
        face.descent = -ft->descender;
      }
    }
    return faces.emplace(path, std::move(face)).first->second;
  }

  Measured measureUnits(Face& face, const std::string& path, bool kerning, std::string_view text) {
    Key key;
    key.reserve(path.size() + text.size() + 3);
    key.append(path).push_back('\x1f');
    key.push_back(kerning ? 'k' : '-');
    key.append(text);
    if (auto it = strings.find(key); it != strings.end()) {
      order.splice(order.begin(), order, it->second.second);
      return it->second.first;
    }

    Measured m;
    long line = 0;
    FT_UInt previous = 0;
    bool havePrevious = false;
    for (std::size_t pos = 0; pos < text.size();) {
      const char32_t cp = vb::nextCodePoint(text, pos);
      if (cp == U'\r' || cp == U'\n') {
        if (cp == U'\r' && pos < text.size() && text[pos] == '\n') ++pos;
        m.widest = std::max(m.widest, line);
        line = 0;
        ++m.lines;
        havePrevious = false;
        continue;
      }
      const auto [index, advance] = face.glyph(cp);
      if (kerning && havePrevious) line += face.kern(previous, index);
      line += advance;
      previous = index;
      havePrevious = true;
    }
    m.widest = std::max(m.widest, line);

    order.push_front(key);
    strings.emplace(std::move(key), std::make_pair(m, order.begin()));
    while (strings.size() > capacity) {
      strings.erase(order.back());
      order.pop_back();
    }
    return m;
  }
};

TextMetrics::TextMetrics(FontCatalog catalog, std::size_t stringCacheCapacity)
    : impl_(std::make_unique<Impl>(std::move(catalog), std::max<std::size_t>(stringCacheCapacity, 1))) {}

TextMetrics::~TextMetrics() = default;

TextMetrics& TextMetrics::shared() {
  static TextMetrics service;
  return service;
}

TextExtent TextMetrics::measure(const FontSpec& font, std::string_view utf8) {
  std::lock_guard lock(impl_->mutex);
  auto [file, face] = impl_->resolve(font);
  const Measured m = impl_->measureUnits(*face, file.path.string(), font.kerning, utf8);
  const double scale = font.size / face->unitsPerEm;
  TextExtent e;
  e.width = static_cast<double>(m.widest) * scale;
  e.ascent = face->ascent * scale;
  e.descent = face->descent * scale;
  e.height = (e.ascent + e.descent) * m.lines;
  return e;
}

FontFile TextMetrics::fontFile(const FontSpec& font) {
  std::lock_guard lock(impl_->mutex);
  return impl_->resolve(font).first;
}

std::vector<std::string> TextMetrics::families() {
  std::lock_guard lock(impl_->mutex);
  return impl_->catalog.families();
}

std::size_t TextMetrics::cachedStrings() const {
  std::lock_guard lock(impl_->mutex);
  return impl_->strings.size();
}

}  // namespace forms
