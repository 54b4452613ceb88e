#include "addin/shared/GoodAnyProject_Web.h"

#include <cctype>
#include <memory>
#include <string_view>

#include "addin/shared/ErrorsAndLogger.h"
#include "platform/net/HttpRequest.h"
#include "platform/net/Url.h"
#include "platform/vb/Error.h"
#include "platform/vb/Strings.h"

namespace dayloom {

namespace {

constexpr std::string_view kReplacement = "\xEF\xBF\xBD";

// The probe's request object lives as long as the library, as its settings would.
net::HttpRequest& probeRequest() {
  static net::HttpRequest request;
  return request;
}

bool isTrail(std::uint8_t b) { return (b & 0xC0) == 0x80; }

// The length of the well-formed sequence at p (1 to 4), or 0 when it is ill-formed; `consumed`
// then holds how many bytes the ill-formed part takes (at least 1).
std::size_t sequenceAt(const std::uint8_t* p, std::size_t left, std::size_t& consumed) {
  const std::uint8_t b0 = p[0];
  std::size_t need = 0;
  std::uint8_t lo = 0x80, hi = 0xBF;  // the range of the second byte
  if (b0 >= 0xC2 && b0 <= 0xDF) need = 2;
  else if (b0 == 0xE0) need = 3, lo = 0xA0;
  else if (b0 == 0xED) need = 3, hi = 0x9F;  // no surrogates
  else if (b0 >= 0xE1 && b0 <= 0xEF) need = 3;
  else if (b0 == 0xF0) need = 4, lo = 0x90;
  else if (b0 == 0xF4) need = 4, hi = 0x8F;
  else if (b0 >= 0xF1 && b0 <= 0xF3) need = 4;
  consumed = 1;
  if (need == 0) return 0;
  if (left < 2 || p[1] < lo || p[1] > hi) return 0;
  consumed = 2;
  for (std::size_t i = 2; i < need; ++i) {
    if (i >= left || !isTrail(p[i])) return 0;
    consumed = i + 1;
  }
  return need;
}

}  // namespace

std::string utf8BytesToString(std::span<const std::uint8_t> bytes) {
  std::string out;
  out.reserve(bytes.size());
  const std::uint8_t* p = bytes.data();
  const std::size_t n = bytes.size();
  std::size_t i = 0;
  while (i < n) {
    // Runs of plain ASCII are copied whole.
    std::size_t run = i;
    while (run < n && p[run] < 0x80) ++run;
    if (run > i) {
      out.append(reinterpret_cast<const char*>(p + i), run - i);
      i = run;
      if (i == n) break;
    }
    std::size_t consumed = 0;
    if (const std::size_t len = sequenceAt(p + i, n - i, consumed); len != 0) {
      out.append(reinterpret_cast<const char*>(p + i), len);
      i += len;
    } else {
      out.append(kReplacement);
      i += consumed;
    }
  }
  return out;
}

namespace {

bool isHostChar(char c) { return std::isalnum(static_cast<unsigned char>(c)) || c == '.' || c == '-'; }

// Whether the text starts with a host name and, after it, nothing or a port, path, query or
// fragment: "www.example.com/page", "localhost:8080". Not "C:\Windows\…" nor "javascript:…".
bool startsWithHost(std::string_view text) {
  std::size_t i = 0;
  while (i < text.size() && isHostChar(text[i])) ++i;
  if (i == 0) return false;
  if (i == text.size() || text[i] == '/' || text[i] == '?' || text[i] == '#') return true;
  if (text[i] != ':') return false;
  std::size_t digits = i + 1;
  while (digits < text.size() && std::isdigit(static_cast<unsigned char>(text[digits]))) ++digits;
  return digits > i + 1 && (digits == text.size() || text[digits] == '/' || text[digits] == '?' || text[digits] == '#');
}

}  // namespace

std::string withDefaultScheme(const std::string& url) {
  if (url.find("://") != std::string::npos) return url;
  const std::string trimmed = vb::Trim(url);
  return startsWithHost(trimmed) ? "http://" + trimmed : url;
}

bool probeURL(const std::string& url) {
  const std::string address = withDefaultScheme(url);
  try {
    net::HttpRequest& request = probeRequest();
    request.SetOption(net::WinHttpRequestOption_EnableRedirects, false);
    request.Open("GET", address, false);
    request.Send();
    const int status = request.Status();
    return status != 404 && status < 500;
  } catch (...) {
    // No answer tells nothing about the page; the caller keeps the user away from it.
    return false;
  }
}

std::string httpGetText(const std::string& url) {
  try {
    net::HttpRequest request;
    request.Open("GET", url, false);
    request.Send();
    const int status = request.Status();
    if (status < 200 || status > 299) {
      WriteLog("httpGetText: the server answered " + std::to_string(status) + " for " + net::redactUrl(url));
      return "";
    }
    return utf8BytesToString(request.ResponseBody());
  } catch (const vb::Error& e) {
    WriteLog("httpGetText failed for " + net::redactUrl(url) + ": " + e.description());
  } catch (const std::exception& e) {
    WriteLog("httpGetText failed for " + net::redactUrl(url) + ": " + e.what());
  }
  return "";
}

}  // namespace dayloom
