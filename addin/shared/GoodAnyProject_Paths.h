#pragma once
// Paths the import hands over through, and whether a path or a file exists. Paths are Windows
// paths; one that leads out of the emulated machine's folders exists for none of these.
#include <string>

namespace dayloom {

// %temp%\dyltmpimp.csv ("\dyltmpimp.csv" without the variable).
std::string TempImportCsvPath();

// A file or folder is there (its short path can be had). A miss is reported in debug mode only. A
// path that cannot be tested (one leaving the machine's folders) is a failure: false, raised to the
// caller in developer mode.
bool PathExists(const std::string& path);
// A listing of the path (wildcards allowed) finds a file that is neither hidden, system nor a folder.
bool FileExists(const std::string& path);

}  // namespace dayloom
