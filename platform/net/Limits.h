#pragma once
// Bounds on what the web layer takes from a server, each with its reason. HttpLimits starts from
// them; a caller may only narrow them for one request.
#include <chrono>
#include <cstddef>

namespace net {

// The largest body a download may bring, counted after decompression: a year of a busy shared
// calendar is a few megabytes, so this leaves room for ten years of it while a server that sends
// without end, or a small compressed answer that unpacks to gigabytes, is cut off.
inline constexpr std::size_t kMaxResponseBytes = 50u * 1024 * 1024;

// Redirects followed for one download: calendar services move a feed once or twice (http to https,
// an old host to a new one); a longer chain is a loop or a server sending the request around.
inline constexpr int kMaxRedirects = 10;

// Name resolution and connection, for each hop: a reachable host answers in a few seconds even over
// a slow line; past this the host is down or the network away, and the user is waiting.
inline constexpr std::chrono::milliseconds kConnectTimeout{30'000};

// The whole exchange, redirects included: enough for the largest body over a slow line, and the
// longest a feed may hold the user's build before it is given up.
inline constexpr std::chrono::milliseconds kTotalTimeout{120'000};

}  // namespace net
