#include "platform/excel/TextCollation.h"

#include <unicode/coll.h>
#include <unicode/locid.h>

#include <map>
#include <memory>
#include <mutex>
#include <string>

#include "platform/vb/Locale.h"
#include "platform/vb/Strings.h"

namespace excel {

namespace {

// Opening a collator costs far more than a comparison, so each locale's is opened once and kept;
// comparing through a collator that is not changed again is safe from any thread.
const icu::Collator* collatorFor(const std::string& localeName) {
  static std::mutex mutex;
  static std::map<std::string, std::unique_ptr<icu::Collator>> collators;
  std::lock_guard lock(mutex);
  auto it = collators.find(localeName);
  if (it != collators.end()) return it->second.get();
  std::string icuName = localeName;
  for (char& c : icuName)
    if (c == '-') c = '_';
  UErrorCode status = U_ZERO_ERROR;
  std::unique_ptr<icu::Collator> collator(icu::Collator::createInstance(icu::Locale(icuName.c_str()), status));
  if (U_FAILURE(status) || !collator) {
    collator.reset();
  } else {
    collator->setStrength(icu::Collator::SECONDARY);  // case is the third level: it does not count
  }
  return collators.emplace(localeName, std::move(collator)).first->second.get();
}

int byteOrder(std::string_view a, std::string_view b) {
  std::string x = vb::UCase(a), y = vb::UCase(b);
  return x < y ? -1 : (x > y ? 1 : 0);
}

}  // namespace

int collateText(std::string_view a, std::string_view b) {
  const icu::Collator* collator = collatorFor(vb::currentLocale().name);
  if (!collator) return byteOrder(a, b);
  UErrorCode status = U_ZERO_ERROR;
  UCollationResult r = collator->compareUTF8(icu::StringPiece(a.data(), static_cast<int32_t>(a.size())),
                                             icu::StringPiece(b.data(), static_cast<int32_t>(b.size())), status);
  if (U_FAILURE(status)) return byteOrder(a, b);
  return r == UCOL_LESS ? -1 : (r == UCOL_GREATER ? 1 : 0);
}

}  // namespace excel
