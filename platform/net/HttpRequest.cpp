#include "platform/net/HttpRequest.h"

#include <algorithm>
#include <cctype>

#include "platform/net/HttpError.h"
#include "platform/net/Url.h"
#include "platform/vb/Codepage.h"
#include "platform/vb/Error.h"

namespace net {
namespace {

std::string lower(std::string_view s) {
  std::string out(s);
  std::transform(out.begin(), out.end(), out.begin(), [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
  return out;
}

bool sameName(std::string_view a, std::string_view b) { return lower(a) == lower(b); }

const std::string* findHeader(const HeaderList& headers, std::string_view name) {
  for (const auto& [n, v] : headers)
    if (sameName(n, name)) return &v;
  return nullptr;
}

// The charset parameter of a Content-Type value, lower-cased, without quotes.
std::string charsetOf(std::string_view contentType) {
  const std::string lowered = lower(contentType);
  std::size_t pos = lowered.find("charset=");
  if (pos == std::string::npos) return {};
  std::string value = lowered.substr(pos + 8);
  value = value.substr(0, value.find(';'));
  value.erase(std::remove_if(value.begin(), value.end(), [](char c) { return c == '"' || c == '\'' || c == ' '; }),
              value.end());
  return value;
}

void checkOption(int option) {
  if (option != WinHttpRequestOption_EnableRedirects)
    vb::raise(vb::err::InvalidProcedureCall, "Unsupported request option " + std::to_string(option));
}

}  // namespace

void HttpRequest::SetOption(int option, bool value) {
  checkOption(option);
  redirects_ = value;
}

bool HttpRequest::Option(int option) const {
  checkOption(option);
  return redirects_;
}

void HttpRequest::Open(std::string_view method, std::string_view url, bool async) {
  if (async) vb::raise(vb::err::InvalidProcedureCall, "Only synchronous requests are supported");
  std::string verb(method);
  std::transform(verb.begin(), verb.end(), verb.begin(), [](unsigned char c) { return static_cast<char>(std::toupper(c)); });
  if (verb != "GET" && verb != "HEAD") vb::raise(vb::err::InvalidProcedureCall, "Only GET and HEAD requests are supported");
  const std::string scheme = urlScheme(url);
  if (scheme != "http" && scheme != "https") err::raise(err::UnrecognizedScheme);
  if (redactUrl(url) == scheme + "://") err::raise(err::InvalidUrl);  // no host
  response_.reset();
  request_ = FetchRequest{};
  request_->method = verb;
  request_->url = std::string(url);
}

void HttpRequest::SetRequestHeader(std::string_view name, std::string_view value) {
  if (!request_) err::raise(err::CannotCallBeforeOpen);
  const auto bad = [](char c) { return c == '\r' || c == '\n' || c == '\0'; };
  if (name.empty() || name.find(':') != std::string_view::npos || std::any_of(name.begin(), name.end(), bad) ||
      std::any_of(value.begin(), value.end(), bad))
    err::raise(err::InvalidHeader);
  request_->headers.emplace_back(std::string(name), std::string(value));
}

void HttpRequest::Send() {
  if (!request_) err::raise(err::CannotCallBeforeOpen);
  response_.reset();
  request_->followRedirects = redirects_;
  request_->limits = limits_;
  response_ = fetch(*request_);
}

bool HttpRequest::WaitForResponse(double) const { return response_.has_value(); }

const FetchResponse& HttpRequest::response() const {
  if (!response_) err::raise(err::CannotCallBeforeSend);
  return *response_;
}

int HttpRequest::Status() const { return response().status; }

std::string HttpRequest::StatusText() const { return response().statusText; }

const std::vector<std::uint8_t>& HttpRequest::ResponseBody() const { return response().body; }

std::string HttpRequest::ResponseText() const {
  const FetchResponse& r = response();
  const std::string bytes(r.body.begin(), r.body.end());
  const std::string* type = findHeader(r.headers, "Content-Type");
  const std::string charset = type ? charsetOf(*type) : std::string();
  if (charset == "iso-8859-1" || charset == "latin1" || charset == "windows-1252" || charset == "cp1252" ||
      charset == "us-ascii")
    return vb::decodeCp1252(bytes);
  return bytes;
}

std::string HttpRequest::GetResponseHeader(std::string_view name) const {
  const std::string* v = findHeader(response().headers, name);
  if (!v) err::raise(err::HeaderNotFound);
  return *v;
}

std::string HttpRequest::GetAllResponseHeaders() const {
  std::string all;
  for (const auto& [n, v] : response().headers) all += n + ": " + v + "\r\n";
  return all;
}

}  // namespace net
