#pragma once
// VB's Collection as an object (what "New Collection" gives): items by 1-based index or by key,
// reached late-bound, so a caller can hand a keyed collection to a class it made by ProgID.
#include <memory>

#include "platform/com/Dispatch.h"

namespace com {

// An empty collection: Add(item, [key], [before], [after]), Item(indexOrKey) (the default member),
// Count and Remove(indexOrKey), raising as VB's do.
std::shared_ptr<Dispatch> newCollection();

}  // namespace com
