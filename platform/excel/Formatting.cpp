/*
 * Reads and writes cell formatting through Font, Interior, Border and CellAlignment objects, which
 * keep no formats of their own but work on a shared FormatTarget. Getters compare the formats the
 * target reports and give one value, or Null where they differ; setters hand the target a small
 * change function. RangeTarget applies it to the cells, rows and columns of a Range by mapping
 * each old format index to a new one in the workbook's format table, and remembers the outcome of
 * coded changes. CharacterTarget applies it to the font runs inside one cell's text. The last part
 * writes a sheet's formatting out as text.
 */
#include "platform/excel/Formatting.h"

#include <algorithm>
#include <array>
#include <bit>
#include <cstdio>
#include <functional>
#include <limits>
#include <map>
#include <optional>
#include <span>
#include <string>

#include "platform/excel/Range.h"
#include "platform/excel/Errors.h"
#include "platform/excel/WorkbookModel.h"
#include "platform/vb/Error.h"

namespace excel {

namespace {

constexpr CellPick everywhere{};

// Expects at to lie within first..last already: ButFirst, for one, compares with first alone and
// would accept a place beyond last.
bool inBand(CellPick::Band band, int at, int first, int last) {
  switch (band) {
    case CellPick::Band::All: return true;
    case CellPick::Band::First: return at == first;
    case CellPick::Band::Last: return at == last;
    case CellPick::Band::ButLast: return at < last;
    case CellPick::Band::ButFirst: return at > first;
  }
  return false;
}

// The part of first..last a band picks, empty when from > to.
std::pair<int, int> bandSpan(CellPick::Band band, int first, int last) {
  // A one-row area shows why the result can be empty: with first and last both 5, ButLast gives
  // {5, 4} and ButFirst {6, 5}. CellPick::within turns such a span into nullopt.
  switch (band) {
    case CellPick::Band::All: break;
    case CellPick::Band::First: return {first, first};
    case CellPick::Band::Last: return {last, last};
    case CellPick::Band::ButLast: return {first, last - 1};
    case CellPick::Band::ButFirst: return {first + 1, last};
  }
  return {first, last};
}

// The single value of a member over every format, or Null.
template <class T, class Get>
vb::Variant common(const std::vector<CellFormat>& formats, Get get) {
  // Stops at the first format that disagrees with the one before it, which is enough to know the
  // answer is Null. An empty list gives Null as well, since value is then still unset.
  std::optional<T> value;
  for (const auto& f : formats) {
    T v = get(f);
    if (value && !(*value == v)) return vb::Variant::null();
    value = std::move(v);
  }
  if (!value) return vb::Variant::null();
  return vb::Variant(*value);
}

// Palette positions count from 1 to Palette::kSize. The setters call this before they write, so a
// bad index raises its error while the cells are still unchanged.
FormatColor indexedColor(int index, const char* what) {
  if (index < 1 || index > Palette::kSize) raiseUnableToSet(what);
  return FormatColor::indexed(index);
}

// An RGB colour has no index of its own, so it reads as that of the palette's nearest colour; the
// index read back may therefore stand for a slightly different colour. What automatic reads as is
// the caller's choice.
int colorIndexOf(const FormatColor& color, const Palette& palette, int automatic) {
  switch (color.kind) {
    case FormatColor::Kind::Automatic: return automatic;
    case FormatColor::Kind::Indexed: return static_cast<int>(color.value);
    case FormatColor::Kind::Rgb: return palette.nearest(color.value);
  }
  return automatic;
}

// The setters whose changes are remembered per format (see FormatTarget::modifyCoded).
enum class Setter : std::uint16_t {
  // The setter's number and the value together form the key of a remembered change. Bold on and
  // italic on both carry the value 1, so the setter's number is what keeps their outcomes apart.
  // Setters without an entry here, such as those for the font's name or strikethrough, go through
  // the uncoded write.
  FontSize = 1, FontBold, FontItalic, FontColor, FontColorIndex, FontUnderline,
  WrapText, HorizontalAlignment, VerticalAlignment,
  FillColor, FillColorIndex,
};

FormatChangeCode codeOf(Setter setter, std::uint64_t value) { return {static_cast<std::uint16_t>(setter), value}; }
// Takes the bits of the double instead of converting it to an integer, which would give the sizes
// 10 and 10.5 the same code and so the same remembered outcome.
FormatChangeCode codeOf(Setter setter, double value) { return codeOf(setter, std::bit_cast<std::uint64_t>(value)); }

}  // namespace

// Both bands must accept the place, so a pick is a block where a row band crosses a column band.
// The place has to be inside area, because inBand does not check that.
bool CellPick::operator()(const CellAddress& at, const RangeRef& area) const {
  return inBand(rows, at.row, area.first.row, area.last.row) && inBand(columns, at.column, area.first.column, area.last.column);
}

// The same choice as operator(), worked out as a block instead of place by place. For A1:C3 with
// ButLast on the columns it is A1:B3; for A1:A3 the column span is empty and the result is
// nullopt.
std::optional<RangeRef> CellPick::within(const RangeRef& area) const {
  const auto [top, bottom] = bandSpan(rows, area.first.row, area.last.row);
  const auto [left, right] = bandSpan(columns, area.first.column, area.last.column);
  if (top > bottom || left > right) return std::nullopt;
  return RangeRef{{top, left}, {bottom, right}};
}

// An automatic colour has no value of its own, so each caller says what it stands for in its
// place: 0 for fonts, borders and pattern colours, 0xFFFFFF for fills.
std::uint32_t resolveColor(const FormatColor& color, const Palette& palette, std::uint32_t fallback) {
  switch (color.kind) {
    case FormatColor::Kind::Automatic: return fallback;
    case FormatColor::Kind::Indexed: return palette.color(static_cast<int>(color.value));
    case FormatColor::Kind::Rgb: return color.value;
  }
  return fallback;
}

// ---- Font

template <class T, class Get>
vb::Variant Font::read(Get get) const {
  // The getter sees just the font part, once for each format the target reports, so a range with
  // thousands of cells but two formats costs two calls.
  return common<T>(t_->formats(everywhere), [&](const CellFormat& f) { return get(f.font); });
}

void Font::write(const std::function<void(FontFormat&)>& change) {
  t_->modify(FormatPart::Font, everywhere, [&](CellFormat& f, const CellAddress&, const RangeRef&) { change(f.font); });
}

// The code must settle the whole effect of change. Where the target remembers an outcome for the
// code it uses that and does not call change, so two changes with different effects may not share
// a code.
void Font::write(const std::function<void(FontFormat&)>& change, const FormatChangeCode& code) {
  t_->modifyCoded(FormatPart::Font, everywhere, [&](CellFormat& f, const CellAddress&, const RangeRef&) { change(f.font); }, code);
}

vb::Variant Font::Name() const { return read<std::string>([](const FontFormat& f) { return f.name; }); }
void Font::setName(std::string_view name) {
  if (name.empty() || name.size() > 31) raiseUnableToSet("Name property of the Font class");
  write([&](FontFormat& f) { f.name = std::string(name); });
}
vb::Variant Font::Size() const { return read<double>([](const FontFormat& f) { return f.size; }); }
void Font::setSize(double points) {
  // Written as a negated range check so that NaN, which fails every comparison, is refused too.
  if (!(points >= 1 && points <= 409)) raiseUnableToSet("Size property of the Font class");
  write([&](FontFormat& f) { f.size = points; }, codeOf(Setter::FontSize, points));
}
vb::Variant Font::Bold() const { return read<bool>([](const FontFormat& f) { return f.bold; }); }
void Font::setBold(bool on) { write([&](FontFormat& f) { f.bold = on; }, codeOf(Setter::FontBold, std::uint64_t{on})); }
vb::Variant Font::Italic() const { return read<bool>([](const FontFormat& f) { return f.italic; }); }
void Font::setItalic(bool on) { write([&](FontFormat& f) { f.italic = on; }, codeOf(Setter::FontItalic, std::uint64_t{on})); }
vb::Variant Font::Underline() const { return read<int>([](const FontFormat& f) { return f.underline; }); }
void Font::setUnderline(int style) {
  // True and False are turned into real styles before the code is made, so True and
  // xlUnderlineStyleSingle share one remembered outcome.
  if (style == -1) style = xlUnderlineStyleSingle;  // True
  if (style == 0) style = xlUnderlineStyleNone;      // False
  switch (style) {
    case xlUnderlineStyleNone: case xlUnderlineStyleSingle: case xlUnderlineStyleDouble:
    case xlUnderlineStyleSingleAccounting: case xlUnderlineStyleDoubleAccounting: break;
    default: raiseUnableToSet("Underline property of the Font class");
  }
  write([&](FontFormat& f) { f.underline = style; }, codeOf(Setter::FontUnderline, static_cast<std::uint64_t>(style)));
}
vb::Variant Font::Strikethrough() const { return read<bool>([](const FontFormat& f) { return f.strikethrough; }); }
void Font::setStrikethrough(bool on) { write([&](FontFormat& f) { f.strikethrough = on; }); }
vb::Variant Font::Superscript() const { return read<bool>([](const FontFormat& f) { return f.superscript; }); }
void Font::setSuperscript(bool on) {
  // Superscript and subscript exclude each other: turning one on clears the other. Turning one off
  // leaves the other as it is, which is why the second assignment depends on on.
  write([&](FontFormat& f) {
    f.superscript = on;
    if (on) f.subscript = false;
  });
}
vb::Variant Font::Subscript() const { return read<bool>([](const FontFormat& f) { return f.subscript; }); }
void Font::setSubscript(bool on) {
  write([&](FontFormat& f) {
    f.subscript = on;
    if (on) f.superscript = false;
  });
}
vb::Variant Font::Color() const {
  // The palette is taken once and used for every format in the walk. Indexed colours are looked up
  // in it now, so the number follows the workbook's present palette.
  const Palette& p = t_->palette();
  return read<double>([&](const FontFormat& f) { return static_cast<double>(resolveColor(f.color, p, 0)); });
}
void Font::setColor(long bgr) {
  const FormatColor color = FormatColor::rgb(static_cast<std::uint32_t>(bgr));
  write([&](FontFormat& f) { f.color = color; }, codeOf(Setter::FontColor, std::uint64_t{color.value}));
}
vb::Variant Font::ColorIndex() const {
  const Palette& p = t_->palette();
  return read<int>([&](const FontFormat& f) { return colorIndexOf(f.color, p, xlAutomatic); });
}
void Font::setColorIndex(int index) {
  const FormatColor color = index == xlAutomatic ? FormatColor::automatic() : indexedColor(index, "ColorIndex property of the Font class");
  write([&](FontFormat& f) { f.color = color; }, codeOf(Setter::FontColorIndex, static_cast<std::uint64_t>(index)));
}
vb::Variant Font::FontStyle() const {
  // The style name is derived from the bold and italic flags and not stored. A range that holds
  // both bold and regular cells therefore yields two different names, and so Null.
  return read<std::string>([](const FontFormat& f) {
    if (f.bold && f.italic) return std::string("Bold Italic");
    if (f.bold) return std::string("Bold");
    if (f.italic) return std::string("Italic");
    return std::string("Regular");
  });
}
void Font::setFontStyle(std::string_view style) {
  // Looks for words inside the name, so "Bold Italic" sets both flags and "Bold Oblique" does too.
  // A name with none of the words, such as "Regular", clears both.
  const bool bold = style.find("Bold") != std::string_view::npos;
  const bool italic = style.find("Italic") != std::string_view::npos || style.find("Oblique") != std::string_view::npos;
  write([&](FontFormat& f) {
    f.bold = bold;
    f.italic = italic;
  });
}

// ---- Interior

void Interior::write(const std::function<void(FillFormat&)>& change) {
  t_->modify(FormatPart::Fill, everywhere, [&](CellFormat& f, const CellAddress&, const RangeRef&) { change(f.fill); });
}

void Interior::write(const std::function<void(FillFormat&)>& change, const FormatChangeCode& code) {
  t_->modifyCoded(FormatPart::Fill, everywhere, [&](CellFormat& f, const CellAddress&, const RangeRef&) { change(f.fill); }, code);
}

vb::Variant Interior::Color() const {
  const Palette& p = t_->palette();
  return common<double>(t_->formats(everywhere), [&](const CellFormat& f) {
    // A cell without a fill reads as white, whatever colour its record holds; the pattern is
    // therefore asked before the colour.
    if (f.fill.pattern == xlNone) return static_cast<double>(0xFFFFFF);
    return static_cast<double>(resolveColor(f.fill.color, p, 0xFFFFFF));
  });
}
void Interior::setColor(long bgr) {
  const FormatColor color = FormatColor::rgb(static_cast<std::uint32_t>(bgr));
  write([&](FillFormat& f) {
    f.color = color;
    // A colour on a cell without a pattern would not show, so the fill becomes solid. A pattern
    // the cell already has is kept and just gets the new colour.
    if (f.pattern == xlNone) f.pattern = xlSolid;
  }, codeOf(Setter::FillColor, std::uint64_t{color.value}));
}
vb::Variant Interior::ColorIndex() const {
  const Palette& p = t_->palette();
  return common<int>(t_->formats(everywhere), [&](const CellFormat& f) {
    // Without a pattern the answer is xlNone, which tells an unfilled cell from one with an
    // automatic fill colour. Color gives white for both.
    return f.fill.pattern == xlNone ? xlNone : colorIndexOf(f.fill.color, p, xlAutomatic);
  });
}
void Interior::setColorIndex(int index) {
  // Either constant removes the fill as a whole, pattern and pattern colour included, not just its
  // colour. Returning here also keeps both away from indexedColor, which would refuse them.
  if (index == xlNone || index == xlAutomatic) {
    write([](FillFormat& f) { f = FillFormat{}; });
    return;
  }
  const FormatColor color = indexedColor(index, "ColorIndex property of the Interior class");
  write([&](FillFormat& f) {
    f.color = color;
    if (f.pattern == xlNone) f.pattern = xlSolid;
  }, codeOf(Setter::FillColorIndex, static_cast<std::uint64_t>(index)));
}
vb::Variant Interior::Pattern() const {
  return common<int>(t_->formats(everywhere), [](const CellFormat& f) { return f.fill.pattern; });
}
void Interior::setPattern(int pattern) {
  if (pattern == xlAutomatic) pattern = xlSolid;
  write([&](FillFormat& f) {
    f.pattern = pattern;
    // Taking the pattern away also drops both colours, so a later solid pattern does not bring an
    // old colour back.
    if (pattern == xlNone) f = FillFormat{};
  });
}
vb::Variant Interior::PatternColor() const {
  const Palette& p = t_->palette();
  return common<double>(t_->formats(everywhere),
                        [&](const CellFormat& f) { return static_cast<double>(resolveColor(f.fill.patternColor, p, 0)); });
}
void Interior::setPatternColor(long bgr) {
  write([&](FillFormat& f) { f.patternColor = FormatColor::rgb(static_cast<std::uint32_t>(bgr)); });
}
vb::Variant Interior::PatternColorIndex() const {
  const Palette& p = t_->palette();
  return common<int>(t_->formats(everywhere), [&](const CellFormat& f) { return colorIndexOf(f.fill.patternColor, p, xlAutomatic); });
}
void Interior::setPatternColorIndex(int index) {
  // A pattern colour cannot be absent on its own, so xlNone means automatic here, unlike in
  // setColorIndex, where it clears the fill.
  const FormatColor color =
      index == xlAutomatic || index == xlNone ? FormatColor::automatic() : indexedColor(index, "PatternColorIndex property of the Interior class");
  write([&](FillFormat& f) { f.patternColor = color; });
}

// ---- Borders

void FormatTarget::forEachBorder(const Selector& which, const std::function<bool(const BorderFormat&)>& see) const {
  // The general way to read borders: it resolves the full formats and stops as soon as see returns
  // false. RangeTarget overrides it to resolve no more than the border part.
  for (const auto& f : formats(which))
    if (!see(f.border)) return;
}

namespace {

// Which side of which cells an edge of an area means.
struct EdgeSide {
  // A pointer to the member says which line of a BorderFormat is meant, so the same code can read
  // or change the left, top or diagonal line of any cell.
  BorderLine BorderFormat::*side;
  FormatTarget::Selector cells;
};

// At most two sides, kept in place: edges are read and written per entry in busy calendars.
struct EdgeSides {
  std::array<EdgeSide, 2> items;
  std::size_t count = 0;
  EdgeSides(std::initializer_list<EdgeSide> sides) {
    // The array has two places and the loop does not check for more, so a case in sidesOf may list
    // two sides at the most.
    for (const auto& side : sides) items[count++] = side;
  }
  const EdgeSide* begin() const { return items.data(); }
  const EdgeSide* end() const { return items.data() + count; }
};

// Turns an edge constant into the lines to touch on the cells inside the range. The first entry is
// the side the constant names, which Border::read relies on when it cuts the list to one. What
// lies outside the range is handled by Border::write.
EdgeSides sidesOf(int edge) {
  using B = CellPick::Band;
  const auto rows = [](B band) { return CellPick{band, B::All}; };
  const auto columns = [](B band) { return CellPick{B::All, band}; };
  switch (edge) {
    case xlDiagonalDown: return {{&BorderFormat::diagonalDown, everywhere}};
    case xlDiagonalUp: return {{&BorderFormat::diagonalUp, everywhere}};
    case xlEdgeLeft: return {{&BorderFormat::left, columns(B::First)}};
    case xlEdgeTop: return {{&BorderFormat::top, rows(B::First)}};
    case xlEdgeBottom: return {{&BorderFormat::bottom, rows(B::Last)}};
    case xlEdgeRight: return {{&BorderFormat::right, columns(B::Last)}};
    // An inner line belongs to two cells. For B2:D2 this takes the right side of B2 and C2 and the
    // left side of C2 and D2, so both cells at each line agree. In a range one column wide both
    // picks are empty.
    case xlInsideVertical: return {{&BorderFormat::right, columns(B::ButLast)}, {&BorderFormat::left, columns(B::ButFirst)}};
    case xlInsideHorizontal: return {{&BorderFormat::bottom, rows(B::ButLast)}, {&BorderFormat::top, rows(B::ButFirst)}};
    // The old constants name that side of every cell, so the inner lines too; the neighbour inside
    // the range shares each inner line and keeps it equal.
    case xlTop: return {{&BorderFormat::top, everywhere}, {&BorderFormat::bottom, rows(B::ButLast)}};
    case xlBottom: return {{&BorderFormat::bottom, everywhere}, {&BorderFormat::top, rows(B::ButFirst)}};
    case xlLeft: return {{&BorderFormat::left, everywhere}, {&BorderFormat::right, columns(B::ButLast)}};
    case xlRight: return {{&BorderFormat::right, everywhere}, {&BorderFormat::left, columns(B::ButFirst)}};
  }
  // A constant not listed above has no sides: writing it changes nothing and reading it gives
  // Null.
  return {};
}

// The outer edge whose line an edge constant draws on the range's rim.
int outerEdge(int edge) {
  // Just the four old constants change here; any other edge comes back as it was. A result that
  // differs from the argument thus also marks an old constant, which is how Border::read uses it.
  switch (edge) {
    case xlLeft: return xlEdgeLeft;
    case xlTop: return xlEdgeTop;
    case xlBottom: return xlEdgeBottom;
    case xlRight: return xlEdgeRight;
  }
  return edge;
}

}  // namespace

Border Borders::operator()(int edge) const {
  // The old constants are tested by name because their values lie outside the run from
  // xlDiagonalDown to xlInsideHorizontal, which the second check accepts as a whole.
  const bool old = edge == xlLeft || edge == xlTop || edge == xlBottom || edge == xlRight;
  if (!old && (edge < xlDiagonalDown || edge > xlInsideHorizontal)) raiseApplicationError("Unable to get the Item property of the Borders class");
  return Border(t_, {edge});
}

Border Borders::all() const {
  // The diagonals are left out, so a change to all borders does not strike cells through. For a
  // single cell the two inside edges pick no cells and have no say in what is read.
  return Border(t_, {xlEdgeLeft, xlEdgeTop, xlEdgeBottom, xlEdgeRight, xlInsideVertical, xlInsideHorizontal});
}

Border::Border(std::shared_ptr<FormatTarget> target, std::initializer_list<int> edges) : t_(std::move(target)) {
  // Edges beyond the size of edges_ are dropped silently, so the array must be at least as long as
  // the longest list handed in.
  for (int edge : edges)
    if (count_ < edges_.size()) edges_[count_++] = edge;
}

// Goes through the object's edges, their sides and the borders the target reports, and compares
// the chosen member of each line. value and last live across all the loops, so a difference
// between two edges counts as much as one between two cells. With no line read at all the result
// is Null.
template <class Get>
vb::Variant Border::read(Get get) const {
  // Plain values, compared as they come; the Variant is made once at the end.
  std::optional<decltype(get(BorderLine{}))> value;
  std::optional<BorderLine> last;  // a line equal to the last one read reads the same
  for (int edge : *this) {
    EdgeSides sides = sidesOf(edge);
    // The inner lines an old constant also writes are the same lines seen from the neighbour.
    if (outerEdge(edge) != edge) sides.count = 1;
    for (const auto& side : sides) {
      bool mixed = false;
      t_->forEachBorder(side.cells, [&](const BorderFormat& b) {
        const BorderLine& line = b.*side.side;
        if (last && *last == line) return true;
        last = line;
        const auto v = get(line);
        // The first line just sets value. From then on a different one makes the read mixed, and
        // returning false ends the target's walk.
        mixed = value && !(*value == v);
        value = v;
        return !mixed;
      });
      // The callback can end the walk over one side but not the loops around it, so the flag is
      // checked again here.
      if (mixed) return vb::Variant::null();
    }
  }
  return value ? vb::Variant(*value) : vb::Variant::null();
}

namespace {

// A border edit's code: what it does and with what value, and the side it touches.
enum class BorderEditKind : std::uint64_t { LineStyle = 1, Weight, Color, ColorIndex, Line };

// The kind sits from bit 32 up and the value in the low 32 bits. The value is cut to 32 bits
// first, because a negative constant such as xlNone would otherwise spread its sign bits over the
// kind. Weight with xlThin, whose value is 2, gives 2 << 32 | 2.
std::uint64_t borderEdit(BorderEditKind kind, std::int64_t value) {
  return static_cast<std::uint64_t>(kind) << 32 | static_cast<std::uint32_t>(value);
}

// Adds the side from bit 40 up, above the kinds, which end at 5 and so fit between bits 32 and 39.
// A pointer to a member has no number of its own, so its position in the table counts: left gives
// 1, diagonalUp gives 6.
std::uint64_t onSide(std::uint64_t edit, BorderLine BorderFormat::*side) {
  static constexpr BorderLine BorderFormat::*sides[] = {&BorderFormat::left,  &BorderFormat::top,
                                                        &BorderFormat::bottom, &BorderFormat::right,
                                                        &BorderFormat::diagonalDown, &BorderFormat::diagonalUp};
  std::uint64_t i = 0;
  while (i < std::size(sides) && sides[i] != side) ++i;
  return edit | (i + 1) << 40;
}

}  // namespace

// Changes each edge in two steps: the sides of the range's own cells, then the facing side of the
// cells beside it. The bottom edge of B2:C3 sets the bottom of B3:C3 and then the top of B4:C4.
// The edit, completed with the side, names the change for the workbook's memory, so it has to
// settle all that change does.
void Border::write(const std::function<void(BorderLine&)>& change, std::uint64_t edit) {
  for (int edge : *this) {
    for (const auto& side : sidesOf(edge)) t_->modifyBorder(side.cells, side.side, change, onSide(edit, side.side));
    // The neighbours' facing sides are the same line: keep them equal so either cell reads it.
    BorderLine BorderFormat::*facing = nullptr;
    // This must come after sidesOf, which needs the old constant to reach the inner lines. From
    // here on the outer rim alone matters.
    edge = outerEdge(edge);
    switch (edge) {
      case xlEdgeLeft: facing = &BorderFormat::right; break;
      case xlEdgeRight: facing = &BorderFormat::left; break;
      case xlEdgeTop: facing = &BorderFormat::bottom; break;
      case xlEdgeBottom: facing = &BorderFormat::top; break;
    }
    // Inside lines and diagonals touch no cell outside the range, so there is nothing more to do
    // for them.
    if (!facing) continue;
    t_->modifyBorderBeside(edge, facing, change, onSide(edit, facing));
  }
}

vb::Variant Border::LineStyle() const {
  return read([](const BorderLine& l) { return l.lineStyle; });
}
void Border::setLineStyle(int style) {
  if (style == 0) style = xlNone;
  switch (style) {
    case xlNone: case xlContinuous: case xlDash: case xlDashDot: case xlDashDotDot: case xlDot: case xlDouble:
    case xlSlantDashDot: break;
    default: raiseUnableToSet("LineStyle property of the Border class");
  }
  write([&](BorderLine& l) {
    // Removing the line resets its weight and colour too, so all absent lines made this way are
    // equal and can share one format.
    if (style == xlNone) l = BorderLine{};
    else l.lineStyle = style;
  }, borderEdit(BorderEditKind::LineStyle, style));
}
vb::Variant Border::Weight() const {
  return read([](const BorderLine& l) { return l.weight; });
}
void Border::setWeight(int weight) {
  if (weight != xlHairline && weight != xlThin && weight != xlMedium && weight != xlThick) raiseUnableToSet("Weight property of the Border class");
  write([&](BorderLine& l) {
    l.weight = weight;
    // A weight given to a line that is not there draws it, as a continuous one. This is why a
    // caller who wants no line must not set the weight after clearing the style.
    if (!l.present()) l.lineStyle = xlContinuous;
  }, borderEdit(BorderEditKind::Weight, weight));
}
vb::Variant Border::Color() const {
  const Palette& p = t_->palette();
  return read([&](const BorderLine& l) { return static_cast<double>(resolveColor(l.color, p, 0)); });
}
void Border::setColor(long bgr) {
  write([&](BorderLine& l) {
    l.color = FormatColor::rgb(static_cast<std::uint32_t>(bgr));
    if (!l.present()) l.lineStyle = xlContinuous;
  }, borderEdit(BorderEditKind::Color, bgr));
}
vb::Variant Border::ColorIndex() const {
  const Palette& p = t_->palette();
  // An absent line reads as xlNone even if it holds a colour; automatic is kept for lines that are
  // present.
  return read([&](const BorderLine& l) { return l.present() ? colorIndexOf(l.color, p, xlAutomatic) : xlNone; });
}
void Border::setColorIndex(int index) {
  if (index == xlNone) {
    // xlNone removes the whole line, not just its colour. It has its own return because the code
    // below would draw an absent line.
    write([](BorderLine& l) { l = BorderLine{}; }, borderEdit(BorderEditKind::ColorIndex, xlNone));
    return;
  }
  const FormatColor color = index == xlAutomatic ? FormatColor::automatic() : indexedColor(index, "ColorIndex property of the Border class");
  write([&](BorderLine& l) {
    l.color = color;
    if (!l.present()) l.lineStyle = xlContinuous;
  }, borderEdit(BorderEditKind::ColorIndex, index));
}

void Border::setLine(int style, int weight, long bgr) {
  // The positions in these tables go into the edit code in place of the constants, several of
  // which are negative and would fill all 32 bits. Seven styles need three bits and four weights
  // two. xlNone is not among the styles, so this method draws lines but cannot remove them.
  static constexpr int styles[] = {xlContinuous, xlDash, xlDashDot, xlDashDotDot, xlDot, xlDouble, xlSlantDashDot};
  static constexpr int weights[] = {xlHairline, xlThin, xlMedium, xlThick};
  const auto styleAt = std::find(std::begin(styles), std::end(styles), style);
  if (styleAt == std::end(styles)) raiseUnableToSet("LineStyle property of the Border class");
  const auto weightAt = std::find(std::begin(weights), std::end(weights), weight);
  if (weightAt == std::end(weights)) raiseUnableToSet("Weight property of the Border class");
  // Both arguments have been checked by now. As an example of the code made next, a colour of
  // 0x0000FF with xlDash and xlThin, both at position 1, packs to 0x110000FF. One write with one
  // code replaces three separate walks over the range.
  const FormatColor color = FormatColor::rgb(static_cast<std::uint32_t>(bgr));
  // The code packs all three: the colour's 24 bits, then the style's and the weight's positions.
  const auto code = static_cast<std::int64_t>(color.value | (styleAt - std::begin(styles)) << 24 | (weightAt - std::begin(weights)) << 28);
  write([&](BorderLine& l) {
    l.lineStyle = style;
    l.weight = weight;
    l.color = color;
  }, borderEdit(BorderEditKind::Line, code));
}

// ---- Alignment and protection

template <class Get>
vb::Variant CellAlignment::read(Get get) const {
  using T = decltype(get(CellFormat{}));
  // The type comes from the getter, so a flag such as WrapText yields a Boolean and an alignment
  // constant a number.
  return common<T>(t_->formats(everywhere), get);
}

namespace {

// Serves the protection setters as well; part tells the target which section of the format the
// change makes the cell's own, so it has to match what set touches.
template <class Set>
void writeAlignment(FormatTarget& t, FormatPart part, Set set) {
  t.modify(part, everywhere, [&](CellFormat& f, const CellAddress&, const RangeRef&) { set(f); });
}

template <class Set>
void writeAlignment(FormatTarget& t, FormatPart part, Set set, const FormatChangeCode& code) {
  t.modifyCoded(part, everywhere, [&](CellFormat& f, const CellAddress&, const RangeRef&) { set(f); }, code);
}

}  // namespace

vb::Variant CellAlignment::HorizontalAlignment() const { return read([](const CellFormat& f) { return f.alignment.horizontal; }); }
void CellAlignment::setHorizontalAlignment(int value) {
  switch (value) {
    case xlGeneral: case xlLeft: case xlCenter: case xlRight: case xlFill: case xlJustify: case xlCenterAcrossSelection:
    case xlDistributed: break;
    default: raiseUnableToSet("HorizontalAlignment property of the Range class");
  }
  writeAlignment(*t_, FormatPart::Alignment, [&](CellFormat& f) { f.alignment.horizontal = value; },
                 codeOf(Setter::HorizontalAlignment, static_cast<std::uint64_t>(value)));
}
vb::Variant CellAlignment::VerticalAlignment() const { return read([](const CellFormat& f) { return f.alignment.vertical; }); }
void CellAlignment::setVerticalAlignment(int value) {
  switch (value) {
    case xlTop: case xlCenter: case xlBottom: case xlJustify: case xlDistributed: break;
    default: raiseUnableToSet("VerticalAlignment property of the Range class");
  }
  writeAlignment(*t_, FormatPart::Alignment, [&](CellFormat& f) { f.alignment.vertical = value; },
                 codeOf(Setter::VerticalAlignment, static_cast<std::uint64_t>(value)));
}
vb::Variant CellAlignment::WrapText() const { return read([](const CellFormat& f) { return f.alignment.wrapText; }); }
void CellAlignment::setWrapText(bool on) {
  writeAlignment(*t_, FormatPart::Alignment, [&](CellFormat& f) { f.alignment.wrapText = on; }, codeOf(Setter::WrapText, std::uint64_t{on}));
}
vb::Variant CellAlignment::ShrinkToFit() const { return read([](const CellFormat& f) { return f.alignment.shrinkToFit; }); }
void CellAlignment::setShrinkToFit(bool on) {
  writeAlignment(*t_, FormatPart::Alignment, [&](CellFormat& f) { f.alignment.shrinkToFit = on; });
}
vb::Variant CellAlignment::Orientation() const {
  // Unrotated text is stored as 0 but reads as xlHorizontal. Other angles come back as numbers, so
  // a cell set with xlUpward reads as 90.
  return read([](const CellFormat& f) { return f.alignment.orientation == 0 ? xlHorizontal : f.alignment.orientation; });
}
void CellAlignment::setOrientation(int value) {
  // The named directions become degrees before they are stored, so xlUpward and 90 lead to the
  // same format. xlVertical is no angle and is kept as the constant; anything else must lie from
  // -90 to 90.
  if (value == xlHorizontal) value = 0;
  else if (value == xlUpward) value = 90;
  else if (value == xlDownward) value = -90;
  else if (value != xlVertical && (value < -90 || value > 90)) raiseUnableToSet("Orientation property of the Range class");
  writeAlignment(*t_, FormatPart::Alignment, [&](CellFormat& f) { f.alignment.orientation = value; });
}
vb::Variant CellAlignment::IndentLevel() const { return read([](const CellFormat& f) { return f.alignment.indentLevel; }); }
void CellAlignment::setIndentLevel(int value) {
  if (value < 0 || value > 250) raiseUnableToSet("IndentLevel property of the Range class");
  writeAlignment(*t_, FormatPart::Alignment, [&](CellFormat& f) { f.alignment.indentLevel = value; });
}
vb::Variant CellAlignment::ReadingOrder() const { return read([](const CellFormat& f) { return f.alignment.readingOrder; }); }
void CellAlignment::setReadingOrder(int value) {
  if (value != xlContext && value != xlLTR && value != xlRTL) raiseUnableToSet("ReadingOrder property of the Range class");
  writeAlignment(*t_, FormatPart::Alignment, [&](CellFormat& f) { f.alignment.readingOrder = value; });
}
vb::Variant CellAlignment::Locked() const { return read([](const CellFormat& f) { return f.protection.locked; }); }
void CellAlignment::setLocked(bool on) {
  writeAlignment(*t_, FormatPart::Protection, [&](CellFormat& f) { f.protection.locked = on; });
}
vb::Variant CellAlignment::FormulaHidden() const { return read([](const CellFormat& f) { return f.protection.formulaHidden; }); }
void CellAlignment::setFormulaHidden(bool on) {
  writeAlignment(*t_, FormatPart::Protection, [&](CellFormat& f) { f.protection.formulaHidden = on; });
}

}  // namespace excel

