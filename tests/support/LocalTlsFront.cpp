/*
 * Ends TLS in front of a plain HTTP server on the same machine, so that tests can use https
 * against it. The constructor makes a throwaway certificate, loads it into one TLS context and
 * starts the accepting thread. Each accepted client gets a thread of its own, which does the
 * handshake, opens its own backend connection and copies bytes both ways without reading the HTTP
 * in them. The threads share the context and the stop flag, which their loops look at between
 * polls.
 */
#include "tests/support/LocalTlsFront.h"

#include <arpa/inet.h>
#include <netinet/in.h>
#include <openssl/err.h>
#include <openssl/ssl.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <cstdlib>
#include <random>
#include <stdexcept>

namespace testing_http {

LocalTlsFront::LocalTlsFront(int backendPort) : backendPort_(backendPort) {
  folder_ = std::filesystem::temp_directory_path() / ("dayloom-tls-" + std::to_string(std::random_device{}()));
  std::filesystem::create_directories(folder_);
  certificate_ = folder_ / "cert.pem";
  key_ = folder_ / "key.pem";
  const std::string command = "openssl req -x509 -newkey ec -pkeyopt ec_paramgen_curve:P-256 -nodes -days 1 -subj "
                              "/CN=127.0.0.1 -addext subjectAltName=IP:127.0.0.1 -keyout '" +
                              key_.string() + "' -out '" + certificate_.string() + "' >/dev/null 2>&1";
  if (std::system(command.c_str()) != 0) throw std::runtime_error("openssl could not make a certificate");
  SSL_CTX* ctx = SSL_CTX_new(TLS_server_method());
  if (!ctx || SSL_CTX_use_certificate_file(ctx, certificate_.c_str(), SSL_FILETYPE_PEM) != 1 ||
      SSL_CTX_use_PrivateKey_file(ctx, key_.c_str(), SSL_FILETYPE_PEM) != 1)
    throw std::runtime_error("TLS context");
  context_ = ctx;
  listener_ = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
  sockaddr_in a{};
  a.sin_family = AF_INET;
  a.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
  socklen_t len = sizeof a;
  // The port in the address is still 0, so the system picks a free one at bind; getsockname then
  // writes it back for url().
  if (::bind(listener_, reinterpret_cast<sockaddr*>(&a), sizeof a) != 0 || ::listen(listener_, 16) != 0 ||
      ::getsockname(listener_, reinterpret_cast<sockaddr*>(&a), &len) != 0)
    throw std::runtime_error("TLS listener");
  port_ = ntohs(a.sin_port);
  // Started last, because the thread uses the listener and the context at once.
  acceptor_ = std::thread([this] { acceptLoop(); });
}

LocalTlsFront::~LocalTlsFront() {
  stopping_ = true;
  // The acceptor goes first: it alone adds to workers_, so the list can be walked once it has
  // ended. The context is freed only after the relays that use it.
  acceptor_.join();
  for (auto& w : workers_) w.join();
  ::close(listener_);
  SSL_CTX_free(static_cast<SSL_CTX*>(context_));
  std::error_code ec;
  std::filesystem::remove_all(folder_, ec);
}

std::string LocalTlsFront::url(std::string_view target) const {
  return "https://127.0.0.1:" + std::to_string(port_) + std::string(target);
}

void LocalTlsFront::acceptLoop() {
  while (!stopping_) {
    pollfd p{listener_, POLLIN, 0};
    if (::poll(&p, 1, 20) <= 0) continue;
    const int fd = ::accept4(listener_, nullptr, nullptr, SOCK_CLOEXEC);
    if (fd >= 0) workers_.emplace_back([this, fd] { relay(fd); });
  }
}

void LocalTlsFront::relay(int client) {
  SSL* ssl = SSL_new(static_cast<SSL_CTX*>(context_));
  SSL_set_fd(ssl, client);
  const int backend = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
  sockaddr_in a{};
  a.sin_family = AF_INET;
  a.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
  a.sin_port = htons(static_cast<std::uint16_t>(backendPort_));
  if (SSL_accept(ssl) == 1 && ::connect(backend, reinterpret_cast<sockaddr*>(&a), sizeof a) == 0) {
    char buf[16384];
    bool open = true;
    while (open && !stopping_) {
      pollfd p[2] = {{client, POLLIN, 0}, {backend, POLLIN, 0}};
      // Bytes already decrypted inside the SSL object do not show on the socket, so poll would
      // wait although there is data to pass on. When it is skipped, revents stay 0 and the backend
      // gets its turn on a later pass.
      if (SSL_pending(ssl) == 0 && ::poll(p, 2, 20) <= 0) continue;
      if (SSL_pending(ssl) > 0 || (p[0].revents & (POLLIN | POLLHUP))) {
        const int n = SSL_read(ssl, buf, sizeof buf);
        if (n <= 0) break;
        if (::send(backend, buf, static_cast<std::size_t>(n), MSG_NOSIGNAL) != n) break;
      }
      if (p[1].revents & (POLLIN | POLLHUP)) {
        const ssize_t n = ::recv(backend, buf, sizeof buf, 0);
        if (n <= 0) open = false;
        else if (SSL_write(ssl, buf, static_cast<int>(n)) <= 0) break;
      }
    }
    SSL_shutdown(ssl);
  }
  SSL_free(ssl);
  ::close(backend);
  ::close(client);
}

}  // namespace testing_http
