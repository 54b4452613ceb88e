#include "platform/net/Url.h"

#include <algorithm>
#include <cctype>

namespace net {
namespace {

std::string lower(std::string_view s) {
  std::string out(s);
  std::transform(out.begin(), out.end(), out.begin(), [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
  return out;
}

std::string_view trim(std::string_view s) {
  while (!s.empty() && std::isspace(static_cast<unsigned char>(s.front()))) s.remove_prefix(1);
  while (!s.empty() && std::isspace(static_cast<unsigned char>(s.back()))) s.remove_suffix(1);
  return s;
}

// RFC 3986: a letter, then letters, digits, '+', '-' or '.'.
bool isScheme(std::string_view s) {
  if (s.empty() || !std::isalpha(static_cast<unsigned char>(s.front()))) return false;
  return std::all_of(s.begin(), s.end(), [](unsigned char c) { return std::isalnum(c) || c == '+' || c == '-' || c == '.'; });
}

struct Parts {
  std::string scheme;
  std::string_view rest;  // after "://", or the whole address
};

Parts split(std::string_view url) {
  url = trim(url);
  const std::size_t sep = url.find("://");
  if (sep != std::string_view::npos && isScheme(url.substr(0, sep))) return {lower(url.substr(0, sep)), url.substr(sep + 3)};
  return {"", url};
}

}  // namespace

std::string urlScheme(std::string_view url) { return split(url).scheme; }

std::string redactUrl(std::string_view url) {
  const Parts p = split(url);
  std::string_view authority = p.rest.substr(0, p.rest.find_first_of("/?#\\"));
  if (const std::size_t at = authority.rfind('@'); at != std::string_view::npos) authority.remove_prefix(at + 1);
  std::string_view host = authority;
  if (!host.empty() && host.front() == '[') {
    host = host.substr(0, host.find(']') == std::string_view::npos ? host.size() : host.find(']') + 1);
  } else {
    host = host.substr(0, host.find(':'));
  }
  return p.scheme.empty() ? lower(host) : p.scheme + "://" + lower(host);
}

bool redirectAllowed(std::string_view from, std::string_view to) {
  const std::string target = urlScheme(to);
  if (target != "http" && target != "https") return false;
  return !(urlScheme(from) == "https" && target == "http");
}

}  // namespace net
