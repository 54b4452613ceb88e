#pragma once
// The Internet Transfer control's OpenURL: fetch a whole document synchronously by GET, following
// redirects, under the rules of HttpFetch.h. Unlike the request object it treats an HTTP error
// status as a failure, so an error page never passes for the document: it raises vb::Error
// 12152 ("... (HTTP 404 Not Found)"). Other failures raise the numbers of HttpError.h.
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "platform/net/HttpFetch.h"

namespace net {

class InetControl {
 public:
  // The control's RequestTimeout, in seconds: the limit for the whole download (0 keeps the
  // default limit of HttpLimits).
  void setRequestTimeout(int seconds);
  void setLimits(const HttpLimits& limits) { limits_ = limits; }
  const HttpLimits& limits() const { return limits_; }

  // OpenURL(url, icByteArray): the body as bytes.
  std::vector<std::uint8_t> OpenURLBytes(std::string_view url) const;
  // OpenURL(url) / icString: the body bytes as text, unconverted (UTF-8 stays UTF-8).
  std::string OpenURL(std::string_view url) const;

 private:
  HttpLimits limits_;
};

}  // namespace net
