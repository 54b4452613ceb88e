/*
 * Runs net::HttpRequest and net::InetControl over real sockets against a local server owned by the
 * test fixture. SetUp gives that server a route for each kind of answer wanted: redirects, late or
 * broken-off bodies, chunked and gzip data, sizes around a cap. A test usually sends through the
 * fixture's get helper, then reads status, headers and body, or wraps the call in errorOf and
 * compares error numbers. The redirect tests also read the server's log of targets to see which
 * requests reached it. Googletest builds a new fixture for each test, so routes and log start
 * afresh.
 */
#include <dlfcn.h>
#include <gtest/gtest.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>
#include <zlib.h>

#include <chrono>
#include <cstdlib>
#include <string>
#include <vector>

#include "tests/support/LocalHttpServer.h"
#include "platform/net/HttpError.h"
#include "platform/net/HttpRequest.h"
#include "platform/net/InetControl.h"
#include "platform/vb/Error.h"

namespace {

using testing_http::Connection;
using testing_http::LocalHttpServer;
using testing_http::Request;
using testing_http::closedPort;
using namespace std::chrono_literals;

constexpr std::size_t MB = 1024 * 1024;
// The é takes two bytes in UTF-8, at offsets 41 and 42 of the 60. Tests comparing this text
// therefore also notice a body that was re-encoded or cut in the middle of a character.
const std::string kCalendar = "BEGIN:VCALENDAR\r\nVERSION:2.0\r\nSUMMARY:Café\r\nEND:VCALENDAR\r\n";

// Compresses in a single deflate call and gives back an empty string if zlib cannot start.
std::string gzip(std::string_view data) {
  z_stream zs{};
  // Window bits of 15 ask for the largest window; adding 16 makes zlib write a gzip header and
  // trailer instead of its own, which is what Content-Encoding: gzip promises.
  if (deflateInit2(&zs, Z_BEST_COMPRESSION, Z_DEFLATED, 15 + 16, 8, Z_DEFAULT_STRATEGY) != Z_OK) return {};
  // deflateBound gives the worst-case size for the settings just initialised, so it must follow
  // deflateInit2. With that much room one Z_FINISH call completes the stream, and the resize below
  // cuts the string to the bytes really written.
  std::string out(deflateBound(&zs, static_cast<uLong>(data.size())), '\0');
  zs.next_in = reinterpret_cast<Bytef*>(const_cast<char*>(data.data()));
  zs.avail_in = static_cast<uInt>(data.size());
  zs.next_out = reinterpret_cast<Bytef*>(out.data());
  zs.avail_out = static_cast<uInt>(out.size());
  deflate(&zs, Z_FINISH);
  out.resize(zs.total_out);
  deflateEnd(&zs);
  return out;
}

// Copies bytes unchanged, with no charset conversion, so comparisons see the body as delivered;
// ResponseText is the call that converts.
std::string text(const std::vector<std::uint8_t>& bytes) { return std::string(bytes.begin(), bytes.end()); }


// The vb::Error that a call raises (number 0 when it raises none).
template <typename F>
vb::Error errorOf(F&& f) {
  // Only vb::Error is caught. An exception of another type passes through and fails the test
  // instead of being taken for an expected error.
  try {
    f();
  } catch (const vb::Error& e) {
    return e;
  }
  return vb::Error(0, "no error");
}

class Http : public ::testing::Test {
 protected:
  // Both spellings of the variable are set because libcurl looks at either, and they are set
  // before a test can send its first request.
  void SetUp() override {
    ::setenv("no_proxy", "127.0.0.1", 1);  // a proxy of the machine must not see the test server
    ::setenv("NO_PROXY", "127.0.0.1", 1);
    server.route("/ok", [](const Request&, Connection& c) {
      c.respond(200, "OK", {{"Content-Type", "text/plain; charset=utf-8"}, {"X-Test", "yes"}}, "hello, world");
    });
    server.route("/moved", [](const Request&, Connection& c) { c.respond(301, "Moved Permanently", {{"Location", "/ok"}}, "moved"); });
    // The absolute Location needs the server's address, known only at run time, hence the captured
    // this; /moved covers the relative form.
    server.route("/found", [this](const Request&, Connection& c) {
      c.respond(302, "Found", {{"Location", server.url("/ok")}}, "");
    });
    server.route("/loop", [](const Request&, Connection& c) { c.respond(302, "Found", {{"Location", "/loop"}}, ""); });
    // "/chain/" is seven characters, so substr(7) leaves the number. /chain/3 redirects to
    // /chain/2, /chain/1 and /chain/0, which answers 200: three redirects, four requests.
    server.route("/chain/*", [](const Request& r, Connection& c) {
      const int left = std::stoi(r.target.substr(7));
      if (left == 0) c.respond(200, "OK", {}, "end of chain");
      else c.respond(302, "Found", {{"Location", "/chain/" + std::to_string(left - 1)}}, "");
    });
    server.route("/missing", [](const Request&, Connection& c) { c.respond(404, "Not Found", {}, "no such page"); });
    server.route("/error", [](const Request&, Connection& c) { c.respond(500, "Internal Server Error", {}, "boom"); });
    // Sent as raw bytes so that the status line carries no reason phrase at all.
    server.route("/bare-status", [](const Request&, Connection& c) { c.send("HTTP/1.1 503 \r\nContent-Length: 0\r\n\r\n"); });
    server.route("/slow", [](const Request&, Connection& c) {
      if (c.pause(5s)) c.respond(200, "OK", {}, "late");
    });
    // Promises 1000 bytes, sends 10 and goes quiet. Headers and some data have arrived, so only a
    // limit on the whole exchange, not just on the wait for an answer, ends this in time.
    server.route("/stall", [](const Request&, Connection& c) {
      c.send("HTTP/1.1 200 OK\r\nContent-Length: 1000\r\n\r\nfirst part");
      c.pause(5s);
    });
    server.route("/exact", [](const Request&, Connection& c) { c.respond(200, "OK", {}, std::string(MB, 'x')); });
    server.route("/big", [](const Request&, Connection& c) { c.respond(200, "OK", {}, std::string(MB + 1, 'x')); });
    // 32 chunks of 64 KB (hex 10000) make 2 MB with no Content-Length, so the client can find the
    // excess only while receiving. A failed send ends the loop, as when the client has hung up.
    server.route("/big-chunked", [](const Request&, Connection& c) {
      c.send("HTTP/1.1 200 OK\r\nTransfer-Encoding: chunked\r\n\r\n");
      const std::string chunk(64 * 1024, 'y');
      for (int i = 0; i < 32; ++i)
        if (!c.send("10000\r\n" + chunk + "\r\n")) return;
      c.send("0\r\n\r\n");
    });
    // Pieces of 7 bytes put the boundary at offset 42, between the two bytes of the é, so the
    // chunks must be joined before the text is decoded.
    server.route("/chunked", [](const Request&, Connection& c) {
      std::string body = "HTTP/1.1 200 OK\r\nTransfer-Encoding: chunked\r\n\r\n";
      for (std::size_t at = 0; at < kCalendar.size(); at += 7) {
        const std::string piece = kCalendar.substr(at, 7);
        char size[16];
        std::snprintf(size, sizeof size, "%zx\r\n", piece.size());
        body += size + piece + "\r\n";
      }
      c.send(body + "0\r\n\r\n");
    });
    // Answers 406 unless the request offered gzip, so a 200 here also proves that the client sent
    // Accept-Encoding.
    server.route("/gzip", [](const Request& r, Connection& c) {
      if (r.header("Accept-Encoding").find("gzip") == std::string::npos) return void(c.respond(406, "Not Acceptable", {}, ""));
      c.respond(200, "OK", {{"Content-Encoding", "gzip"}, {"Content-Type", "text/calendar"}}, gzip(kCalendar));
    });
    // 4 MB of zeros shrink to a few kilobytes on the wire, far below the 1 MB cap of the test;
    // only a count of decoded bytes can exceed it.
    server.route("/gzip-bomb", [](const Request&, Connection& c) {
      c.respond(200, "OK", {{"Content-Encoding", "gzip"}}, gzip(std::string(4 * MB, '\0')));
    });
    server.route("/echo", [](const Request& r, Connection& c) { c.respond(200, "OK", {}, r.header("X-Probe")); });
    server.route("/latin1", [](const Request&, Connection& c) {
      c.respond(200, "OK", {{"Content-Type", "text/plain; charset=ISO-8859-1"}}, "caf\xe9");
    });
    // Points https at the plain server's own port, so the connection succeeds and the TLS
    // handshake is what fails.
    server.route("/to-https", [this](const Request&, Connection& c) {
      c.respond(302, "Found", {{"Location", "https://127.0.0.1:" + std::to_string(server.port()) + "/ok"}}, "");
    });
    server.route("/to-file", [](const Request&, Connection& c) { c.respond(302, "Found", {{"Location", "file:///etc/passwd"}}, ""); });
  }

