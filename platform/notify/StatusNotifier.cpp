#include "platform/notify/StatusNotifier.h"

#include <systemd/sd-bus.h>
#include <unistd.h>

#include <cstring>
#include <iostream>
#include <map>
#include <optional>
#include <utility>
#include <vector>

namespace notify {
namespace {

constexpr const char* kItemPath = "/StatusNotifierItem";
constexpr const char* kItemInterface = "org.kde.StatusNotifierItem";
constexpr const char* kMenuPath = "/MenuBar";
constexpr const char* kMenuInterface = "com.canonical.dbusmenu";
constexpr const char* kWatcherName = "org.kde.StatusNotifierWatcher";
constexpr const char* kWatcherPath = "/StatusNotifierWatcher";
constexpr win::UINT kLeftDown = 513, kLeftUp = 514, kRightDown = 516, kRightUp = 517;

// "Ctrl-Shift-C" as dbusmenu's shortcut: the keys of one chord.
std::vector<std::string> chordOf(const std::string& hint) {
  std::vector<std::string> keys;
  std::size_t from = 0;
  while (from <= hint.size() && !hint.empty()) {
    const std::size_t dash = hint.find('-', from);
    std::string key = hint.substr(from, dash == std::string::npos ? std::string::npos : dash - from);
    if (key == "Ctrl") key = "Control";
    if (key == "Windows Key") key = "Super";
    if (!key.empty()) keys.push_back(key);
    if (dash == std::string::npos) break;
    from = dash + 1;
  }
  return keys;
}

}  // namespace

struct StatusNotifier::State {
  sd_bus* bus = nullptr;
  sd_bus_slot* itemSlot = nullptr;
  sd_bus_slot* menuSlot = nullptr;
  sd_bus_slot* watchSlot = nullptr;
  win::IconTable table;
  std::optional<win::IconTable::Icon> shown;  // the exported item
  std::string name;
  std::map<win::HWND, win::IconMenu> menus;
  std::uint32_t menuRevision = 1;
  bool registered = false;
  bool pending = false;  // a registration call is out
  bool again = false;
  std::string watcherOwner;  // the unique name of the watcher that took the item
  bool toldNoWatcher = false;

  ~State() {
    withdraw();
    sd_bus_slot_unref(watchSlot);
    if (bus) sd_bus_flush_close_unref(bus);
  }

  const win::IconMenu* menu() const {
    if (!shown) return nullptr;
    const auto it = menus.find(shown->hWnd);
    return it == menus.end() ? nullptr : &it->second;
  }

  void registerWithWatcher() {
    if (!shown) return;
    if (pending) {  // a watcher appeared while one call is out: ask again once it is answered
      again = true;
      return;
    }
    pending = true;
    sd_bus_call_method_async(
        bus, nullptr, kWatcherName, kWatcherPath, kWatcherName, "RegisterStatusNotifierItem",
        [](sd_bus_message* reply, void* self, sd_bus_error*) {
          auto* s = static_cast<State*>(self);
          s->pending = false;
          s->registered = !sd_bus_message_is_method_error(reply, nullptr);
          const char* sender = sd_bus_message_get_sender(reply);
          if (s->registered) s->watcherOwner = sender ? sender : "";
          if (std::exchange(s->again, false) && !s->registered) return s->registerWithWatcher(), 0;
          if (!s->registered && !s->toldNoWatcher) {
            s->toldNoWatcher = true;
            std::cerr << "Dayloom: no tray host on the session bus; the icon shows when one starts\n";
          }
          return 0;
        },
        this, "s", name.c_str());
    sd_bus_flush(bus);
  }

  void signal(const char* member) {
    if (itemSlot) sd_bus_emit_signal(bus, kItemPath, kItemInterface, member, "");
    sd_bus_flush(bus);
  }

  void menuChanged() {
    ++menuRevision;
    if (menuSlot) sd_bus_emit_signal(bus, kMenuPath, kMenuInterface, "LayoutUpdated", "ui", menuRevision, 0);
    sd_bus_flush(bus);
  }

  bool expose(const win::IconTable::Icon& icon);
  void withdraw() {
    if (!shown) return;
    itemSlot = sd_bus_slot_unref(itemSlot);
    menuSlot = sd_bus_slot_unref(menuSlot);
    sd_bus_release_name(bus, name.c_str());
    sd_bus_flush(bus);
    shown.reset();
    name.clear();
    registered = false;
    again = false;
  }

