#pragma once
// Font, Interior, Border and Borders: views on the formats of a range's cells, of a style, or of
// some characters of a cell. They hold no format themselves; each read looks at the target now.
// Reading over cells that differ gives Null, as Excel does.
#include <array>
#include <cstdint>
#include <initializer_list>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "platform/excel/Address.h"
#include "platform/excel/CellFormat.h"
#include "platform/excel/Palette.h"
#include "platform/vb/Variant.h"

namespace excel {

enum class FormatPart { Font, Fill, Border, Alignment, Protection };

// A change to formats named exactly: which setter, and its value's bits.
struct FormatChangeCode {
  std::uint16_t setter = 0;
  std::uint64_t value = 0;
};

// Which cells of an area a view reads or writes, by their place in it (borders need that): a band
// of the area's rows and one of its columns. Being a block, the picked cells are walked without
// testing each cell of the area.
struct CellPick {
  enum class Band : std::uint8_t { All, First, Last, ButLast, ButFirst };
  Band rows = Band::All, columns = Band::All;
  bool operator()(const CellAddress& at, const RangeRef& area) const;
  // The picked cells of area; nullopt when there are none (the inside lines of a single row).
  std::optional<RangeRef> within(const RangeRef& area) const;
};

// Where a view reads and writes. A selector picks cells by their place in an area of the target;
// targets without places (a style) are one cell, first and last of its area at once.
class FormatTarget {
 public:
  using Selector = CellPick;
  using Change = std::function<void(CellFormat& format, const CellAddress& at, const RangeRef& area)>;
  virtual ~FormatTarget() = default;
  // The distinct effective formats of the selected cells; never empty for a live target.
  virtual std::vector<CellFormat> formats(const Selector& which) const = 0;
  // Shows see the effective border of the selected cells, each distinct one at least once (a
  // border may come more than once), until see returns false; for reads that need nothing else.
  virtual void forEachBorder(const Selector& which, const std::function<bool(const BorderFormat&)>& see) const;
  virtual void modify(FormatPart part, const Selector& which, const Change& change) = 0;
  // The same for a change that does one thing to every cell, named exactly by code (a setter and
  // its value), so that its outcome on each format can be remembered.
  virtual void modifyCoded(FormatPart part, const Selector& which, const Change& change, const FormatChangeCode& code) {
    (void)code;
    modify(part, which, change);
  }
  // The same for a border edit that reads and writes only side and does the same to any line:
  // edit is a code naming it exactly, so that its outcome on each format can be remembered.
  virtual void modifyBorder(const Selector& which, BorderLine BorderFormat::*side,
                            const std::function<void(BorderLine&)>& change, std::uint64_t edit) {
    (void)edit;
    modify(FormatPart::Border, which, [&](CellFormat& f, const CellAddress&, const RangeRef&) { change(f.border.*side); });
  }
  virtual const Palette& palette() const = 0;
  // The same border edit on the cells just outside an outer edge (xlEdgeLeft ...), which share
  // its line; nothing for targets without neighbours.
  virtual void modifyBorderBeside(int edge, BorderLine BorderFormat::*side, const std::function<void(BorderLine&)>& change,
                                  std::uint64_t edit) {
    (void)edge, (void)side, (void)change, (void)edit;
  }
};

class Font {
 public:
  explicit Font(std::shared_ptr<FormatTarget> target) : t_(std::move(target)) {}
  vb::Variant Name() const;
  void setName(std::string_view name);
  vb::Variant Size() const;
  void setSize(double points);  // 1..409, else 1004
  vb::Variant Bold() const;
  void setBold(bool on);
  vb::Variant Italic() const;
  void setItalic(bool on);
  vb::Variant Underline() const;
  void setUnderline(int style);  // xlUnderlineStyle*; True (-1) means single
  vb::Variant Strikethrough() const;
  void setStrikethrough(bool on);
  vb::Variant Superscript() const;
  void setSuperscript(bool on);
  vb::Variant Subscript() const;
  void setSubscript(bool on);
  vb::Variant Color() const;  // automatic reads as black
  void setColor(long bgr);
  vb::Variant ColorIndex() const;  // xlAutomatic for automatic colour
  void setColorIndex(int index);   // 1..56 or xlAutomatic
  vb::Variant FontStyle() const;   // "Regular", "Bold", "Italic", "Bold Italic"
  void setFontStyle(std::string_view style);

