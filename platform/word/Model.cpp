/*
 * Measures paragraphs in positions and keeps their running totals in a tree that converts between
 * positions and paragraphs. The document rebuilds the tree on demand when it is marked stale, and
 * lookups go through that check.
 */
#include "platform/word/Model.h"

#include "platform/vb/Codepage.h"
#include "platform/vb/Error.h"

namespace word::detail {

// Kept XML and drawings add nothing; text counts in UTF-16 units.
long Paragraph::textLength() const {
  long n = 0;
  for (const auto& i : inlines)
    if (i.kind == Inline::Text) n += static_cast<long>(i.text.size());
  return n;
}

long Paragraph::length() const {
  if (kind == Block) return 0;
  if (kind == RowEnd) return 1;
  return textLength() + 1;
}

void PositionIndex::rebuild(const std::vector<Paragraph>& paragraphs) {
  const std::size_t n = paragraphs.size();
  tree_.assign(n + 1, 0);
  total_ = 0;
  for (std::size_t i = 0; i < n; ++i) {
    const long len = paragraphs[i].length();
    total_ += len;
    tree_[i + 1] += len;
    // Adds the lowest set bit, so slot 6 passes its sum to slot 8. Each slot is complete when
    // reached, which makes the build linear.
    const std::size_t parent = (i + 1) + ((i + 1) & (~(i + 1) + 1));
    if (parent <= n) tree_[parent] += tree_[i + 1];
  }
  top_ = 1;
  while (static_cast<std::size_t>(top_) * 2 <= n) top_ *= 2;
}

void PositionIndex::add(std::size_t paragraph, long delta) {
  total_ += delta;
  for (std::size_t i = paragraph + 1; i < tree_.size(); i += i & (~i + 1)) tree_[i] += delta;
}

long PositionIndex::startOf(std::size_t paragraph) const {
  long sum = 0;
  for (std::size_t i = paragraph; i > 0; i -= i & (~i + 1)) sum += tree_[i];
  return sum;
}

std::size_t PositionIndex::paragraphAt(long p) const {
  // The first paragraph whose running total passes p; paragraphs of length 0 are stepped over.
  std::size_t at = 0;
  long rest = p;
  // With lengths 3, 0, 2, position 3 takes slot 2 in one step and ends at index 2, past the empty
  // paragraph.
  for (std::size_t step = static_cast<std::size_t>(top_); step > 0 && tree_.size() > 1; step /= 2) {
    const std::size_t next = at + step;
    if (next < tree_.size() && tree_[next] <= rest) {
      at = next;
      rest -= tree_[next];
    }
  }
  return at;
}

void DocumentData::reindex() {
  index.rebuild(paragraphs);
  indexStale = false;
}

// A change of length must reach the index through add or set indexStale, or old sums are returned.
const PositionIndex& DocumentData::positions() {
  if (indexStale) reindex();
  return index;
}

DocumentData& live(const std::shared_ptr<DocumentData>& d) {
  if (!d || d->closed) vb::raise(5825, "Object has been deleted.");
  return *d;
}

std::u16string utf16(std::string_view text) { return vb::toUtf16(text); }

std::string utf8(std::u16string_view text) { return vb::toUtf8(text); }

}  // namespace word::detail
