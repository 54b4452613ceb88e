#include "addin/shared/Globals_EntryText.h"

#include "addin/shared/ErrorsAndLogger.h"

namespace dayloom {

std::string RightArrowChar() { return "\u25BA"; }
std::string LeftArrowChar() { return "\u25C4"; }

std::string SimpleWildCardReplace(std::string& text, const std::string& startTag, const std::string& endTag,
                                  const std::string& replacement, bool onlyFirst) {
  if (startTag.empty()) return text;
  try {
    std::size_t start = text.find(startTag);
    while (start != std::string::npos) {
      const std::size_t end = text.find(endTag, start + startTag.size());
      if (end == std::string::npos) {
        // During a build nobody may be asked anything: the tag stays and the log says so.
        WriteLog("SimpleWildCardReplace: End match tag not found: " + endTag);
        break;
      }
      text.replace(start, end + endTag.size() - start, replacement);
      if (onlyFirst) break;
      start = text.find(startTag, start + replacement.size());
    }
  } catch (const std::exception& e) {
    ReportError(std::string("SimpleWildCardReplace: ") + e.what(), "");
  }
  return text;
}

bool AddUniqueKey(const std::string& key, std::optional<vb::Collection>& collection) {
  try {
    if (!collection) collection.emplace();
    if (!key.empty() && collection->Exists(key)) return true;
    collection->Add(vb::Variant(key), key);
  } catch (...) {
  }
  return false;
}

}  // namespace dayloom
