/*
 * Reads and edits a stretch of a document through a start and end pair held by shared pointer.
 * Edits go to the story functions and then write the new bounds back into the pair. Font and
 * Shading objects hold the same pair, so they follow the range when it moves. Access to the
 * document passes through a check that raises once it is closed.
 */
#include "platform/word/Range.h"

#include <algorithm>

#include "platform/vb/Convert.h"
#include "platform/vb/Error.h"
#include "platform/word/Document.h"
#include "platform/word/Render.h"
#include "platform/word/Story.h"
#include "platform/win/Input.h"

namespace word {

using detail::RunFormat;

Range::Range(std::shared_ptr<detail::DocumentData> d, long start, long end)
    : d_(std::move(d)), span_(std::make_shared<std::pair<long, long>>(start, end)) {}

// Joins an existing pair, so moving either range moves both; the other constructor starts a pair
// of its own.
Range::Range(std::shared_ptr<detail::DocumentData> d, std::shared_ptr<std::pair<long, long>> span)
    : d_(std::move(d)), span_(std::move(span)) {}

detail::DocumentData& Range::doc() const { return detail::live(d_); }

// Edits made elsewhere can leave the stored pair past the end of the document. With a total of 10,
// a pair of 12 and 15 reads as 10 and 10; the stored pair is left as it is.
std::pair<long, long> Range::clamped() const {
  const long total = doc().positions().total();
  const long s = std::clamp(span_->first, 0L, total), e = std::clamp(span_->second, s, total);
  return {s, e};
}

long Range::Start() const { return clamped().first; }
long Range::End() const { return clamped().second; }

// Negative positions raise, large ones are cut to the end, and reversed ones are swapped: with a
// total of 20, 30 and 5 become 5 and 20.
void Range::SetRange(long start, long end) {
  const long total = doc().positions().total();
  if (start < 0 || end < 0) vb::raise(4608, "Value out of range");
  start = std::min(start, total);
  end = std::min(end, total);
  if (end < start) std::swap(start, end);
  *span_ = {start, end};
}

// A start moved beyond the end takes the end along: 2 to 6 with a start of 9 becomes 9 to 9.
void Range::setStart(long p) { SetRange(p, std::max(p, End())); }
void Range::setEnd(long p) { SetRange(std::min(p, Start()), p); }

std::string Range::Text() const {
  const auto [s, e] = clamped();
  return detail::storyText(doc(), s, e);
}

void Range::setText(const vb::Variant& text) {
  auto [s, e] = clamped();
  detail::DocumentData& d = doc();
  // Converted before the deletion, so a conversion that raises leaves the document untouched.
  const std::string value = vb::CStr(text);
  // A cell's text is replaced up to its end mark, which stays.
  if (e > s && detail::isTableMark(d, e - 1)) --e;
  detail::deleteText(d, s, e);
  // The new end uses the count insertText returns, since positions are UTF-16 units and not the
  // bytes of value.
  const long n = detail::insertText(d, s, detail::utf16(value));
  *span_ = {s, s + n};
}

// The start stays put, so the range grows over the new text: three characters put before 4 to 7
// give 4 to 10.
void Range::InsertBefore(std::string_view text) {
  const auto [s, e] = clamped();
  const long n = detail::insertText(doc(), s, detail::utf16(text));
  *span_ = {s, e + n};
}

void Range::InsertAfter(std::string_view text) {
  const auto [s, e] = clamped();
  const long n = detail::insertText(doc(), e, detail::utf16(text));
  *span_ = {s, e + n};
}

void Range::InsertParagraphAfter() { InsertAfter("\r"); }

void Range::Collapse(int direction) {
  const auto [s, e] = clamped();
  *span_ = direction == wdCollapseEnd ? std::pair{e, e} : std::pair{s, s};
}

Font Range::Font() const { return word::Font(d_, span_); }

Shading Range::Shading() const {
  // The lambdas capture copies of the shared pointers and not the range itself, so the Shading can
  // outlive it.
  auto d = d_;
  auto span = span_;
  return word::Shading(
      [d, span] {
        const RunFormat f = detail::formatAt(detail::live(d), span->first);
        return f.shading.value_or(wdColorAutomatic);
      },
      [d, span](std::int32_t bgr) {
        detail::formatText(detail::live(d), span->first, span->second, [bgr](RunFormat& f) {
          // Clearing the property, instead of storing the automatic value, lets the styles decide
          // again.
          if (bgr == wdColorAutomatic) f.shading.reset();
          else f.shading = bgr;
        });
      });
}

Range Range::FirstParagraph() const {
  const auto [s, e] = detail::paragraphSpan(doc(), Start());
  return Range(d_, s, e);
}

void Range::CopyAsPicture() const {
  const auto [s, e] = clamped();
  // Picture and text are both ready before the clipboard is cleared, so a failure while drawing
  // keeps its old contents.
  win::Picture picture = detail::renderRange(doc(), s, e);
  const std::string text = Text();
  win::input().clearClipboard();
  win::input().setClipboardPicture(picture);
  if (!text.empty()) win::input().setClipboardText(text);
}

Document Range::Document() const {
  // Called only for its check, so a closed document raises here.
  doc();
  return word::Document(d_);
}

void Selection::TypeText(std::string_view text) {
  // setText leaves the range over the new text and the collapse then moves past it: typing two
  // characters at 5 gives 5 to 7, then 7 to 7.
  setText(vb::Variant(std::string(text)));
  Collapse(wdCollapseEnd);
}

// ---- Font ----

RunFormat Font::first() const { return detail::formatAt(detail::live(d_), span_->first); }

// An insertion point changes nothing, though a closed document still raises.
void Font::apply(const std::function<void(RunFormat&)>& fn) {
  detail::DocumentData& d = detail::live(d_);
  if (span_->second > span_->first) detail::formatText(d, span_->first, span_->second, fn);
}

std::string Font::Name() const { return first().name.value_or("Calibri"); }
void Font::setName(std::string_view name) {
  apply([n = std::string(name)](RunFormat& f) { f.name = n; });
}
double Font::Size() const { return first().size.value_or(11); }
void Font::setSize(double points) {
  // Checked ahead of apply, so a bad size raises even on an empty range.
  if (points < 1 || points > 1638) vb::raise(4608, "Value out of range");
  apply([points](RunFormat& f) { f.size = points; });
}
bool Font::Bold() const { return first().bold.value_or(false); }
void Font::setBold(bool on) {
  // False is stored as an explicit off, which differs from unset and so isn't inherited from the
  // styles.
  apply([on](RunFormat& f) { f.bold = on; });
}
bool Font::Italic() const { return first().italic.value_or(false); }
void Font::setItalic(bool on) {
  apply([on](RunFormat& f) { f.italic = on; });
}
int Font::Underline() const { return first().underline.value_or(0); }
void Font::setUnderline(int kind) {
  apply([kind](RunFormat& f) { f.underline = kind; });
}
std::int32_t Font::Color() const { return first().color.value_or(wdColorAutomatic); }
void Font::setColor(std::int32_t bgr) {
  apply([bgr](RunFormat& f) {
    if (bgr == wdColorAutomatic) f.color.reset();
    else f.color = bgr;
  });
}

}  // namespace word
