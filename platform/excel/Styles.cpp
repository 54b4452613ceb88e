/*
 * Keeps named styles as records in the workbook's list and hands out light handles that pair the
 * workbook with a position in that list. Edits made through a handle go to the record itself,
 * while applying a style gives cells a format index that links to it. Name look-ups go through an
 * index that repairs itself against the list, so code may append to the list without telling the
 * index. Copying between workbooks carries a format over by value and its style by name. Positions
 * serve as identity throughout, so reordering or removing records would redirect handles and
 * cells.
 */
#include "platform/excel/Styles.h"

#include <cstring>
#include <functional>
#include <map>

#include "platform/excel/NumberFormat.h"
#include "platform/excel/Errors.h"
#include "platform/excel/WorkbookModel.h"
#include "platform/vb/Error.h"

namespace excel {

namespace {

// Lets the general formatting code edit a style as if it were a one-cell range at row 1, column 1.
// It holds a plain pointer to the workbook, which must outlive it.
class StyleTarget : public FormatTarget {
 public:
  StyleTarget(detail::WorkbookData* book, std::uint32_t index) : book_(book), index_(index) {}

  std::vector<CellFormat> formats(const Selector&) const override {
    const StyleRecord& s = book_->styles.at(index_);
    CellFormat f;
    f.font = s.font;
    f.fill = s.fill;
    f.border = s.border;
    f.alignment = s.alignment;
    f.protection = s.protection;
    return {f};
  }

  void modify(FormatPart, const Selector& which, const Change& change) override {
    // Borders of a style are one cell's: only the selectors of outer edges and diagonals apply.
    const RangeRef one{{1, 1}, {1, 1}};
    if (!which({1, 1}, one)) return;
    // The change works on a temporary format whose parts are then copied back, so the record's
    // name, number format and include flags stay untouched.
    CellFormat f = formats(which).front();
    change(f, {1, 1}, one);
    StyleRecord& s = book_->styles.at(index_);
    s.font = f.font;
    s.fill = f.fill;
    s.border = f.border;
    s.alignment = f.alignment;
    s.protection = f.protection;
    book_->saved = false;
  }

  const Palette& palette() const override { return book_->palette; }

