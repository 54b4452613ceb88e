#pragma once
// The "taskkill" command, acting on the table of our running programs only: a process that is not
// ours is never found, so it is never signalled. Runs inside the caller (Shell starts it as a stand-in).
#include <cstdint>
#include <string>
#include <vector>

namespace win {

// Arguments as taskkill takes them, without regard to case: "/f" forces the end (the process is
// killed); without it each process is asked to close by WM_CLOSE to its top-level windows, and one
// without windows cannot be ended that way. "/im NAME" picks by image name (wildcards "*" and "?"),
// "/pid N" by process id; both may repeat. "/t" is accepted. The calling process is never picked,
// and a program of ours that the product did not start (the user did) is found but refused, as a
// process taskkill may not end.
// Exit code: 0 when every process picked was ended or asked to close, 128 when none was found,
// 1 for a refusal, a failure or a command line taskkill does not accept.
std::uint32_t taskkill(const std::vector<std::string>& arguments);

}  // namespace win
