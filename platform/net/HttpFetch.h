#pragma once
// One synchronous HTTP exchange over libcurl, with the rules every download of the product keeps:
// http and https only, TLS certificates and host names verified, redirects followed one by one up
// to a limit and never from https to http, a connect and a total time limit, a cap on the body
// size (counted after decompression), gzip and deflate accepted. Failures raise vb::Error with the
// numbers of HttpError.h. HttpRequest and InetControl are the objects built on it.
#include <chrono>
#include <cstddef>
#include <cstdint>
#include <functional>
#include <string>
#include <utility>
#include <vector>

#include "platform/net/Limits.h"

namespace net {

struct HttpLimits {
  std::chrono::milliseconds connectTimeout = kConnectTimeout;  // name resolution and connection, per hop
  std::chrono::milliseconds totalTimeout = kTotalTimeout;      // the whole exchange, redirects included
  std::size_t maxResponseBytes = kMaxResponseBytes;
  int maxRedirects = kMaxRedirects;
  // A PEM file of the certificate authorities to trust instead of the system's (a private CA);
  // empty for the system's.
  std::string caFile;
  // Called on the caller's thread while an exchange waits, once after a second and then every ten
  // seconds, with the time since it began: a caller can show which download keeps the user waiting.
  std::function<void(std::chrono::milliseconds)> whileWaiting;
};

using HeaderList = std::vector<std::pair<std::string, std::string>>;

struct FetchRequest {
  std::string method = "GET";  // GET or HEAD
  std::string url;             // absolute http or https address
  HeaderList headers;
  bool followRedirects = true;  // false: a 3xx answer is the response
  HttpLimits limits;
};

struct FetchResponse {
  int status = 0;
  std::string statusText;  // the server's reason phrase, or the standard one when it sent none
  HeaderList headers;      // of the final answer, in the order received
  std::vector<std::uint8_t> body;
  std::string url;  // the address that gave the final answer
};

FetchResponse fetch(const FetchRequest& request);

// The standard reason phrase of a status code ("" for an unknown code).
std::string standardReason(int status);

}  // namespace net
