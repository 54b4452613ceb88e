#pragma once
// The style suffix of the build in progress (part of the Globals module's state): "_" and the style
// index, appended to every cell style a build creates. A builder sets it when it starts; the style
// name helpers only read it.
#include <string>

namespace dayloom {

// The process's one value, empty until a builder sets it.
std::string& StyleSuffix();

}  // namespace dayloom
