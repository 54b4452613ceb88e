#pragma once
// A file a person names on a command line, as the Windows path the product works with.
#include <string>
#include <string_view>

namespace win {

// One that starts with a drive letter ("C:\Users\me\a.xlsx", "Z:/tmp/a.xlsx") or "\\" is a Windows
// path already and is returned as given. Anything else is a host path: only "/" separates, and ".."
// means what the file system makes of it (the folder a link leads to has its own parent). A "\"
// there is part of a name, which Windows cannot hold, so it is refused rather than read as a
// separator; so is an empty path and a ".." below a folder that does not exist. Raises 52 (bad file
// name) or 76 (path not found) with a description naming the path.
std::string commandLineToWindows(std::string_view given);

}  // namespace win
