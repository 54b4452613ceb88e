// trayhost: a small tray host of the tests' own. It is the session bus's StatusNotifierWatcher and
// draws the items registered with it in a panel (the icon and its tip); a left click on the icon
// calls Activate, a right click shows the item's dbusmenu and sends the chosen item's click.
#include <FL/Fl.H>
#include <FL/Fl_Double_Window.H>
#include <FL/Fl_Menu_Item.H>
#include <FL/fl_draw.H>
#include <systemd/sd-bus.h>

#include <cstdint>
#include <iostream>
#include <string>
#include <vector>

#include "tests/support/DbusMenu.h"

namespace {

constexpr const char* kItemInterface = "org.kde.StatusNotifierItem";

struct Item {
  std::string service;
  int width = 0, height = 0;
  std::vector<std::uint8_t> argb;  // network order
  std::string tip;
};

sd_bus* bus = nullptr;
Item item;
Fl_Double_Window* panel = nullptr;

void fetch() {
  if (item.service.empty()) return;
  sd_bus_error error = SD_BUS_ERROR_NULL;
  sd_bus_message* reply = nullptr;
  item.width = item.height = 0;
  item.argb.clear();
  if (sd_bus_get_property(bus, item.service.c_str(), "/StatusNotifierItem", kItemInterface, "IconPixmap", &error, &reply,
                          "a(iiay)") >= 0) {
    sd_bus_message_enter_container(reply, 'a', "(iiay)");
    while (sd_bus_message_enter_container(reply, 'r', "iiay") > 0) {  // the largest picture
      int w = 0, h = 0;
      const void* bytes = nullptr;
      std::size_t size = 0;
      sd_bus_message_read(reply, "ii", &w, &h);
      sd_bus_message_read_array(reply, 'y', &bytes, &size);
      if (w * h > item.width * item.height && size == static_cast<std::size_t>(w) * h * 4) {
        item.width = w;
        item.height = h;
        item.argb.assign(static_cast<const std::uint8_t*>(bytes), static_cast<const std::uint8_t*>(bytes) + size);
      }
      sd_bus_message_exit_container(reply);
    }
  }
  sd_bus_message_unref(reply);
  sd_bus_error_free(&error);
  reply = nullptr;
  if (sd_bus_get_property(bus, item.service.c_str(), "/StatusNotifierItem", kItemInterface, "ToolTip", &error, &reply,
                          "(sa(iiay)ss)") >= 0) {
    const char *name = nullptr, *title = nullptr, *body = nullptr;
    sd_bus_message_enter_container(reply, 'r', "sa(iiay)ss");
    sd_bus_message_read(reply, "s", &name);
    sd_bus_message_skip(reply, "a(iiay)");
    sd_bus_message_read(reply, "ss", &title, &body);
    item.tip = title ? title : "";
  }
  sd_bus_message_unref(reply);
  sd_bus_error_free(&error);
  if (panel) panel->redraw();
}

void callItem(const char* member) {
  sd_bus_call_method_async(bus, nullptr, item.service.c_str(), "/StatusNotifierItem", kItemInterface, member, nullptr,
                           nullptr, "ii", Fl::event_x_root(), Fl::event_y_root());
  sd_bus_flush(bus);
}

// The item's dbusmenu as a pop-up; the chosen item's click goes back to the item.
void showMenu() {
  sd_bus_error error = SD_BUS_ERROR_NULL;
  sd_bus_message* reply = nullptr;
  if (sd_bus_call_method(bus, item.service.c_str(), "/MenuBar", "com.canonical.dbusmenu", "GetLayout", &error, &reply,
                         "iias", 0, -1, 0) < 0) {
    sd_bus_error_free(&error);
    return;
  }
  std::vector<std::pair<int, std::string>> entries;
  for (const auto& e : testsupport::readMenuLayout(reply)) {
    std::string keys;
    for (const auto& k : e.shortcut) keys += (keys.empty() ? "" : "+") + k;
    entries.emplace_back(e.id, keys.empty() ? e.label : e.label + "    " + keys);
  }
  sd_bus_message_unref(reply);
  std::vector<Fl_Menu_Item> menu(entries.size() + 1);
  for (std::size_t i = 0; i < entries.size(); ++i) {
    menu[i] = Fl_Menu_Item{};
    menu[i].text = entries[i].second.c_str();
    menu[i].user_data_ = reinterpret_cast<void*>(static_cast<std::intptr_t>(entries[i].first));
  }
  menu.back() = Fl_Menu_Item{};
  if (const Fl_Menu_Item* chosen = menu.front().popup(Fl::event_x(), Fl::event_y())) {
    const int id = static_cast<int>(reinterpret_cast<std::intptr_t>(chosen->user_data_));
    sd_bus_call_method_async(bus, nullptr, item.service.c_str(), "/MenuBar", "com.canonical.dbusmenu", "Event", nullptr,
                             nullptr, "isvu", id, "clicked", "s", "", 0u);
    sd_bus_flush(bus);
  }
}

class Panel : public Fl_Double_Window {
 public:
  Panel() : Fl_Double_Window(360, 64, "trayhost") {}
  void draw() override {
    fl_color(fl_rgb_color(0x30, 0x30, 0x38));
    fl_rectf(0, 0, w(), h());
    if (!item.argb.empty()) {
      std::vector<std::uint8_t> rgb;
      for (std::size_t i = 0; i < item.argb.size(); i += 4) {
        const unsigned a = item.argb[i];
        const unsigned back[3] = {0x30, 0x30, 0x38};
        for (int c = 0; c < 3; ++c) rgb.push_back(static_cast<std::uint8_t>((item.argb[i + 1 + c] * a + back[c] * (255 - a)) / 255));
      }
      fl_draw_image(rgb.data(), 8, 8, item.width, item.height, 3);
    }
    fl_color(FL_WHITE);
    fl_font(FL_HELVETICA, 11);
    fl_draw(item.tip.c_str(), 64, 8, w() - 70, 48, FL_ALIGN_LEFT | FL_ALIGN_WRAP);
  }
  int handle(int event) override {
    if (event == FL_PUSH && Fl::event_x() < 60 && !item.service.empty()) {
      if (Fl::event_button() == FL_LEFT_MOUSE) callItem("Activate");
      if (Fl::event_button() == FL_RIGHT_MOUSE) showMenu();
      return 1;
    }
    return Fl_Double_Window::handle(event);
  }
};

int registerItem(sd_bus_message* m, void*, sd_bus_error*) {
  const char* name = nullptr;
  if (sd_bus_message_read(m, "s", &name) < 0) return -1;
  item = Item{};
  item.service = name;
  const int r = sd_bus_reply_method_return(m, "");
  sd_bus_flush(bus);
  fetch();
  return r;
}

int itemChanged(sd_bus_message*, void*, sd_bus_error*) {
  fetch();
  return 0;
}

int yes(sd_bus*, const char*, const char*, const char*, sd_bus_message* reply, void*, sd_bus_error*) {
  return sd_bus_message_append(reply, "b", 1);
}

const sd_bus_vtable kWatcher[] = {SD_BUS_VTABLE_START(0),
                                  SD_BUS_METHOD("RegisterStatusNotifierItem", "s", "", registerItem, 0),
                                  SD_BUS_PROPERTY("IsStatusNotifierHostRegistered", "b", yes, 0, SD_BUS_VTABLE_PROPERTY_CONST),
                                  SD_BUS_VTABLE_END};

}  // namespace

