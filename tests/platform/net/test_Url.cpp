#include "platform/net/Url.h"

#include <gtest/gtest.h>

namespace {

TEST(RedactUrl, KeepsSchemeAndHostOnly) {
  const struct {
    const char* url;
    const char* redacted;
  } cases[] = {
      {"https://calendar.example.com/calendar/ical/me%40x.com/private-5ecret/basic.ics",
       "https://calendar.example.com"},
      {"HTTPS://Calendar.Example.COM:8443/feed?token=5ecret#frag", "https://calendar.example.com"},
      {"http://alice:5ecret@feeds.example.org/x.ics", "http://feeds.example.org"},
      {"http://feeds.example.org?token=5ecret", "http://feeds.example.org"},
      {"https://[2001:db8::1]:8080/5ecret", "https://[2001:db8::1]"},
      {"  webcal://example.net/5ecret.ics ", "webcal://example.net"},
      {"example.com/5ecret", "example.com"},
      {"user:5ecret@example.com/x", "example.com"},
      {"https://", "https://"},
      {"", ""},
  };
  for (const auto& c : cases) EXPECT_EQ(net::redactUrl(c.url), c.redacted) << c.url;
}

TEST(RedirectPolicy, NeverDownToPlainHttp) {
  const struct {
    const char* from;
    const char* to;
    bool allowed;
  } cases[] = {
      {"http://a.example/x", "http://b.example/y", true},
      {"http://a.example/x", "https://a.example/x", true},
      {"https://a.example/x", "https://b.example/y", true},
      {"https://a.example/x", "http://a.example/x", false},
      {"HTTPS://a.example/x", "HTTP://a.example/x", false},
      {"http://a.example/x", "ftp://a.example/x", false},
      {"http://a.example/x", "file:///etc/passwd", false},
      {"http://a.example/x", "webcal://a.example/x", false},
  };
  for (const auto& c : cases) EXPECT_EQ(net::redirectAllowed(c.from, c.to), c.allowed) << c.from << " -> " << c.to;
}

}  // namespace
