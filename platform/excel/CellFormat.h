#pragma once
// The formats of a workbook's cells, kept once each: every cell (and every formatted row or column)
// holds an index into the workbook's FormatTable, as Excel's own files do with their xf records.
//
// Shape of the data, for whoever serialises it:
//   WorkbookData::formats  FormatTable: entry 0 is the default (Normal style, nothing of its own).
//                          Iterate with formats.size() and formats[i]; indices are stable for the
//                          workbook's life (entries are never removed, unused ones may exist).
//   WorkbookData::styles   std::vector<StyleRecord>: entry 0 is the built-in "Normal"; CellFormat::style
//                          indexes it.
//   Cell::styleId          the cell's index into formats (the name predates the table); 0 in a cell
//                          means it shows its row's format, else its column's, else the default.
//   Cell::format           the cell's number format; it stays with the cell, not in the table, so an
//                          xf record of a file is the pair (formats[cell.styleId], cell.format).
//   SheetData::rowFormats / columnFormats   formats of whole rows and columns, used by cells that
//                          do not exist.
//   SheetData::richText    runs of fonts inside a text cell (Characters(start, length).Font); a run's
//                          start counts characters (code points) from 0, its font is complete.
//
// A CellFormat part (font, fill, border, alignment, protection) either belongs to the cell (own*)
// or comes from its style when the style includes that part, and otherwise from "Normal".
// effectiveFormat() resolves that; writers that keep the parent link write the own* flags as the
// applyFont/applyFill... attributes.
#include <compare>
#include <cstdint>
#include <map>
#include <string>
#include <unordered_map>
#include <vector>

namespace excel {

// Excel's constants for the members of formats.
inline constexpr int xlNone = -4142;
inline constexpr int xlAutomatic = -4105;
inline constexpr int xlSolid = 1;
// Horizontal and vertical alignment.
inline constexpr int xlGeneral = 1;
inline constexpr int xlLeft = -4131;
inline constexpr int xlCenter = -4108;
inline constexpr int xlRight = -4152;
inline constexpr int xlFill = 5;
inline constexpr int xlJustify = -4130;
inline constexpr int xlCenterAcrossSelection = 7;
inline constexpr int xlDistributed = -4117;
inline constexpr int xlTop = -4160;
inline constexpr int xlBottom = -4107;
// Orientation, besides degrees -90..90.
inline constexpr int xlHorizontal = -4128;
inline constexpr int xlVertical = -4166;
inline constexpr int xlUpward = -4171;
inline constexpr int xlDownward = -4170;
// Reading order.
inline constexpr int xlContext = -5002;
inline constexpr int xlLTR = -5003;
inline constexpr int xlRTL = -5004;
// Underline.
inline constexpr int xlUnderlineStyleNone = -4142;
inline constexpr int xlUnderlineStyleSingle = 2;
inline constexpr int xlUnderlineStyleDouble = -4119;
inline constexpr int xlUnderlineStyleSingleAccounting = 4;
inline constexpr int xlUnderlineStyleDoubleAccounting = 5;
// Border edges and lines.
inline constexpr int xlDiagonalDown = 5;
inline constexpr int xlDiagonalUp = 6;
inline constexpr int xlEdgeLeft = 7;
inline constexpr int xlEdgeTop = 8;
inline constexpr int xlEdgeBottom = 9;
inline constexpr int xlEdgeRight = 10;
inline constexpr int xlInsideVertical = 11;
inline constexpr int xlInsideHorizontal = 12;
inline constexpr int xlContinuous = 1;
inline constexpr int xlDash = -4115;
inline constexpr int xlDashDot = 4;
inline constexpr int xlDashDotDot = 5;
inline constexpr int xlDot = -4118;
inline constexpr int xlDouble = -4119;
inline constexpr int xlSlantDashDot = 13;
inline constexpr int xlHairline = 1;
inline constexpr int xlThin = 2;
inline constexpr int xlMedium = -4138;
inline constexpr int xlThick = 4;

// A colour as a format holds it. Indexed colours follow the workbook's palette when it changes.
struct FormatColor {
  enum class Kind : std::uint8_t { Automatic, Rgb, Indexed };
  Kind kind = Kind::Automatic;
  std::uint32_t value = 0;  // Rgb: Excel's long, 0x00BBGGRR; Indexed: 1..56

