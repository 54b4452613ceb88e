#pragma once
// Text pieces of appointment entries: the arrows of entries that run over several days, the
// stripping of tagged spans, and a list of names kept once each.
#include <optional>
#include <string>

#include "platform/vb/Collection.h"

namespace dayloom {

// U+25BA: the entry goes on on a later day.
std::string RightArrowChar();
// U+25C4: the entry began on an earlier day.
std::string LeftArrowChar();

// Replaces each span from startTag to the next endTag (or only the first with onlyFirst) by the
// replacement, case-sensitively, and returns the new text, which also goes into `text`. A start tag
// that no end tag follows stays as it is, with the rest of the text, and is logged. An empty start
// tag changes nothing.
std::string SimpleWildCardReplace(std::string& text, const std::string& startTag, const std::string& endTag,
                                  const std::string& replacement, bool onlyFirst);

// Adds the key under itself, creating the collection first when there is none. True when the key
// was there already (without regard to case), false when it was added.
bool AddUniqueKey(const std::string& key, std::optional<vb::Collection>& collection);

}  // namespace dayloom
