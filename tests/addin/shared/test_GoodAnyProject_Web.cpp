#include "addin/shared/GoodAnyProject_Web.h"

#include <gtest/gtest.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "LogFileText.h"
#include "addin/shared/ErrorsAndLogger.h"
#include "platform/win/Environment.h"
#include "platform/win/Paths.h"
#include "platform/win/Prefix.h"
#include "tests/support/LocalHttpServer.h"

namespace dayloom {
namespace {

using testing_http::Connection;
using testing_http::Request;
using namespace std::chrono_literals;

std::vector<std::uint8_t> bytes(std::initializer_list<int> values) {
  std::vector<std::uint8_t> out;
  for (int v : values) out.push_back(static_cast<std::uint8_t>(v));
  return out;
}

TEST(Utf8BytesToString, DecodesAndReplacesEachIllFormedPart) {
  struct Case {
    const char* name;
    std::vector<std::uint8_t> in;
    std::string out;
  };
  const Case cases[] = {
      {"empty", {}, ""},
      {"e acute", bytes({0xC3, 0xA9}), "é"},
      {"byte-order mark kept", bytes({0xEF, 0xBB, 0xBF, 'A'}), "\xEF\xBB\xBF" "A"},
      {"four-byte character", bytes({0xF0, 0x9F, 0x98, 0x80}), "\xF0\x9F\x98\x80"},
      {"stray byte", bytes({'A', 0xFF, 'B'}), "A\xEF\xBF\xBD" "B"},
      {"lone trail byte", bytes({0x80}), "\xEF\xBF\xBD"},
      {"cut-off sequence is one replacement", bytes({0xE2, 0x82, 'x'}), "\xEF\xBF\xBD" "x"},
      {"cut off at the end", bytes({'a', 0xF0, 0x9F, 0x98}), "a\xEF\xBF\xBD"},
      {"overlong form", bytes({0xC0, 0xAF}), "\xEF\xBF\xBD\xEF\xBF\xBD"},
      {"encoded surrogate", bytes({0xED, 0xA0, 0x80}), "\xEF\xBF\xBD\xEF\xBF\xBD\xEF\xBF\xBD"},
      {"beyond U+10FFFF", bytes({0xF4, 0x90, 0x80, 0x80}), "\xEF\xBF\xBD\xEF\xBF\xBD\xEF\xBF\xBD\xEF\xBF\xBD"},
  };
  for (const Case& c : cases) EXPECT_EQ(utf8BytesToString(c.in), c.out) << c.name;
}

class WebTest : public ::testing::Test {
 protected:
  WebTest() {
    server.route("/ok", [](const Request&, Connection& c) { c.respond(200, "OK", {}, "hello"); });
    server.route("/moved", [](const Request&, Connection& c) {
      c.respond(301, "Moved Permanently", {{"Location", "/ok"}}, "moved");
    });
    server.route("/error", [](const Request&, Connection& c) { c.respond(500, "Internal Server Error", {}, "boom"); });
    server.route("/unavailable", [](const Request&, Connection& c) { c.respond(503, "Service Unavailable", {}, ""); });
    server.route("/secret-feed/missing", [](const Request&, Connection& c) {
      c.respond(404, "Not Found", {}, "<html>no such feed</html>");
    });
    server.route("/bom", [](const Request&, Connection& c) {
      c.respond(200, "OK", {}, "\xEF\xBB\xBF" "BEGIN:VCALENDAR");
    });
    server.route("/latin1", [](const Request&, Connection& c) { c.respond(200, "OK", {}, "caf\xE9"); });
    server.route("/slow", [](const Request&, Connection& c) {
      if (c.pause(300ms)) c.respond(200, "OK", {}, "late");
    });
  }

  std::string logText() const { return fakes::logFileText(); }

  win::ScopedEnv noProxy{"no_proxy", "127.0.0.1"};
  win::ScopedEnv noProxyUpper{"NO_PROXY", "127.0.0.1"};
  win::ScopedPrefix prefix;
  testing_http::LocalHttpServer server;
};

TEST_F(WebTest, ProbeTellsPagesThatExistFromMissingOnesAndFailures) {
  const std::string closed = "http://127.0.0.1:" + std::to_string(testing_http::closedPort()) + "/ok";
  struct Case {
    std::string url;
    bool exists;
  };
  const Case cases[] = {
      {server.url("/ok"), true},
      {server.url("/moved"), true},
      {server.url("/secret-feed/missing"), false},
      {server.url("/error"), false},
      {server.url("/unavailable"), false},
      {closed, false},
      {"http://name.invalid/", false},
  };
  for (const Case& c : cases) EXPECT_EQ(probeURL(c.url), c.exists) << c.url;
}

TEST_F(WebTest, ProbeDoesNotFollowAMoveAndAddsTheSchemeWhenMissing) {
  EXPECT_TRUE(probeURL(server.url("/moved")));
  EXPECT_TRUE(probeURL("127.0.0.1:" + std::to_string(server.port()) + "/ok"));
  EXPECT_EQ(server.targets(), (std::vector<std::string>{"/moved", "/ok"}));
}

TEST_F(WebTest, GetTextGivesTheBodyOfSuccessfulAnswersOnly) {
  const std::string closed = "http://127.0.0.1:" + std::to_string(testing_http::closedPort()) + "/ok";
  struct Case {
    std::string url;
    std::string text;
  };
  const Case cases[] = {
      {server.url("/ok"), "hello"},
      {server.url("/moved"), "hello"},  // followed
      {server.url("/bom"), "\xEF\xBB\xBF" "BEGIN:VCALENDAR"},
      {server.url("/latin1"), "caf\xEF\xBF\xBD"},
      {server.url("/slow"), "late"},
      {server.url("/secret-feed/missing"), ""},
      {server.url("/error"), ""},
      {closed, ""},
      {"not an address", ""},
  };
  for (const Case& c : cases) EXPECT_EQ(httpGetText(c.url), c.text) << c.url;
}

TEST_F(WebTest, AFailedDownloadIsLoggedWithSchemeAndHostOnly) {
  EXPECT_EQ(httpGetText(server.url("/secret-feed/missing?token=abc")), "");
  const std::string log = logText();
  EXPECT_NE(log.find("404"), std::string::npos) << log;
  EXPECT_NE(log.find("http://127.0.0.1"), std::string::npos) << log;
  EXPECT_EQ(log.find("secret-feed"), std::string::npos) << log;
  EXPECT_EQ(log.find("token"), std::string::npos) << log;
}

}  // namespace
}  // namespace dayloom
