/*
 * Serves canned HTTP answers on the loopback address. The constructor binds a port and starts the
 * accepting thread; each connection then gets its own thread, which reads one request head, notes
 * its target, runs the matching handler and closes the socket. The mutex guards routes, targets
 * and the list of threads, while stopping_ tells the accepting thread and pausing handlers to
 * finish.
 */
#include "tests/support/LocalHttpServer.h"

#include <arpa/inet.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <algorithm>
#include <cctype>
#include <stdexcept>

namespace testing_http {
namespace {

// tolower is undefined for negative values, hence the unsigned char.
std::string lower(std::string_view s) {
  std::string out(s);
  std::transform(out.begin(), out.end(), out.begin(), [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
  return out;
}

// Reads up to the blank line that ends the request head; false on timeout, close or garbage.
bool readHead(int fd, std::string& head) {
  char buf[4096];
  // The whole head is searched each time, so a blank line split over two reads is still found.
  // Bytes of a body that came along stay at the end of head.
  while (head.find("\r\n\r\n") == std::string::npos) {
    pollfd p{fd, POLLIN, 0};
    // The 5 seconds apply to each read, not to the whole head.
    if (::poll(&p, 1, 5000) <= 0) return false;
    const ssize_t n = ::recv(fd, buf, sizeof buf, 0);
    if (n <= 0) return false;
    head.append(buf, static_cast<std::size_t>(n));
    // Not a request line (a TLS hello, say): hang up at once rather than wait for one.
    if (!std::isupper(static_cast<unsigned char>(head[0])) || head.size() > 65536) return false;
  }
  return true;
}

// For "GET /a?b=1 HTTP/1.1" the spaces are at 3 and 10, so the target is the 6 characters from 4.
// A header line without a colon is skipped, and the empty line ends the loop.
bool parse(const std::string& head, Request& r) {
  const std::size_t lineEnd = head.find("\r\n");
  const std::string line = head.substr(0, lineEnd);
  const std::size_t a = line.find(' ');
  const std::size_t b = line.find(' ', a + 1);
  if (a == std::string::npos || b == std::string::npos || line.compare(b + 1, 5, "HTTP/") != 0) return false;
  r.method = line.substr(0, a);
  r.target = line.substr(a + 1, b - a - 1);
  for (std::size_t pos = lineEnd + 2; pos < head.size();) {
    const std::size_t end = head.find("\r\n", pos);
    if (end == std::string::npos || end == pos) break;
    const std::string h = head.substr(pos, end - pos);
    const std::size_t colon = h.find(':');
    if (colon != std::string::npos) {
      std::string value = h.substr(colon + 1);
      value.erase(0, value.find_first_not_of(' '));
      r.headers.emplace_back(h.substr(0, colon), value);
    }
    pos = end + 2;
  }
  return true;
}

}  // namespace

// Names are compared without regard to case and the first match wins. A header that is absent
// looks the same as one with an empty value.
std::string Request::header(std::string_view name) const {
  for (const auto& [n, v] : headers)
    if (lower(n) == lower(name)) return v;
  return {};
}

bool Connection::send(std::string_view bytes) {
  while (!bytes.empty()) {
    // send may take only part of the bytes, so the rest goes round again. MSG_NOSIGNAL turns a
    // client that hung up into a false instead of a SIGPIPE that would end the test program.
    const ssize_t n = ::send(fd_, bytes.data(), bytes.size(), MSG_NOSIGNAL);
    if (n <= 0) return false;
    bytes.remove_prefix(static_cast<std::size_t>(n));
  }
  return true;
}

bool Connection::respond(int status, std::string_view reason,
                         const std::vector<std::pair<std::string, std::string>>& headers, std::string_view body) {
  std::string head = "HTTP/1.1 " + std::to_string(status) + " " + std::string(reason) + "\r\nConnection: close\r\n";
  bool chunked = false;
  for (const auto& [n, v] : headers) {
    head += n + ": " + v + "\r\n";
    chunked = chunked || lower(n) == "transfer-encoding";
  }
  // With a Transfer-Encoding header no length is added and the body is sent as it is, so the
  // handler must pass it already chunked.
  if (!chunked) head += "Content-Length: " + std::to_string(body.size()) + "\r\n";
  head += "\r\n";
  return send(head) && send(body);
}

bool Connection::pause(std::chrono::milliseconds ms) {
  const auto until = std::chrono::steady_clock::now() + ms;
  // Sleeping in steps of 10 ms lets the server's destructor cut a long pause short.
  while (std::chrono::steady_clock::now() < until) {
    if (stopping_) return false;
    std::this_thread::sleep_for(std::chrono::milliseconds(10));
  }
  return true;
}

LocalHttpServer::LocalHttpServer() {
  listener_ = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
  if (listener_ < 0) throw std::runtime_error("socket");
  const int yes = 1;
  ::setsockopt(listener_, SOL_SOCKET, SO_REUSEADDR, &yes, sizeof yes);
  sockaddr_in addr{};
  addr.sin_family = AF_INET;
  addr.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
  // Port 0 lets the system choose a free one; getsockname below tells which.
  addr.sin_port = 0;
  socklen_t len = sizeof addr;
  if (::bind(listener_, reinterpret_cast<sockaddr*>(&addr), sizeof addr) != 0 || ::listen(listener_, 64) != 0 ||
      ::getsockname(listener_, reinterpret_cast<sockaddr*>(&addr), &len) != 0) {
    ::close(listener_);
    throw std::runtime_error("cannot listen on 127.0.0.1");
  }
  port_ = ntohs(addr.sin_port);
  acceptor_ = std::thread([this] { acceptLoop(); });
}

LocalHttpServer::~LocalHttpServer() {
  stopping_ = true;
  // The accepting thread goes first, so no new worker can appear while the workers are collected.
  acceptor_.join();
  std::vector<std::thread> workers;
  {
    std::lock_guard lock(mutex_);
    // The threads are moved out so that they are joined without the lock, which serve() itself
    // needs; joining under it could block for good.
    workers.swap(workers_);
  }
  for (auto& w : workers) w.join();
  ::close(listener_);
}

void LocalHttpServer::route(std::string path, Handler handler) {
  std::lock_guard lock(mutex_);
  routes_[std::move(path)] = std::move(handler);
}

std::string LocalHttpServer::url(std::string_view target) const {
  return "http://127.0.0.1:" + std::to_string(port_) + std::string(target);
}

std::vector<std::string> LocalHttpServer::targets() const {
  std::lock_guard lock(mutex_);
  return targets_;
}

void LocalHttpServer::acceptLoop() {
  while (!stopping_) {
    pollfd p{listener_, POLLIN, 0};
    // Waking every 20 ms is how the loop notices stopping_ when nobody connects.
    if (::poll(&p, 1, 20) <= 0) continue;
    const int fd = ::accept4(listener_, nullptr, nullptr, SOCK_CLOEXEC);
    if (fd < 0) continue;
    std::lock_guard lock(mutex_);
    workers_.emplace_back([this, fd] { serve(fd); });
  }
}

void LocalHttpServer::serve(int fd) {
  std::string head;
  Request request;
  if (readHead(fd, head) && parse(head, request)) {
    const std::string path = request.target.substr(0, request.target.find('?'));
    Handler handler;
    {
      std::lock_guard lock(mutex_);
      targets_.push_back(request.target);
      for (const auto& [route, h] : routes_) {
        const bool prefix = !route.empty() && route.back() == '*';
        if (prefix ? path.rfind(route.substr(0, route.size() - 1), 0) == 0 : path == route) handler = h;
      }
    }
    Connection connection(fd, stopping_);
    if (handler)
      handler(request, connection);
    else
      connection.respond(404, "Not Found", {}, "no route");
  }
  ::shutdown(fd, SHUT_WR);
  ::close(fd);
}

// Gets a free port from the system and gives it up at once, so connecting to it is refused for as
// long as nothing else binds it.
int closedPort() {
  const int fd = ::socket(AF_INET, SOCK_STREAM, 0);
  sockaddr_in addr{};
  addr.sin_family = AF_INET;
  addr.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
  socklen_t len = sizeof addr;
  ::bind(fd, reinterpret_cast<sockaddr*>(&addr), sizeof addr);
  ::getsockname(fd, reinterpret_cast<sockaddr*>(&addr), &len);
  ::close(fd);
  return ntohs(addr.sin_port);
}

}  // namespace testing_http