// ---- Targets on cells

namespace excel {

namespace detail {

namespace {

// Row formats are kept by row, column formats as runs; both are read and changed a band at a time here.
std::uint32_t bandFormat(const std::map<int, std::uint32_t>& bands, int index) {
  // Index 0 stands for no format of the band's own, so a missing entry and 0 mean the same to
  // callers. The overload for column runs follows the same rule.
  auto it = bands.find(index);
  return it == bands.end() ? 0 : it->second;
}

std::uint32_t bandFormat(const Bands<std::uint32_t>& bands, int index) {
  const std::uint32_t* format = bands.find(index);
  return format ? *format : 0;
}

// Format 0 is erased rather than stored. bandFormatAt goes by whether a row has an entry, so a
// stored 0 would hide the format of the columns that cross the row.
void setBand(std::map<int, std::uint32_t>& bands, int index, std::uint32_t format) {
  if (format == 0) bands.erase(index);
  else bands[index] = format;
}

void setBand(Bands<std::uint32_t>& bands, int index, std::uint32_t format) {
  if (format == 0) bands.erase(index, index);
  else bands.set(index, index, format);
}

}  // namespace

// The format a place without a cell format of its own shows: its row's, else its column's.
// row: the row's entry in the row formats, looked up once for a row's places.
std::uint32_t bandFormatAt(const SheetData& sheet, const std::map<int, std::uint32_t>::const_iterator& row, int column) {
  // A row's format wins over a column's wherever both exist. The iterator must come from this
  // sheet's own rowFormats, since it is compared with that map's end.
  return row != sheet.rowFormats.end() ? row->second : bandFormat(sheet.columnFormats, column);
}

std::uint32_t formatIndexAt(const SheetData& sheet, const CellAddress& at) {
  // A cell without a format of its own shows its row's or column's, as a cell typed there later does.
  if (const Cell* c = sheet.cells.find(at); c && c->styleId != 0) return c->styleId;
  return bandFormatAt(sheet, sheet.rowFormats.find(at.row), at.column);
}

// Calls visit(at, cell or nullptr, format index) for every place of a block, row by row: the cells
// are walked once in order, not looked up one by one, and a row's format is looked up once. The
// visitor may change a cell but not add or remove one.
template <class SheetT, class Visit>
void forEachPlace(SheetT& sheet, const RangeRef& block, Visit&& visit) {
  // The row's entry in the row formats, looked up once a row and only for places that need it.
  auto rowFormat = sheet.rowFormats.end();
  // Rows count from 1, so 0 means that no row has been looked up yet.
  int rowLooked = 0;
  const auto bandAt = [&](const CellAddress& at) {
    if (rowLooked != at.row) {
      rowFormat = sheet.rowFormats.find(at.row);
      rowLooked = at.row;
    }
    return bandFormatAt(sheet, rowFormat, at.column);
  };
  // This cursor joins the stored cells and the gaps between them into one walk. For A1:C2 with a
  // single cell at B1, A1 is visited as empty, then B1 with its cell, and the last call to
  // emptyUpTo covers C1, A2, B2 and C2.
  CellAddress next = block.first;  // the first place not visited yet
  const auto step = [&] {
    if (++next.column > block.last.column) {
      next.column = block.first.column;
      ++next.row;
    }
  };
  // Visits the places without a cell before end.
  const auto emptyUpTo = [&](const CellAddress& end) {
    // Compares row first and column second, the order in which step moves. If end is the cursor
    // itself, nothing is visited.
    while (next.row < end.row || (next.row == end.row && next.column < end.column)) {
      visit(next, nullptr, bandAt(next));
      step();
    }
  };
  // Depends on the store giving its cells row by row and left to right; in another order the
  // cursor would pass places by or visit them twice.
  sheet.cells.forEach(block, [&](const CellAddress& at, auto& cell) {
    emptyUpTo(at);
    visit(at, &cell, cell.styleId != 0 ? cell.styleId : bandAt(at));
    step();
  });
  // The first place of the row below the block serves as the end, so the empty places after the
  // last cell are visited too, or the whole block if it holds no cells.
  emptyUpTo({block.last.row + 1, block.first.column});
}

// Replaces the format index of each picked place with what map returns for it. Whole columns and
// rows change their band's entry and the cells that exist, so no cells are made for the rest of
// the band; other areas are walked place by place. map may add formats to the workbook but must
// not touch the sheet's cells.
template <class Map>
void mapFormatsWith(SheetData& sheet, std::span<const RangeRef> areas, const CellPick& which, Map& map) {
  for (const auto& a : areas) {
    if (a.isWholeColumns() || a.isWholeRows()) {
      const bool columns = a.isWholeColumns();
      const int from = columns ? a.first.column : a.first.row, to = columns ? a.last.column : a.last.row;
      // Cells first: those without a format of their own read the band's before it changes.
      std::vector<CellAddress> emptied;
      // formatIndexAt falls back to the band's format, so this has to run before mapBands.
      // Afterwards a cell without its own format would have the change applied on top of the
      // band's new format.
      sheet.cells.forEach(a, [&](const CellAddress& at, Cell& c) {
        if (!which(at, a)) return;
        c.styleId = map(formatIndexAt(sheet, at));
        if (c.isBlank()) emptied.push_back(at);
      });
      // Blank cells were just noted during the walk, because dropping one would disturb the store
      // while it is being read.
      for (const auto& at : emptied) sheet.cells.compact(at);
      auto mapBands = [&](auto& bands) {
        for (int i = from; i <= to; ++i) {
          const CellAddress probe = columns ? CellAddress{a.first.row, i} : CellAddress{i, a.first.column};
          const CellAddress far = columns ? CellAddress{a.last.row, i} : CellAddress{i, a.last.column};
          if (which(probe, a) || which(far, a)) setBand(bands, i, map(bandFormat(bands, i)));
        }
      };
      if (columns) mapBands(sheet.columnFormats);
      else mapBands(sheet.rowFormats);
      continue;
    }
    // An empty pick, such as the inner vertical lines of a single column, leaves this area alone;
    // the next areas still get their turn.
    const std::optional<RangeRef> block = which.within(a);
    if (!block) continue;
    // Cells are added and dropped after the walk, which they would disturb.
    std::vector<std::pair<CellAddress, std::uint32_t>> added;
    std::vector<CellAddress> emptied;
    forEachPlace(sheet, *block, [&](const CellAddress& at, Cell* cell, std::uint32_t now) {
      // now is the format the place shows, which may come from its row or column. The new format
      // therefore builds on what the user sees there, not on an empty one.
      const std::uint32_t next = map(now);
      if (cell) {
        cell->styleId = next;
        if (cell->isBlank()) emptied.push_back(at);
      } else if (next != now) {
        // A place without a cell gets one just when its format really changes, so setting a format
        // that already applies does not fill the store.
        added.emplace_back(at, next);
      }
    });
    for (const auto& at : emptied) sheet.cells.erase(at);
    for (const auto& [at, next] : added) {
      // A cell that takes its format from a band keeps it once it exists.
      sheet.cells.at(at).styleId = next;
      sheet.cells.compact(at);
    }
  }
  // Reached after every call, so the workbook counts as changed even when map returned the same
  // formats.
  sheet.book->saved = false;
}

void mapFormats(SheetData& sheet, const std::vector<RangeRef>& areas, const FormatTarget::Selector& which,
                const std::function<std::uint32_t(std::uint32_t)>& map) {
  mapFormatsWith(sheet, areas, which, map);
}

}  // namespace detail

namespace {

// Tells whether the record itself holds the part. A part that is not owned comes from the cell's
// style and changes when the style does.
bool partOwned(const CellFormat& f, FormatPart part) {
  switch (part) {
    case FormatPart::Font: return f.ownFont;
    case FormatPart::Fill: return f.ownFill;
    case FormatPart::Border: return f.ownBorder;
    case FormatPart::Alignment: return f.ownAlignment;
    case FormatPart::Protection: return f.ownProtection;
  }
  return false;
}

// Must be called on a format whose part has just been changed; without the flag the part would go
// on being read from the style and the change would not show.
void own(CellFormat& f, FormatPart part) {
  switch (part) {
    case FormatPart::Font: f.ownFont = true; break;
    case FormatPart::Fill: f.ownFill = true; break;
    case FormatPart::Border: f.ownBorder = true; break;
    case FormatPart::Alignment: f.ownAlignment = true; break;
    case FormatPart::Protection: f.ownProtection = true; break;
  }
}

// Whether a format's part, as it shows now, is the one a remembered change started from: a part
// of the record's own never changes, one read from a style follows the style.
bool samePartAsBefore(const CellFormat& record, const std::vector<StyleRecord>& styles, FormatPart part, const CellFormat& from) {
  // With an owned part, or with no styles to read from, nothing outside the record can have
  // changed it, so no comparison is needed.
  if (partOwned(record, part) || styles.empty()) return true;
  const StyleRecord& normal = styles.front();
  // A style index past the end is read as the first style. Likewise, a style that does not include
  // the part leaves it to the first one, so a change to that style can also make a remembered
  // outcome stale.
  const StyleRecord& style = record.style < styles.size() ? styles[record.style] : normal;
  switch (part) {
    case FormatPart::Font: return (style.includeFont ? style.font : normal.font) == from.font;
    case FormatPart::Fill: return (style.includePatterns ? style.fill : normal.fill) == from.fill;
    case FormatPart::Border: return (style.includeBorder ? style.border : normal.border) == from.border;
    case FormatPart::Alignment: return (style.includeAlignment ? style.alignment : normal.alignment) == from.alignment;
    case FormatPart::Protection: return (style.includeProtection ? style.protection : normal.protection) == from.protection;
  }
  return false;
}

// The outcomes one walk has found, for the few formats that take turns along an edge (a day's
// time and text cells, a shaded weekend): each is worked out once a walk, not once a cell.
class WalkOutcomes {
 public:
  // The pointer leads into the object's own array and holds until the next add, so callers copy
  // the number at once. A linear search is enough for at most four entries.
  const std::uint32_t* find(std::uint32_t from) const {
    for (std::size_t i = 0; i < count_; ++i)
      if (from_[i] == from) return &to_[i];
    return nullptr;
  }
  std::uint32_t add(std::uint32_t from, std::uint32_t to) {
    // The slots are used in a ring: the fifth entry overwrites the first. Losing one costs just a
    // second computation. add does not look for duplicates, so call it after find has failed.
    const std::size_t slot = next_++ % kSize;
    from_[slot] = from;
    to_[slot] = to;
    count_ = std::min(count_ + 1, kSize);
    return to;
  }

