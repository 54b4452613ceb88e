#pragma once
// Bounds on what the forms layer takes from outside the program, each with its reason.
#include <cstddef>

namespace forms {

// Text another program offers on the clipboard: more than any date, note or list the product pastes,
// and little enough to hold twice in memory.
inline constexpr std::size_t kMaxClipboardTextBytes = 16u << 20;

// How long reading another program's clipboard may wait for that program to answer; a program that
// does not answer (hung, or gone) leaves the clipboard reading as empty.
inline constexpr int kClipboardWaitMs = 1000;

}  // namespace forms
