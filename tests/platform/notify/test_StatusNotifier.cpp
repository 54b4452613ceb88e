// The desktop tray over a private session bus that the test starts, with a small watcher of its own
// standing in for the desktop's tray host.
#include "platform/notify/StatusNotifier.h"

#include <gtest/gtest.h>
#include <poll.h>
#include <stdlib.h>
#include <systemd/sd-bus.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <functional>
#include <string>
#include <vector>

#include "platform/win/Messages.h"
#include "platform/win/Prefix.h"
#include "tests/support/DbusMenu.h"
#include "tests/support/PrivateBus.h"

namespace {

using testsupport::PrivateBus;
using testsupport::Watcher;

class DesktopTray : public ::testing::Test {
 protected:
  win::ScopedPrefix prefix;
  PrivateBus daemon;
  Watcher watcher{daemon.connect()};
  std::string why;
  std::shared_ptr<notify::StatusNotifier> tray;

  void SetUp() override {
    ASSERT_FALSE(daemon.address().empty()) << "dbus-daemon did not start";
    ASSERT_TRUE(watcher.bus);
    tray = notify::StatusNotifier::connect(&why);
    ASSERT_TRUE(tray) << why;
  }

  // Serves both ends until done holds; false after two seconds.
  bool pumpUntil(const std::function<bool()>& done, std::chrono::milliseconds limit = std::chrono::seconds(2)) {
    const auto end = std::chrono::steady_clock::now() + limit;
    while (!done()) {
      if (std::chrono::steady_clock::now() > end) return false;
      tray->process();
      while (sd_bus_process(watcher.bus, nullptr) > 0) {
      }
      pollfd fds[] = {{tray->fd(), POLLIN, 0}, {sd_bus_get_fd(watcher.bus), POLLIN, 0}};
      ::poll(fds, 2, 10);
    }
    return true;
  }

  // A call from the host's side, answered while both ends are served.
  sd_bus_message* call(const char* path, const char* interface, const char* member,
                       const std::function<void(sd_bus_message*)>& arguments) {
    sd_bus_message* request = nullptr;
    sd_bus_message_new_method_call(watcher.bus, &request, tray->itemName().c_str(), path, interface, member);
    arguments(request);
    sd_bus_message* reply = nullptr;
    sd_bus_call_async(
        watcher.bus, nullptr, request,
        [](sd_bus_message* m, void* out, sd_bus_error*) {
          *static_cast<sd_bus_message**>(out) = sd_bus_message_ref(m);
          return 0;
        },
        &reply, 0);
    sd_bus_message_unref(request);
    EXPECT_TRUE(pumpUntil([&] { return reply != nullptr; })) << member;
    if (reply) {
      EXPECT_FALSE(sd_bus_message_is_method_error(reply, nullptr)) << member;
    }
    return reply;
  }
  sd_bus_message* property(const char* interface, const char* path, const char* name) {
    return call(path, "org.freedesktop.DBus.Properties", "Get",
                [&](sd_bus_message* m) { sd_bus_message_append(m, "ss", interface, name); });
  }
  std::string toolTipTitle() {
    sd_bus_message* m = property("org.kde.StatusNotifierItem", "/StatusNotifierItem", "ToolTip");
    const char *icon = nullptr, *title = nullptr, *body = nullptr;
    sd_bus_message_enter_container(m, 'v', "(sa(iiay)ss)");
    sd_bus_message_enter_container(m, 'r', "sa(iiay)ss");
    sd_bus_message_read(m, "s", &icon);
    sd_bus_message_skip(m, "a(iiay)");
    sd_bus_message_read(m, "ss", &title, &body);
    std::string out = title ? title : "?";
    sd_bus_message_unref(m);
    return out;
  }

