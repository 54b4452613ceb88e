#pragma once
// A TLS front for LocalHttpServer: accepts TLS on 127.0.0.1 with a certificate for 127.0.0.1 made
// when it starts (a self-signed one, so the certificate is its own CA file), and passes the bytes
// of each connection to the plain server behind it.
#include <atomic>
#include <filesystem>
#include <string>
#include <string_view>
#include <thread>
#include <vector>

namespace testing_http {

class LocalTlsFront {
 public:
  explicit LocalTlsFront(int backendPort);
  ~LocalTlsFront();
  LocalTlsFront(const LocalTlsFront&) = delete;
  LocalTlsFront& operator=(const LocalTlsFront&) = delete;

  std::string url(std::string_view target) const;  // https://127.0.0.1:<port><target>
  // The PEM file a client trusts to reach this front.
  const std::filesystem::path& caFile() const { return certificate_; }

 private:
  void acceptLoop();
  void relay(int client);

  int backendPort_;
  int listener_ = -1;
  int port_ = 0;
  std::filesystem::path folder_, certificate_, key_;
  void* context_ = nullptr;  // SSL_CTX
  std::atomic<bool> stopping_{false};
  std::vector<std::thread> workers_;
  std::thread acceptor_;
};

}  // namespace testing_http
