#pragma once
// The settings one run of a command works with from its start to its end. Several runs share one
// prefix, and each saves its options as the dialogs would; without a hold, a run would read halfway
// through its build what another run saved meanwhile (its feeds, its file), as two Excel windows
// never do. A run therefore holds the settings of its application: the stored ones as they stood
// when it saved its own, with its own put over them, and what it writes later. Another process's
// saves change the store, never the run; what stays stored is the last writer's.
//
// GetSetting, SaveSetting and DeleteSetting (and the library's settings module) answer from the
// run that holds the application while one is alive, and write through to the store. Values for
// the run alone (a command's sources "for this call only") never reach the store.
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace win {

// One setting as the dialogs save it: section, key, text.
struct SettingValue {
  std::string section, key, value;
};

class RunSettings {
 public:
  // Saves the given settings in one transaction and, in the same transaction, takes the stored
  // settings of the application as the run's. A damaged registry raises vb::Error 75 naming its file.
  explicit RunSettings(std::string_view application, const std::vector<SettingValue>& saved = {});
  ~RunSettings();
  RunSettings(const RunSettings&) = delete;
  RunSettings& operator=(const RunSettings&) = delete;

  // The run's value; nullopt when it has none.
  std::optional<std::string> get(std::string_view section, std::string_view key) const;
  // Sets (or with nullopt removes) a value for this run alone; the store is not written.
  void set(std::string_view section, std::string_view key, std::optional<std::string> value);

  // What a run in progress holds for the setting: nullopt when no run holds the application (the
  // store answers), else the run's value, itself nullopt when the run has none.
  static std::optional<std::optional<std::string>> find(std::string_view application, std::string_view section,
                                                        std::string_view key);
  // Told by the settings writers after the store changed, so that the runs holding the
  // application see their own process's writes. An empty key stands for the whole section, an
  // empty section for the whole application. remove... returns whether a run had anything there.
  static void stored(std::string_view application, std::string_view section, std::string_view key, std::string_view value);
  static bool removed(std::string_view application, std::string_view section = {}, std::string_view key = {});

 private:
  struct Values;
  std::string application_;
  std::unique_ptr<Values> values_;
};

}  // namespace win
