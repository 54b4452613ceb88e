#include "platform/vb/Collection.h"

#include <cstdint>

#include "platform/vb/Error.h"
#include "platform/vb/Math.h"
#include "platform/vb/Strings.h"

namespace vb {

std::size_t Collection::positionOf(const Variant& indexOrKey) const {
  if (indexOrKey.isString()) {
    const auto it = byKey_.find(foldCase(indexOrKey.stringValue()));
    if (it == byKey_.end()) raise(err::InvalidProcedureCall);
    return it->second;
  }
  if (indexOrKey.isNull()) raise(err::InvalidUseOfNull);
  double index = 0;
  switch (indexOrKey.type()) {
    case VarType::Empty: break;
    case VarType::Integer:
    case VarType::Long:
    case VarType::Single:
    case VarType::Double:
    case VarType::Currency:
    case VarType::Date:
    case VarType::Boolean:
    case VarType::Byte: index = roundHalfEven(indexOrKey.numberValue()); break;
    default: raise(err::TypeMismatch);
  }
  if (!(index >= 1 && index <= static_cast<double>(items_.size()))) raise(err::SubscriptOutOfRange);
  return static_cast<std::size_t>(index) - 1;
}

void Collection::reindexFrom(std::size_t from) {
  for (std::size_t p = from; p < keys_.size(); ++p)
    if (!keys_[p].empty()) byKey_[keys_[p]] = p;
}

void Collection::Add(Variant item, std::string_view key, const Variant& before, const Variant& after) {
  const bool hasBefore = !before.isMissing();
  const bool hasAfter = !after.isMissing();
  if (hasBefore && hasAfter) raise(err::InvalidProcedureCall);
  std::string folded = foldCase(key);
  if (!folded.empty() && byKey_.contains(folded)) raise(err::KeyAlreadyAssociated);

  std::size_t at = items_.size();
  if (hasBefore) at = positionOf(before);
  if (hasAfter) at = positionOf(after) + 1;

  items_.insert(items_.begin() + static_cast<std::ptrdiff_t>(at), std::move(item));
  keys_.insert(keys_.begin() + static_cast<std::ptrdiff_t>(at), std::move(folded));
  reindexFrom(at);
}

const Variant& Collection::Item(const Variant& indexOrKey) const { return items_[positionOf(indexOrKey)]; }

void Collection::Remove(const Variant& indexOrKey) {
  const std::size_t at = positionOf(indexOrKey);
  if (!keys_[at].empty()) byKey_.erase(keys_[at]);
  items_.erase(items_.begin() + static_cast<std::ptrdiff_t>(at));
  keys_.erase(keys_.begin() + static_cast<std::ptrdiff_t>(at));
  reindexFrom(at);
}

bool Collection::Exists(std::string_view key) const { return byKey_.contains(foldCase(key)); }

}  // namespace vb
