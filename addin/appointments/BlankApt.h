#pragma once
#include <string>

namespace dayloom {

// The subject shown for an appointment without one, in the interface language.
std::string BLANK_APT();

}  // namespace dayloom
