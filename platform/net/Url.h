#pragma once
// What may be said about a web address, and where a download may be sent on.
#include <string>
#include <string_view>

namespace net {

// The scheme and host of an address, lower-cased ("https://calendar.example.com"), for logs and
// messages. A feed address may hold a secret anywhere after the host (path, query, fragment) or
// before it (user:password@), and the port says nothing useful, so all of those are dropped.
// Without "://" the result is the host alone.
std::string redactUrl(std::string_view url);

// The lower-cased scheme of an address ("" when it has none).
std::string urlScheme(std::string_view url);

// Whether a download may follow a redirect from one absolute address to another: only to http or
// https, and never from https down to http (that would send the request, and any secret in the
// new address, in clear text).
bool redirectAllowed(std::string_view from, std::string_view to);

}  // namespace net
