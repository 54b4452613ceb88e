/*
 * Turns the reply into a flat list of the root's direct children. The message can only be read
 * forward in the order of its signature, so each field is read or skipped and each container
 * entered is left again before the next one can be reached. Revision and root id are read just to
 * get past them.
 */
#pragma once
// Reads a dbusmenu GetLayout reply (u(ia{sv}av)) as a tray host does: the root's items with their
// labels and shortcut keys. Link libsystemd.
#include <systemd/sd-bus.h>

#include <string>
#include <vector>

namespace testsupport {

struct MenuEntry {
  int id = 0;
  std::string label;
  std::vector<std::string> shortcut;  // the keys of the first chord
};

inline std::vector<MenuEntry> readMenuLayout(sd_bus_message* reply) {
  std::vector<MenuEntry> entries;
  std::uint32_t revision = 0;
  int root = 0;
  sd_bus_message_read(reply, "u", &revision);
  sd_bus_message_enter_container(reply, 'r', "ia{sv}av");
  sd_bus_message_read(reply, "i", &root);
  sd_bus_message_skip(reply, "a{sv}");
  sd_bus_message_enter_container(reply, 'a', "v");
  // Entering gives 0 at the end of the array and a negative number on an error, so either one ends
  // the loop.
  while (sd_bus_message_enter_container(reply, 'v', "(ia{sv}av)") > 0) {
    MenuEntry entry;
    sd_bus_message_enter_container(reply, 'r', "ia{sv}av");
    sd_bus_message_read(reply, "i", &entry.id);
    sd_bus_message_enter_container(reply, 'a', "{sv}");
    while (sd_bus_message_enter_container(reply, 'e', "sv") > 0) {
      const char* key = nullptr;
      sd_bus_message_read(reply, "s", &key);
      if (std::string(key) == "label") {
        const char* text = nullptr;
        sd_bus_message_read(reply, "v", "s", &text);
        entry.label = text;
      } else if (std::string(key) == "shortcut") {
        sd_bus_message_enter_container(reply, 'v', "aas");
        sd_bus_message_enter_container(reply, 'a', "as");
        sd_bus_message_enter_container(reply, 'a', "s");
        const char* k = nullptr;
        while (sd_bus_message_read(reply, "s", &k) > 0) entry.shortcut.push_back(k);
        // Leaves the key list, the list of chords and the variant, in that order.
        for (int i = 0; i < 3; ++i) sd_bus_message_exit_container(reply);
      } else {
        // The unused value must still be consumed, or the dictionary entry could not be left.
        sd_bus_message_skip(reply, "v");
      }
      sd_bus_message_exit_container(reply);
    }
    sd_bus_message_exit_container(reply);
    // An item's own children are passed over, so submenu entries do not appear.
    sd_bus_message_skip(reply, "av");
    sd_bus_message_exit_container(reply);
    sd_bus_message_exit_container(reply);
    entries.push_back(entry);
  }
  return entries;
}

}  // namespace testsupport
