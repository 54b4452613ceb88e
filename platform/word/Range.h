#pragma once
// Range, Selection and what hangs off them. A Range is an object reference, as in VB: copies share
// their start and end, so a write through one is seen through all. Positions count as Word's.
#include <functional>
#include <memory>
#include <string>
#include <string_view>

#include "platform/vb/Variant.h"
#include "platform/word/Model.h"

namespace word {

class Range;
class Document;

// wdCollapseStart, wdCollapseEnd.
inline constexpr int wdCollapseStart = 1;
inline constexpr int wdCollapseEnd = 0;

class Font {
 public:
  explicit Font(std::shared_ptr<detail::DocumentData> d, std::shared_ptr<std::pair<long, long>> span)
      : d_(std::move(d)), span_(std::move(span)) {}
  // Readers give the first character's format; defaults where the styles decide.
  std::string Name() const;
  void setName(std::string_view name);
  double Size() const;
  void setSize(double points);
  bool Bold() const;
  void setBold(bool on);
  bool Italic() const;
  void setItalic(bool on);
  int Underline() const;
  void setUnderline(int kind);
  std::int32_t Color() const;
  void setColor(std::int32_t bgr);

 private:
  detail::RunFormat first() const;
  void apply(const std::function<void(detail::RunFormat&)>& fn);
  std::shared_ptr<detail::DocumentData> d_;
  std::shared_ptr<std::pair<long, long>> span_;
};

// The shading of a range's characters or of a table cell.
class Shading {
 public:
  Shading(std::function<std::int32_t()> get, std::function<void(std::int32_t)> set)
      : get_(std::move(get)), set_(std::move(set)) {}
  // wdColorAutomatic when there is none; writing it clears the shading.
  std::int32_t BackgroundPatternColor() const { return get_(); }
  void setBackgroundPatternColor(std::int32_t bgr) { set_(bgr); }

 private:
  std::function<std::int32_t()> get_;
  std::function<void(std::int32_t)> set_;
};

class Range {
 public:
  Range(std::shared_ptr<detail::DocumentData> d, long start, long end);
  Range(std::shared_ptr<detail::DocumentData> d, std::shared_ptr<std::pair<long, long>> span);

  long Start() const;
  long End() const;
  void setStart(long p);
  void setEnd(long p);
  void SetRange(long start, long end);
  std::string Text() const;
  // Replaces the range's text; the range then covers the new text. A Date becomes the locale's short
  // date, as VB's conversion to text gives it.
  void setText(const vb::Variant& text);
  void InsertBefore(std::string_view text);
  void InsertAfter(std::string_view text);
  void InsertParagraphAfter();
  void Collapse(int direction = wdCollapseStart);
  word::Font Font() const;
  word::Shading Shading() const;
  // The first paragraph the range touches, as a range.
  Range FirstParagraph() const;
  // A picture of the drawings anchored in the range, drawn at 96 dpi, and its text, on the clipboard.
  void CopyAsPicture() const;
  word::Document Document() const;

  const std::shared_ptr<detail::DocumentData>& data() const { return d_; }

 protected:
  detail::DocumentData& doc() const;
  std::pair<long, long> clamped() const;
  std::shared_ptr<detail::DocumentData> d_;
  std::shared_ptr<std::pair<long, long>> span_;
};

// The selection of the active document: a range that typing moves along.
class Selection : public Range {
 public:
  using Range::Range;
  // Inserts at the selection (replacing it) and leaves an insertion point after the text.
  void TypeText(std::string_view text);
};

}  // namespace word
