#pragma once
// The name Windows gives the user running the installer.
#include <string>

namespace dayloom::install {

// GetUserName's answer: the text before the first zero character.
std::string windowsUserName();

}  // namespace dayloom::install
