#pragma once
// Run by the outer setup before it installs: unregisters the libraries and controls of every
// installed version (this one too) and asks the tray program to close.
#include <chrono>
#include <string>
#include <string_view>
#include <vector>

namespace dayloom::priorunreg {

struct Version {
  const char* key;  // under HKEY_LOCAL_MACHINE and HKEY_CURRENT_USER
  std::vector<const char*> files;  // in the order they are unregistered
};
// Versions 4, 3 and 2, in the order they are handled.
const std::vector<Version>& versions();

// The value (any type, as text) of a key below a root named in full ("HKEY_LOCAL_MACHINE"), ""
// when the root, key or value is missing. Reading never creates the key.
std::string GetRegistry(std::string_view root, std::string_view path, std::string_view valueName);

// Posts WM_CLOSE to the tray program's window, when there is one.
void removeWinFromSysTray();

// The whole run; `pause` is the time left for the tray program before the end. Returns the
// libraries handed to the registration tool, in order.
std::vector<std::string> Form_Load(std::chrono::milliseconds pause = std::chrono::milliseconds(300));

}  // namespace dayloom::priorunreg
