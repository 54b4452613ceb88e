#include "platform/word/Story.h"

#include <algorithm>

#include "platform/vb/Error.h"

namespace word::detail {

namespace {

[[noreturn]] void refuseTableEdit() {
  vb::raise(4605, "This method or property is not available because the object refers to the end of a table row.");
}

// Splits the paragraph's runs so that exactly `offset` characters lie before the returned inline.
std::size_t splitAt(Paragraph& para, long offset) {
  long seen = 0;
  for (std::size_t i = 0; i < para.inlines.size(); ++i) {
    Inline& in = para.inlines[i];
    if (in.kind != Inline::Text) {
      if (seen == offset) return i;
      continue;
    }
    const long len = static_cast<long>(in.text.size());
    if (offset == seen) return i;
    if (offset < seen + len) {
      Inline tail = in;
      tail.text = in.text.substr(static_cast<std::size_t>(offset - seen));
      in.text.resize(static_cast<std::size_t>(offset - seen));
      para.inlines.insert(para.inlines.begin() + static_cast<std::ptrdiff_t>(i) + 1, std::move(tail));
      return i + 1;
    }
    seen += len;
  }
  return para.inlines.size();
}

// The text run holding the character just before `offset` (offset > 0), or nullptr.
Inline* runBefore(Paragraph& para, long offset) {
  long seen = 0;
  for (auto& in : para.inlines) {
    if (in.kind != Inline::Text) continue;
    seen += static_cast<long>(in.text.size());
    if (seen >= offset && !in.text.empty()) return &in;
  }
  return nullptr;
}

RunFormat firstFormat(const Paragraph& para) {
  for (const auto& in : para.inlines)
    if (in.kind == Inline::Text && !in.text.empty()) return in.format;
  return para.markFormat;
}

struct Place {
  std::size_t paragraph;
  long offset;
};

Place placeOf(DocumentData& d, long p) {
  const PositionIndex& index = d.positions();
  if (p < 0 || p > index.total()) vb::raise(4608, "Value out of range");
  std::size_t i = index.paragraphAt(p);
  if (i >= d.paragraphs.size()) {  // the end of the story: the last paragraph's mark
    i = d.paragraphs.size() - 1;
    while (i > 0 && d.paragraphs[i].length() == 0) --i;
    return {i, d.paragraphs[i].textLength()};
  }
  return {i, p - index.startOf(i)};
}

void mergeAdjacent(Paragraph& para) {
  std::vector<Inline> out;
  for (auto& in : para.inlines) {
    if (in.kind == Inline::Text && in.text.empty()) continue;
    if (!out.empty() && in.kind == Inline::Text && out.back().kind == Inline::Text && out.back().format == in.format)
      out.back().text += in.text;
    else
      out.push_back(std::move(in));
  }
  para.inlines = std::move(out);
}

}  // namespace

std::string storyText(DocumentData& d, long start, long end) {
  if (end <= start) return {};
  std::u16string out;
  Place at = placeOf(d, start);
  long left = end - start;
  for (std::size_t i = at.paragraph; i < d.paragraphs.size() && left > 0; ++i) {
    const Paragraph& para = d.paragraphs[i];
    if (para.kind == Paragraph::Block) continue;
    const long from = i == at.paragraph ? at.offset : 0;
    long seen = 0;
    for (const auto& in : para.inlines) {
      if (in.kind != Inline::Text) continue;
      const long len = static_cast<long>(in.text.size());
      const long a = std::max(from, seen), b = std::min(seen + len, from + left);
      if (b > a) out.append(in.text, static_cast<std::size_t>(a - seen), static_cast<std::size_t>(b - a));
      seen += len;
    }
    const long taken = std::max(0L, std::min(seen, from + left) - from);
    left -= taken;
    if (left > 0 && from + taken >= para.textLength()) {
      out += para.kind == Paragraph::Normal ? u"\r" : u"\r\a";
      --left;
    }
  }
  return utf8(out);
}

long insertText(DocumentData& d, long p, std::u16string_view text) {
  Place at = placeOf(d, p);
  Paragraph* para = &d.paragraphs[at.paragraph];
  if (para->kind == Paragraph::RowEnd) refuseTableEdit();
  // Inserted text takes the format of the character before it, or of the paragraph's first.
  Inline* before = at.offset > 0 ? runBefore(*para, at.offset) : nullptr;
  const RunFormat format = before ? before->format : firstFormat(*para);
  long inserted = 0;
  std::size_t i = at.paragraph;
  long offset = at.offset;
  std::size_t pos = 0;
  bool structural = false;
  while (pos <= text.size()) {
    std::size_t brk = text.find_first_of(u"\r\n", pos);
    const std::u16string_view piece = text.substr(pos, brk == std::u16string_view::npos ? text.npos : brk - pos);
    if (!piece.empty()) {
      Paragraph& target = d.paragraphs[i];
      Inline* run = offset > 0 ? runBefore(target, offset) : nullptr;
      if (run && run->format == format && offset > 0) {
        // The common case, typing into a run: no split, no new run.
        long seen = 0;
        for (auto& in : target.inlines) {
          if (in.kind != Inline::Text) continue;
          if (&in == run) break;
          seen += static_cast<long>(in.text.size());
        }
        run->text.insert(static_cast<std::size_t>(offset - seen), piece);
      } else {
        const std::size_t k = splitAt(target, offset);
        Inline in;
        in.text = piece;
        in.format = format;
        target.inlines.insert(target.inlines.begin() + static_cast<std::ptrdiff_t>(k), std::move(in));
      }
      offset += static_cast<long>(piece.size());
      inserted += static_cast<long>(piece.size());
      if (!structural && !d.indexStale) d.index.add(i, static_cast<long>(piece.size()));
    }
    if (brk == std::u16string_view::npos) break;
    // A paragraph mark: the tail moves into a new paragraph that keeps this one's properties.
    Paragraph& head = d.paragraphs[i];
    const std::size_t k = splitAt(head, offset);
    Paragraph tail;
    tail.kind = head.kind;
    tail.pPr = head.pPr;
    tail.markFormat = head.markFormat;
    tail.table = head.table;
    tail.row = head.row;
    tail.col = head.col;
    tail.inlines.assign(std::make_move_iterator(head.inlines.begin() + static_cast<std::ptrdiff_t>(k)),
                        std::make_move_iterator(head.inlines.end()));
    head.inlines.resize(k);
    if (head.kind == Paragraph::CellEnd) head.kind = Paragraph::Normal;
    d.paragraphs.insert(d.paragraphs.begin() + static_cast<std::ptrdiff_t>(i) + 1, std::move(tail));
    d.indexStale = structural = true;
    ++i;
    offset = 0;
    ++inserted;
    pos = brk + (text[brk] == u'\r' && brk + 1 < text.size() && text[brk + 1] == u'\n' ? 2 : 1);
    if (pos > text.size()) break;
  }
  d.changed();
  return inserted;
}

void deleteText(DocumentData& d, long start, long end) {
  const long total = d.positions().total();
  end = std::min(end, total - 1);  // the last paragraph mark stays, as in Word
  if (end <= start) return;
  const Place a = placeOf(d, start), b = placeOf(d, end);
  for (std::size_t i = a.paragraph; i < b.paragraph; ++i)
    if (d.paragraphs[i].kind == Paragraph::CellEnd || d.paragraphs[i].kind == Paragraph::RowEnd ||
        (d.paragraphs[i].table != d.paragraphs[b.paragraph].table))
      refuseTableEdit();
  if (d.paragraphs[b.paragraph].kind == Paragraph::RowEnd) refuseTableEdit();
  if (a.paragraph == b.paragraph) {
    Paragraph& para = d.paragraphs[a.paragraph];
    const std::size_t from = splitAt(para, a.offset);
    const std::size_t to = splitAt(para, b.offset);
    // Kept: anything that is not text (bookmarks, fields' XML, drawings) between the two edges.
    std::vector<Inline> keep;
    for (std::size_t k = from; k < to; ++k)
      if (para.inlines[k].kind != Inline::Text) keep.push_back(std::move(para.inlines[k]));
    para.inlines.erase(para.inlines.begin() + static_cast<std::ptrdiff_t>(from), para.inlines.begin() + static_cast<std::ptrdiff_t>(to));
    para.inlines.insert(para.inlines.begin() + static_cast<std::ptrdiff_t>(from), keep.begin(), keep.end());
    mergeAdjacent(para);
    if (!d.indexStale) d.index.add(a.paragraph, start - end);
    d.changed();
    return;
  }
  Paragraph& first = d.paragraphs[a.paragraph];
  Paragraph& last = d.paragraphs[b.paragraph];
  first.inlines.resize(splitAt(first, a.offset));
  const std::size_t k = splitAt(last, b.offset);
  std::vector<Inline> kept;
  for (std::size_t i = a.paragraph + 1; i < b.paragraph; ++i)
    for (auto& in : d.paragraphs[i].inlines)
      if (in.kind != Inline::Text) kept.push_back(std::move(in));
  for (std::size_t j = 0; j < k; ++j)
    if (last.inlines[j].kind != Inline::Text) kept.push_back(std::move(last.inlines[j]));
  for (auto& in : kept) first.inlines.push_back(std::move(in));
  for (std::size_t j = k; j < last.inlines.size(); ++j) first.inlines.push_back(std::move(last.inlines[j]));
  // The joined paragraph ends with the later mark, and so takes its properties.
  first.pPr = last.pPr;
  first.markFormat = last.markFormat;
  first.kind = last.kind;
  mergeAdjacent(first);
  d.paragraphs.erase(d.paragraphs.begin() + static_cast<std::ptrdiff_t>(a.paragraph) + 1,
                     d.paragraphs.begin() + static_cast<std::ptrdiff_t>(b.paragraph) + 1);
  d.indexStale = true;
  d.changed();
}

void formatText(DocumentData& d, long start, long end, const std::function<void(RunFormat&)>& fn) {
  if (end <= start) return;
  const Place a = placeOf(d, start);
  long left = end - start;
  for (std::size_t i = a.paragraph; i < d.paragraphs.size() && left > 0; ++i) {
    Paragraph& para = d.paragraphs[i];
    if (para.kind == Paragraph::Block) continue;
    const long from = i == a.paragraph ? a.offset : 0;
    const long to = std::min(para.textLength(), from + left);
    const std::size_t k0 = splitAt(para, from), k1 = splitAt(para, to);
    for (std::size_t k = k0; k < k1; ++k)
      if (para.inlines[k].kind == Inline::Text) fn(para.inlines[k].format);
    left -= to - from;
    if (left > 0) {  // the mark too
      fn(para.markFormat);
      --left;
    }
    mergeAdjacent(para);
  }
  d.changed();
}

RunFormat formatAt(DocumentData& d, long p) {
  const Place at = placeOf(d, p);
  Paragraph& para = d.paragraphs[at.paragraph];
  long seen = 0;
  for (const auto& in : para.inlines) {
    if (in.kind != Inline::Text) continue;
    seen += static_cast<long>(in.text.size());
    if (seen > at.offset) return in.format;
  }
  return para.markFormat;
}

bool isTableMark(DocumentData& d, long p) {
  if (p < 0 || p >= d.positions().total()) return false;
  const Place at = placeOf(d, p);
  const Paragraph& para = d.paragraphs[at.paragraph];
  return para.kind == Paragraph::RowEnd || (para.kind == Paragraph::CellEnd && at.offset == para.textLength());
}

std::pair<long, long> paragraphSpan(DocumentData& d, long p) {
  const Place at = placeOf(d, p);
  const long s = d.positions().startOf(at.paragraph);
  return {s, s + d.paragraphs[at.paragraph].length()};
}

}  // namespace word::detail