 private:
  static constexpr std::size_t kSize = 4;
  std::array<std::uint32_t, kSize> from_{}, to_{};
  std::size_t count_ = 0, next_ = 0;
};

// Formats the areas of one Range. Cells refer to formats by index, and a shared format is not
// edited in place: the target computes the changed format, interns it and points the cells to the
// result. Cells outside the range that share the old index thus keep their look.
class RangeTarget : public FormatTarget {
 public:
  explicit RangeTarget(Range range) : range_(std::move(range)) {}

  // Gives one entry per distinct format index, not per cell, which is enough for the getters since
  // they just ask whether all values agree.
  std::vector<CellFormat> formats(const Selector& which) const override { return resolved<CellFormat>(which, effectiveFormat); }

  void forEachBorder(const Selector& which, const std::function<bool(const BorderFormat&)>& see) const override {
    const detail::SheetData& s = *range_.sheetData();
    // The walk below cannot be stopped from its callback, so once see has returned false this flag
    // makes the remaining visits do nothing.
    bool going = true;
    forEachFormatIndex(which, [&](std::uint32_t index) {
      if (going) going = see(effectiveBorder(s.book->formats[index], s.book->styles));
    });
  }

  // What resolve makes of each distinct format of the selected cells.
  template <class T, class Resolve>
  std::vector<T> resolved(const Selector& which, Resolve resolve) const {
    const detail::SheetData& s = *range_.sheetData();
    const std::vector<std::uint32_t> indices = formatIndices(which);
    std::vector<T> out;
    out.reserve(indices.size());
    for (auto index : indices) out.push_back(resolve(s.book->formats[index], s.book->styles));
    return out;
  }

