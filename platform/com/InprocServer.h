#pragma once
// In-process servers in files: a module (DayloomV4.dll ...) exports, with C linkage, the four entry
// points Windows asks of one, and CreateObject loads it from the path the registry names:
//   HRESULT DllRegisterServer();      registers its classes with its own path as their server
//   HRESULT DllUnregisterServer();
//   HRESULT DllGetClassObject(const char* clsid, std::shared_ptr<com::ClassFactory>* factory);
//   HRESULT DllCanUnloadNow();        S_OK once none of its objects lives
// A module defines them with DAYLOOM_COM_MODULE(function returning its ServerLibrary).
#include <memory>
#include <string>
#include <string_view>

#include "platform/com/Registration.h"

namespace com {

using DllRegisterServerProc = HRESULT (*)();
using DllGetClassObjectProc = HRESULT (*)(const char* clsid, std::shared_ptr<ClassFactory>* factory);
using DllCanUnloadNowProc = HRESULT (*)();

// The class object for a CLSID from the module a Windows path names, loading it once per process;
// nullptr, with a line in the event log naming the file, when the module does not load, lacks the
// entry point or does not serve the class.
std::shared_ptr<ClassFactory> getClassObjectFromModule(std::string_view windowsPath, std::string_view clsid);

// CoFreeUnusedLibraries: unloads the modules whose DllCanUnloadNow says none of their objects lives.
void CoFreeUnusedLibraries();

// What a module's DllRegisterServer does: registers the library's classes with the path the module
// was loaded under (its default path when it was linked in instead).
HRESULT registerModule(const ServerLibrary& library, const void* addressInModule);

}  // namespace com

#define DAYLOOM_COM_EXPORT extern "C" __attribute__((visibility("default")))

// The entry points of a module whose classes makeLibrary() lists.
#define DAYLOOM_COM_MODULE(makeLibrary)                                                                      \
  namespace {                                                                                                \
  const std::shared_ptr<com::ServerLibrary>& dayloomModuleLibrary() {                                        \
    static const std::shared_ptr<com::ServerLibrary> library = makeLibrary();                                \
    return library;                                                                                          \
  }                                                                                                          \
  }                                                                                                          \
  DAYLOOM_COM_EXPORT com::HRESULT DllRegisterServer() {                                                      \
    return com::registerModule(*dayloomModuleLibrary(), reinterpret_cast<const void*>(&dayloomModuleLibrary)); \
  }                                                                                                          \
  DAYLOOM_COM_EXPORT com::HRESULT DllUnregisterServer() { return dayloomModuleLibrary()->DllUnregisterServer(); } \
  DAYLOOM_COM_EXPORT com::HRESULT DllGetClassObject(const char* clsid, std::shared_ptr<com::ClassFactory>* factory) { \
    if (!clsid || !factory) return com::E_FAIL;                                                              \
    return dayloomModuleLibrary()->DllGetClassObject(clsid, *factory);                                       \
  }                                                                                                          \
  DAYLOOM_COM_EXPORT com::HRESULT DllCanUnloadNow() { return dayloomModuleLibrary()->DllCanUnloadNow(); }
