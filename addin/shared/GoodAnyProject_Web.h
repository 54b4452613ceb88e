#pragma once
// Web requests: whether a page exists before the browser is sent to it, a document downloaded as
// text, and UTF-8 bytes turned into text. All of them are synchronous and never raise.
#include <cstdint>
#include <span>
#include <string>

namespace dayloom {

// The address as the web functions take it: one without "://" (searched without regard to case)
// that starts with a host name is taken as "http://" + it, so a probe and the browser agree on
// "www.example.com/page". Anything else (a Windows path, "javascript:…") is left as it is.
std::string withDefaultScheme(const std::string& url);

// False when the page answers 404, when the server fails (5xx) or when nothing answers at all (no
// network, a name that does not resolve, a closed port, a time-out); true for every other answer,
// a redirect included, which is not followed. The address goes through withDefaultScheme.
// One request object serves every probe of the process.
bool probeURL(const std::string& url);

// The body of a 2xx answer decoded as UTF-8, redirects followed; "" for any other answer, a failure
// or a body over the download limit. The failure is logged (scheme and host only).
std::string httpGetText(const std::string& url);

// The bytes as text: sequences that are not UTF-8 become U+FFFD, one for each maximal ill-formed
// part; a leading byte-order mark stays, as U+FEFF. No bytes give "".
std::string utf8BytesToString(std::span<const std::uint8_t> bytes);

}  // namespace dayloom