  // The distinct format indices of the selected cells, in order.
  std::vector<std::uint32_t> formatIndices(const Selector& which) const {
    std::vector<std::uint32_t> seen;
    forEachFormatIndex(which, [&](std::uint32_t index) { seen.push_back(index); });
    // The walk reports an index again whenever it returns after another one, so A, B, A arrives as
    // three entries; sorting brings equal ones together for unique to drop.
    std::sort(seen.begin(), seen.end());
    seen.erase(std::unique(seen.begin(), seen.end()), seen.end());
    return seen;
  }

  // Calls visit with the format index of every selected place, once for a run of neighbours that
  // share one.
  template <class Visit>
  void forEachFormatIndex(const Selector& which, Visit&& visit) const {
    const detail::SheetData& s = *range_.sheetData();
    // Kept across areas as well, so an area that begins with the format the last one ended with
    // does not report it again.
    std::optional<std::uint32_t> last;
    const auto seen = [&](std::uint32_t index) {
      if (last == index) return;
      last = index;
      visit(index);
    };
    for (const auto& a : range_.areas()) {
      if (a.isWholeColumns() || a.isWholeRows()) {
        const bool columns = a.isWholeColumns();
        const int from = columns ? a.first.column : a.first.row, to = columns ? a.last.column : a.last.row;
        for (int i = from; i <= to; ++i) {
          const CellAddress probe = columns ? CellAddress{a.first.row, i} : CellAddress{i, a.first.column};
          const CellAddress far = columns ? CellAddress{a.last.row, i} : CellAddress{i, a.last.column};
          if (which(probe, a) || which(far, a)) seen(columns ? detail::bandFormat(s.columnFormats, i) : detail::bandFormat(s.rowFormats, i));
        }
        // The loop above has reported the formats of the bands themselves without going through
        // their places. Here the cells with a format of their own add theirs.
        s.cells.forEach(a, [&](const CellAddress& at, const Cell& c) {
          if (which(at, a) && c.styleId != 0) seen(c.styleId);
        });
        continue;
      }
      if (const std::optional<RangeRef> block = which.within(a))
        detail::forEachPlace(s, *block, [&](const CellAddress&, const Cell*, std::uint32_t index) { seen(index); });
    }
  }

