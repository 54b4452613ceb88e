#pragma once
// A private session bus for tests (dbus-daemon --session, ended with the test, its address in
// DBUS_SESSION_BUS_ADDRESS meanwhile) and a small StatusNotifierWatcher of the test's own, standing
// in for a desktop's tray host. Link libsystemd.
#include <fcntl.h>
#include <signal.h>
#include <spawn.h>
#include <stdlib.h>
#include <sys/wait.h>
#include <systemd/sd-bus.h>
#include <unistd.h>

#include <string>
#include <vector>

extern char** environ;

namespace testsupport {

// dbus-daemon --session on an address of its own, ended with the test.
class PrivateBus {
 public:
  PrivateBus() {
    int out[2];
    if (::pipe(out) != 0) return;
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_adddup2(&actions, out[1], 1);
    posix_spawn_file_actions_addclose(&actions, out[0]);
    posix_spawn_file_actions_addopen(&actions, 2, "/dev/null", O_WRONLY, 0);  // its complaints about limits
    char* argv[] = {const_cast<char*>("dbus-daemon"), const_cast<char*>("--session"), const_cast<char*>("--nofork"),
                    const_cast<char*>("--print-address"), nullptr};
    if (posix_spawnp(&pid_, "dbus-daemon", &actions, nullptr, argv, environ) != 0) pid_ = 0;
    posix_spawn_file_actions_destroy(&actions);
    ::close(out[1]);
    char c;
    while (pid_ && ::read(out[0], &c, 1) == 1 && c != '\n') address_ += c;
    ::close(out[0]);
    const char* old = std::getenv("DBUS_SESSION_BUS_ADDRESS");
    previous_ = old ? old : "";
    hadPrevious_ = old != nullptr;
    ::setenv("DBUS_SESSION_BUS_ADDRESS", address_.c_str(), 1);
  }
  ~PrivateBus() {
    if (hadPrevious_)
      ::setenv("DBUS_SESSION_BUS_ADDRESS", previous_.c_str(), 1);
    else
      ::unsetenv("DBUS_SESSION_BUS_ADDRESS");
    if (pid_ > 0) {
      ::kill(pid_, SIGTERM);
      ::waitpid(pid_, nullptr, 0);
    }
  }
  const std::string& address() const { return address_; }

  sd_bus* connect() const {
    sd_bus* bus = nullptr;
    if (sd_bus_new(&bus) < 0) return nullptr;
    sd_bus_set_address(bus, address_.c_str());
    sd_bus_set_bus_client(bus, 1);
    if (sd_bus_start(bus) < 0) {
      sd_bus_unref(bus);
      return nullptr;
    }
    return bus;
  }

 private:
  pid_t pid_ = 0;
  std::string address_;
  std::string previous_;
  bool hadPrevious_ = false;
};

// A tray host's watcher: takes the watcher's name and keeps the items registered with it.
struct Watcher {
  sd_bus* bus = nullptr;
  sd_bus_slot* slot = nullptr;
  std::vector<std::string> items;

  static int registerItem(sd_bus_message* m, void* self, sd_bus_error*) {
    const char* name = nullptr;
    if (sd_bus_message_read(m, "s", &name) >= 0) static_cast<Watcher*>(self)->items.push_back(name);
    return sd_bus_reply_method_return(m, "");
  }
  static constexpr sd_bus_vtable kVtable[] = {
      SD_BUS_VTABLE_START(0), SD_BUS_METHOD("RegisterStatusNotifierItem", "s", "", registerItem, 0), SD_BUS_VTABLE_END};

  explicit Watcher(sd_bus* b) : bus(b) {}
  void start() {
    sd_bus_add_object_vtable(bus, &slot, "/StatusNotifierWatcher", "org.kde.StatusNotifierWatcher", kVtable, this);
    sd_bus_request_name(bus, "org.kde.StatusNotifierWatcher", 0);
  }
  ~Watcher() {
    sd_bus_slot_unref(slot);
    sd_bus_flush_close_unref(bus);
  }
};

}  // namespace testsupport