  static win::NOTIFYICONDATA record(win::HWND hwnd, std::uint32_t id, win::HICON icon, const std::string& tip) {
    win::NOTIFYICONDATA d;
    d.cbSize = sizeof d;
    d.hWnd = hwnd;
    d.uID = id;
    d.uFlags = win::NIF_MESSAGE | win::NIF_ICON | win::NIF_TIP;
    d.uCallbackMessage = 512;
    d.hIcon = icon;
    win::setTip(d, tip);
    return d;
  }
};

TEST_F(DesktopTray, AddRegistersTheItemModifyUpdatesItDeleteWithdrawsIt) {
  watcher.start();
  const auto picture = std::make_shared<const win::Picture>(win::Picture{2, 1, {0xFF102030u, 0x80405060u}});
  const win::HICON icon = win::CreateIconFromPicture(picture);
  auto data = record(77, 4242, icon, "Quick launch");
  ASSERT_TRUE(tray->notify(win::NIM_ADD, data));
  const std::string name = "org.kde.StatusNotifierItem-" + std::to_string(::getpid()) + "-4242";
  EXPECT_EQ(tray->itemName(), name);
  ASSERT_TRUE(pumpUntil([&] { return !watcher.items.empty() && tray->registered(); }));
  EXPECT_EQ(watcher.items, std::vector<std::string>{name});

  sd_bus_message* m = property("org.kde.StatusNotifierItem", "/StatusNotifierItem", "IconPixmap");
  ASSERT_TRUE(m);
  int width = 0, height = 0;
  const void* bytes = nullptr;
  std::size_t size = 0;
  sd_bus_message_enter_container(m, 'v', "a(iiay)");
  sd_bus_message_enter_container(m, 'a', "(iiay)");
  sd_bus_message_enter_container(m, 'r', "iiay");
  sd_bus_message_read(m, "ii", &width, &height);
  ASSERT_GE(sd_bus_message_read_array(m, 'y', &bytes, &size), 0);
  EXPECT_EQ(width, 2);
  EXPECT_EQ(height, 1);
  const std::vector<std::uint8_t> argb(static_cast<const std::uint8_t*>(bytes), static_cast<const std::uint8_t*>(bytes) + size);
  EXPECT_EQ(argb, (std::vector<std::uint8_t>{0xFF, 0x10, 0x20, 0x30, 0x80, 0x40, 0x50, 0x60}));  // network order
  sd_bus_message_unref(m);
  EXPECT_EQ(toolTipTitle(), "Quick launch");

  data.uFlags = win::NIF_TIP;
  win::setTip(data, "Another tip");
  EXPECT_TRUE(tray->notify(win::NIM_MODIFY, data));
  EXPECT_EQ(toolTipTitle(), "Another tip");

  EXPECT_TRUE(tray->notify(win::NIM_DELETE, data));
  EXPECT_EQ(tray->itemName(), "");
  EXPECT_FALSE(tray->notify(win::NIM_DELETE, data));  // already gone
  int owned = -1;
  sd_bus_message* reply = nullptr;
  sd_bus_call_method(watcher.bus, "org.freedesktop.DBus", "/org/freedesktop/DBus", "org.freedesktop.DBus",
                     "NameHasOwner", nullptr, &reply, "s", name.c_str());
  ASSERT_TRUE(reply);
  sd_bus_message_read(reply, "b", &owned);
  sd_bus_message_unref(reply);
  EXPECT_EQ(owned, 0);
}

TEST_F(DesktopTray, ActivateAndContextMenuReachTheWindowAsButtonMessages) {
  watcher.start();
  std::vector<win::LPARAM> heard;
  const win::HWND hwnd = 9001;
  win::setWindowProc(hwnd, [&](win::HWND, win::UINT message, win::WPARAM, win::LPARAM l) {
    if (message == 512) heard.push_back(l);
    return true;
  });
  ASSERT_TRUE(tray->notify(win::NIM_ADD, record(hwnd, 7, 0, "tip")));
  for (const char* member : {"Activate", "ContextMenu"})
    sd_bus_message_unref(call("/StatusNotifierItem", "org.kde.StatusNotifierItem", member,
                              [](sd_bus_message* m) { sd_bus_message_append(m, "ii", 10, 20); }));
  EXPECT_EQ(heard, (std::vector<win::LPARAM>{513, 514, 516, 517}));
  win::setWindowProc(hwnd, {});
}

TEST_F(DesktopTray, MenuIsExportedWithKeyHintsAndItsClicksRunTheCommands) {
  watcher.start();
  std::vector<std::size_t> clicked;
  tray->setMenu(5, {{{"Show Calendar", "Ctrl-Shift-C"}, {"Options...", ""}, {"Close Dayloom", ""}},
                    [&](std::size_t i) { clicked.push_back(i); }});
  ASSERT_TRUE(tray->notify(win::NIM_ADD, record(5, 8, 0, "tip")));
  sd_bus_message* m = call("/MenuBar", "com.canonical.dbusmenu", "GetLayout", [](sd_bus_message* r) {
    sd_bus_message_append(r, "ii", 0, -1);
    sd_bus_message_append(r, "as", 0);
  });
  ASSERT_TRUE(m);
  const auto entries = testsupport::readMenuLayout(m);
  sd_bus_message_unref(m);
  std::vector<std::string> labels;
  for (const auto& e : entries) labels.push_back(e.label);
  ASSERT_EQ(entries.size(), 3u);
  const auto& chord = entries[0].shortcut;
  EXPECT_EQ(entries[2].id, 3);
  EXPECT_EQ(labels, (std::vector<std::string>{"Show Calendar", "Options...", "Close Dayloom"}));
  EXPECT_EQ(chord, (std::vector<std::string>{"Control", "Shift", "C"}));

  for (int id : {3, 1, 99})
    sd_bus_message_unref(call("/MenuBar", "com.canonical.dbusmenu", "Event", [id](sd_bus_message* r) {
      sd_bus_message_append(r, "is", id, "clicked");
      sd_bus_message_append(r, "v", "s", "");
      sd_bus_message_append(r, "u", 0u);
    }));
  EXPECT_EQ(clicked, (std::vector<std::size_t>{2, 0}));  // an unknown id runs nothing
}

TEST_F(DesktopTray, ItemRegistersWhenTheWatcherAppearsLater) {
  testing::internal::CaptureStderr();
  ASSERT_TRUE(tray->notify(win::NIM_ADD, record(6, 9, 0, "tip")));
  pumpUntil([] { return false; }, std::chrono::milliseconds(300));  // the refusal arrives
  EXPECT_FALSE(tray->registered());
  const std::string said = testing::internal::GetCapturedStderr();
  EXPECT_EQ(std::count(said.begin(), said.end(), '\n'), 1) << said;
  watcher.start();
  ASSERT_TRUE(pumpUntil([&] { return tray->registered(); }));
  EXPECT_EQ(watcher.items, std::vector<std::string>{tray->itemName()});
}

TEST(DesktopTrayWithoutBus, ConnectSaysWhy) {
  const char* old = std::getenv("DBUS_SESSION_BUS_ADDRESS");
  const std::string previous = old ? old : "";
  ::setenv("DBUS_SESSION_BUS_ADDRESS", "unix:path=/nonexistent/dayloom-test-bus", 1);
  std::string why;
  EXPECT_FALSE(notify::StatusNotifier::connect(&why));
  EXPECT_NE(why.find("no session bus"), std::string::npos) << why;
  if (old)
    ::setenv("DBUS_SESSION_BUS_ADDRESS", previous.c_str(), 1);
  else
    ::unsetenv("DBUS_SESSION_BUS_ADDRESS");
}

}  // namespace
