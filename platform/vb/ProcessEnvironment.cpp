#include "platform/vb/ProcessEnvironment.h"

#include <unistd.h>

#include <cstdlib>

#include "platform/vb/Strings.h"

namespace vb {

std::optional<std::string> processVariable(std::string_view name) {
  const std::string key(name);
  if (const char* v = std::getenv(key.c_str())) return std::string(v);
  for (char** e = environ; e && *e; ++e) {
    const std::string_view entry(*e);
    const auto eq = entry.find('=');
    if (eq != std::string_view::npos && StrComp(entry.substr(0, eq), name, Compare::Text) == 0)
      return std::string(entry.substr(eq + 1));
  }
  return std::nullopt;
}

}  // namespace vb
