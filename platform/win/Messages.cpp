#include "platform/win/Messages.h"

#include <fcntl.h>
#include <poll.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <unistd.h>

#include <cerrno>
#include <climits>
#include <cstring>
#include <filesystem>
#include <map>
#include <mutex>
#include <stdexcept>
#include <system_error>

#include "platform/win/Prefix.h"
#include "platform/win/ProcessStamp.h"
#include "platform/win/UserLocale.h"
#include "platform/win/Windows.h"

namespace fs = std::filesystem;

namespace win {
namespace {

constexpr std::uint32_t kMagic = 0x314D4C44;  // "DLM1"

struct Packet {
  std::uint32_t magic;
  std::int32_t hwnd;
  std::uint32_t message;
  std::uint32_t reserved;
  std::uint64_t wParam;
  std::int64_t lParam;
};

std::string socketName(const ProcessStamp& s) {
  return std::to_string(s.pid) + "-" + std::to_string(s.startTicks) + ".sock";
}

// A socket address for a path of any length: a path too long for sun_path is reached through
// /proc/self/fd of its folder.
class SocketAddress {
 public:
  explicit SocketAddress(const fs::path& path) {
    std::string text = path.string();
    if (text.size() >= sizeof(addr_.sun_path)) {
      folder_ = ::open(path.parent_path().c_str(), O_PATH | O_DIRECTORY | O_CLOEXEC);
      if (folder_ < 0) return;
      text = "/proc/self/fd/" + std::to_string(folder_) + "/" + path.filename().string();
      if (text.size() >= sizeof(addr_.sun_path)) return;
    }
    addr_.sun_family = AF_UNIX;
    std::memcpy(addr_.sun_path, text.c_str(), text.size() + 1);
    ok_ = true;
  }
  ~SocketAddress() {
    if (folder_ >= 0) ::close(folder_);
  }
  SocketAddress(const SocketAddress&) = delete;
  SocketAddress& operator=(const SocketAddress&) = delete;
  bool ok() const { return ok_; }
  const sockaddr* get() const { return reinterpret_cast<const sockaddr*>(&addr_); }
  socklen_t size() const { return sizeof(addr_); }

 private:
  sockaddr_un addr_{};
  int folder_ = -1;
  bool ok_ = false;
};

struct Listener {
  std::mutex mutex;
  int fd = -1;
  fs::path socketPath;
  fs::path prefix;
  std::map<HWND, WindowProc> procs;
};

Listener& listener() {
  static Listener l;
  return l;
}

// Sockets left by processes that ended.
void sweep(const fs::path& folder) {
  std::error_code ec;
  for (const auto& e : fs::directory_iterator(folder, ec)) {
    const std::string name = e.path().stem().string();
    const auto dash = name.find('-');
    if (dash == std::string::npos) continue;
    try {
      const ProcessStamp s{static_cast<std::uint32_t>(std::stoul(name.substr(0, dash))), std::stoull(name.substr(dash + 1))};
      if (!isAlive(s)) fs::remove(e.path(), ec);
    } catch (const std::exception&) {
    }
  }
}

int ensureListenerLocked(Listener& l) {
  const fs::path prefix = prefixRoot();
  if (l.fd >= 0 && l.prefix == prefix) return l.fd;
  std::error_code ec;
  if (l.fd >= 0) {
    // Another prefix is another machine: its handles are not the windows we had.
    ::close(l.fd);
    fs::remove(l.socketPath, ec);
    l.fd = -1;
    l.procs.clear();
  }
  const fs::path folder = runFolder("msg");
  sweep(folder);
  const fs::path path = folder / socketName(currentProcess());
  fs::remove(path, ec);
  const int fd = ::socket(AF_UNIX, SOCK_DGRAM | SOCK_CLOEXEC | SOCK_NONBLOCK, 0);
  if (fd < 0) throw std::system_error(errno, std::generic_category(), "cannot create the message socket");
  const SocketAddress address(path);
  if (!address.ok() || ::bind(fd, address.get(), address.size()) != 0) {
    const int error = errno;
    ::close(fd);
    throw std::system_error(error, std::generic_category(), "cannot listen for window messages at " + path.string());
  }
  ::chmod(path.c_str(), 0600);
  l.fd = fd;
  l.socketPath = path;
  l.prefix = prefix;
  return fd;
}

}  // namespace

int messageFd() {
  auto& l = listener();
  std::lock_guard lock(l.mutex);
  return ensureListenerLocked(l);
}

void setWindowProc(HWND hwnd, WindowProc proc) {
  auto& l = listener();
  std::lock_guard lock(l.mutex);
  if (proc)
    l.procs[hwnd] = std::move(proc);
  else
    l.procs.erase(hwnd);
}

void forgetWindowProc(HWND hwnd) { setWindowProc(hwnd, {}); }

WindowProc getWindowProc(HWND hwnd) {
  auto& l = listener();
  std::lock_guard lock(l.mutex);
  const auto it = l.procs.find(hwnd);
  return it == l.procs.end() ? WindowProc() : it->second;
}

bool callWindowProc(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam) {
  const WindowProc proc = getWindowProc(hwnd);
  return proc && proc(hwnd, message, wParam, lParam);
}

bool PostMessage(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam) {
  const auto owner = windowOwner(hwnd);
  if (!owner) return false;
  const SocketAddress address(runFolder("msg") / socketName(*owner));
  if (!address.ok()) return false;
  const int fd = ::socket(AF_UNIX, SOCK_DGRAM | SOCK_CLOEXEC, 0);
  if (fd < 0) return false;
  const Packet p{kMagic, hwnd, message, 0, wParam, lParam};
  ssize_t n;
  do n = ::sendto(fd, &p, sizeof p, MSG_DONTWAIT, address.get(), address.size());
  while (n < 0 && errno == EINTR);
  ::close(fd);
  return n == static_cast<ssize_t>(sizeof p);
}

void dispatchNow(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam) {
  WindowProc proc;
  {
    auto& l = listener();
    std::lock_guard lock(l.mutex);
    if (const auto it = l.procs.find(hwnd); it != l.procs.end()) proc = it->second;
  }
  if (!(proc && proc(hwnd, message, wParam, lParam))) defaultWindowProc(hwnd, message, wParam, lParam);
}

bool defaultWindowProc(HWND hwnd, UINT message, WPARAM, LPARAM) {
  if (message == WM_CLOSE) return DestroyWindow(hwnd);
  return false;
}

int pumpMessages() {
  // A change of the regional settings reaches a program in its loop, as on Windows.
  refreshUserLocale();
  const int fd = messageFd();
  const ProcessStamp me = currentProcess();
  int count = 0;
  for (;;) {
    Packet p{};
    const ssize_t n = ::recv(fd, &p, sizeof p, MSG_DONTWAIT);
    if (n < 0) {
      if (errno == EINTR) continue;
      break;
    }
    if (n != static_cast<ssize_t>(sizeof p) || p.magic != kMagic) continue;
    if (windowOwner(p.hwnd) != me) continue;  // destroyed since it was posted
    dispatchNow(p.hwnd, p.message, p.wParam, p.lParam);
    ++count;
  }
  return count;
}

bool waitForMessage(std::optional<std::chrono::milliseconds> timeout) {
  pollfd p{messageFd(), POLLIN, 0};
  const int ms = timeout ? static_cast<int>(std::min<std::int64_t>(timeout->count(), INT_MAX)) : -1;
  int n;
  do n = ::poll(&p, 1, ms);
  while (n < 0 && errno == EINTR);
  return n > 0;
}

}  // namespace win
