#pragma once
// The settings one OK of a dialog stores, written as one change: either every value lands or none
// does. A failure is logged and shown, and the dialog stays open with the store as it was.
#include <optional>
#include <string>
#include <vector>

namespace dayloom {

class SettingsBatch {
 public:
  void write(std::string section, std::string key, std::string value);
  // Removes the key; a key that is not there is fine.
  void remove(std::string section, std::string key);
  // True when everything was stored. False after a failure: nothing was stored, the reason went to
  // the log (with the dialog's name) and to a message box.
  bool commit(const std::string& dialogName);

 private:
  struct Change {
    std::string section, key;
    std::optional<std::string> value;  // nullopt: remove
  };
  std::vector<Change> changes_;
};

}  // namespace dayloom
