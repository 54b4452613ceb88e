#pragma once
// A small HTTP/1.1 server on 127.0.0.1 for the tests: plain sockets, one thread per connection,
// answers written by route handlers byte for byte, every connection closed after its answer.
#include <atomic>
#include <chrono>
#include <functional>
#include <map>
#include <mutex>
#include <string>
#include <string_view>
#include <thread>
#include <utility>
#include <vector>

namespace testing_http {

struct Request {
  std::string method;
  std::string target;  // path and query as sent
  std::vector<std::pair<std::string, std::string>> headers;
  std::string header(std::string_view name) const;  // "" when absent; name in any case
};

class Connection {
 public:
  Connection(int fd, const std::atomic<bool>& stopping) : fd_(fd), stopping_(stopping) {}
  bool send(std::string_view bytes);
  // A whole answer with Content-Length (unless the headers carry Transfer-Encoding).
  bool respond(int status, std::string_view reason, const std::vector<std::pair<std::string, std::string>>& headers,
               std::string_view body);
  // Waits, cut short when the server stops; false then.
  bool pause(std::chrono::milliseconds ms);

 private:
  int fd_;
  const std::atomic<bool>& stopping_;
};

class LocalHttpServer {
 public:
  using Handler = std::function<void(const Request&, Connection&)>;

  LocalHttpServer();
  ~LocalHttpServer();
  LocalHttpServer(const LocalHttpServer&) = delete;
  LocalHttpServer& operator=(const LocalHttpServer&) = delete;

  // Routes match the path exactly, or by prefix when they end in '*'. Unrouted paths get 404.
  void route(std::string path, Handler handler);
  std::string url(std::string_view target) const;  // http://127.0.0.1:<port><target>
  int port() const { return port_; }
  std::vector<std::string> targets() const;  // every request target received, in order

 private:
  void acceptLoop();
  void serve(int fd);

  int listener_ = -1;
  int port_ = 0;
  std::atomic<bool> stopping_{false};
  mutable std::mutex mutex_;
  std::map<std::string, Handler> routes_;
  std::vector<std::string> targets_;
  std::vector<std::thread> workers_;
  std::thread acceptor_;
};

// A port on 127.0.0.1 where nothing listens.
int closedPort();

}  // namespace testing_http
