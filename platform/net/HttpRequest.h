#pragma once
// The WinHttp request object ("WinHttp.WinHttpRequest.5.1") as the product uses it: Open a GET,
// Send, read Status, StatusText and the body. Synchronous only; the exchange follows the rules of
// HttpFetch.h (verified TLS, redirects never from https to http, time limits, size cap). Errors
// raise vb::Error with the numbers of HttpError.h. An HTTP error status is not an error: it is
// the Status of a completed exchange.
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "platform/net/HttpFetch.h"

namespace net {

inline constexpr int WinHttpRequestOption_EnableRedirects = 6;

class HttpRequest {
 public:
  // Option 6 (redirects, on by default) is the one option there is; any other raises error 5.
  void SetOption(int option, bool value);
  bool Option(int option) const;

  // Time limits and the body size cap for the following exchanges.
  void setLimits(const HttpLimits& limits) { limits_ = limits; }
  const HttpLimits& limits() const { return limits_; }

  // Starts a new request and forgets the previous response. method is GET or HEAD (any case);
  // url an absolute http or https address; async must be false.
  void Open(std::string_view method, std::string_view url, bool async = false);
  void SetRequestHeader(std::string_view name, std::string_view value);  // after Open
  void Send();                                                           // after Open
  // The exchange is over when Send returns: true once Send has succeeded.
  bool WaitForResponse(double timeoutSeconds = -1) const;

  // The response of the last successful Send; before it these raise error 12101.
  int Status() const;
  std::string StatusText() const;
  const std::vector<std::uint8_t>& ResponseBody() const;
  // The body as UTF-8 text: converted from ISO-8859-1 / Windows-1252 when the Content-Type says
  // so, else taken as UTF-8.
  std::string ResponseText() const;
  std::string GetResponseHeader(std::string_view name) const;  // error 12150 when absent
  std::string GetAllResponseHeaders() const;                    // "Name: value" lines, CR LF ended

 private:
  const FetchResponse& response() const;

  bool redirects_ = true;
  HttpLimits limits_;
  std::optional<FetchRequest> request_;
  std::optional<FetchResponse> response_;
};

}  // namespace net
