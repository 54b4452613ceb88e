#pragma once
// The text measuring service of the forms layer, also used by the workbook layer for column widths
// and AutoFit. A string is measured from the real font file (FreeType) that FontCatalog picks for the
// font name, with the design advances of the glyphs: results do not depend on a screen and scale
// exactly with the size. Like the platform's own text extents, widths are not kerned unless asked.
//
// Line breaks (CR LF, LF or CR) start new lines: the width is the widest line and the height is one
// line height per line, where a line is the font's Windows ascent plus descent.
//
// Results are cached per font file and per string (bounded); the service locks internally, so it
// may be called from any thread.
#include <cstddef>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "platform/forms/FontCatalog.h"

namespace forms {

struct FontSpec {
  std::string name = "Arial";
  double size = 10.0;  // points
  bool bold = false;
  bool italic = false;
  bool kerning = false;  // apply the pairs of the font's kern table
};

struct TextExtent {  // points
  double width = 0;
  double height = 0;
  double ascent = 0;   // of one line
  double descent = 0;  // of one line
};

class TextMetrics {
 public:
  explicit TextMetrics(FontCatalog catalog = FontCatalog(), std::size_t stringCacheCapacity = 4096);
  ~TextMetrics();
  TextMetrics(const TextMetrics&) = delete;
  TextMetrics& operator=(const TextMetrics&) = delete;

  // The process-wide service.
  static TextMetrics& shared();

  TextExtent measure(const FontSpec& font, std::string_view utf8);
  double width(const FontSpec& font, std::string_view utf8) { return measure(font, utf8).width; }
  // One line of the font: what measure gives for an empty string.
  TextExtent line(const FontSpec& font) { return measure(font, {}); }

  // The file that serves the font (an empty path when no font file is installed at all; the service
  // then estimates half an em per character so that callers still get sizes).
  FontFile fontFile(const FontSpec& font);
  std::vector<std::string> families();

  std::size_t cachedStrings() const;

 private:
  struct Impl;
  std::unique_ptr<Impl> impl_;
};

}  // namespace forms