  static FormatColor automatic() { return {}; }
  static FormatColor rgb(std::uint32_t bgr) { return {Kind::Rgb, bgr & 0xFFFFFFu}; }
  static FormatColor indexed(int index) { return {Kind::Indexed, static_cast<std::uint32_t>(index)}; }
  bool isAutomatic() const { return kind == Kind::Automatic; }
  friend auto operator<=>(const FormatColor&, const FormatColor&) = default;
};

struct FontFormat {
  std::string name = "Calibri";
  double size = 11;  // points
  bool bold = false;
  bool italic = false;
  bool strikethrough = false;
  bool superscript = false;
  bool subscript = false;
  int underline = xlUnderlineStyleNone;
  FormatColor color;  // automatic: the window text colour
  friend auto operator<=>(const FontFormat&, const FontFormat&) = default;
};

struct FillFormat {
  int pattern = xlNone;     // xlNone, xlSolid, or one of Excel's hatch patterns
  FormatColor color;        // the cell colour (Interior.Color)
  FormatColor patternColor; // the hatch colour; automatic is black
  friend auto operator<=>(const FillFormat&, const FillFormat&) = default;
};

struct BorderLine {
  int lineStyle = xlNone;
  int weight = xlThin;
  FormatColor color;
  bool present() const { return lineStyle != xlNone; }
  friend auto operator<=>(const BorderLine&, const BorderLine&) = default;
};

// A cell's own sides. Excel shows a line between two cells when either of them has it.
struct BorderFormat {
  BorderLine left, top, bottom, right, diagonalDown, diagonalUp;
  friend auto operator<=>(const BorderFormat&, const BorderFormat&) = default;
};

struct AlignmentFormat {
  int horizontal = xlGeneral;
  int vertical = xlBottom;
  bool wrapText = false;
  bool shrinkToFit = false;
  int orientation = 0;  // degrees -90..90, or xlVertical (stacked letters)
  int indentLevel = 0;
  int readingOrder = xlContext;
  friend auto operator<=>(const AlignmentFormat&, const AlignmentFormat&) = default;
};

struct ProtectionFormat {
  bool locked = true;
  bool formulaHidden = false;
  friend auto operator<=>(const ProtectionFormat&, const ProtectionFormat&) = default;
};

// One xf record of the table.
struct CellFormat {
  std::uint32_t style = 0;  // index into WorkbookData::styles
  bool ownFont = false, ownFill = false, ownBorder = false, ownAlignment = false, ownProtection = false;
  FontFormat font;
  FillFormat fill;
  BorderFormat border;
  AlignmentFormat alignment;
  ProtectionFormat protection;
  friend auto operator<=>(const CellFormat&, const CellFormat&) = default;
};

// A named cell style: the formats it carries and which of them applying it sets.
struct StyleRecord {
  std::string name;
  bool builtIn = false;
  std::string numberFormat = "General";
  FontFormat font;
  FillFormat fill;
  BorderFormat border;
  AlignmentFormat alignment;
  ProtectionFormat protection;
  bool includeNumber = true, includeFont = true, includeAlignment = true, includeBorder = true,
       includePatterns = true, includeProtection = true;

  static StyleRecord normal() {
    StyleRecord s;
    s.name = "Normal";
    s.builtIn = true;
    return s;
  }
};

// A run of rich text in a cell: from character start (0-based) up to the next run, in its own font.
struct FontRun {
  int start = 0;
  FontFormat font;
  friend bool operator==(const FontRun&, const FontRun&) = default;
};

// Spreads formats over a hash table; equal formats hash alike (members it leaves out only cost
// more comparisons).
struct CellFormatHash {
  std::size_t operator()(const CellFormat& f) const noexcept;
};

// The unique formats of one workbook.
class FormatTable {
 public:
  FormatTable();  // holds the default format at index 0
  // The index of an equal format, added when missing. Parts that are not own are stored as
  // defaults: read them through effectiveFormat.
  std::uint32_t intern(const CellFormat& format);
  const CellFormat& operator[](std::uint32_t index) const;  // out of range: the default
  std::size_t size() const { return formats_.size(); }
  const std::vector<CellFormat>& entries() const { return formats_; }

  // Outcomes of border edits, so that a line set on many ranges resolves each format once: the
  // index a format becomes under an edit (a code naming the change exactly), and the border it was
  // edited from (a border read from a style changes with the style, and the outcome with it).
  struct BorderEdit {
    std::uint32_t to = 0;
    BorderFormat from;
  };
  const BorderEdit* rememberedEdit(std::uint32_t index, std::uint64_t edit) const;
  void rememberEdit(std::uint32_t index, std::uint64_t edit, const BorderEdit& outcome);
  // Outcomes of applying a style: the index a format becomes when the style is applied to it, the
  // application naming the style and the parts it includes (the only things the outcome reads).
  const std::uint32_t* rememberedStyling(std::uint32_t index, std::uint64_t application) const;
  void rememberStyling(std::uint32_t index, std::uint64_t application, std::uint32_t to);
  // Outcomes of other changes named exactly (a setter and its value's bits): the index a format
  // becomes, and the effective format it was changed from (a part read from a style changes with
  // the style, and the outcome with it).
  struct PartEdit {
    std::uint32_t to = 0;
    CellFormat from;
  };
  const PartEdit* rememberedChange(std::uint32_t index, std::uint16_t setter, std::uint64_t value) const;
  void rememberChange(std::uint32_t index, std::uint16_t setter, std::uint64_t value, PartEdit outcome);

 private:
  struct EditKey {
    std::uint64_t edit;
    std::uint32_t index;
    bool operator==(const EditKey&) const = default;
  };
  struct EditKeyHash {
    std::size_t operator()(const EditKey& k) const { return std::hash<std::uint64_t>()(k.edit * 0x9E3779B97F4A7C15ull ^ k.index); }
  };
  std::vector<CellFormat> formats_;
  std::unordered_map<CellFormat, std::uint32_t, CellFormatHash> index_;
  std::unordered_map<EditKey, BorderEdit, EditKeyHash> edits_;
  std::unordered_map<EditKey, std::uint32_t, EditKeyHash> stylings_;
  struct ChangeKey {
    std::uint64_t value;
    std::uint32_t index;
    std::uint16_t setter;
    bool operator==(const ChangeKey&) const = default;
  };
  struct ChangeKeyHash {
    std::size_t operator()(const ChangeKey& k) const {
      return std::hash<std::uint64_t>()((k.value * 0x9E3779B97F4A7C15ull) ^ (std::uint64_t{k.setter} << 32 | k.index));
    }
  };
  std::unordered_map<ChangeKey, PartEdit, ChangeKeyHash> changes_;
};

// What a format shows, every part resolved through its style and "Normal"; the own* flags of the
// result are those of the record.
CellFormat effectiveFormat(const CellFormat& format, const std::vector<StyleRecord>& styles);
// The border part of the same, without copying the rest.
BorderFormat effectiveBorder(const CellFormat& format, const std::vector<StyleRecord>& styles);

}  // namespace excel
