#pragma once
// The programs this product may start, by their Windows file names: our own deliverables and the
// programs of ours that stand in for Windows' own (the registry editor, the spreadsheet host).
// Nothing else is ever started, whatever a command line names or the disk holds.
#include <filesystem>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace win {

// "Dayloom.exe" for "C:\Program Files\X\Dayloom.exe"; either separator.
std::string fileNameOf(std::string_view windowsPath);

// Whether the file name of the path is one of our programs (without regard to case).
bool isOurProgram(std::string_view windowsPath);

// The host binary that runs for a Windows program path, tried in this order:
//  1. the binary set with setProgramBinary for its file name;
//  2. the file the path names in the prefix, when it is an executable file (an installed copy);
//  3. the binary the build produced: under $DAYLOOM_BUILD_DIR, else under the build folder that holds
//     the running program (the nearest folder above it with a CMakeCache.txt).
// nullopt when the name is not ours or no binary exists.
std::optional<std::filesystem::path> programBinary(std::string_view windowsPath);

// Points a program name at a binary (tests, and hosts that ship elsewhere); a name that is not yet
// one of ours becomes one. clearProgramBinaries drops every such setting.
void setProgramBinary(std::string_view fileName, std::filesystem::path binary);
void clearProgramBinaries();

// The build folder of the running program: $DAYLOOM_BUILD_DIR, else the nearest folder above the
// program with a CMakeCache.txt; empty when neither exists.
std::filesystem::path buildFolder();

// Where the build puts one of our loadable modules ("DayloomV4.dll"); nullopt for other names or
// when it was not built.
std::optional<std::filesystem::path> builtModule(std::string_view fileName);
// The file names of the modules the build made ("DayloomV4.dll" ...).
std::vector<std::string> builtModuleNames();

}  // namespace win
