#pragma once
// The environment the product sees: a Windows machine's variables (TEMP, APPDATA, USERPROFILE ...)
// pointing into drive_c, with the real process environment laid over them. The real environment is
// read on every call, so setting or unsetting a variable takes effect at once; it is also the only
// source of the product's switches (isTovRunning, QV_SpeedTest, tov_cpis_test).
#include <optional>
#include <string>
#include <string_view>

namespace win {

// VB's Environ(name): the value, or "" when the variable is not set. Names are matched without
// regard to case. A real variable that names a folder of the emulated machine (TEMP, APPDATA ...)
// and holds a host path ("/tmp") is given back in its Windows form ("Z:\tmp").
std::string Environ(std::string_view name);

// ExpandEnvironmentStrings: every %NAME% of a set variable replaced by its value; references to
// unset variables stay as written.
std::string expandEnvironmentStrings(std::string_view text);

// Test helper: sets (value) or unsets (nullptr) a variable of the real environment for the scope.
class ScopedEnv {
 public:
  ScopedEnv(const char* name, const char* value);
  ScopedEnv(const char* name, const std::string& value) : ScopedEnv(name, value.c_str()) {}
  ~ScopedEnv();
  ScopedEnv(const ScopedEnv&) = delete;
  ScopedEnv& operator=(const ScopedEnv&) = delete;

 private:
  std::string name_;
  std::optional<std::string> previous_;
};

}  // namespace win