  void modifyBorder(const Selector& which, BorderLine BorderFormat::*side, const std::function<void(BorderLine&)>& change,
                    std::uint64_t edit) override {
    modifyBorderOf(range_.areas(), which, side, change, edit);
  }

  void modifyBorderBeside(int edge, BorderLine BorderFormat::*side, const std::function<void(BorderLine&)>& change,
                          std::uint64_t edit) override {
    // Each area has its own neighbours. For B2:C3 and xlEdgeBottom, s becomes B4:C4: both rows are
    // set to the one after the area while the columns stay.
    for (const auto& a : range_.areas()) {
      RangeRef s = a;
      switch (edge) {
        case xlEdgeLeft: s.first.column = s.last.column = a.first.column - 1; break;
        case xlEdgeRight: s.first.column = s.last.column = a.last.column + 1; break;
        case xlEdgeTop: s.first.row = s.last.row = a.first.row - 1; break;
        case xlEdgeBottom: s.first.row = s.last.row = a.last.row + 1; break;
        default: return;
      }
      // At the sheet's rim there is no neighbour: left of column A would be column 0. The same
      // check covers whole columns, which have no row above or below them.
      if (s.first.row >= 1 && s.first.column >= 1 && s.last.row <= kMaxRows && s.last.column <= kMaxColumns)
        modifyBorderOf({&s, 1}, everywhere, side, change, edit);
    }
  }