  void callback(win::UINT down, win::UINT up) {
    if (!shown) return;
    const auto icon = *shown;
    win::deliverIconCallback(icon.hWnd, icon.callbackMessage, down);
    win::deliverIconCallback(icon.hWnd, icon.callbackMessage, up);
  }
};

namespace {

using State = StatusNotifier::State;

State& stateOf(void* userdata) { return *static_cast<State*>(userdata); }

// The item's and the menu's fixed texts.
constexpr char kCategory[] = "ApplicationStatus";
constexpr char kId[] = "dayloom";
constexpr char kTitle[] = "Dayloom";
constexpr char kStatus[] = "Active";
constexpr char kIconName[] = "";
constexpr char kTextDirection[] = "ltr";
constexpr char kMenuStatus[] = "normal";

template <const char* Value>
int textProperty(sd_bus*, const char*, const char*, const char*, sd_bus_message* reply, void*, sd_bus_error*) {
  return sd_bus_message_append(reply, "s", Value);
}

int getItemIsMenu(sd_bus*, const char*, const char*, const char*, sd_bus_message* reply, void*, sd_bus_error*) {
  return sd_bus_message_append(reply, "b", 0);
}
int getMenu(sd_bus*, const char*, const char*, const char*, sd_bus_message* reply, void*, sd_bus_error*) {
  return sd_bus_message_append(reply, "o", kMenuPath);
}

// a(iiay): each picture as ARGB32 in network byte order.
int appendPixmaps(sd_bus_message* reply, win::HICON icon) {
  int r = sd_bus_message_open_container(reply, 'a', "(iiay)");
  if (r < 0) return r;
  if (const auto picture = win::iconPicture(icon); picture && picture->width > 0) {
    std::vector<std::uint8_t> bytes;
    bytes.reserve(picture->pixels.size() * 4);
    for (std::uint32_t px : picture->pixels)
      for (int shift : {24, 16, 8, 0}) bytes.push_back(static_cast<std::uint8_t>(px >> shift));
    if ((r = sd_bus_message_open_container(reply, 'r', "iiay")) < 0) return r;
    if ((r = sd_bus_message_append(reply, "ii", picture->width, picture->height)) < 0) return r;
    if ((r = sd_bus_message_append_array(reply, 'y', bytes.data(), bytes.size())) < 0) return r;
    if ((r = sd_bus_message_close_container(reply)) < 0) return r;
  }
  return sd_bus_message_close_container(reply);
}

int getIconPixmap(sd_bus*, const char*, const char*, const char*, sd_bus_message* reply, void* userdata, sd_bus_error*) {
  const State& s = stateOf(userdata);
  return appendPixmaps(reply, s.shown ? s.shown->hIcon : 0);
}

int getToolTip(sd_bus*, const char*, const char*, const char*, sd_bus_message* reply, void* userdata, sd_bus_error*) {
  const State& s = stateOf(userdata);
  int r = sd_bus_message_open_container(reply, 'r', "sa(iiay)ss");
  if (r < 0) return r;
  if ((r = sd_bus_message_append(reply, "s", "")) < 0) return r;
  if ((r = appendPixmaps(reply, 0)) < 0) return r;
  if ((r = sd_bus_message_append(reply, "ss", s.shown ? s.shown->tip.c_str() : "", "")) < 0) return r;
  return sd_bus_message_close_container(reply);
}

int activate(sd_bus_message* m, void* userdata, sd_bus_error*) {
  stateOf(userdata).callback(kLeftDown, kLeftUp);
  return sd_bus_reply_method_return(m, "");
}
int contextMenu(sd_bus_message* m, void* userdata, sd_bus_error*) {
  stateOf(userdata).callback(kRightDown, kRightUp);
  return sd_bus_reply_method_return(m, "");
}
int ignore(sd_bus_message* m, void*, sd_bus_error*) { return sd_bus_reply_method_return(m, ""); }

const sd_bus_vtable kItemVtable[] = {
    SD_BUS_VTABLE_START(0),
    SD_BUS_PROPERTY("Category", "s", textProperty<kCategory>, 0, SD_BUS_VTABLE_PROPERTY_CONST),
    SD_BUS_PROPERTY("Id", "s", textProperty<kId>, 0, SD_BUS_VTABLE_PROPERTY_CONST),
    SD_BUS_PROPERTY("Title", "s", textProperty<kTitle>, 0, SD_BUS_VTABLE_PROPERTY_CONST),
    SD_BUS_PROPERTY("Status", "s", textProperty<kStatus>, 0, SD_BUS_VTABLE_PROPERTY_CONST),
    SD_BUS_PROPERTY("IconName", "s", textProperty<kIconName>, 0, SD_BUS_VTABLE_PROPERTY_CONST),
    SD_BUS_PROPERTY("IconPixmap", "a(iiay)", getIconPixmap, 0, 0),
    SD_BUS_PROPERTY("ToolTip", "(sa(iiay)ss)", getToolTip, 0, 0),
    SD_BUS_PROPERTY("ItemIsMenu", "b", getItemIsMenu, 0, SD_BUS_VTABLE_PROPERTY_CONST),
    SD_BUS_PROPERTY("Menu", "o", getMenu, 0, SD_BUS_VTABLE_PROPERTY_CONST),
    SD_BUS_METHOD("Activate", "ii", "", activate, 0),
    SD_BUS_METHOD("SecondaryActivate", "ii", "", ignore, 0),
    SD_BUS_METHOD("ContextMenu", "ii", "", contextMenu, 0),
    SD_BUS_METHOD("Scroll", "is", "", ignore, 0),
    SD_BUS_SIGNAL("NewIcon", "", 0),
    SD_BUS_SIGNAL("NewToolTip", "", 0),
    SD_BUS_SIGNAL("NewTitle", "", 0),
    SD_BUS_SIGNAL("NewStatus", "s", 0),
    SD_BUS_VTABLE_END};

// ---- dbusmenu: a root (id 0) whose children are the items, ids 1 ... n ----

int appendItemProperties(sd_bus_message* m, const State& s, int id) {
  int r = sd_bus_message_open_container(m, 'a', "{sv}");
  if (r < 0) return r;
  const win::IconMenu* menu = s.menu();
  if (id == 0) {
    if ((r = sd_bus_message_append(m, "{sv}", "children-display", "s", "submenu")) < 0) return r;
  } else if (menu && id >= 1 && static_cast<std::size_t>(id) <= menu->items.size()) {
    const auto& item = menu->items[static_cast<std::size_t>(id - 1)];
    if ((r = sd_bus_message_append(m, "{sv}", "label", "s", item.label.c_str())) < 0) return r;
    if ((r = sd_bus_message_append(m, "{sv}", "enabled", "b", 1)) < 0) return r;
    if ((r = sd_bus_message_append(m, "{sv}", "visible", "b", 1)) < 0) return r;
    if (const auto keys = chordOf(item.keyHint); !keys.empty()) {
      if ((r = sd_bus_message_open_container(m, 'e', "sv")) < 0) return r;
      if ((r = sd_bus_message_append(m, "s", "shortcut")) < 0) return r;
      if ((r = sd_bus_message_open_container(m, 'v', "aas")) < 0) return r;
      if ((r = sd_bus_message_open_container(m, 'a', "as")) < 0) return r;
      if ((r = sd_bus_message_open_container(m, 'a', "s")) < 0) return r;
      for (const auto& k : keys)
        if ((r = sd_bus_message_append(m, "s", k.c_str())) < 0) return r;
      for (int i = 0; i < 4; ++i)
        if ((r = sd_bus_message_close_container(m)) < 0) return r;
    }
  }
  return sd_bus_message_close_container(m);
}

int appendLayout(sd_bus_message* m, const State& s, int id) {
  int r = sd_bus_message_open_container(m, 'r', "ia{sv}av");
  if (r < 0) return r;
  if ((r = sd_bus_message_append(m, "i", id)) < 0) return r;
  if ((r = appendItemProperties(m, s, id)) < 0) return r;
  if ((r = sd_bus_message_open_container(m, 'a', "v")) < 0) return r;
  if (const win::IconMenu* menu = s.menu(); id == 0 && menu) {
    for (std::size_t i = 1; i <= menu->items.size(); ++i) {
      if ((r = sd_bus_message_open_container(m, 'v', "(ia{sv}av)")) < 0) return r;
      if ((r = appendLayout(m, s, static_cast<int>(i))) < 0) return r;
      if ((r = sd_bus_message_close_container(m)) < 0) return r;
    }
  }
  if ((r = sd_bus_message_close_container(m)) < 0) return r;
  return sd_bus_message_close_container(m);
}

int getLayout(sd_bus_message* m, void* userdata, sd_bus_error*) {
  const State& s = stateOf(userdata);
  int parent = 0, depth = 0;
  int r = sd_bus_message_read(m, "ii", &parent, &depth);
  if (r < 0) return r;
  sd_bus_message* reply = nullptr;
  if ((r = sd_bus_message_new_method_return(m, &reply)) < 0) return r;
  r = sd_bus_message_append(reply, "u", s.menuRevision);
  if (r >= 0) r = appendLayout(reply, s, parent);
  if (r >= 0) r = sd_bus_send(nullptr, reply, nullptr);
  sd_bus_message_unref(reply);
  return r;
}

int getGroupProperties(sd_bus_message* m, void* userdata, sd_bus_error*) {
  const State& s = stateOf(userdata);
  const int* ids = nullptr;
  std::size_t size = 0;
  int r = sd_bus_message_read_array(m, 'i', reinterpret_cast<const void**>(&ids), &size);
  if (r < 0) return r;
  std::vector<int> wanted(ids, ids + size / sizeof(int));
  sd_bus_message* reply = nullptr;
  if ((r = sd_bus_message_new_method_return(m, &reply)) < 0) return r;
  r = sd_bus_message_open_container(reply, 'a', "(ia{sv})");
  for (int id : wanted) {
    if (r >= 0) r = sd_bus_message_open_container(reply, 'r', "ia{sv}");
    if (r >= 0) r = sd_bus_message_append(reply, "i", id);
    if (r >= 0) r = appendItemProperties(reply, s, id);
    if (r >= 0) r = sd_bus_message_close_container(reply);
  }
  if (r >= 0) r = sd_bus_message_close_container(reply);
  if (r >= 0) r = sd_bus_send(nullptr, reply, nullptr);
  sd_bus_message_unref(reply);
  return r;
}

void clicked(State& s, int id) {
  const win::IconMenu* menu = s.menu();
  if (!menu || id < 1 || static_cast<std::size_t>(id) > menu->items.size() || !menu->clicked) return;
  const auto run = menu->clicked;  // the command may replace the menu
  run(static_cast<std::size_t>(id - 1));
}

int event(sd_bus_message* m, void* userdata, sd_bus_error*) {
  int id = 0;
  const char* kind = nullptr;
  int r = sd_bus_message_read(m, "is", &id, &kind);
  if (r < 0) return r;
  const bool isClick = kind && std::string(kind) == "clicked";
  // Answer first: the command may run a modal dialog.
  r = sd_bus_reply_method_return(m, "");
  sd_bus_flush(sd_bus_message_get_bus(m));
  if (isClick) clicked(stateOf(userdata), id);
  return r;
}

int aboutToShow(sd_bus_message* m, void*, sd_bus_error*) { return sd_bus_reply_method_return(m, "b", 0); }

int getVersion(sd_bus*, const char*, const char*, const char*, sd_bus_message* reply, void*, sd_bus_error*) {
  return sd_bus_message_append(reply, "u", 3u);
}
int getIconThemePath(sd_bus*, const char*, const char*, const char*, sd_bus_message* reply, void*, sd_bus_error*) {
  return sd_bus_message_append(reply, "as", 0);
}

const sd_bus_vtable kMenuVtable[] = {
    SD_BUS_VTABLE_START(0),
    SD_BUS_PROPERTY("Version", "u", getVersion, 0, SD_BUS_VTABLE_PROPERTY_CONST),
    SD_BUS_PROPERTY("TextDirection", "s", textProperty<kTextDirection>, 0, SD_BUS_VTABLE_PROPERTY_CONST),
    SD_BUS_PROPERTY("Status", "s", textProperty<kMenuStatus>, 0, SD_BUS_VTABLE_PROPERTY_CONST),
    SD_BUS_PROPERTY("IconThemePath", "as", getIconThemePath, 0, SD_BUS_VTABLE_PROPERTY_CONST),
    SD_BUS_METHOD("GetLayout", "iias", "u(ia{sv}av)", getLayout, 0),
    SD_BUS_METHOD("GetGroupProperties", "aias", "a(ia{sv})", getGroupProperties, 0),
    SD_BUS_METHOD("Event", "isvu", "", event, 0),
    SD_BUS_METHOD("AboutToShow", "i", "b", aboutToShow, 0),
    SD_BUS_SIGNAL("LayoutUpdated", "ui", 0),
    SD_BUS_VTABLE_END};

int watcherAppeared(sd_bus_message* m, void* userdata, sd_bus_error*) {
  const char *name = nullptr, *oldOwner = nullptr, *newOwner = nullptr;
  if (sd_bus_message_read(m, "sss", &name, &oldOwner, &newOwner) < 0) return 0;
  State& s = stateOf(userdata);
  // A watcher that started (or restarted) after the item was added; the one that has it already is skipped.
  if (name && std::string(name) == kWatcherName && newOwner && *newOwner && !(s.registered && s.watcherOwner == newOwner))
    s.registerWithWatcher();
  return 0;
}

}  // namespace

bool StatusNotifier::State::expose(const win::IconTable::Icon& icon) {
  name = "org.kde.StatusNotifierItem-" + std::to_string(::getpid()) + "-" + std::to_string(icon.uID);
  if (sd_bus_request_name(bus, name.c_str(), 0) < 0) {
    name.clear();
    return false;
  }
  if (sd_bus_add_object_vtable(bus, &itemSlot, kItemPath, kItemInterface, kItemVtable, this) < 0 ||
      sd_bus_add_object_vtable(bus, &menuSlot, kMenuPath, kMenuInterface, kMenuVtable, this) < 0) {
    itemSlot = sd_bus_slot_unref(itemSlot);
    menuSlot = sd_bus_slot_unref(menuSlot);
    sd_bus_release_name(bus, name.c_str());
    name.clear();
    return false;
  }
  shown = icon;
  registerWithWatcher();
  return true;
}

std::shared_ptr<StatusNotifier> StatusNotifier::connect(std::string* why) {
  auto state = std::make_unique<State>();
  if (const int r = sd_bus_open_user(&state->bus); r < 0) {
    state->bus = nullptr;
    if (why) *why = std::string("no session bus (") + strerror(-r) + ")";
    return nullptr;
  }
  sd_bus_match_signal(state->bus, &state->watchSlot, "org.freedesktop.DBus", "/org/freedesktop/DBus",
                      "org.freedesktop.DBus", "NameOwnerChanged", watcherAppeared, state.get());
  return std::shared_ptr<StatusNotifier>(new StatusNotifier(std::move(state)));
}

StatusNotifier::StatusNotifier(std::unique_ptr<State> state) : state_(std::move(state)) {}
StatusNotifier::~StatusNotifier() = default;

bool StatusNotifier::notify(win::UINT message, const win::NOTIFYICONDATA& data) {
  State& s = *state_;
  if (!s.table.apply(message, data)) return false;
  const bool isShown = s.shown && s.shown->hWnd == data.hWnd && s.shown->uID == data.uID;
  switch (message) {
    case win::NIM_ADD:
      if (!s.shown) s.expose(*s.table.find(data.hWnd, data.uID));
      break;
    case win::NIM_MODIFY:
      if (isShown) {
        const auto now = *s.table.find(data.hWnd, data.uID);
        const bool newIcon = now.hIcon != s.shown->hIcon, newTip = now.tip != s.shown->tip;
        s.shown = now;
        if (newIcon) s.signal("NewIcon");
        if (newTip) s.signal("NewToolTip");
      }
      break;
    case win::NIM_DELETE:
      if (isShown) s.withdraw();
      break;
    default:
      break;
  }
  return true;
}

void StatusNotifier::setMenu(win::HWND hWnd, win::IconMenu menu) {
  state_->menus[hWnd] = std::move(menu);
  if (state_->shown && state_->shown->hWnd == hWnd) state_->menuChanged();
}

int StatusNotifier::fd() const { return sd_bus_get_fd(state_->bus); }

void StatusNotifier::process() {
  while (sd_bus_process(state_->bus, nullptr) > 0) {
  }
  sd_bus_flush(state_->bus);
}

std::string StatusNotifier::itemName() const { return state_->name; }

bool StatusNotifier::registered() const { return state_->registered; }

}  // namespace notify