  // Performs one whole synchronous GET. Errors from Open or Send are not caught here, so callers
  // expecting one wrap the call in errorOf.
  net::HttpRequest get(const std::string& target, bool redirects = true, net::HttpLimits limits = {}) {
    net::HttpRequest r;
    r.SetOption(net::WinHttpRequestOption_EnableRedirects, redirects);
    r.setLimits(limits);
    r.Open("GET", server.url(target), false);
    r.Send();
    return r;
  }

  LocalHttpServer server;
};

// libcurl and its TLS libraries cost every start of a program: they load with the first exchange.
// ctest runs each test in a process of its own; run by hand, this test is the first of the file.
TEST_F(Http, LibcurlLoadsWithTheFirstExchangeNotWithTheProgram) {
  const auto curlLoaded = [] {
    // RTLD_NOLOAD returns a handle only if the library is already loaded, so the probe cannot
    // cause what it looks for. A successful probe still takes a reference, which dlclose gives
    // back.
    void* handle = ::dlopen("libcurl.so.4", RTLD_LAZY | RTLD_NOLOAD);
    if (handle) ::dlclose(handle);
    return handle != nullptr;
  };
  EXPECT_FALSE(curlLoaded());
  EXPECT_EQ(get("/ok").Status(), 200);
  EXPECT_TRUE(curlLoaded());
}

TEST_F(Http, OkResponse) {
  net::HttpRequest r = get("/ok");
  EXPECT_TRUE(r.WaitForResponse());
  EXPECT_EQ(r.Status(), 200);
  EXPECT_EQ(r.StatusText(), "OK");
  EXPECT_EQ(text(r.ResponseBody()), "hello, world");
  EXPECT_EQ(r.ResponseText(), "hello, world");
  // Header names match in any case: the server sent X-Test. The full header text below keeps the
  // server's spelling.
  EXPECT_EQ(r.GetResponseHeader("x-test"), "yes");
  EXPECT_NE(r.GetAllResponseHeaders().find("X-Test: yes\r\n"), std::string::npos);
  EXPECT_EQ(errorOf([&] { r.GetResponseHeader("X-Absent"); }).number(), net::err::HeaderNotFound);
}

TEST_F(Http, ErrorStatusesAreResponsesNotFailures) {
  const struct {
    const char* target;
    int status;
    const char* statusText;
    const char* body;
  } cases[] = {
      {"/missing", 404, "Not Found", "no such page"},
      {"/error", 500, "Internal Server Error", "boom"},
      {"/bare-status", 503, "Service Unavailable", ""},  // no reason phrase: the standard one
      {"/nowhere", 404, "Not Found", "no route"},
  };
  for (const auto& c : cases) {
    net::HttpRequest r = get(c.target);
    EXPECT_EQ(r.Status(), c.status) << c.target;
    EXPECT_EQ(r.StatusText(), c.statusText) << c.target;
    EXPECT_EQ(text(r.ResponseBody()), c.body) << c.target;
  }
}

TEST_F(Http, RedirectsFollowedOrReported) {
  net::HttpRequest followed = get("/moved");
  EXPECT_EQ(followed.Status(), 200);
  EXPECT_EQ(text(followed.ResponseBody()), "hello, world");
  EXPECT_EQ(get("/found").Status(), 200);  // absolute Location

  net::HttpRequest reported = get("/moved", false);
  EXPECT_EQ(reported.Status(), 301);
  EXPECT_EQ(reported.StatusText(), "Moved Permanently");
  EXPECT_EQ(reported.GetResponseHeader("Location"), "/ok");
  // A followed redirect logs two targets and a reported one logs a single target, so the last
  // /moved has no /ok after it.
  EXPECT_EQ(server.targets(), (std::vector<std::string>{"/moved", "/ok", "/found", "/ok", "/moved"}));
}

TEST_F(Http, RedirectLimit) {
  net::HttpLimits three;
  three.maxRedirects = 3;
  // The limit is inclusive: three redirects pass with maxRedirects at 3, and a fourth raises the
  // error.
  EXPECT_EQ(text(get("/chain/3", true, three).ResponseBody()), "end of chain");
  EXPECT_EQ(errorOf([&] { get("/chain/4", true, three); }).number(), net::err::RedirectFailed);

  // The chain requests above are already in the log, so the loop is counted from here.
  const std::size_t before = server.targets().size();
  const vb::Error loop = errorOf([&] { get("/loop"); });
  EXPECT_EQ(loop.number(), net::err::RedirectFailed);
  EXPECT_EQ(server.targets().size() - before, 11u);  // the request and its 10 redirects
}

TEST_F(Http, RedirectsStayOnHttpOrHttps) {
  // Followed to https, where the plain test server cannot speak TLS.
  EXPECT_EQ(errorOf([&] { get("/to-https"); }).number(), net::err::SecureFailure);
  EXPECT_EQ(errorOf([&] { get("/to-file"); }).number(), net::err::RedirectFailed);
  net::HttpRequest r;
  r.Open("GET", "https://127.0.0.1:" + std::to_string(server.port()) + "/ok");
  EXPECT_EQ(errorOf([&] { r.Send(); }).number(), net::err::SecureFailure);
}

TEST_F(Http, TimeLimits) {
  net::HttpLimits quick;
  quick.totalTimeout = 300ms;
  for (const char* target : {"/slow", "/stall"}) {
    const auto start = std::chrono::steady_clock::now();
    EXPECT_EQ(errorOf([&] { get(target, true, quick); }).number(), net::err::Timeout) << target;
    // 3s leaves a slow machine ample slack over the 300ms limit, yet stays below the 5s pause of
    // the routes, so passing means the client gave up by itself.
    EXPECT_LT(std::chrono::steady_clock::now() - start, 3s) << target;
  }
}

TEST_F(Http, SizeCapCountsDecodedBytes) {
  net::HttpLimits oneMB;
  oneMB.maxResponseBytes = MB;
  // A body of exactly the cap is accepted; /big, one byte longer, is refused.
  EXPECT_EQ(get("/exact", true, oneMB).ResponseBody().size(), MB);
  for (const char* target : {"/big", "/big-chunked", "/gzip-bomb"}) {
    const vb::Error e = errorOf([&] { get(target, true, oneMB); });
    EXPECT_EQ(e.number(), net::err::ResponseTooLarge) << target;
    EXPECT_NE(e.description().find("1 MB"), std::string::npos) << e.description();
  }
  EXPECT_EQ(net::HttpLimits{}.maxResponseBytes, 50 * MB);
}

TEST_F(Http, ChunkedAndGzipBodies) {
  EXPECT_EQ(text(get("/chunked").ResponseBody()), kCalendar);
  net::HttpRequest zipped = get("/gzip");
  EXPECT_EQ(zipped.Status(), 200);
  EXPECT_EQ(text(zipped.ResponseBody()), kCalendar);
}

TEST_F(Http, ResponseTextFollowsCharset) {
  // The single byte E9 of ISO-8859-1 comes back as the two-byte UTF-8 é.
  EXPECT_EQ(get("/latin1").ResponseText(), "café");
  EXPECT_EQ(get("/gzip").ResponseText(), kCalendar);  // no charset: UTF-8 as it came
}

TEST_F(Http, RequestHeadersAndCallOrder) {
  net::HttpRequest r;
  EXPECT_EQ(errorOf([&] { r.SetRequestHeader("X-Probe", "1"); }).number(), net::err::CannotCallBeforeOpen);
  EXPECT_EQ(errorOf([&] { r.Send(); }).number(), net::err::CannotCallBeforeOpen);
  r.Open("get", server.url("/echo"));
  EXPECT_EQ(errorOf([&] { r.Status(); }).number(), net::err::CannotCallBeforeSend);
  // Before Send this reports false, whereas Status raises an error.
  EXPECT_FALSE(r.WaitForResponse());
  // A line break in a value would start a second header, so it is refused. The request stays
  // usable: the next call sets the same header and the echo returns that value.
  EXPECT_EQ(errorOf([&] { r.SetRequestHeader("X-Probe", "a\r\nX-Injected: 1"); }).number(), net::err::InvalidHeader);
  r.SetRequestHeader("X-Probe", "probe value");
  r.Send();
  EXPECT_EQ(text(r.ResponseBody()), "probe value");
  r.Open("GET", server.url("/ok"));  // a new request forgets the old response
  EXPECT_EQ(errorOf([&] { r.ResponseBody(); }).number(), net::err::CannotCallBeforeSend);
}

TEST_F(Http, OpenRefusesWhatItCannotDo) {
  net::HttpRequest r;
  EXPECT_EQ(errorOf([&] { r.Open("GET", "ftp://127.0.0.1/x"); }).number(), net::err::UnrecognizedScheme);
  EXPECT_EQ(errorOf([&] { r.Open("GET", "www.example.com/x"); }).number(), net::err::UnrecognizedScheme);
  EXPECT_EQ(errorOf([&] { r.Open("GET", "http://"); }).number(), net::err::InvalidUrl);
  EXPECT_EQ(errorOf([&] { r.Open("GET", server.url("/ok"), true); }).number(), vb::err::InvalidProcedureCall);
  EXPECT_EQ(errorOf([&] { r.Open("DELETE", server.url("/ok")); }).number(), vb::err::InvalidProcedureCall);
  EXPECT_EQ(errorOf([&] { r.SetOption(7, true); }).number(), vb::err::InvalidProcedureCall);
  // The refused calls above, SetOption among them, leave redirects switched on, the default.
  EXPECT_TRUE(r.Option(net::WinHttpRequestOption_EnableRedirects));
}

TEST_F(Http, FailuresNeverShowTheAddress) {
  const std::string secret = "/calendar/private-5ECRET/basic.ics?token=5ECRET";
  // One case fails before a connection exists and the other after a response has come, so messages
  // from both stages are checked.
  const std::vector<std::pair<std::string, int>> cases = {
      {"http://127.0.0.1:" + std::to_string(closedPort()) + secret, net::err::CannotConnect},
      {server.url("/to-file?token=5ECRET"), net::err::RedirectFailed},
  };
  for (const auto& [url, number] : cases) {
    net::HttpRequest r;
    r.Open("GET", url);
    const vb::Error e = errorOf([&] { r.Send(); });
    EXPECT_EQ(e.number(), number);
    EXPECT_EQ(e.description().find("5ECRET"), std::string::npos) << e.description();
    EXPECT_EQ(std::string(e.what()).find("5ECRET"), std::string::npos) << e.what();
  }
  net::InetControl inet;
  const vb::Error e = errorOf([&] { inet.OpenURL(server.url("/missing?token=5ECRET")); });
  EXPECT_EQ(e.description().find("5ECRET"), std::string::npos) << e.description();
}

TEST_F(Http, InetOpenUrl) {
  net::InetControl inet;
  EXPECT_EQ(text(inet.OpenURLBytes(server.url("/moved"))), "hello, world");
  EXPECT_EQ(inet.OpenURL(server.url("/gzip")), kCalendar);
  // An error page is not the document.
  const vb::Error missing = errorOf([&] { inet.OpenURLBytes(server.url("/missing")); });
  EXPECT_EQ(missing.number(), net::err::InvalidServerResponse);
  EXPECT_NE(missing.description().find("404"), std::string::npos) << missing.description();
  EXPECT_EQ(errorOf([&] { inet.OpenURL(server.url("/error")); }).number(), net::err::InvalidServerResponse);

  // The elapsed time must stay below 4s while /slow holds its answer for 5s, so the timeout has to
  // come from this setting and not from the server finishing.
  inet.setRequestTimeout(1);
  const auto start = std::chrono::steady_clock::now();
  EXPECT_EQ(errorOf([&] { inet.OpenURL(server.url("/slow")); }).number(), net::err::Timeout);
  EXPECT_LT(std::chrono::steady_clock::now() - start, 4s);
}

}  // namespace
