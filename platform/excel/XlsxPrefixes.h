#pragma once
// Some writers bind the main namespace of a part to a prefix (<x:worksheet xmlns:x="…">) instead
// of making it the default. The reader looks elements up by their plain names, so the prefix of the
// part's own namespace is dropped once after parsing; prefixes of other namespaces stay.
#include <pugixml.hpp>

namespace excel::xlsx {

void dropOwnPrefix(pugi::xml_document& doc);

}  // namespace excel::xlsx