 private:
  template <class T, class Get>
  vb::Variant read(Get get) const;
  void write(const std::function<void(FontFormat&)>& change);
  void write(const std::function<void(FontFormat&)>& change, const FormatChangeCode& code);
  std::shared_ptr<FormatTarget> t_;
};

class Interior {
 public:
  explicit Interior(std::shared_ptr<FormatTarget> target) : t_(std::move(target)) {}
  vb::Variant Color() const;  // no fill reads as white
  void setColor(long bgr);    // also makes the pattern solid
  vb::Variant ColorIndex() const;  // xlNone without a fill
  void setColorIndex(int index);   // xlNone (or xlAutomatic) removes the fill
  vb::Variant Pattern() const;
  void setPattern(int pattern);
  vb::Variant PatternColor() const;
  void setPatternColor(long bgr);
  vb::Variant PatternColorIndex() const;  // xlAutomatic by default
  void setPatternColorIndex(int index);

 private:
  void write(const std::function<void(FillFormat&)>& change);
  void write(const std::function<void(FillFormat&)>& change, const FormatChangeCode& code);
  std::shared_ptr<FormatTarget> t_;
};

// One edge: 5..12, or the old constants xlTop/xlBottom/xlLeft/xlRight for that side of every cell.
class Border {
 public:
  Border(std::shared_ptr<FormatTarget> target, std::initializer_list<int> edges);
  vb::Variant LineStyle() const;  // xlNone when absent
  void setLineStyle(int style);   // xlNone and 0 remove the line
  vb::Variant Weight() const;
  void setWeight(int weight);     // xlHairline, xlThin, xlMedium, xlThick
  vb::Variant Color() const;
  void setColor(long bgr);
  vb::Variant ColorIndex() const;  // xlNone without a line
  void setColorIndex(int index);
  // LineStyle, Weight and Color set in one pass over the cells, as the three settings in that
  // order would; style is a drawn one (not xlNone).
  void setLine(int style, int weight, long bgr);

 private:
  template <class Get>
  vb::Variant read(Get get) const;
  // edit: the change's code, its kind and value (see modifyBorder).
  void write(const std::function<void(BorderLine&)>& change, std::uint64_t edit);
  const int* begin() const { return edges_.data(); }
  const int* end() const { return edges_.data() + count_; }
  std::shared_ptr<FormatTarget> t_;
  // Kept in place: a border is made for each line a calendar draws.
  std::array<int, 6> edges_{};
  std::size_t count_ = 0;
};

class Borders {
 public:
  explicit Borders(std::shared_ptr<FormatTarget> target) : t_(std::move(target)) {}
  Border operator()(int edge) const;  // raises 1004 for an unknown edge
  Border Item(int edge) const { return (*this)(edge); }
  long Count() const { return 6; }
  // The collection as a whole: the four outer edges and the inside lines.
  vb::Variant LineStyle() const { return all().LineStyle(); }
  void setLineStyle(int style) { all().setLineStyle(style); }
  vb::Variant Weight() const { return all().Weight(); }
  void setWeight(int weight) { all().setWeight(weight); }
  vb::Variant Color() const { return all().Color(); }
  void setColor(long bgr) { all().setColor(bgr); }
  vb::Variant ColorIndex() const { return all().ColorIndex(); }
  void setColorIndex(int index) { all().setColorIndex(index); }

