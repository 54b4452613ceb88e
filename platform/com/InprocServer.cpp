#include "platform/com/InprocServer.h"

#include <algorithm>
#include <mutex>
#include <vector>

#include "platform/win/EventLog.h"
#include "platform/win/Modules.h"

namespace com {
namespace {

// The modules CreateObject loaded, so that CoFreeUnusedLibraries can ask each whether it may go.
struct ServerModules {
  std::mutex mutex;
  std::vector<std::shared_ptr<win::Module>> modules;
  static ServerModules& get() {
    static ServerModules m;
    return m;
  }
};

}  // namespace

std::shared_ptr<ClassFactory> getClassObjectFromModule(std::string_view windowsPath, std::string_view clsid) {
  const auto module = win::LoadLibrary(windowsPath);
  if (!module) return nullptr;  // LoadLibrary logged why
  {
    auto& s = ServerModules::get();
    std::lock_guard lock(s.mutex);
    if (std::find(s.modules.begin(), s.modules.end(), module) == s.modules.end()) s.modules.push_back(module);
  }
  const auto getClassObject = reinterpret_cast<DllGetClassObjectProc>(module->procAddress("DllGetClassObject"));
  if (!getClassObject) {
    win::logEvent("CoCreateInstance", std::string(windowsPath) + " has no DllGetClassObject");
    return nullptr;
  }
  const std::string id = normalizeClsid(clsid);
  std::shared_ptr<ClassFactory> factory;
  HRESULT hr = E_FAIL;
  try {
    hr = getClassObject(id.c_str(), &factory);
  } catch (const std::exception& e) {
    win::logEvent("CoCreateInstance", std::string(windowsPath) + " failed to give the class object of " + id + ": " + e.what());
    return nullptr;
  }
  if (hr != S_OK || !factory) {
    win::logEvent("CoCreateInstance", std::string(windowsPath) + " does not serve the class " + id);
    return nullptr;
  }
  return factory;
}

void CoFreeUnusedLibraries() {
  auto& s = ServerModules::get();
  std::lock_guard lock(s.mutex);
  std::erase_if(s.modules, [](const std::shared_ptr<win::Module>& module) {
    const auto canUnload = reinterpret_cast<DllCanUnloadNowProc>(module->procAddress("DllCanUnloadNow"));
    if (!canUnload || canUnload() != S_OK) return false;
    win::FreeLibrary(module);
    return true;
  });
}

HRESULT registerModule(const ServerLibrary& library, const void* addressInModule) {
  const std::string path = win::GetModuleFileName(addressInModule);
  return library.DllRegisterServer(path.empty() ? library.defaultPath() : path);
}

}  // namespace com
