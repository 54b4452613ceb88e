#pragma once
// The "regsvr32" command: loads the module a path names (Modules.h) and calls its DllRegisterServer
// or DllUnregisterServer. A library linked into the running program instead offers its entry points
// here under its Windows file name. Runs inside the caller (Shell starts it as a stand-in).
#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace win {

// The entry points, each given the library's full Windows path; they return an HRESULT.
struct ServerRegistration {
  std::function<std::int32_t(const std::string& libraryPath)> registerServer;
  std::function<std::int32_t(const std::string& libraryPath)> unregisterServer;
};

// Offers (or replaces) the entry points of a library, by its file name ("DayloomV4.dll").
void offerServerRegistration(const std::string& fileName, ServerRegistration entryPoints);
std::optional<ServerRegistration> findServerRegistration(std::string_view fileName);

// regsvr32's exit codes.
inline constexpr std::uint32_t kRegsvrOk = 0;
inline constexpr std::uint32_t kRegsvrBadArguments = 1;
inline constexpr std::uint32_t kRegsvrLoadFailed = 3;    // no such file, or not one of our libraries
inline constexpr std::uint32_t kRegsvrEntryMissing = 4;  // the library has no such entry point
inline constexpr std::uint32_t kRegsvrCallFailed = 5;    // the entry point returned a failure

// "/u" unregisters, "/s" is silent (we never show a box either way), "/n" and "/i" are refused;
// each other argument names a library file (a Windows path, which must exist). Exit code of the
// last failure, 0 when all succeeded.
std::uint32_t regsvr32(const std::vector<std::string>& arguments);

// Whether some class names this library path as its in-process server (without regard to case).
bool isServerRegistered(std::string_view libraryPath);

// What a setup does for the modules the build made, on a prefix where nothing is installed (tests,
// a host run before any setup): each one that no class names yet is registered from the program
// folder. Nothing once a setup has named the program folder in HKEY_LOCAL_MACHINE. Returns the paths
// it registered.
std::vector<std::string> registerBuiltModules();

}  // namespace win
