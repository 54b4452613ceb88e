#include "addin/shared/Globals_StyleSuffix.h"

namespace dayloom {

std::string& StyleSuffix() {
  static std::string suffix;
  return suffix;
}

}  // namespace dayloom