  // Finds the new format for an index in three steps, cheapest first: the outcomes of this walk,
  // then the edit remembered in the workbook, and last the computation itself, whose result is put
  // into both memories.
  void modifyBorderOf(std::span<const RangeRef> areas, const Selector& which, BorderLine BorderFormat::*side,
                      const std::function<void(BorderLine&)>& change, std::uint64_t edit) {
    detail::SheetData& s = *range_.sheetData();
    detail::WorkbookData& book = *s.book;
    WalkOutcomes found;
    const auto map = [&](std::uint32_t index) {
      if (const std::uint32_t* to = found.find(index)) return *to;
      const CellFormat& record = book.formats[index];
      const auto* known = book.formats.rememberedEdit(index, edit);
      // A border of the format's own never changes, so its outcome holds without comparing it.
      if (known && record.ownBorder) return found.add(index, known->to);
      // For a border that comes from a style, the remembered outcome counts only if the style
      // still gives the border it started from. start is a copy, so it can still be stored after
      // intern, when record may no longer be valid.
      const BorderFormat start = effectiveBorder(record, book.styles);
      if (known && known->from == start) return found.add(index, known->to);
      CellFormat next = effectiveFormat(record, book.styles);
      change(next.border.*side);
      // From here on the cell has its whole border to itself: the five lines that were not changed
      // are fixed as they show now and stop following the style.
      own(next, FormatPart::Border);
      const std::uint32_t to = book.formats.intern(next);  // may move record
      book.formats.rememberEdit(index, edit, {to, start});
      return found.add(index, to);
    };
    detail::mapFormatsWith(s, areas, which, map);
  }

  // For changes without a code. As nothing identifies the change, its outcomes cannot be used by
  // later calls; done keeps them for this one, so change runs once for each distinct format.
  void modify(FormatPart part, const Selector& which, const Change& change) override {
    detail::SheetData& s = *range_.sheetData();
    detail::WorkbookData& book = *s.book;
    std::map<std::uint32_t, std::uint32_t> done;
    // change works on a format that many cells may share, so there is no single address to give
    // it. It receives an empty one and the range's area, and must not depend on the address.
    const CellAddress none{};
    const RangeRef whole = range_.area();
    const auto map = [&](std::uint32_t index) {
      if (auto it = done.find(index); it != done.end()) return it->second;
      const CellFormat& record = book.formats[index];
      CellFormat next = effectiveFormat(record, book.styles);
      change(next, none, whole);
      if (!partOwned(record, part)) own(next, part);
      return done[index] = book.formats.intern(next);
    };
    detail::mapFormatsWith(s, range_.areas(), which, map);
    // Text with font runs of its own would hide the new cell font, so the runs get the same
    // change. They are changed without asking which, in keeping with Font, which passes
    // everywhere.
    if (part == FormatPart::Font) changeFontRuns(change);
  }

