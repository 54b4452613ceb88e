#pragma once
// A workbook's named cell styles. Applying a style to cells replaces the parts it includes and
// keeps the cells' own formatting of the others; formatting applied later stays on top. Cells keep
// a link to their style, so a change to the style shows in them where they have nothing of their own.
#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

#include "platform/excel/Formatting.h"

namespace excel {

namespace detail {
struct WorkbookData;
struct SheetData;
}

class Style : public FormattingMembers<Style> {
 public:
  Style(detail::WorkbookData* book, std::uint32_t index) : book_(book), index_(index) {}

  std::string Name() const;
  bool BuiltIn() const;
  vb::Variant NumberFormat() const;
  void setNumberFormat(std::string_view code);  // raises 1004 for a code that does not parse
  bool IncludeNumber() const;
  void setIncludeNumber(bool on);
  bool IncludeFont() const;
  void setIncludeFont(bool on);
  bool IncludeAlignment() const;
  void setIncludeAlignment(bool on);
  bool IncludeBorder() const;
  void setIncludeBorder(bool on);
  bool IncludePatterns() const;
  void setIncludePatterns(bool on);
  bool IncludeProtection() const;
  void setIncludeProtection(bool on);

  std::shared_ptr<FormatTarget> formatTarget() const;
  std::uint32_t index() const { return index_; }

 private:
  StyleRecord& record() const;
  detail::WorkbookData* book_;
  std::uint32_t index_;
};

class Styles {
 public:
  explicit Styles(detail::WorkbookData* book) : book_(book) {}
  // A new style with the formats of "Normal"; raises 1004 for a name in use.
  Style Add(std::string_view name);
  Style operator()(std::string_view name) const;  // without regard to case; raises 9
  Style operator()(const char* name) const { return (*this)(std::string_view(name)); }
  Style operator()(long index) const;             // 1-based; raises 9
  long Count() const;

 private:
  detail::WorkbookData* book_;
};

namespace detail {
// The first style of each name, without regard to case, for a workbook's style list. It follows the
// list by itself: styles are appended or the list replaced as a whole, which a look-up notices and
// catches up with; a hit is checked against the list, and a name it does not know is looked for in
// the list, so the answer is always the list's first style of that name.
class StyleIndex {
 public:
  std::optional<std::uint32_t> find(const std::vector<StyleRecord>& styles, std::string_view name);

 private:
  void catchUp(const std::vector<StyleRecord>& styles);
  // Hashes a name as its case-folded form does, without folding ASCII names into a copy.
  struct FoldedHash {
    using is_transparent = void;
    std::size_t operator()(std::string_view name) const;
  };
  struct SameText {
    using is_transparent = void;
    bool operator()(std::string_view a, std::string_view b) const;
  };
  std::unordered_map<std::string, std::uint32_t, FoldedHash, SameText> first_;
  const StyleRecord* seen_ = nullptr;  // the list's storage when last indexed
  std::size_t indexed_ = 0;
};

std::optional<std::uint32_t> findStyle(const WorkbookData& book, std::string_view name);
// Gives the cells the style: the parts it includes replace theirs, the number format too.
void applyStyle(SheetData& sheet, const std::vector<RangeRef>& areas, std::uint32_t style);
// The index in to of the format that index is in from; the style comes along by name, created in
// to when missing.
std::uint32_t importFormat(const WorkbookData& from, WorkbookData& to, std::uint32_t index);
// importFormat for many cells, which share few formats: each is brought over once.
class FormatImport {
 public:
  FormatImport(const WorkbookData& from, WorkbookData& to) : from_(from), to_(to) {}
  std::uint32_t operator()(std::uint32_t index);

 private:
  const WorkbookData& from_;
  WorkbookData& to_;
  // By index in from: its index in to plus one, 0 while not brought over (a cell copy looks up every
  // cell's format, so the lookup is a plain index).
  std::vector<std::uint32_t> done_;
};
}  // namespace detail

}  // namespace excel
