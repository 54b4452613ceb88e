#include "platform/win/RegSvr32.h"

#include <filesystem>
#include <map>
#include <mutex>
#include <system_error>

#include "platform/win/EventLog.h"
#include "platform/win/FileNameMatch.h"
#include "platform/win/Modules.h"
#include "platform/win/Paths.h"
#include "platform/win/Programs.h"
#include "platform/win/Files.h"
#include "platform/win/Registry.h"

namespace fs = std::filesystem;

namespace win {
namespace {

struct Offers {
  std::mutex mutex;
  std::map<std::string, ServerRegistration> byName;  // folded file name
};

Offers& offers() {
  static Offers o;
  return o;
}

std::uint32_t registerOne(const std::string& file, bool unregister) {
  std::string path;
  try {
    path = parseWindowsPath(file).text();
  } catch (const std::exception&) {
    return kRegsvrLoadFailed;
  }
  if (!moduleFile(path)) return kRegsvrLoadFailed;
  // A library linked into this program answers for itself; any other is loaded from its file.
  if (const auto entry = findServerRegistration(fileNameOf(path))) {
    const auto& fn = unregister ? entry->unregisterServer : entry->registerServer;
    if (!fn) return kRegsvrEntryMissing;
    return fn(path) < 0 ? kRegsvrCallFailed : kRegsvrOk;
  }
  const auto module = LoadLibrary(path);
  if (!module) return kRegsvrLoadFailed;
  using EntryPoint = std::int32_t (*)();
  const auto fn = reinterpret_cast<EntryPoint>(module->procAddress(unregister ? "DllUnregisterServer" : "DllRegisterServer"));
  if (!fn) {
    logEvent("regsvr32", path + " has no " + (unregister ? "DllUnregisterServer" : "DllRegisterServer"));
    return kRegsvrEntryMissing;
  }
  return fn() < 0 ? kRegsvrCallFailed : kRegsvrOk;
}

}  // namespace

void offerServerRegistration(const std::string& fileName, ServerRegistration entryPoints) {
  auto& o = offers();
  std::lock_guard lock(o.mutex);
  o.byName[foldFileName(fileName)] = std::move(entryPoints);
}

std::optional<ServerRegistration> findServerRegistration(std::string_view fileName) {
  auto& o = offers();
  std::lock_guard lock(o.mutex);
  const auto it = o.byName.find(foldFileName(fileName));
  if (it == o.byName.end()) return std::nullopt;
  return it->second;
}

std::uint32_t regsvr32(const std::vector<std::string>& arguments) {
  bool unregister = false;
  std::vector<std::string> files;
  for (const auto& a : arguments) {
    if (sameFileName(a, "/u") || sameFileName(a, "-u"))
      unregister = true;
    else if (sameFileName(a, "/s") || sameFileName(a, "-s"))
      continue;
    else if (a.starts_with("/") || a.starts_with("-"))
      return kRegsvrBadArguments;
    else
      files.push_back(a);
  }
  if (files.empty()) return kRegsvrBadArguments;
  std::uint32_t result = kRegsvrOk;
  for (const auto& f : files)
    if (const auto r = registerOne(f, unregister); r != kRegsvrOk) result = r;
  return result;
}

bool isServerRegistered(std::string_view libraryPath) {
  try {
    auto reg = Registry::current();
    const auto classes = reg->openKey(Hive::ClassesRoot, "CLSID");
    if (!classes) return false;
    for (const auto& clsid : reg->subkeyNames(*classes)) {
      const auto server = reg->read(Hive::ClassesRoot, "CLSID\\" + clsid + "\\InprocServer32", "");
      if (server && sameFileName(server->text(), libraryPath)) return true;
    }
  } catch (const std::exception&) {
    // an unreadable registry registers nothing
  }
  return false;
}

std::vector<std::string> registerBuiltModules() {
  std::vector<std::string> registered;
  // An installed product's modules are its setup's to register and unregister.
  try {
    if (Registry::current()->read(Hive::LocalMachine, "SOFTWARE\\Korvel Works\\Dayloom V4", "Directory")) return registered;
  } catch (const std::exception&) {
    return registered;  // an unreadable registry takes no registration either
  }
  for (const auto& name : builtModuleNames()) {
    const std::string path = programFolder() + "\\" + name;
    if (isServerRegistered(path)) continue;
    if (regsvr32({"/s", path}) == kRegsvrOk)
      registered.push_back(path);
    else
      logEvent("regsvr32", "could not register " + path);
  }
  return registered;
}

}  // namespace win
