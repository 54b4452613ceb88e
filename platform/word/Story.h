#pragma once
// Edits of a document's story by Word's positions: the work under Range and Selection.
#include <functional>
#include <string>

#include "platform/word/Model.h"

namespace word::detail {

// Characters of [start, end), marks as Word gives them ("\r", "\r\a" for cell and row ends).
std::string storyText(DocumentData& d, long start, long end);
// Inserts text at p in the format of the character before it; "\r" (or "\r\n", "\n") starts a new
// paragraph. Returns the number of positions inserted.
long insertText(DocumentData& d, long p, std::u16string_view text);
// Removes [start, end); paragraphs whose marks go are joined. Raises 4605 when the span holds a
// table's cell or row mark, as Word refuses such an edit.
void deleteText(DocumentData& d, long start, long end);
// Calls fn on the format of every character in [start, end), splitting runs at the edges; an empty
// span changes nothing.
void formatText(DocumentData& d, long start, long end, const std::function<void(RunFormat&)>& fn);
// The format of the character at p (the paragraph mark's for an empty paragraph).
RunFormat formatAt(DocumentData& d, long p);
// Whether position p is a cell's or a row's end mark.
bool isTableMark(DocumentData& d, long p);
// [start, end) of the paragraph holding p.
std::pair<long, long> paragraphSpan(DocumentData& d, long p);

}  // namespace word::detail
