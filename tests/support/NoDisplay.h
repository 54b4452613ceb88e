#pragma once
// Programs a test starts run as on a server without X while this lives.
#include <cstdlib>
#include <optional>
#include <string>

namespace testsupport {

class NoDisplay {
 public:
  NoDisplay() {
    if (const char* d = std::getenv("DISPLAY")) previous_ = d;
    ::unsetenv("DISPLAY");
  }
  ~NoDisplay() {
    if (previous_) ::setenv("DISPLAY", previous_->c_str(), 1);
  }
  NoDisplay(const NoDisplay&) = delete;
  NoDisplay& operator=(const NoDisplay&) = delete;

 private:
  std::optional<std::string> previous_;
};

}  // namespace testsupport
