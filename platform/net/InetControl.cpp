#include "platform/net/InetControl.h"

#include "platform/net/HttpError.h"

namespace net {

void InetControl::setRequestTimeout(int seconds) {
  limits_.totalTimeout = seconds > 0 ? std::chrono::milliseconds(std::chrono::seconds(seconds)) : HttpLimits{}.totalTimeout;
}

std::vector<std::uint8_t> InetControl::OpenURLBytes(std::string_view url) const {
  FetchRequest request;
  request.url = std::string(url);
  request.limits = limits_;
  FetchResponse response = fetch(request);
  if (response.status >= 400)
    err::raise(err::InvalidServerResponse, "HTTP " + std::to_string(response.status) + " " + response.statusText);
  return std::move(response.body);
}

std::string InetControl::OpenURL(std::string_view url) const {
  const std::vector<std::uint8_t> bytes = OpenURLBytes(url);
  return std::string(bytes.begin(), bytes.end());
}

}  // namespace net