  // Does what modify does, but looks in the workbook for the outcome of the same setter and value
  // on the same format first. A later call that makes other cells bold can thus reuse the work of
  // an earlier one.
  void modifyCoded(FormatPart part, const Selector& which, const Change& change, const FormatChangeCode& code) override {
    detail::SheetData& s = *range_.sheetData();
    detail::WorkbookData& book = *s.book;
    const CellAddress none{};
    const RangeRef whole = range_.area();
    WalkOutcomes found;
    const auto map = [&](std::uint32_t index) {
      if (const std::uint32_t* to = found.find(index)) return *to;
      const CellFormat& record = book.formats[index];
      std::uint32_t to = 0;
      // The remembered format is compared in the changed part alone. If the style has since
      // changed that part, the outcome is worked out afresh and remembered anew.
      if (const auto* known = book.formats.rememberedChange(index, code.setter, code.value);
          known && samePartAsBefore(record, book.styles, part, known->from)) {
        to = known->to;
      } else {
        CellFormat next = effectiveFormat(record, book.styles);
        // Copied before change runs, because this is the look that a later call compares with the
        // style.
        CellFormat from = next;
        change(next, none, whole);
        if (!partOwned(record, part)) own(next, part);
        to = book.formats.intern(next);  // may move record
        book.formats.rememberChange(index, code.setter, code.value, {to, std::move(from)});
      }
      return found.add(index, to);
    };
    detail::mapFormatsWith(s, range_.areas(), which, map);
    if (part == FormatPart::Font) changeFontRuns(change);
  }

  // A font set on whole cells reaches every run of their text. The runs are kept by row, so only
  // those in the areas' rows are looked at, never every rich cell of the sheet.
  void changeFontRuns(const Change& change) {
    detail::SheetData& s = *range_.sheetData();
    if (s.richText.empty()) return;
    using RichCell = std::pair<const std::pair<int, int>, std::vector<FontRun>>;
    // Pointers to the map's entries stay valid here, since the runs are changed in place and no
    // entry is added or removed. The search starts at the smallest possible column of the first
    // row, so that no cell of that row is passed by.
    std::vector<RichCell*> inside;
    for (const RangeRef& a : range_.areas())
      for (auto it = s.richText.lower_bound({a.first.row, std::numeric_limits<int>::min()});
           it != s.richText.end() && it->first.first <= a.last.row; ++it)
        if (it->first.second >= a.first.column && it->first.second <= a.last.column) inside.push_back(&*it);
    if (range_.areas().size() > 1) {
      // Areas may overlap: each cell's runs change once.
      std::sort(inside.begin(), inside.end(), [](const RichCell* x, const RichCell* y) { return x->first < y->first; });
      // An entry has one address in the map, so comparing pointers is enough to find the same cell
      // twice.
      inside.erase(std::unique(inside.begin(), inside.end()), inside.end());
    }
    const RangeRef whole = range_.area();
    for (RichCell* cell : inside) {
      const CellAddress at{cell->first.first, cell->first.second};
      for (auto& run : cell->second) {
        // change takes a whole format, so the run's font is wrapped in an empty one and taken out
        // again. Each run is changed from its own font: setting bold keeps the runs' different
        // sizes.
        CellFormat f;
        f.font = run.font;
        change(f, at, whole);
        run.font = f.font;
      }
    }
  }

  const Palette& palette() const override { return range_.sheetData()->book->palette; }

 private:
  Range range_;
};

// Counts characters of UTF-8 text, as Characters does.
long characterCount(std::string_view text) {
  long n = 0;
  // Bytes of the form 10xxxxxx continue a character and are not counted. The two bytes of "é"
  // therefore add 1.
  for (unsigned char ch : text) n += (ch & 0xC0) != 0x80;
  return n;
}

// Formats a stretch of the text in one cell. The start arrives counted from 1 and is kept from 0;
// a negative length means up to the end of the text. Cell picks play no part here, so the
// selectors are ignored.
class CharacterTarget : public FormatTarget {
 public:
  CharacterTarget(Range cell, long start, long length) : cell_(std::move(cell)), start_(start - 1), length_(length) {}

  std::vector<CellFormat> formats(const Selector&) const override {
    const auto& s = *cell_.sheetData();
    CellFormat base = effectiveFormat(s.book->formats[detail::formatIndexAt(s, cell_.area().first)], s.book->styles);
    const auto [from, to] = span();
    std::vector<CellFormat> out;
    for (const auto& run : runsOr(base.font)) {
      // Runs and span are half-open: a run over 0 to 5 does not meet a span that starts at 5.
      if (run.end <= from || run.start >= to) continue;
      base.font = run.font;
      out.push_back(base);
    }
    // An empty stretch meets no run; it reads as the cell's own format instead of giving the
    // getters an empty list, which would be Null.
    if (out.empty()) out.push_back(base);
    return out;
  }

  void modify(FormatPart, const Selector&, const Change& change) override {
    auto& s = *cell_.sheetData();
    const CellAddress at = cell_.area().first;
    CellFormat base = effectiveFormat(s.book->formats[detail::formatIndexAt(s, at)], s.book->styles);
    const auto [from, to] = span();
    // Split the runs at the span's ends, change those inside, then join equal neighbours.
    std::vector<Run> runs;
    for (const auto& run : runsOr(base.font)) {
      // The clamped ends cut each run into up to three pieces. A run over 0 to 10 with the span 3
      // to 6 gives 0-3, 3-6 and 6-10; a run over 0 to 2 gives the cuts 0, 2, 2, 2, and its empty
      // pieces are skipped.
      const long cuts[] = {run.start, std::clamp(from, run.start, run.end), std::clamp(to, run.start, run.end), run.end};
      for (int i = 0; i < 3; ++i)
        if (cuts[i] < cuts[i + 1]) runs.push_back({cuts[i], cuts[i + 1], run.font});
    }
    std::vector<FontRun> stored;
    for (auto& run : runs) {
      // After the cuts each piece lies either wholly inside the span or wholly outside it. Of what
      // change does, just the font is kept, as a run stores nothing else.
      if (run.start >= from && run.end <= to) {
        CellFormat f = base;
        f.font = run.font;
        change(f, at, cell_.area());
        run.font = f.font;
      }
      // A run is stored by its start alone and lasts until the next one begins, so a piece with
      // the same font as the one before can simply be left out.
      if (stored.empty() || !(stored.back().font == run.font)) stored.push_back({static_cast<int>(run.start), run.font});
    }
    // A single run in the cell's own font says nothing new. Dropping the entry lets the text
    // follow the cell's font again.
    if (stored.size() == 1 && stored.front().font == base.font) s.richText.erase({at.row, at.column});
    else s.richText[{at.row, at.column}] = std::move(stored);
    s.book->saved = false;
  }

  const Palette& palette() const override { return cell_.sheetData()->book->palette; }

 private:
  struct Run {
    long start, end;
    FontFormat font;
  };

  long textLength() const {
    const Cell* c = cell_.sheetData()->cells.find(cell_.area().first);
    // Numbers, blanks and missing cells have no text to count, so their length is 0.
    return c && c->value.isText() ? characterCount(c->value.text()) : 0;
  }

  std::pair<long, long> span() const {
    // Returns the start and the place after the end, both from 0. Characters(3, 2) gives 2 and 4,
    // the third and fourth characters. The end is not cut to the text's length.
    const long from = std::max(0L, start_);
    return {from, length_ < 0 ? textLength() : from + length_};
  }

  std::vector<Run> runsOr(const FontFormat& font) const {
    const auto& rich = cell_.sheetData()->richText;
    // The runs reach to the span's end even where the text is shorter, so a span beyond the text
    // still has a piece to change.
    const long end = std::max(textLength(), span().second);
    auto it = rich.find({cell_.area().first.row, cell_.area().first.column});
    // A cell without stored runs is treated as one run in the cell's font, so callers need no
    // special case for plain text.
    if (it == rich.end() || it->second.empty()) return {{0, end, font}};
    std::vector<Run> out;
    const auto& stored = it->second;
    for (std::size_t i = 0; i < stored.size(); ++i)
      out.push_back({stored[i].start, i + 1 < stored.size() ? stored[i + 1].start : end, stored[i].font});
    return out;
  }

  Range cell_;
  long start_, length_;
};

}  // namespace

std::shared_ptr<FormatTarget> rangeFormatTarget(const Range& range) { return std::make_shared<RangeTarget>(range); }

std::shared_ptr<FormatTarget> characterFormatTarget(const Range& cell, long start, long length) {
  if (start < 1) raiseApplicationError("Unable to get the Characters property of the Range class");
  // Just the first cell of the range is taken, since both the text and its runs are looked up by a
  // single address.
  return std::make_shared<CharacterTarget>(cell.Cells(1, 1), start, length);
}

}  // namespace excel