int main() {
  if (sd_bus_open_user(&bus) < 0) {
    std::cerr << "trayhost: no session bus\n";
    return 1;
  }
  sd_bus_add_object_vtable(bus, nullptr, "/StatusNotifierWatcher", "org.kde.StatusNotifierWatcher", kWatcher, nullptr);
  sd_bus_match_signal(bus, nullptr, nullptr, "/StatusNotifierItem", kItemInterface, "NewIcon", itemChanged, nullptr);
  sd_bus_match_signal(bus, nullptr, nullptr, "/StatusNotifierItem", kItemInterface, "NewToolTip", itemChanged, nullptr);
  if (sd_bus_request_name(bus, "org.kde.StatusNotifierWatcher", 0) < 0) {
    std::cerr << "trayhost: another watcher runs\n";
    return 1;
  }
  Panel window;
  panel = &window;
  window.xclass("trayhost");
  window.position(0, 0);
  window.end();
  window.show();
  Fl::add_fd(sd_bus_get_fd(bus), FL_READ, [](int, void*) {
    while (sd_bus_process(bus, nullptr) > 0) {
    }
  }, nullptr);
  std::cout << "ready" << std::endl;
  while (window.shown()) {
    Fl::wait(0.05);
    while (sd_bus_process(bus, nullptr) > 0) {
    }
  }
  sd_bus_flush_close_unref(bus);
  return 0;
}
