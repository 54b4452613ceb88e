#pragma once
// The process's own environment variables, looked up as Windows does: names match without regard to
// case (a variable of exactly the name asked wins over one that differs only in case).
#include <optional>
#include <string>
#include <string_view>

namespace vb {

std::optional<std::string> processVariable(std::string_view name);

}  // namespace vb