namespace excel {

std::shared_ptr<FormatTarget> Range::formatTarget() const { return rangeFormatTarget(*this); }

excel::Characters Range::Characters(long start, long length) const {
  return excel::Characters(characterFormatTarget(*this, start, length));
}

void Range::BorderAround(int lineStyle, int weight, int colorIndex) {
  // The style goes first for each edge. With no line wanted, the loop moves on before the weight
  // and the colour, as setting either would draw the line again.
  for (int edge : {xlEdgeLeft, xlEdgeTop, xlEdgeBottom, xlEdgeRight}) {
    Border b = Borders(edge);
    b.setLineStyle(lineStyle);
    if (lineStyle == xlNone || lineStyle == 0) continue;
    b.setWeight(weight);
    b.setColorIndex(colorIndex);
  }
}

}  // namespace excel

// ---- Text for the sheet dump

namespace excel {

namespace {

std::string colorText(const FormatColor& c) {
  switch (c.kind) {
    case FormatColor::Kind::Automatic: return "auto";
    case FormatColor::Kind::Indexed: return "index " + std::to_string(c.value);
    case FormatColor::Kind::Rgb: {
      char buf[8];
      // The colour's lowest byte is red, so the bytes are printed from low to high: 0x0000FF
      // becomes #FF0000. The buffer holds the sign, six digits and the closing zero.
      std::snprintf(buf, sizeof buf, "#%02X%02X%02X", c.value & 0xFF, (c.value >> 8) & 0xFF, (c.value >> 16) & 0xFF);
      return buf;
    }
  }
  return {};
}

std::string numberText(double v) {
  // std::to_string writes six decimals, so 10.5 arrives as 10.500000 and loses its trailing zeros.
  // For 11.000000 the point is left over and goes as well, giving 11.
  std::string s = std::to_string(v);
  s.erase(s.find_last_not_of('0') + 1);
  if (s.back() == '.') s.pop_back();
  return s;
}

std::string quotedName(const std::string& s) { return "\"" + s + "\""; }

// The parts of f that differ from base, in a fixed order; empty when none do.
std::string differences(const CellFormat& f, const CellFormat& base) {
  // A part that differs anywhere is written with its main values, not just the one that differs: a
  // font that is merely bold still shows its name and size. Number formats are not compared here.
  std::string out;
  auto add = [&](const std::string& s) { out += (out.empty() ? "" : "; ") + s; };
  if (!(f.font == base.font)) {
    std::string s = "font " + quotedName(f.font.name) + " " + numberText(f.font.size);
    if (f.font.bold) s += " bold";
    if (f.font.italic) s += " italic";
    if (f.font.underline != xlUnderlineStyleNone) s += " underline " + std::to_string(f.font.underline);
    if (f.font.strikethrough) s += " strike";
    if (f.font.superscript) s += " superscript";
    if (f.font.subscript) s += " subscript";
    if (!f.font.color.isAutomatic()) s += " color " + colorText(f.font.color);
    add(s);
  }
  if (!(f.fill == base.fill))
    add("fill " + std::to_string(f.fill.pattern) + " " + colorText(f.fill.color) + " " + colorText(f.fill.patternColor));
  if (!(f.border == base.border)) {
    std::string s = "border";
    const std::pair<const char*, const BorderLine*> sides[] = {{"left", &f.border.left}, {"top", &f.border.top},
                                                                {"bottom", &f.border.bottom}, {"right", &f.border.right},
                                                                {"down", &f.border.diagonalDown}, {"up", &f.border.diagonalUp}};
    for (const auto& [name, line] : sides)
      if (line->present())
        s += std::string(" ") + name + " " + std::to_string(line->lineStyle) + "/" + std::to_string(line->weight) + "/" +
             colorText(line->color);
    add(s);
  }
  if (!(f.alignment == base.alignment)) {
    const auto& a = f.alignment;
    std::string s = "align " + std::to_string(a.horizontal) + " " + std::to_string(a.vertical);
    if (a.wrapText) s += " wrap";
    if (a.shrinkToFit) s += " shrink";
    if (a.orientation) s += " orientation " + std::to_string(a.orientation);
    if (a.indentLevel) s += " indent " + std::to_string(a.indentLevel);
    if (a.readingOrder != xlContext) s += " order " + std::to_string(a.readingOrder);
    add(s);
  }
  if (!(f.protection == base.protection))
    add(std::string(f.protection.locked ? "locked" : "unlocked") + (f.protection.formulaHidden ? " hidden" : ""));
  return out;
}

// Takes over the parts regardless of the style's include flags, which the dump prints separately.
CellFormat styleFormat(const StyleRecord& s) {
  CellFormat f;
  f.font = s.font;
  f.fill = s.fill;
  f.border = s.border;
  f.alignment = s.alignment;
  f.protection = s.protection;
  return f;
}

}  // namespace

namespace detail {

std::string dumpFormatting(const SheetData& sheet) {
  const WorkbookData& book = *sheet.book;
  // The look of an unformatted cell under the workbook's styles. Formats are described by how they
  // differ from it, so one that looks the same yields no text.
  const CellFormat normal = effectiveFormat(CellFormat{}, book.styles);
  auto describe = [&](std::uint32_t index) {
    const CellFormat& record = book.formats[index];
    std::string text = differences(effectiveFormat(record, book.styles), normal);
    // A named style is written even if the cell looks no different from normal. Style 0 is the
    // base and is not named.
    if (record.style != 0 && record.style < book.styles.size())
      text = "style " + quotedName(book.styles[record.style].name) + (text.empty() ? "" : " | " + text);
    return text;
  };
  std::string out;
  for (std::size_t i = 1; i < book.styles.size(); ++i) {
    const StyleRecord& s = book.styles[i];
    // One letter or dash per part in a fixed order, so a style that includes just number and font
    // reads NF----.
    std::string include;
    for (auto [on, letter] : {std::pair{s.includeNumber, 'N'}, {s.includeFont, 'F'}, {s.includeAlignment, 'A'},
                              {s.includeBorder, 'B'}, {s.includePatterns, 'P'}, {s.includeProtection, 'L'}})
      include += on ? letter : '-';
    std::string parts = differences(styleFormat(s), CellFormat{});
    out += "cellstyle " + quotedName(s.name) + " " + include + " number " + quotedName(s.numberFormat) +
           (parts.empty() ? "" : " | " + parts) + "\n";
  }
  for (const auto& [column, run] : sheet.columnFormats)
    if (auto text = describe(run.value); !text.empty()) out += "format column " + columnSpan(column, run.last) + " " + text + "\n";
  for (const auto& [row, index] : sheet.rowFormats)
    if (auto text = describe(index); !text.empty()) out += "format row " + std::to_string(row) + " " + text + "\n";
  // Cells row by row; neighbours in a row with the same format share a line.
  struct Run {
    CellAddress first, last;
    std::string text;
  };
  std::vector<Run> runs;
  // The callback does not change the cell it is given, so the sheet stays as it was despite the
  // cast.
  const_cast<CellStore&>(sheet.cells).forEachCell([&](const CellAddress& at, Cell& c) {
    // Uses the cell's own index and not formatIndexAt, so a format that comes from a row or column
    // is not repeated for each of its cells.
    std::string text = describe(c.styleId);
    if (text.empty()) return;
    // Compares the texts and not the indices, so two formats that read alike still join. B2, C2
    // and D2 with equal text become the one line B2:D2.
    if (!runs.empty() && runs.back().last.row == at.row && runs.back().last.column + 1 == at.column && runs.back().text == text)
      runs.back().last = at;
    else
      runs.push_back({at, at, std::move(text)});
  });
  for (const auto& r : runs)
    out += "format " + (r.first == r.last ? toA1(r.first) : toA1(r.first) + ":" + toA1(r.last)) + " " + r.text + "\n";
  for (const auto& [at, fonts] : sheet.richText) {
    out += "runs " + toA1({at.first, at.second});
    for (const auto& run : fonts) {
      CellFormat f = normal;
      f.font = run.font;
      // The run is compared with the workbook's normal font and not with the cell's, so each line
      // can be read on its own. Its start is counted from 0.
      const std::string text = differences(f, normal);
      out += " | " + std::to_string(run.start) + (text.empty() ? "" : " " + text);
    }
    out += "\n";
  }
  for (const auto& [row, points] : sheet.rowHeights) out += "height " + std::to_string(row) + " " + numberText(points) + "\n";
  for (int row : sheet.hiddenRows) out += "hidden row " + std::to_string(row) + "\n";
  for (const auto& [column, run] : sheet.hiddenColumns) out += "hidden column " + columnSpan(column, run.last) + "\n";
  return out;
}

}  // namespace detail

}  // namespace excel
