#include "platform/net/HttpFetch.h"

#include <algorithm>
#include <cctype>
#include <string_view>

#include "platform/net/CurlLibrary.h"
#include "platform/net/HttpError.h"
#include "platform/net/Url.h"
#include "platform/vb/Error.h"

namespace net {
namespace {

constexpr const char* kUserAgent = "Dayloom/4 (libcurl)";

class Easy {
 public:
  Easy() : handle_(curl().easy_init()) {
    if (!handle_) err::raise(err::InternalError, "libcurl could not start");
  }
  ~Easy() { curl().easy_cleanup(handle_); }
  Easy(const Easy&) = delete;
  Easy& operator=(const Easy&) = delete;
  CURL* get() const { return handle_; }

 private:
  CURL* handle_;
};

class HeaderSlist {
 public:
  ~HeaderSlist() { curl().slist_free_all(list_); }
  void add(const std::string& line) {
    curl_slist* grown = curl().slist_append(list_, line.c_str());
    if (!grown) err::raise(err::InternalError, "out of memory");
    list_ = grown;
  }
  curl_slist* get() const { return list_; }

 private:
  curl_slist* list_ = nullptr;
};

struct Sink {
  std::size_t maxBytes = 0;
  bool tooLarge = false;
  std::vector<std::uint8_t> body;
  std::string reason;
  HeaderList headers;
};

std::size_t onBody(char* data, std::size_t size, std::size_t count, void* user) {
  auto* sink = static_cast<Sink*>(user);
  const std::size_t n = size * count;
  if (n > sink->maxBytes - sink->body.size()) {
    sink->tooLarge = true;
    return 0;  // libcurl stops the transfer
  }
  sink->body.insert(sink->body.end(), data, data + n);
  return n;
}

// The caller's wait callback, at its first second and every ten after.
struct Waiting {
  const std::function<void(std::chrono::milliseconds)>* call = nullptr;
  std::chrono::steady_clock::time_point began, next;
};

int onProgress(void* user, curl_off_t, curl_off_t, curl_off_t, curl_off_t) {
  auto* w = static_cast<Waiting*>(user);
  const auto now = std::chrono::steady_clock::now();
  if (now < w->next) return 0;
  w->next = now + std::chrono::seconds(10);
  try {
    (*w->call)(std::chrono::duration_cast<std::chrono::milliseconds>(now - w->began));
  } catch (...) {  // nothing may cross libcurl
  }
  return 0;
}

std::string_view trim(std::string_view s) {
  while (!s.empty() && std::isspace(static_cast<unsigned char>(s.front()))) s.remove_prefix(1);
  while (!s.empty() && std::isspace(static_cast<unsigned char>(s.back()))) s.remove_suffix(1);
  return s;
}

std::size_t onHeader(char* data, std::size_t size, std::size_t count, void* user) {
  auto* sink = static_cast<Sink*>(user);
  const std::string_view line = trim(std::string_view(data, size * count));
  if (line.rfind("HTTP/", 0) == 0) {
    // A new status line (after "100 Continue", say): what came before belongs to another answer.
    sink->headers.clear();
    sink->reason.clear();
    const std::size_t code = line.find(' ');
    const std::size_t text = code == std::string_view::npos ? code : line.find(' ', code + 1);
    if (text != std::string_view::npos) sink->reason = std::string(trim(line.substr(text + 1)));
  } else if (const std::size_t colon = line.find(':'); colon != std::string_view::npos && colon > 0) {
    sink->headers.emplace_back(std::string(trim(line.substr(0, colon))), std::string(trim(line.substr(colon + 1))));
  }
  return size * count;
}

bool isRedirect(long status) { return status == 301 || status == 302 || status == 303 || status == 307 || status == 308; }

std::string sizeText(std::size_t bytes) {
  constexpr std::size_t MB = 1024 * 1024;
  return bytes % MB == 0 ? std::to_string(bytes / MB) + " MB" : std::to_string(bytes) + " bytes";
}

[[noreturn]] void raiseFor(CURLcode rc, const Sink& sink) {
  if (sink.tooLarge || rc == CURLE_FILESIZE_EXCEEDED) err::raise(err::ResponseTooLarge, "limit " + sizeText(sink.maxBytes));
  switch (rc) {
    case CURLE_OPERATION_TIMEDOUT: err::raise(err::Timeout);
    case CURLE_COULDNT_RESOLVE_HOST:
    case CURLE_COULDNT_RESOLVE_PROXY: err::raise(err::NameNotResolved);
    case CURLE_COULDNT_CONNECT: err::raise(err::CannotConnect);
    case CURLE_URL_MALFORMAT: err::raise(err::InvalidUrl);
    case CURLE_UNSUPPORTED_PROTOCOL: err::raise(err::UnrecognizedScheme);
    case CURLE_PEER_FAILED_VERIFICATION: err::raise(err::SecureFailure, "the server's certificate could not be verified");
    case CURLE_SSL_CONNECT_ERROR:
    case CURLE_SSL_CERTPROBLEM:
    case CURLE_SSL_CIPHER:
    case CURLE_SSL_CACERT_BADFILE:
    case CURLE_SSL_ISSUER_ERROR:
    case CURLE_SSL_INVALIDCERTSTATUS:
    case CURLE_SSL_PINNEDPUBKEYNOTMATCH:
    case CURLE_USE_SSL_FAILED: err::raise(err::SecureFailure, curl().easy_strerror(rc));
    case CURLE_GOT_NOTHING:
    case CURLE_RECV_ERROR:
    case CURLE_SEND_ERROR:
    case CURLE_PARTIAL_FILE: err::raise(err::ConnectionError);
    case CURLE_WEIRD_SERVER_REPLY:
    case CURLE_BAD_CONTENT_ENCODING: err::raise(err::InvalidServerResponse);
    default: err::raise(err::InternalError, curl().easy_strerror(rc));  // generic texts: never an address
  }
}

bool validHeaderPart(std::string_view s) {
  return std::none_of(s.begin(), s.end(), [](char c) { return c == '\r' || c == '\n' || c == '\0'; });
}

template <typename T>
void set(CURL* h, CURLoption option, T value) {
  if (curl().easy_setopt(h, option, value) != CURLE_OK) err::raise(err::InternalError, "libcurl option");
}

}  // namespace

std::string standardReason(int status) {
  switch (status) {
    case 100: return "Continue";
    case 200: return "OK";
    case 201: return "Created";
    case 202: return "Accepted";
    case 204: return "No Content";
    case 206: return "Partial Content";
    case 301: return "Moved Permanently";
    case 302: return "Found";
    case 303: return "See Other";
    case 304: return "Not Modified";
    case 307: return "Temporary Redirect";
    case 308: return "Permanent Redirect";
    case 400: return "Bad Request";
    case 401: return "Unauthorized";
    case 403: return "Forbidden";
    case 404: return "Not Found";
    case 405: return "Method Not Allowed";
    case 408: return "Request Timeout";
    case 410: return "Gone";
    case 429: return "Too Many Requests";
    case 500: return "Internal Server Error";
    case 501: return "Not Implemented";
    case 502: return "Bad Gateway";
    case 503: return "Service Unavailable";
    case 504: return "Gateway Timeout";
    default: return "";
  }
}

FetchResponse fetch(const FetchRequest& request) {
  curl();  // loads libcurl, or raises before any request is checked
  const bool head = request.method == "HEAD";
  if (!head && request.method != "GET") vb::raise(vb::err::InvalidProcedureCall, "Only GET and HEAD requests are supported");
  const std::string scheme = urlScheme(request.url);
  if (scheme != "http" && scheme != "https") err::raise(err::UnrecognizedScheme);

  HeaderSlist headers;
  for (const auto& [name, value] : request.headers) {
    if (name.empty() || name.find(':') != std::string::npos || !validHeaderPart(name) || !validHeaderPart(value))
      err::raise(err::InvalidHeader);
    headers.add(name + ": " + value);
  }

  using Clock = std::chrono::steady_clock;
  const Clock::time_point deadline = Clock::now() + request.limits.totalTimeout;
  Waiting waiting{&request.limits.whileWaiting, Clock::now(), Clock::now() + std::chrono::seconds(1)};
  std::string url = request.url;
  for (int redirects = 0;; ++redirects) {
    const auto remaining = std::chrono::duration_cast<std::chrono::milliseconds>(deadline - Clock::now());
    if (remaining.count() <= 0) err::raise(err::Timeout);

    Easy easy;
    CURL* h = easy.get();
    Sink sink;
    sink.maxBytes = request.limits.maxResponseBytes;
    set(h, CURLOPT_URL, url.c_str());
    set(h, CURLOPT_PROTOCOLS_STR, "http,https");
    set(h, CURLOPT_FOLLOWLOCATION, 0L);  // each hop is checked here
    set(h, CURLOPT_NOSIGNAL, 1L);
    set(h, CURLOPT_SSL_VERIFYPEER, 1L);
    set(h, CURLOPT_SSL_VERIFYHOST, 2L);
    if (!request.limits.caFile.empty()) set(h, CURLOPT_CAINFO, request.limits.caFile.c_str());
    set(h, CURLOPT_CONNECTTIMEOUT_MS, static_cast<long>(std::min(request.limits.connectTimeout, remaining).count()));
    set(h, CURLOPT_TIMEOUT_MS, static_cast<long>(remaining.count()));
    set(h, CURLOPT_ACCEPT_ENCODING, "");  // every encoding this libcurl decodes
    set(h, CURLOPT_MAXFILESIZE_LARGE, static_cast<curl_off_t>(request.limits.maxResponseBytes));
    set(h, CURLOPT_USERAGENT, kUserAgent);
    set(h, CURLOPT_HTTPHEADER, headers.get());
    set(h, CURLOPT_NOBODY, head ? 1L : 0L);
    set(h, CURLOPT_WRITEFUNCTION, &onBody);
    set(h, CURLOPT_WRITEDATA, &sink);
    set(h, CURLOPT_HEADERFUNCTION, &onHeader);
    set(h, CURLOPT_HEADERDATA, &sink);
    if (request.limits.whileWaiting) {
      set(h, CURLOPT_XFERINFOFUNCTION, &onProgress);
      set(h, CURLOPT_XFERINFODATA, &waiting);
      set(h, CURLOPT_NOPROGRESS, 0L);
    }

    const CURLcode rc = curl().easy_perform(h);
    if (rc != CURLE_OK) raiseFor(rc, sink);
    long status = 0;
    curl().easy_getinfo(h, CURLINFO_RESPONSE_CODE, &status);

    if (request.followRedirects && isRedirect(status)) {
      char* next = nullptr;
      if (curl().easy_getinfo(h, CURLINFO_REDIRECT_URL, &next) == CURLE_OK && next) {
        if (redirects >= request.limits.maxRedirects)
          err::raise(err::RedirectFailed, "more than " + std::to_string(request.limits.maxRedirects) + " redirects");
        if (!redirectAllowed(url, next)) err::raise(err::RedirectFailed, "redirect to " + urlScheme(next) + " refused");
        url = next;
        continue;
      }
    }

    FetchResponse response;
    response.status = static_cast<int>(status);
    response.statusText = sink.reason.empty() ? standardReason(response.status) : sink.reason;
    response.headers = std::move(sink.headers);
    response.body = std::move(sink.body);
    response.url = std::move(url);
    return response;
  }
}

}  // namespace net