 private:
  detail::WorkbookData* book_;
  std::uint32_t index_;
};

[[noreturn]] void notFound() { vb::raise(9, "Subscript out of range"); }

}  // namespace

// Looks the record up afresh on each call, because adding a style can move the list's storage. For
// the same reason the reference returned must not be kept across an addition. A handle without a
// workbook, or with a position past the end, raises 424.
StyleRecord& Style::record() const {
  if (!book_ || index_ >= book_->styles.size()) vb::raise(424, "Object required");
  return book_->styles[index_];
}

std::string Style::Name() const { return record().name; }
bool Style::BuiltIn() const { return record().builtIn; }
vb::Variant Style::NumberFormat() const { return vb::Variant(record().numberFormat); }
void Style::setNumberFormat(std::string_view code) {
  try {
    // A code that does not parse throws before the assignment, so the style keeps its former
    // number format.
    record().numberFormat = excel::NumberFormat::get(code)->code();
  } catch (const FormatCodeError&) {
    raiseApplicationError("Unable to set the NumberFormat property of the Style class");
  }
}

// The flags are read when a style is applied. Switching one later leaves the own-formatting marks
// of cells already styled as they are.
#define DAYLOOM_STYLE_FLAG(Member, field)                   \
  bool Style::Member() const { return record().field; }    \
  void Style::set##Member(bool on) { record().field = on; }
DAYLOOM_STYLE_FLAG(IncludeNumber, includeNumber)
DAYLOOM_STYLE_FLAG(IncludeFont, includeFont)
DAYLOOM_STYLE_FLAG(IncludeAlignment, includeAlignment)
DAYLOOM_STYLE_FLAG(IncludeBorder, includeBorder)
DAYLOOM_STYLE_FLAG(IncludePatterns, includePatterns)
DAYLOOM_STYLE_FLAG(IncludeProtection, includeProtection)
#undef DAYLOOM_STYLE_FLAG

std::shared_ptr<FormatTarget> Style::formatTarget() const {
  // Called only for its check: a dead handle raises 424 here instead of failing later inside the
  // target.
  record();
  return std::make_shared<StyleTarget>(book_, index_);
}

Style Styles::Add(std::string_view name) {
  if (name.empty() || detail::findStyle(*book_, name))
    raiseApplicationError("Add method of Styles class failed");
  // The first record is the template, so the list must not be empty. The copy takes over its
  // include flags as well as its formats.
  StyleRecord s = book_->styles.front();
  s.name = std::string(name);
  s.builtIn = false;
  book_->styles.push_back(std::move(s));
  book_->saved = false;
  return Style(book_, static_cast<std::uint32_t>(book_->styles.size() - 1));
}

Style Styles::operator()(std::string_view name) const {
  auto index = detail::findStyle(*book_, name);
  if (!index) notFound();
  return Style(book_, *index);
}

Style Styles::operator()(long index) const {
  if (index < 1 || index > Count()) notFound();
  return Style(book_, static_cast<std::uint32_t>(index - 1));
}

long Styles::Count() const { return static_cast<long>(book_->styles.size()); }

namespace detail {

namespace {

std::optional<std::uint32_t> firstNamed(const std::vector<StyleRecord>& styles, std::string_view name) {
  for (std::size_t i = 0; i < styles.size(); ++i)
    if (sameText(styles[i].name, name)) return static_cast<std::uint32_t>(i);
  return std::nullopt;
}

// FNV-1a over eight bytes at a time, each byte with its 0x20 bit set: an ASCII letter hashes as
// its lower case (other bytes may collide, which a hash allows).
std::size_t caseBlindHash(std::string_view text) {
  constexpr std::uint64_t kHigh = 0x8080808080808080ull, kCase = 0x2020202020202020ull;
  std::uint64_t h = 14695981039346656037ull, high = 0;
  std::size_t i = 0;
  for (; i + 8 <= text.size(); i += 8) {
    std::uint64_t word;
    std::memcpy(&word, text.data() + i, 8);
    high |= word;
    h = (h ^ (word | kCase)) * 1099511628211ull;
  }
  // The last 0 to 7 bytes, padded with zeros, are mixed in even when none are left. Padding
  // becomes 0x20 like a space, so "a" and "a " hash alike and the equality test has to tell them
  // apart.
  std::uint64_t tail = 0;
  std::memcpy(&tail, text.data() + i, text.size() - i);
  high |= tail;
  h = (h ^ (tail | kCase)) * 1099511628211ull;
  return (high & kHigh) ? 0 : static_cast<std::size_t>(h ^ (h >> 29));  // 0: not all ASCII
}

}  // namespace

std::size_t StyleIndex::FoldedHash::operator()(std::string_view name) const {
  // Names that are the same but for case hash alike: beyond ASCII, through their folded form.
  const std::size_t h = caseBlindHash(name);
  return h != 0 ? h : caseBlindHash(foldedName(name));
}

bool StyleIndex::SameText::operator()(std::string_view a, std::string_view b) const {
  // Mostly the very same text; otherwise lengths that differ leave only characters beyond ASCII to
  // make the names the same.
  if (a.size() != b.size()) return sameText(a, b);
  if (std::memcmp(a.data(), b.data(), a.size()) == 0) return true;
  for (std::size_t i = 0; i < a.size(); ++i) {
    char x = a[i], y = b[i];
    // One byte beyond ASCII in either name hands the whole comparison to sameText, as folding
    // single bytes would not do for it.
    if ((static_cast<unsigned char>(x) | static_cast<unsigned char>(y)) >= 0x80) return sameText(a, b);
    if (x >= 'A' && x <= 'Z') x = static_cast<char>(x + ('a' - 'A'));
    if (y >= 'A' && y <= 'Z') y = static_cast<char>(y + ('a' - 'A'));
    if (x != y) return false;
  }
  return true;
}

// Indexes only what was appended: with 40 names indexed and 42 in the list, it adds positions 40
// and 41. Storage that moved or a list that shrank means starting over. try_emplace keeps the
// earlier position when a name occurs twice.
void StyleIndex::catchUp(const std::vector<StyleRecord>& styles) {
  if (seen_ != styles.data() || indexed_ > styles.size()) {
    first_.clear();
    indexed_ = 0;
  }
  for (; indexed_ < styles.size(); ++indexed_) first_.try_emplace(styles[indexed_].name, static_cast<std::uint32_t>(indexed_));
  seen_ = styles.data();
}

std::optional<std::uint32_t> StyleIndex::find(const std::vector<StyleRecord>& styles, std::string_view name) {
  catchUp(styles);
  const auto hit = first_.find(name);
  // The key matched the name; the list's entry still bearing the key's very text confirms it.
  if (hit != first_.end() && hit->second < styles.size() && styles[hit->second].name == hit->first) return hit->second;
  // Unknown, or a name changed in place: the list decides, and the index starts afresh.
  const auto found = firstNamed(styles, name);
  // A name found nowhere leaves the index alone, so repeated misses cost a scan each but no
  // rebuild. Clearing seen_ is what forces catchUp to start over.
  if (found || hit != first_.end()) {
    seen_ = nullptr;
    catchUp(styles);
  }
  return found;
}

// A look-up may update the index although the workbook is const, so it does not count as a mere
// read between threads.
std::optional<std::uint32_t> findStyle(const WorkbookData& book, std::string_view name) { return book.styleIndex.find(book.styles, name); }

void applyStyle(SheetData& sheet, const std::vector<RangeRef>& areas, std::uint32_t style) {
  WorkbookData& book = *sheet.book;
  const StyleRecord& s = book.styles.at(style);
  // The key for remembered results: the style's position in the low 32 bits, the flags in bits 32
  // to 36. Style 3 including font and border gives 3 + 2^32 + 2^34 = 21474836483. The flags belong
  // in it because switching one changes the resulting format; includeNumber does not, as number
  // formats are set on the cells below.
  const std::uint64_t application = std::uint64_t{style} | std::uint64_t{s.includeFont} << 32 | std::uint64_t{s.includePatterns} << 33 |
                                    std::uint64_t{s.includeBorder} << 34 | std::uint64_t{s.includeAlignment} << 35 |
                                    std::uint64_t{s.includeProtection} << 36;
  std::uint32_t lastFrom = 0, lastTo = 0;  // cells side by side mostly share a format
  bool any = false;
  // Held by reference: a closure this size would cost the walk an allocation.
  const auto map = [&](std::uint32_t index) {
    if (any && index == lastFrom) return lastTo;
    std::uint32_t to = 0;
    if (const std::uint32_t* known = book.formats.rememberedStyling(index, application)) {
      to = *known;
    } else {
      CellFormat f = book.formats[index];
      f.style = style;
      // Clearing a mark lets the style's part show through. Parts the style leaves out keep their
      // marks, yet the link to the style changes in either case.
      if (s.includeFont) f.ownFont = false;
      if (s.includePatterns) f.ownFill = false;
      if (s.includeBorder) f.ownBorder = false;
      if (s.includeAlignment) f.ownAlignment = false;
      if (s.includeProtection) f.ownProtection = false;
      to = book.formats.intern(f);
      book.formats.rememberStyling(index, application, to);
    }
    any = true;
    lastFrom = index;
    return lastTo = to;
  };
  mapFormats(sheet, areas, FormatTarget::Selector{}, std::ref(map));
  if (!s.includeNumber) return;
  auto format = NumberFormat::get(s.numberFormat);
  // General is stored as a null format.
  for (const auto& a : areas)
    sheet.cells.forEach(a, [&](const CellAddress&, Cell& c) { c.format = format->isGeneral() ? nullptr : format; });
}

std::uint32_t importFormat(const WorkbookData& from, WorkbookData& to, std::uint32_t index) {
  if (&from == &to) return index;
  CellFormat f = from.formats[index];
  // A link past the end of the list falls back to the first style. The reference stays valid
  // through the push_back below because the two workbooks are known to differ here.
  const StyleRecord& style = from.styles.at(f.style < from.styles.size() ? f.style : 0);
  // A style of that name already in the target wins, even if its formats differ, so parts the cell
  // does not own may look different after the copy.
  if (auto there = findStyle(to, style.name)) {
    f.style = *there;
  } else {
    to.styles.push_back(style);
    f.style = static_cast<std::uint32_t>(to.styles.size() - 1);
  }
  return to.formats.intern(f);
}

std::uint32_t FormatImport::operator()(std::uint32_t index) {
  if (&from_ == &to_) return index;
  if (index >= done_.size()) done_.resize(index + 1, 0);
  // Storing the result plus one keeps position 0 apart from "not yet done": if index 5 becomes 12,
  // done_[5] holds 13 and later calls return 12.
  if (done_[index] == 0) done_[index] = importFormat(from_, to_, index) + 1;
  return done_[index] - 1;
}

}  // namespace detail

}  // namespace excel

namespace excel {

// Answers for the first cell only, even when the other cells have different styles.
excel::Style Range::Style() const {
  const auto& s = *sheetData();
  const CellFormat& f = s.book->formats[detail::formatIndexAt(s, area().first)];
  return excel::Style(s.book, f.style < s.book->styles.size() ? f.style : 0);
}

void Range::setStyle(std::string_view name) {
  auto index = detail::findStyle(*sheetData()->book, name);
  if (!index) raiseApplicationError("Unable to set the Style property of the Range class");
  detail::applyStyle(*sheetData(), areas(), *index);
}

// Goes by name, so a style from another workbook selects this workbook's style of the same name,
// and raises an error if there is none.
void Range::setStyle(const excel::Style& style) { setStyle(style.Name()); }

}  // namespace excel