 private:
  Border all() const;
  std::shared_ptr<FormatTarget> t_;
};

// Alignment and protection, shared by Range and Style.
class CellAlignment {
 public:
  explicit CellAlignment(std::shared_ptr<FormatTarget> target) : t_(std::move(target)) {}
  vb::Variant HorizontalAlignment() const;
  void setHorizontalAlignment(int value);
  vb::Variant VerticalAlignment() const;
  void setVerticalAlignment(int value);
  vb::Variant WrapText() const;
  void setWrapText(bool on);
  vb::Variant ShrinkToFit() const;
  void setShrinkToFit(bool on);
  vb::Variant Orientation() const;  // xlHorizontal for 0 degrees
  void setOrientation(int value);
  vb::Variant IndentLevel() const;
  void setIndentLevel(int value);  // 0..250
  vb::Variant ReadingOrder() const;
  void setReadingOrder(int value);
  vb::Variant Locked() const;
  void setLocked(bool on);
  vb::Variant FormulaHidden() const;
  void setFormulaHidden(bool on);

 private:
  template <class Get>
  vb::Variant read(Get get) const;
  std::shared_ptr<FormatTarget> t_;
};

// The formatting members that Range and Style share; Self gives formatTarget().
template <class Self>
class FormattingMembers {
 public:
  excel::Font Font() const { return excel::Font(target()); }
  excel::Interior Interior() const { return excel::Interior(target()); }
  excel::Borders Borders() const { return excel::Borders(target()); }
  excel::Border Borders(int edge) const { return excel::Borders(target())(edge); }
  vb::Variant HorizontalAlignment() const { return align().HorizontalAlignment(); }
  void setHorizontalAlignment(int value) { align().setHorizontalAlignment(value); }
  vb::Variant VerticalAlignment() const { return align().VerticalAlignment(); }
  void setVerticalAlignment(int value) { align().setVerticalAlignment(value); }
  vb::Variant WrapText() const { return align().WrapText(); }
  void setWrapText(bool on) { align().setWrapText(on); }
  vb::Variant ShrinkToFit() const { return align().ShrinkToFit(); }
  void setShrinkToFit(bool on) { align().setShrinkToFit(on); }
  vb::Variant Orientation() const { return align().Orientation(); }
  void setOrientation(int value) { align().setOrientation(value); }
  vb::Variant IndentLevel() const { return align().IndentLevel(); }
  void setIndentLevel(int value) { align().setIndentLevel(value); }
  vb::Variant ReadingOrder() const { return align().ReadingOrder(); }
  void setReadingOrder(int value) { align().setReadingOrder(value); }
  vb::Variant Locked() const { return align().Locked(); }
  void setLocked(bool on) { align().setLocked(on); }
  vb::Variant FormulaHidden() const { return align().FormulaHidden(); }
  void setFormulaHidden(bool on) { align().setFormulaHidden(on); }

 private:
  std::shared_ptr<FormatTarget> target() const { return static_cast<const Self&>(*this).formatTarget(); }
  CellAlignment align() const { return CellAlignment(target()); }
};

class Range;
namespace detail {
struct SheetData;
// The format index a place of the sheet shows: its cell's, else its row's, else its column's.
std::uint32_t formatIndexAt(const SheetData& sheet, const CellAddress& at);
// Gives every selected place of the areas the format that map makes of its current one. Whole rows
// and columns change their band format and the cells that exist, as Excel keeps them.
void mapFormats(SheetData& sheet, const std::vector<RangeRef>& areas, const FormatTarget::Selector& which,
                const std::function<std::uint32_t(std::uint32_t)>& map);
// The sheet dump's lines for styles, formats that differ from Normal, rich text, heights and
// hidden bands.
std::string dumpFormatting(const SheetData& sheet);
}  // namespace detail

// The target of a range's cells, and of characters start..start+length-1 (1-based) of its first cell.
std::shared_ptr<FormatTarget> rangeFormatTarget(const Range& range);
std::shared_ptr<FormatTarget> characterFormatTarget(const Range& cell, long start, long length);

// Characters(start, length) of a cell: a font of its own for part of the text.
class Characters {
 public:
  explicit Characters(std::shared_ptr<FormatTarget> target) : t_(std::move(target)) {}
  excel::Font Font() const { return excel::Font(t_); }

 private:
  std::shared_ptr<FormatTarget> t_;
};

// The long a colour shows as, resolved through the palette; automatic gives fallback.
std::uint32_t resolveColor(const FormatColor& color, const Palette& palette, std::uint32_t fallback);

}  // namespace excel
