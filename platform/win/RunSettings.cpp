#include "platform/win/RunSettings.h"

#include <algorithm>
#include <mutex>
#include <unordered_map>

#include "platform/vb/Error.h"
#include "platform/vb/Strings.h"
#include "platform/win/Registry.h"
#include "platform/win/VbSettings.h"

namespace win {
namespace {

// Names match without case, as the registry matches them.
std::string folded(std::string_view name) {
  if (std::all_of(name.begin(), name.end(), [](char c) { return static_cast<unsigned char>(c) < 0x80; })) {
    std::string out(name);
    for (char& c : out)
      if (c >= 'a' && c <= 'z') c = static_cast<char>(c - 'a' + 'A');
    return out;
  }
  return vb::foldCase(name);
}

std::string entryName(std::string_view section, std::string_view key) {
  std::string name = folded(section);
  name += '\0';
  name += folded(key);
  return name;
}

// The runs alive in this process, the latest last (a command run inside another holds its own).
struct Runs {
  std::mutex mutex;
  std::vector<RunSettings*> alive;
};

Runs& runs() {
  static Runs r;
  return r;
}

}  // namespace

struct RunSettings::Values {
  std::string application;  // folded
  std::unordered_map<std::string, std::string> byName;  // "<SECTION>\0<KEY>"
};

RunSettings::RunSettings(std::string_view application, const std::vector<SettingValue>& saved)
    : application_(application), values_(std::make_unique<Values>()) {
  values_->application = folded(application);
  try {
    auto reg = Registry::current();
    Registry::Transaction t(*reg);
    for (const SettingValue& s : saved)
      reg->write(Hive::CurrentUser, settingsKeyPath(application_, s.section), s.key, RegValue::sz(s.value));
    if (const auto app = reg->openKey(Hive::CurrentUser, settingsKeyPath(application_, {}))) {
      for (const std::string& section : reg->subkeyNames(*app)) {
        const auto key = reg->openKey(*app, section);
        if (!key) continue;
        for (const auto& [name, value] : reg->values(*key))
          if (value.type == RegType::Sz || value.type == RegType::ExpandSz) values_->byName[entryName(section, name)] = value.text();
      }
    }
    t.commit();
  } catch (const RegistryError& e) {
    vb::raise(vb::err::PathFileAccessError, e.what());
  }
  std::lock_guard lock(runs().mutex);
  runs().alive.push_back(this);
}

RunSettings::~RunSettings() {
  std::lock_guard lock(runs().mutex);
  std::erase(runs().alive, this);
}

std::optional<std::string> RunSettings::get(std::string_view section, std::string_view key) const {
  std::lock_guard lock(runs().mutex);
  const auto it = values_->byName.find(entryName(section, key));
  if (it == values_->byName.end()) return std::nullopt;
  return it->second;
}

void RunSettings::set(std::string_view section, std::string_view key, std::optional<std::string> value) {
  std::lock_guard lock(runs().mutex);
  if (value) values_->byName[entryName(section, key)] = std::move(*value);
  else values_->byName.erase(entryName(section, key));
}

std::optional<std::optional<std::string>> RunSettings::find(std::string_view application, std::string_view section,
                                                            std::string_view key) {
  std::lock_guard lock(runs().mutex);
  if (runs().alive.empty()) return std::nullopt;
  const std::string app = folded(application);
  for (auto it = runs().alive.rbegin(); it != runs().alive.rend(); ++it) {
    const Values& v = *(*it)->values_;
    if (v.application != app) continue;
    const auto hit = v.byName.find(entryName(section, key));
    return hit == v.byName.end() ? std::optional<std::string>() : std::optional<std::string>(hit->second);
  }
  return std::nullopt;
}

void RunSettings::stored(std::string_view application, std::string_view section, std::string_view key, std::string_view value) {
  std::lock_guard lock(runs().mutex);
  if (runs().alive.empty()) return;
  const std::string app = folded(application);
  for (RunSettings* run : runs().alive)
    if (run->values_->application == app) run->values_->byName[entryName(section, key)] = std::string(value);
}

bool RunSettings::removed(std::string_view application, std::string_view section, std::string_view key) {
  std::lock_guard lock(runs().mutex);
  if (runs().alive.empty()) return false;
  const std::string app = folded(application);
  // Everything of a section starts with its name and the separator; of the application, everything.
  const std::string prefix = section.empty() ? std::string() : folded(section) + '\0';
  bool any = false;
  for (RunSettings* run : runs().alive) {
    auto& byName = run->values_->byName;
    if (run->values_->application != app) continue;
    if (!key.empty()) {
      any = byName.erase(entryName(section, key)) > 0 || any;
      continue;
    }
    any = std::erase_if(byName, [&](const auto& entry) { return entry.first.starts_with(prefix); }) > 0 || any;
  }
  return any;
}

}  // namespace win
