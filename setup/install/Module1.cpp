/*
 * Asks Windows for the user's name and turns a failure into an empty text.
 */
#include "setup/install/Module1.h"

#include <exception>

#include "platform/win/SystemInfo.h"

namespace dayloom::install {

std::string windowsUserName() {
  try {
    std::string name = win::GetUserName();
    // With no zero character find gives npos, and the whole name is kept.
    return name.substr(0, name.find('\0'));
  } catch (const std::exception&) {
    return {};
  }
}

}  // namespace dayloom::install
