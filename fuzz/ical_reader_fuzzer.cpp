// libFuzzer target: any bytes read as a calendar must parse, build its zones and expand every event
// over two years without crashing or running away. Built by scripts/fuzz-ical, never by the normal
// build; the inputs it crashed on are kept in fuzz/ical-crashes and replayed by the ordinary tests.
#include <cstddef>
#include <cstdint>
#include <string_view>

#include "fuzz/ical_reader_steps.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  ical_fuzz::readAndExpand(std::string_view(reinterpret_cast<const char*>(data), size));
  return 0;
}
