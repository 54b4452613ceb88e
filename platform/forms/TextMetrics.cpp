#include "platform/forms/TextMetrics.h"

#include <ft2build.h>
#include FT_FREETYPE_H
#include FT_TRUETYPE_TABLES_H

#include <algorithm>
#include <array>
#include <bitset>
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
  // Latin-1 by code point, without hashing: column widths measure text a glyph at a time.
  std::array<std::pair<FT_UInt, long>, 256> latin{};
  std::bitset<256> latinKnown;

  std::pair<FT_UInt, long> glyph(char32_t cp) {
    if (!ft) return {0, unitsPerEm / 2};
    if (cp < latin.size() && latinKnown[cp]) return latin[cp];
    if (auto it = glyphs.find(cp); it != glyphs.end()) return it->second;
    const FT_UInt index = FT_Get_Char_Index(ft, cp);
    long advance = 0;
    if (FT_Load_Glyph(ft, index, FT_LOAD_NO_SCALE | FT_LOAD_NO_HINTING | FT_LOAD_IGNORE_TRANSFORM) == 0)
      advance = ft->glyph->advance.x;
    if (cp < latin.size()) {
      latinKnown[cp] = true;
      return latin[cp] = {index, advance};
    }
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

// A font name and style resolved to its file and face once, with the start of its string cache keys
// (the file's path) made once too.
struct Resolved {
  FontFile file;
  Face* face = nullptr;
  std::string cachePrefix;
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
  // Transparent: looked up by a view of the name, without copying it. Keys are compared as views,
  // so a (string_view, bool, bool) probe and a stored (string, bool, bool) key meet on one type.
  struct KeyLess {
    using is_transparent = void;
    template <class T>
    static std::tuple<std::string_view, bool, bool> view(const T& k) {
      return {std::get<0>(k), std::get<1>(k), std::get<2>(k)};
    }
    template <class A, class B>
    bool operator()(const A& a, const B& b) const {
      return view(a) < view(b);
    }
  };
  std::map<std::tuple<std::string, bool, bool>, Resolved, KeyLess> resolved;
  std::tuple<std::string, bool, bool> lastKey;  // the last font asked for and its answer: callers ask in runs
  Resolved* last = nullptr;
  std::string scratchKey;  // reused for the string cache's lookups

  // Least recently used strings at the back.
  std::size_t capacity;
  using Key = std::string;
  std::list<Key> order;
  std::unordered_map<Key, std::pair<Measured, std::list<Key>::iterator>> strings;

  mutable std::mutex mutex;

  Resolved& resolve(const FontSpec& spec) {
    if (last && std::get<1>(lastKey) == spec.bold && std::get<2>(lastKey) == spec.italic && std::get<0>(lastKey) == spec.name)
      return *last;
    const auto key = std::make_tuple(std::string_view(spec.name), spec.bold, spec.italic);
    auto it = resolved.find(key);
    if (it == resolved.end()) {
      Resolved r;
      r.file = catalog.find(spec.name, spec.bold, spec.italic);
      const std::string path = r.file.path.string();
      r.face = &openFace(path);
      r.cachePrefix = path + '\x1f';
      it = resolved.emplace(std::make_tuple(spec.name, spec.bold, spec.italic), std::move(r)).first;
    }
    lastKey = it->first;
    last = &it->second;
    return *last;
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

  // One code point without a line break: its advance, from the face's own glyph cache.
  static bool singleGlyph(Face& face, std::string_view text, Measured& m) {
    if (text.empty()) return false;
    std::size_t pos = 0;
    const char32_t cp = vb::nextCodePoint(text, pos);
    if (pos != text.size() || cp == U'\r' || cp == U'\n') return false;
    m.widest = face.glyph(cp).second;
    return true;
  }

  Measured measureUnits(Face& face, const std::string& prefix, bool kerning, std::string_view text) {
    Measured m;
    if (singleGlyph(face, text, m)) return m;
    Key& key = scratchKey;
    key.assign(prefix);
    key.push_back(kerning ? 'k' : '-');
    key.append(text);
    if (auto it = strings.find(key); it != strings.end()) {
      order.splice(order.begin(), order, it->second.second);
      return it->second.first;
    }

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
    strings.emplace(key, std::make_pair(m, order.begin()));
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
  const Resolved& r = impl_->resolve(font);
  Face* face = r.face;
  const Measured m = impl_->measureUnits(*face, r.cachePrefix, font.kerning, utf8);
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
  return impl_->resolve(font).file;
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
