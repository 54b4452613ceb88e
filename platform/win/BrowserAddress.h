#pragma once
// What may go to the browser: web addresses only (http and https, with a host), as one argument,
// with every character that may not stand in an address percent-encoded. Anything else — other
// schemes, script or file addresses, text with no host — is refused.
#include <optional>
#include <string>
#include <string_view>

namespace win {

// The address ready for the browser, or nullopt when it is not an http(s) address. Existing %XX
// escapes are kept; blanks, quotes, control and non-ASCII bytes and the like are encoded.
std::optional<std::string> browserAddress(std::string_view url);

// True when the text starts with a URL scheme ("x:" with a scheme of two or more characters, so
// that "C:\..." is a path and not an address).
bool hasUrlScheme(std::string_view text);

}  // namespace win
